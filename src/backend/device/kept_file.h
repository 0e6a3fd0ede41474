#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/device/device_notices.h"
#include "backend/device/kept_change.h"
#include "backend/offline/digested_file.h"

namespace Qev::Jub::Meta::Protocol {

/// The file of a player's kept changes, one a line, each read on its own, so that one that cannot be read costs only
/// itself. It is guarded as the save is: a digest file beside it, the version before it, and a digest of each change
/// at the head of its line. What cannot be trusted or played is kept aside beside it, and told of.
class KeptFile {
public:
    /// Far more than years of play, which folding keeps to some kilobytes. A larger file is damaged, and reading it
    /// would keep the game from starting; the game never writes one.
    static constexpr size_t MaxFileBytes = 4 << 20;
    /// The copies of lines that cannot be played are kept beside the file under this kind, as the save's are.
    static constexpr const char* AsideKind = "unusable";
    static constexpr const char* PreviousExtension = ".previous";
    /// The versions of the file and of the one before it that its digest file names, newest first: enough to tell
    /// which of the two was written last after a few changes were lost, and whether a line was cut from the end.
    static constexpr size_t NamedVersions = 16;
    /// The copies of a line dropped, or the lines swapped back, in the search of a damaged file for a line copied or
    /// moved: each try weighs the whole file, so that a file of many copied lines takes no longer to start than a few
    /// reads of it, and goes on from the version before it.
    static constexpr size_t MovedLineTries = NamedVersions;

    KeptFile(std::shared_ptr<JSON::IJSON> json, KeptNotices& notices, std::filesystem::path path)
        : _json(std::move(json)), _notices(notices), _path(std::move(path)) {}

    const std::filesystem::path& path() const { return _path; }
    /// The version that the file replaced, which goes on where the file is damaged.
    std::filesystem::path PreviousPath() const { return _path.string() + PreviousExtension; }

    /// The changes of the file, or of the version before it where the file's digest shows it damaged. Those that
    /// cannot be read, or that only the damaged file held, are kept aside in a file of their own, and told of.
    /// `isRewritten` tells whether the file must be written again for what was read to stand.
    std::vector<DeviceChange> Read(bool& isRewritten);
    /// The digest of what the file held when `Read` read it, or of the version written whole that it went on from.
    const std::string& ReadDigest() const { return _read; }
    /// Whether `Read` told of changes lost: lines kept aside, a file that could not be read, or one rolled back or cut
    /// after a line.
    bool isLossTold() const { return _isLossTold; }
    /// The change as one line of JSON. Throws where it would not be one.
    std::string Encode(const DeviceChange& change) const;
    /// Writes `changes` in place of what the file held, which becomes the version before it. Throws, leaving the
    /// file as it was, where it cannot be written or would grow past what is read.
    void Write(const std::vector<DeviceChange>& changes) { Write(changes, false); }
    /// Writes the changes that `Read` read, played again, as `Write` does. They hold nothing that what was read lacks:
    /// until the file holds them, its digests name them as written before it, so that a start that ends first, or a
    /// write that fails where no digests can be put back, leaves the file the newest version, read without a word.
    void WriteAgain(const std::vector<DeviceChange>& changes) { Write(changes, true); }
    /// Adds `change` after `before`, which were read or written last, as a line at the end of the file: what the file
    /// held becomes the version before it, by a line at its end where it can. Throws like `Write`.
    void Append(const DeviceChange& change, const std::vector<DeviceChange>& before);
    /// Removes the older copies kept aside, as the save's are.
    void PruneAsides() const;

private:
    void Write(const std::vector<DeviceChange>& changes, bool isAgain);
    static std::vector<std::string> Lines(const std::string& text);
    /// Whether the line begins with the digest of the rest.
    static bool IsVouched(std::string_view line);
    /// Each change that the lines hold: those that vouch for themselves, or all where `isVouchedFor`. `unreadable`
    /// gets the lines that hold none.
    std::vector<DeviceChange> Parse(const std::vector<std::string>& lines, bool isVouchedFor,
                                    std::vector<std::string>& unreadable) const;
    std::optional<std::string> ReadText(const DigestedFile& file);
    void SetAside(const std::vector<std::string>& lines, DeviceNotice::Kind kind, const std::string& problem);
    /// The line that keeps the change, with its digest.
    std::string LineOf(const DeviceChange& change) const;
    void RequireReadable(size_t bytes) const;
    /// Names `text` first in the file's digest file, then `previous`, the content of the version before it, then
    /// those that it named.
    void NameVersions(const std::string& text, const std::optional<std::string>& previous) const;
    /// Makes the version before the file hold what the file holds now, `_good`, before the file is made to hold `next`.
    void KeepAsPrevious(const std::string& next);
    std::optional<std::string> ReadDigestText() const;
    void PutBackDigests(const std::optional<std::string>& text) const;
    struct NamedLines {
        /// How many of the first lines hold the version; 0 where none do.
        size_t lines = 0;
        /// How many versions were named after it.
        size_t versionsSince = 0;
    };
    /// Whether the lines hold the version that `digest` names, or hold it and one line more after their first `from`.
    static bool HoldsVersion(const std::vector<std::string>& lines, size_t from, const std::string& digest);
    /// Drops the one of two equal lines of the text without which a digest names it, if there is one among the first
    /// `MovedLineTries` lines that the text holds more than once.
    static bool DropCopiedLine(std::string& text,
                               const std::function<bool(const std::optional<std::string>&)>& isNamed);
    /// Swaps back the two lines of the text that changed places, where a digest names it then: the first of them lies
    /// among the last `NamedVersions` lines, which the digests can name the versions before, and the second after it.
    static bool SwapBack(std::string& text, const std::vector<std::string>& known,
                         const std::function<bool(const std::optional<std::string>&)>& isNamed);
    /// The longest of the file's first lines, short of all of them, that hold a version that `known` names.
    static NamedLines NamedPrefix(const std::vector<std::string>& lines, const std::vector<std::string>& known);
    /// The text of a file of those lines.
    static std::string JoinLines(const std::vector<std::string>& lines);

    std::shared_ptr<JSON::IJSON> _json;
    KeptNotices& _notices;
    std::filesystem::path _path;
    /// The text that the file held when it was read or written last, which becomes the previous version.
    std::optional<std::string> _good;
    /// Whether the file holds `_good`, and `_good` the changes that were read or handed to a write last, so that a
    /// change may be added at its end.
    bool _isOnDisk = false;
    /// What the version before the file holds, where this game wrote it.
    std::optional<std::string> _before;
    std::string _read;
    bool _isLossTold = false;
};

}  // namespace Qev::Jub::Meta::Protocol
