#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/device/device_commands.h"
#include "backend/offline/digested_file.h"
#include "backend/offline/offline_server_protocol.h"

namespace Qev::Jub::Meta::Protocol {

/// What a run of days that the device has kept long still adds to a session's state, once they are folded into one:
/// their counts, their rating, the relationship points of their customers, and what they added to the player's
/// resources and regions as they were played. Resources that recover by themselves are left out, as time has long
/// made them whole. A day that won a mission for the first time, a day of quests that still count, and the latest
/// days, whose match records the state keeps, are never folded.
struct FoldedDays {
    int days = 0;
    int wins = 0;
    int losses = 0;
    /// The wins (above zero) or losses (below) in a row that the last of them ended with.
    int run = 0;
    /// By resource, what they added, less what they spent.
    ItemMap takings;
    /// By region, the wins that they added.
    Base::Map<EntityRefId, int> regions;
    int64_t rating = 0;
    /// The highest that the rating rose above where it began.
    int64_t ratingPeak = 0;
    Base::Map<EntityRefId, int32_t> reputation;
    /// When the tip jar was emptied last among them.
    std::optional<Base::DateTime> tipsAt;
    /// The tutorial's reminder: whether it was shown, or its losses counted anew after a win, and the games and losses
    /// counted after that.
    bool isReminderShown = false;
    bool isFailCountReset = false;
    int games = 0;
    int fails = 0;

    /// Adds the days that came after these.
    void Add(const FoldedDays& later);
};

/// One change that the player made and a backend could not be told of, as the meta game asked for it.
struct DeviceChange {
    /// The command of the protocol (`KeptCommand::name`).
    std::string command;
    /// When the player made it, by the clock that the meta game read, which follows the backend's: it is played again
    /// at that instant, or at the backend's now where its clock has since fallen behind.
    Base::DateTime time;
    /// The creation time of the backend's game that it was kept over, as the backend wrote it.
    std::optional<Base::DateTime> begun;
    /// When the backend's quests were handed out last: a change counts towards those quests only.
    std::optional<Base::DateTime> questDay;
    /// The backend's time that the change is weighed against (`KeptCommand::mark`).
    std::optional<Base::DateTime> since;
    /// The decor, customer, dialog, mission or region.
    std::string record;
    /// The level that an upgrade reached, the relationship points given, the lives bought, or 1 for a watched video.
    int64_t amount = 0;
    /// Of an exchange.
    ItemMap items;
    /// Of a day's end.
    std::shared_ptr<MatchContext> match;
    std::shared_ptr<GameResultForPlayerPayload> result;
    /// Of folded days.
    std::shared_ptr<FoldedDays> days;
    /// When a session refused it first, and how many have: it waits for a later one that allows it.
    std::optional<Base::DateTime> refusedSince;
    /// The same by the clock that the meta game read, which follows the backend's: the change waits until both have
    /// moved on, so that one start whose clock runs far from the other's does not drop it.
    std::optional<Base::DateTime> refusedSinceServed;
    int refusals = 0;
};

/// The form in which earlier versions kept the changes: one JSON object with all of them.
struct DeviceProgressFile {
    std::vector<DeviceChange> changes;
};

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

    bool operator==(const DeviceNotice&) const = default;
};

/// Keeps on the device, in a file of each player's own beside the save, what the player did that the backend has no
/// command for, and plays it again over the state of each session that the backend starts. A change stays until the
/// backend's state shows it already, or no longer allows it for long.
///
/// The file holds one change a line, each read on its own, so that one that cannot be read costs only itself. Days
/// are folded at each start, so that years of play keep it small.
class DeviceProgress {
public:
    /// The file's name begins with it, and ends in a digest of the player's id.
    static constexpr const char* FileKey = "deviceProgress_v9";
    /// Far more than years of play, which folding keeps to some kilobytes. A larger file is damaged, and reading it
    /// would keep the game from starting; the game never writes one.
    static constexpr size_t MaxFileBytes = 4 << 20;
    /// The days kept whole, as the state keeps this many match records.
    static constexpr int WholeDays = 20;
    /// How long a change that sessions refuse waits for one that allows it.
    static constexpr int WaitingDays = 30;
    /// The copies of lines that cannot be played are kept beside the file under this kind, as the save's are.
    static constexpr const char* AsideKind = "unusable";
    /// Followed by a digest of the player's id.
    static constexpr const char* DueNoticesKey = "deviceProgressNotices_v9";

