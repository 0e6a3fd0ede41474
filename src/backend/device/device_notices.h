#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Qev::JSON {
class IJSON;
}

namespace Qev::Jub::Meta::Protocol {

/// What the player is told of the changes that the device keeps.
struct DeviceNotice {
    /// Kept by number in the preferences, so a new kind goes last.
    enum class Kind {
        /// A session refused a change, which waits for one that allows it.
        Waiting,
        /// A change was refused too long, or for good, and is no longer kept.
        Dropped,
        /// Changes that could not be read are kept aside, unplayed.
        Unreadable,
        /// The file was damaged: the version before it goes on, and what only the damaged one held is kept aside.
        SteppedBack,
    };
    Kind kind = Kind::Waiting;
    /// The change's command, for `Waiting` and `Dropped`.
    std::string command;
    /// Why: the localization id of a reason, for `Waiting` and `Dropped`.
    std::string lidWhy;
    /// How many changes it tells of: none where what was lost cannot be told, as of a file cut after a line.
    int count = 1;
    /// The file that keeps them aside, for `Unreadable` and `SteppedBack`.
    std::string file;
    /// The digest of the kept file that the start that found it read: a start that ends before it has written the
    /// file anew finds the same again, which is told once.
    std::string of;

    /// What the player reads: where it was found is no part of it.
    bool operator==(const DeviceNotice& other) const {
        return kind == other.kind && command == other.command && lidWhy == other.lidWhy && count == other.count &&
               file == other.file;
    }
};

/// What the player hears of the changes that the device keeps for one player. What waits is told at every start that
/// finds it waiting, and is held for this start only; what was lost stays due in the device's preferences from the
/// moment it is known until the player has read it, so that a start that ends early tells it again at the next.
class KeptNotices {
public:
    /// Followed by a digest of the player's id.
    static constexpr const char* DueNoticesKey = "deviceProgressNotices_v9";

    explicit KeptNotices(std::shared_ptr<JSON::IJSON> json) : _json(std::move(json)) {}

    /// Whose notices they are. What waits is forgotten: the start that follows tells it anew.
    void BeginStart(const std::string& playerId);
    /// What a start finds: what waits is told at this start, and what was lost is gathered, those of one command and
    /// reason in one notice with their count, until `Store`.
    void Tell(DeviceNotice notice);
    /// Keeps what was lost due in the preferences, by one write, as found in the kept file of digest `read`.
    void Store(const std::string& read);
    /// What the player has not read yet: what waits first, then what was lost.
    std::vector<DeviceNotice> Due() const;
    /// The player has read it.
    void Read(const DeviceNotice& notice);

private:
    std::string DueKey() const;
    std::vector<DeviceNotice> Stored() const;
    void Write(const std::vector<DeviceNotice>& notices) const;
    /// Adds it to a notice of `notices` that tells of the same, or else adds it at the end.
    static void Gather(std::vector<DeviceNotice>& notices, DeviceNotice notice);

    std::shared_ptr<JSON::IJSON> _json;
    std::string _playerId;
    std::vector<DeviceNotice> _waiting;
    /// What was lost, not yet stored.
    std::vector<DeviceNotice> _lost;
};

/// Describes the notices for the JSON codec.
void RegisterKeptNoticeTypes();

}  // namespace Qev::Jub::Meta::Protocol
