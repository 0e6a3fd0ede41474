/*
 * Names, finds, moves and thins out the copies put aside from a file. The folder is the only
 * record of them: numbers are read back from the file names, and both the next name and the
 * pruning start from that sorted list. Pruning first gathers the digests of all that stays, then
 * goes through the older copies.
 */
#include "backend/offline/set_aside_files.h"

#include <algorithm>
#include "backend/offline/saved_files.h"

#include "backend/offline/digested_file.h"
#include "base/collections.h"
#include "base/errors.h"
#include "base/file.h"
#include "base/md5.h"
#include "base/numeric.h"
#include "base/text.h"

namespace Qev::Jub::Meta::Protocol {
namespace {

using SavedFiles::IsThere;
using SavedFiles::Warn;

namespace fs = std::filesystem;

}  // namespace

std::vector<SetAsideFiles::Aside> SetAsideFiles::Of(const fs::path& file, std::string_view kind) {
    const std::string prefix = Base::Format("{0}.{1}-", file.filename().string(), kind);
    std::vector<Aside> asides;
    std::error_code error;
    for (auto entry = fs::directory_iterator(file.parent_path(), error); !error && entry != fs::directory_iterator();
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        const std::optional<int> number =
            name.starts_with(prefix) ? Base::TryParse<int>(name.substr(prefix.size())) : std::nullopt;
        if (number && *number > 0 && *number <= MaxNumber) asides.push_back({entry->path(), *number});
    }
    std::ranges::sort(asides, {}, &Aside::number);
    return asides;
}

fs::path SetAsideFiles::NextName(const fs::path& file, std::string_view kind) {
    const std::vector<Aside> asides = Of(file, kind);
    // Counts on from the highest number and leaves gaps unfilled: after 2 and 5 comes 6. After
    // MaxNumber the remainder is 0, so 1 follows.
    for (int number = asides.empty() ? 1 : asides.back().number % MaxNumber + 1;; number = number % MaxNumber + 1) {
        const fs::path aside = Base::Format("{0}.{1}-{2}", file.string(), kind, number);
        // A digest left without its file blocks the name too, or it would stand beside a new copy
        // that it does not describe.
        if (!IsThere(aside) && !IsThere(DigestedFile::DigestPathOf(aside))) return aside;
    }
}

fs::path SetAsideFiles::Move(const fs::path& file, const fs::path& aside) {
    Base::File::Move(file, aside);
    if (IsThere(DigestedFile::DigestPathOf(file))) {
        Base::File::Move(DigestedFile::DigestPathOf(file), DigestedFile::DigestPathOf(aside));
    }
    return aside;
}

void SetAsideFiles::Prune(const IsOvertaken& isOvertaken) const {
    std::vector<fs::path> old;
    std::vector<std::string> kept;
    const auto keep = [&](const fs::path& file) {
        if (std::optional<std::string> digest = DigestedFile(file, _maxBytes).DigestOfContent()) {
            kept.push_back(std::move(*digest));
        }
    };
    for (const fs::path& file : _files) keep(file);
    for (const fs::path& file : _files) {
        for (const std::string& kind : _kinds) {
            const std::vector<Aside> asides = Of(file, kind);
            // The inner minimum keeps the unsigned subtraction from wrapping: 2 copies give 0 old
            // ones, 5 give the first 2.
            const size_t oldCount = asides.size() - std::min(asides.size(), KeptCount);
            for (size_t index = 0; index < asides.size(); ++index) {
                if (index < oldCount)
                    old.push_back(asides[index].file);
                else
                    keep(asides[index].file);
            }
        }
    }
    // Runs only once `kept` is complete, since an old copy may match one that stays under another
    // file or kind.
    for (const fs::path& file : old) {
        std::error_code error;
        // What stood in the file's place and is no file may hold anything.
        if (!fs::is_regular_file(fs::symlink_status(file, error))) continue;
        std::string text;
        try {
            text = Base::File::ReadAllText(file, _maxBytes);
        } catch (const Base::Exception&) {
            // Unread, its content can be compared with nothing, so it stays.
            continue;
        }
        const bool isCopy = Base::Contains(kept, Base::Md5Hex(text));
        if (!isCopy && !isOvertaken(text)) continue;
        // The digest goes only after its copy is gone, so a failed removal leaves the pair
        // together. A copy without a digest raises no error here.
        if (fs::remove(file, error) && !error) fs::remove(DigestedFile::DigestPathOf(file), error);
        if (error) Warn(Base::Format("Cannot remove {0}: {1}", file.string(), error.message()));
    }
}

}  // namespace Qev::Jub::Meta::Protocol