    DeviceProgress(std::shared_ptr<JSON::IJSON> json, PlayRulesFactory playRulesFactory);

    /// The backend's own state, as its session handed it out and before the game has mended anything in it: what the
    /// kept changes are marked with and weighed against.
    void Served(const GameState& state);
    /// Reads the player's kept changes, and plays those over `state` that it still lacks, each through its rule, at its
    /// own instant, over the times that the backend wrote. No kept time is changed: a clock that runs behind for one
    /// start is no reason to move them. What the rules stamp after `now` the caller brings back to it, with the
    /// session's own times. What it changes is also what later changes are kept against.
    void ReplayOver(const std::string& playerId, std::shared_ptr<GameState> state,
                    std::shared_ptr<const IReference> reference, Base::DateTime now);
    /// Adds a change that the meta game has just made to the state handed to `ReplayOver`, and writes the file
    /// before it returns. Throws, keeping nothing, where the file cannot be written, or would grow past what is read.
    void Keep(const KeptCommand& command, DeviceChange change);

    /// Makes `change` over the backend's own state, as its session handed it out and as the commands sent since have
    /// changed it, and tells whether that state allows it. Where it does not, that state stays as it was: the
    /// backend would refuse the command, which must then be kept here.
    bool BackendAllows(Base::DateTime now, const std::function<void(IPlayRules&)>& change);

    /// The state that the meta game plays on. Null before `ReplayOver`.
    const GameState* state() const { return _state.get(); }
    /// What the player has not read yet: what the last `ReplayOver` found waiting, and what was lost since the player
    /// last read of it, which stays due in the device's preferences until then.
    std::vector<DeviceNotice> Due() const;
    /// The player has read it.
    void Read(const DeviceNotice& notice);

    std::filesystem::path FilePath() const;
    /// The version that the file replaced, which goes on where the file is damaged.
    std::filesystem::path PreviousPath() const { return FilePath().string() + ".previous"; }

private:
    /// The changes of the file, or of the version before it where the file's digest shows it damaged. Those that
    /// cannot be read, or that only the damaged file held, are kept aside in a file of their own, and told of.
    std::vector<DeviceChange> Read(bool& isRewritten);
    static std::vector<std::string> Lines(const std::string& text);
    /// Whether the line begins with the digest of the rest.
    static bool IsVouched(std::string_view line);
    /// Each change that the lines hold: those that vouch for themselves, or all where `isVouchedFor`. `unreadable`
    /// gets the lines that hold none.
    std::vector<DeviceChange> Parse(const std::vector<std::string>& lines, bool isVouchedFor,
                                    std::vector<std::string>& unreadable) const;
    std::optional<std::string> ReadText(const DigestedFile& file);
    void SetAside(const std::vector<std::string>& lines, DeviceNotice::Kind kind, const std::string& problem);
    /// Removes the older copies kept aside, as the save's are.
    void PruneAsides() const;
    void Write();
    std::string Encode(const DeviceChange& change) const;
    /// Whether the change stays kept, having been played or waiting for a later session. `folded` is what it adds
    /// where it may be folded.
    bool Replay(DeviceChange& change, Base::DateTime now, std::optional<FoldedDays>& folded);
    /// A change that the state refuses waits for a later session, for a while. Whether it still does.
    bool Wait(DeviceChange& change, IPlayRules& rules, const Base::Exception& refusal, Base::DateTime now);
    /// Folds each run of older changes that may be folded into one. Whether anything changed.
    bool Fold(const std::vector<std::optional<FoldedDays>>& folding);
    void Tell(DeviceNotice notice);
    std::string DueKey() const;
    std::vector<DeviceNotice> Stored() const;
    void Store(const std::vector<DeviceNotice>& notices) const;

    std::shared_ptr<JSON::IJSON> _json;
    PlayRulesFactory _playRulesFactory;
    std::string _playerId;
    std::shared_ptr<GameState> _state;
    /// The session's state before the kept changes.
    std::shared_ptr<GameState> _served;
    /// The backend's own state as its session handed it out, which the game does not mend.
    std::shared_ptr<GameState> _raw;
    std::shared_ptr<const IReference> _reference;
    std::vector<DeviceChange> _changes;
    /// The text that the file held when it was read or written last, which becomes the previous version.
    std::optional<std::string> _good;
    std::vector<DeviceNotice> _waiting;
};

/// Describes the kept changes for the JSON codec.
void RegisterDeviceProgressTypes();

}  // namespace Qev::Jub::Meta::Protocol
