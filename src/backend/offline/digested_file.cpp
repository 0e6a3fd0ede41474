#include "backend/offline/digested_file.h"

#include <algorithm>
#include <fstream>
#include "backend/offline/saved_files.h"

#include "base/collections.h"
#include "base/errors.h"
#include "base/file.h"
#include "base/md5.h"
#include "base/numeric.h"
#include "base/text.h"
#include "foundation/storage/save_file.h"

namespace Qev::Jub::Meta::Protocol {
namespace {

using SavedFiles::Warn;

using SaveFileUtility::SaveFile;
namespace fs = std::filesystem;

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

constexpr std::string_view StampPrefix = "stamp ";

std::optional<DigestedFile::Stamp> StampOf(std::string_view line) {
    const std::vector<std::string> fields = Base::Split(line.substr(StampPrefix.size()), " ");
    if (fields.size() != 3) return std::nullopt;
    const std::optional<int64_t> created = Base::TryParse<int64_t>(fields[0]);
    const std::optional<int64_t> requested = Base::TryParse<int64_t>(fields[1]);
    const std::optional<int64_t> played = Base::TryParse<int64_t>(fields[2]);
    if (!created || !requested || !played) return std::nullopt;
    return DigestedFile::Stamp{.creationTime = *created, .lastRequestTime = *requested, .totalTimeInGame = *played};
}

bool IsDigest(std::string_view line) {
    return line.size() == 32 && line.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

/// Whatever stands where a file is to be written and is no file is moved aside, as it cannot be written over.
void ClearTheWay(const fs::path& file) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(file, error);
    if (!fs::exists(status) || fs::is_regular_file(status) || fs::is_symlink(status)) return;
    const fs::path aside = file.string() + ".aside";
    Warn(Base::Format("{0} is no file; it is set aside as {1}", file.string(), aside.string()));
    fs::remove_all(aside, error);
    Base::File::Move(file, aside);
}

}  // namespace

DigestedFile::Digests DigestedFile::ReadDigests() const {
    using enum Digests::Kind;
    const fs::path digest = digestPath();
    const std::string name = digest.filename().string();
    std::error_code error;
    const fs::file_status status = fs::status(digest, error);
    if (!fs::exists(fs::symlink_status(digest, error))) return {.kind = Missing, .why = name + " is missing"};
    if (!fs::is_regular_file(status)) return {.kind = Unreadable, .why = name + " is no file"};
    std::string text(MaxDigestBytes + 1, '\0');
    try {
        std::ifstream stream = SaveFile::OpenRead(digest);
        stream.read(text.data(), std::ssize(text));
        if (stream.bad()) Base::File::ThrowError("read", digest, errno);
        text.resize(static_cast<size_t>(stream.gcount()));
    } catch (const Base::IOException& failure) {
        return {.kind = Unreadable, .why = failure.message()};
    }
    if (text.size() > MaxDigestBytes) {
        return {.kind = Garbled,
                .why = Base::Format("{0} holds more than the {1} bytes of a digest", name, MaxDigestBytes)};
    }
    // As an editor or another system may leave it: with a byte order mark, other line ends, spaces, capitals.
    if (text.starts_with(ByteOrderMark)) text.erase(0, ByteOrderMark.size());
    std::vector<std::string> lines;
    for (const std::string& line : Base::Split(text, "\n")) {
        std::string trimmed = Base::Trim(line, " \t\r\v\f");
        std::ranges::transform(trimmed, trimmed.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
        if (!trimmed.empty()) lines.push_back(std::move(trimmed));
    }
    // Only the first line speaks of the file as it is. The others may have been lost to a cut or a block.
    if (lines.empty() || !IsDigest(lines.front())) return {.kind = Garbled, .why = name + " holds no digest"};
    Digests digests;
    std::ranges::copy_if(lines, std::back_inserter(digests.known), IsDigest);
    if (lines.back().starts_with(StampPrefix)) digests.stamp = StampOf(lines.back());
    return digests;
}

std::optional<std::string> DigestedFile::DigestOfContent() const {
    try {
        return Base::Md5Hex(Base::File::ReadAllText(_file, _maxBytes));
    } catch (const Base::Exception&) {
        return std::nullopt;
    }
}

bool DigestedFile::IsThere() const { return SavedFiles::IsThere(_file); }

void DigestedFile::WriteDigests(std::string_view text, const std::optional<Stamp>& stamp,
                                const std::optional<std::string>& follows) const {
    // The file may hold any version that its digests name, once a write was cut short between the two files.
    std::vector<std::string> digests = {Base::Md5Hex(text)};
    std::vector<std::string> earlier = ReadDigests().known;
    if (follows) earlier.insert(earlier.begin(), Base::Md5Hex(*follows));
    for (const std::string& known : earlier) {
        if (digests.size() < 3 && !Base::Contains(digests, known)) digests.push_back(known);
    }
    if (stamp) {
        digests.push_back(Base::Format("{0}{1} {2} {3}", StampPrefix, stamp->creationTime, stamp->lastRequestTime,
                                       stamp->totalTimeInGame));
    }
    ClearTheWay(digestPath());
    SaveFile::WriteAllText(digestPath(), Base::Join("\n", digests));
}

void DigestedFile::WriteDigestList(const std::vector<std::string>& digests) const {
    ClearTheWay(digestPath());
    SaveFile::WriteAllText(digestPath(), Base::Join("\n", digests));
}

void DigestedFile::Write(std::string_view text, const std::optional<Stamp>& stamp,
                         const std::optional<std::string>& follows) const {
    const fs::path digest = digestPath();
    std::optional<std::string> before;
    std::error_code error;
    try {
        if (fs::is_regular_file(fs::symlink_status(digest, error))) {
            before = Base::File::ReadAllText(digest, MaxDigestBytes);
        }
    } catch (const Base::Exception&) {
    }
    WriteDigests(text, stamp, follows);
    try {
        SaveFile::WriteAllText(_file, text);
    } catch (const Base::Exception&) {
        // Else the digest names a version that was never written, and the next start would tell of a game that ended
        // while it saved, or call the file damaged. What stood there and cannot be put back, as a digest too large to
        // be one, gives way to none: a missing digest says nothing of the file. Where even that cannot be undone, the
        // file is still a version that the digest names.
        try {
            if (before) {
                SaveFile::WriteAllText(digest, *before);
            } else if (!fs::remove(digest, error) && error) {
                Base::File::ThrowError("remove", digest, error.value());
            }
        } catch (const Base::Exception& failure) {
            Warn(Base::Format("Cannot put back {0}: {1}", digest.string(), failure.message()));
        }
        throw;
    }
}

bool DigestedFile::IsListedBefore(const std::vector<std::string>& known, const std::string& first,
                                  const std::string& second) {
    const auto at = std::ranges::find(known, first);
    return at != known.end() && std::find(at, known.end(), second) != known.end();
}

}  // namespace Qev::Jub::Meta::Protocol
