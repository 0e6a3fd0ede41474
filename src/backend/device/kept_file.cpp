#include "backend/device/kept_file.h"

#include "backend/device/device_commands.h"
#include "backend/offline/set_aside_files.h"
#include "base/collections.h"
#include "base/file.h"
#include "base/md5.h"
#include "base/text.h"
#include "foundation/json/json.h"
#include "foundation/logging/logger.h"
#include "foundation/storage/save_file.h"

namespace Qev::Jub::Meta::Protocol {
namespace {

namespace fs = std::filesystem;
using SaveFileUtility::SaveFile;

struct Logger : Diagnostics::StaticLogger<Logger> {
    static constexpr Diagnostics::LoggerNameAttribute loggerName{"Qev.Jub.Meta.Protocol.DeviceProgress"};
};

// Past the logging macros, which the shipped game leaves out: what becomes of the player's changes must be found.
void Warn(const std::string& message) {
    Logger::LogImpl(Diagnostics::LogLevel::Warn, Diagnostics::Caller::Here(), message);
}

}  // namespace

std::string KeptFile::Encode(const DeviceChange& change) const {
    std::string line = _json->Encode(change);
    // The codec escapes line breaks in texts, so that a line is a change.
    if (line.find('\n') != std::string::npos) throw Base::InvalidOperationException("A kept change spans lines");
    return line;
}

std::vector<DeviceChange> KeptFile::Read(bool& isRewritten) {
    const DigestedFile file(_path, MaxFileBytes), previous(PreviousPath(), MaxFileBytes);
    const bool wasThere = file.IsThere();
    const std::optional<std::string> text = ReadText(file);
    const DigestedFile::Digests digests = file.ReadDigests();
    _good.reset();
    std::vector<std::string> unreadable;
    // A file of a version that wrote no digests, or whose digests are lost, is read as it stands, and guarded from the
    // next write on.
    if (text &&
        (digests.kind != DigestedFile::Digests::Kind::Whole || Base::Contains(digests.known, Base::Md5Hex(*text)))) {
        _good = text;
        isRewritten = digests.kind != DigestedFile::Digests::Kind::Whole;
        std::vector<DeviceChange> changes = Parse(Lines(*text), true, unreadable);
        if (!unreadable.empty()) {
            SetAside(unreadable, DeviceNotice::Kind::Unreadable, "they hold no change that this version keeps");
            isRewritten = true;
        }
        return changes;
    }
    if (!text && !previous.IsThere()) return {};
    isRewritten = true;
    // Damaged: each line vouches for itself, and the version before it, where its digest vouches for it, stands in
    // for those that do not.
    const std::vector<std::string> lines = text ? Lines(*text) : std::vector<std::string>();
    const std::optional<std::string> previousText = ReadText(previous);
    const DigestedFile::Digests beforeDigests = previous.ReadDigests();
    std::vector<std::string> goingOn;
    bool isFollowing = false;
    if (previousText && beforeDigests.kind == DigestedFile::Digests::Kind::Whole &&
        Base::Contains(beforeDigests.known, Base::Md5Hex(*previousText))) {
        _good = previousText;
        goingOn = Lines(*previousText);
        // Where the file holds the version before it, a line at a time, the changes after it are those kept since.
        isFollowing = lines.size() >= goingOn.size();
        for (size_t index = 0; isFollowing && index < goingOn.size(); ++index)
            isFollowing = lines[index] == goingOn[index] || !IsVouched(lines[index]);
    }
    const size_t kept = goingOn.size();
    std::vector<std::string> lost;
    for (size_t index = 0; index < lines.size(); ++index) {
        const std::string& line = lines[index];
        const bool isStoodInFor = (isFollowing && index < kept) || Base::Contains(goingOn, line);
        const bool isKeptSince = IsVouched(line) && (_good ? isFollowing : true);
        if (!isStoodInFor) (isKeptSince ? goingOn : lost).push_back(line);
    }
    std::vector<DeviceChange> changes = Parse(goingOn, _good.has_value(), unreadable);
    lost.insert(lost.end(), unreadable.begin(), unreadable.end());
    SetAside(lost, _good ? DeviceNotice::Kind::SteppedBack : DeviceNotice::Kind::Unreadable,
             "the file's digest does not name them, and they do not vouch for themselves");
    // A file cut after a line, or gone where the version before it is not, leaves no line to keep aside; but what
    // goes on is not what the file's digest names, or the version that replaced the previous one is lost: the
    // changes kept last may be lost with nothing to show for them.
    std::string goingOnText;
    for (const std::string& line : goingOn) goingOnText += line + "\n";
    const bool isToldUnreadable = wasThere && !text;
    if (lost.empty() && !isToldUnreadable && (!text || Base::Md5Hex(goingOnText) != digests.known.front())) {
        Warn("The changes that the device kept were damaged, and those kept last may be lost");
        _notices.Tell({.kind = DeviceNotice::Kind::SteppedBack, .count = 0});
    }
    return changes;
}

std::optional<std::string> KeptFile::ReadText(const DigestedFile& file) {
    if (!file.IsThere()) return std::nullopt;
    try {
        return SaveFile::ReadAllText(file.path(), SaveFileUtility::TextEncoding::Utf8, MaxFileBytes);
    } catch (const Base::Exception& failure) {
        // Nothing writes over it: whoever can mend it finds it beside the save.
        const fs::path aside = SetAsideFiles::PutAside(file.path(), AsideKind);
        Warn(Base::Format("The changes that the device kept cannot be read, and are kept as {0}: {1}", aside.string(),
                          failure.message()));
        _notices.Tell({.kind = DeviceNotice::Kind::Unreadable, .count = 0, .file = aside.filename().string()});
        return std::nullopt;
    }
}

std::vector<std::string> KeptFile::Lines(const std::string& text) {
    std::vector<std::string> lines = Base::Split(text, "\n");
    std::erase_if(lines, [](const std::string& line) { return Base::Trim(line).empty(); });
    return lines;
}

bool KeptFile::IsVouched(std::string_view line) {
    constexpr size_t DigestLength = 32;
    return line.size() > DigestLength && line[DigestLength] == ' ' &&
           Base::Md5Hex(line.substr(DigestLength + 1)) == line.substr(0, DigestLength);
}

std::vector<DeviceChange> KeptFile::Parse(const std::vector<std::string>& lines, bool isVouchedFor,
                                          std::vector<std::string>& unreadable) const {
    std::vector<DeviceChange> changes;
    for (const std::string& line : lines) {
        if (Base::Trim(line).empty()) continue;
        try {
            // A line vouches for itself with a digest before it; earlier versions wrote none, and kept all the
            // changes in one object.
            std::string_view json = line;
            if (IsVouched(line)) {
                json.remove_prefix(json.find(' ') + 1);
            } else if (!isVouchedFor) {
                throw JSON::JSONException("The line's digest does not name it");
            }
            std::vector<DeviceChange> read;
            if (json.starts_with("{\"changes\"")) {
                read = _json->Decode<DeviceProgressFile>(json).changes;
            } else {
                read.push_back(_json->Decode<DeviceChange>(json));
            }
            for (const DeviceChange& change : read) {
                if (!KeptCommands::Find(change.command))
                    throw JSON::JSONException("No such command as " + change.command);
            }
            std::ranges::move(read, std::back_inserter(changes));
        } catch (const Base::Exception&) {
            unreadable.push_back(line);
        }
    }
    return changes;
}

void KeptFile::SetAside(const std::vector<std::string>& lines, DeviceNotice::Kind kind, const std::string& problem) {
    const fs::path aside = SetAsideFiles::NextName(_path, AsideKind);
    if (lines.empty()) return;
    SaveFile::WriteAllText(aside, Base::Join("\n", lines));
    Warn(Base::Format("{0} of the changes that the device kept cannot be read, and are kept as {1}, unplayed: {2}",
                      lines.size(), aside.string(), problem));
    _notices.Tell({.kind = kind, .count = static_cast<int>(lines.size()), .file = aside.filename().string()});
}

void KeptFile::PruneAsides() const {
    // A copy may go once none of its lines holds a change that the file lacks.
    const std::string kept = _good.value_or("");
    SetAsideFiles({_path, PreviousPath()}, {AsideKind}, MaxFileBytes).Prune([&](const std::string& text) {
        std::vector<std::string> unreadable;
        for (const DeviceChange& change : Parse(Lines(text), true, unreadable)) {
            if (kept.find(_json->Encode(change)) == std::string::npos) return false;
        }
        return true;
    });
}

void KeptFile::Write(const std::vector<DeviceChange>& changes) {
    std::string text;
    for (const DeviceChange& change : changes) {
        const std::string line = Encode(change);
        text += Base::Md5Hex(line) + " " + line + "\n";
    }
    // A file that could not be read again would be set aside at the next start, with everything in it.
    if (text.size() > MaxFileBytes) {
        throw Base::InvalidOperationException(
            Base::Format("The changes that the device keeps would take {0} bytes, past the {1} that it reads",
                         text.size(), MaxFileBytes));
    }
    // As the save is guarded: the version read or written last becomes the previous one, and a digest of each
    // vouches for it.
    const DigestedFile file(_path, MaxFileBytes), previous(PreviousPath(), MaxFileBytes);
    if (_good && (previous.DigestOfContent() != Base::Md5Hex(*_good))) previous.Write(*_good, std::nullopt);
    file.Write(text, std::nullopt, _good);
    _good = std::move(text);
}

}  // namespace Qev::Jub::Meta::Protocol
