#pragma once

#include <filesystem>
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

    KeptFile(std::shared_ptr<JSON::IJSON> json, KeptNotices& notices, std::filesystem::path path)
        : _json(std::move(json)), _notices(notices), _path(std::move(path)) {}

    const std::filesystem::path& path() const { return _path; }
    /// The version that the file replaced, which goes on where the file is damaged.
    std::filesystem::path PreviousPath() const { return _path.string() + PreviousExtension; }

    /// The changes of the file, or of the version before it where the file's digest shows it damaged. Those that
    /// cannot be read, or that only the damaged file held, are kept aside in a file of their own, and told of.
    /// `isRewritten` tells whether the file must be written again for what was read to stand.
    std::vector<DeviceChange> Read(bool& isRewritten);
    /// The change as one line of JSON. Throws where it would not be one.
    std::string Encode(const DeviceChange& change) const;
    /// Writes `changes` in place of what the file held, which becomes the version before it. Throws, leaving the
    /// file as it was, where it cannot be written or would grow past what is read.
    void Write(const std::vector<DeviceChange>& changes);
    /// Removes the older copies kept aside, as the save's are.
    void PruneAsides() const;

private:
    static std::vector<std::string> Lines(const std::string& text);
    /// Whether the line begins with the digest of the rest.
    static bool IsVouched(std::string_view line);
    /// Each change that the lines hold: those that vouch for themselves, or all where `isVouchedFor`. `unreadable`
    /// gets the lines that hold none.
    std::vector<DeviceChange> Parse(const std::vector<std::string>& lines, bool isVouchedFor,
                                    std::vector<std::string>& unreadable) const;
    std::optional<std::string> ReadText(const DigestedFile& file);
    void SetAside(const std::vector<std::string>& lines, DeviceNotice::Kind kind, const std::string& problem);

    std::shared_ptr<JSON::IJSON> _json;
    KeptNotices& _notices;
    std::filesystem::path _path;
    /// The text that the file held when it was read or written last, which becomes the previous version.
    std::optional<std::string> _good;
};

}  // namespace Qev::Jub::Meta::Protocol
