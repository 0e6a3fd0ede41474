#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/device/allowed_changes.h"
#include "backend/device/device_commands.h"
#include "backend/device/device_notices.h"
#include "backend/device/kept_change.h"
#include "backend/device/kept_file.h"
#include "backend/device/kept_quest_days.h"
#include "backend/device/remembered_purchases.h"
#include "backend/offline/offline_server_protocol.h"

namespace Qev::Jub::Meta::Protocol {

/// Keeps on the device, in a file of each player's own beside the save, what the player did that the backend has no
/// command for, and plays it again over the state of each session that the backend starts. A change stays until the
/// backend's state shows it already, or no longer allows it for long.
///
/// The file (`KeptFile`) holds one change a line; days are folded at each start, so that years of play keep it small.
/// What the player hears of it is kept in `KeptNotices`.
class DeviceProgress {
public:
    /// The file's name begins with it, and ends in a digest of the player's id.
    static constexpr const char* FileKey = "deviceProgress_v9";
    static constexpr size_t MaxFileBytes = KeptFile::MaxFileBytes;
    /// The days kept whole, as the state keeps this many match records.
    static constexpr int WholeDays = 20;
    /// How long a change that sessions refuse waits for one that allows it.
    static constexpr int WaitingDays = 30;
    static constexpr const char* AsideKind = KeptFile::AsideKind;
    static constexpr const char* DueNoticesKey = KeptNotices::DueNoticesKey;

    /// `keptLines` writes and reads the kept changes, one a line, and may leave out what a change does not hold; `json`
    /// serves the rest.
    DeviceProgress(std::shared_ptr<JSON::IJSON> json, std::shared_ptr<JSON::IJSON> keptLines,
                   PlayRulesFactory playRulesFactory);

    /// The backend's own state, as its session handed it out and before the game has mended anything in it: what the
    /// kept changes are marked with and weighed against.
    void Served(const GameState& state);
    /// Reads the player's kept changes, and plays those over `state` that it still lacks, each through its rule, at its
    /// own instant, over the times that the backend wrote; those after every instant played at and after `now` are
    /// brought back to the last of them first. No kept time is changed: a clock that runs behind for one start is no
    /// reason to move them. What the rules stamp after `now` the caller brings back to it, with the session's own
    /// times. What it changes is also what later changes are kept against. Throws `UnreachableTimeException`,
    /// writing nothing, where a time still to come lies further ahead than any rule counts.
    void ReplayOver(const std::string& playerId, std::shared_ptr<GameState> state,
                    std::shared_ptr<const IReference> reference, Base::DateTime now);
    /// Adds a change that the meta game has just made to the state handed to `ReplayOver`, and writes the file
    /// before it returns. Throws, keeping nothing, where the file cannot be written, or would grow past what is read,
    /// or where the table of those kept lacks the command's name.
    void Keep(const KeptCommand& command, DeviceChange change);
    /// Remembers a purchase whose delivery the backend took, should its state not name it, before it returns. Throws
    /// where it cannot be written.
    void RememberPurchase(const std::string& transaction, Base::DateTime at);

    /// Makes `change` over the backend's own state, as its session handed it out and as the commands sent since have
    /// changed it, and tells whether that state allows it and gives there what it gives over the state that the meta
    /// game plays on. Where not, that state stays as it was: the backend would refuse the command, or give otherwise
    /// than the player sees, and the command must then be kept here.
    bool BackendAllows(Base::DateTime now, const std::function<void(IPlayRules&)>& change);
    /// The backend is about to take the replacement of the daily quest in `slot` that `BackendAllows` made: the quest
    /// that it drew there is kept, where changes kept before it play again over its state.
    void KeepTheReplacedQuest(Base::DateTime now, int slot);
    /// The backend's own state as the commands sent since its session have changed it.
    const GameState* backendState() const { return _served.get(); }
    /// Names the change that `BackendAllows` allowed last, which its command's answer names to `Taken` or `NotTaken`.
    uint64_t allowedLast() const { return _allowed.lastId(); }
    /// The backend took the command whose change `BackendAllows` allowed as `allowed`: its state goes on from it.
    void Taken(uint64_t allowed) { _allowed.Taken(allowed); }
    /// The backend did not take the command whose change `BackendAllows` allowed as `allowed`, refusing it or never
    /// answering: its own state is put back as it was before, once the commands sent after it, which fail with it, are
    /// answered too. Those that the backend took after it leave it as they made it, which it then goes on from. The
    /// time played that the device took back as the backend's as the command was sent (`PlayedOnTheBackend`) is the
    /// sender's to count again.
    void NotTaken(uint64_t allowed);
    /// The backend did not take a command with which the time played was counted as the backend's at `at`
    /// (`PlayedOnTheBackend`): the device counts it again. Gives the seconds, which the backend counts at a later
    /// command instead.
    int64_t NotCounted(Base::DateTime at);

    /// The state that the meta game plays on. Null before `ReplayOver`.
    const GameState* state() const { return _state.get(); }
    /// What the player has not read yet: what the last `ReplayOver` found waiting, and what was lost since the player
    /// last read of it, which stays due in the device's preferences until then.
    std::vector<DeviceNotice> Due() const { return _notices.Due(); }
    /// The player has read it.
    void Read(const DeviceNotice& notice) { _notices.Read(notice); }

    std::filesystem::path FilePath() const;
    /// The version that the file replaced, which goes on where the file is damaged.
    std::filesystem::path PreviousPath() const { return FilePath().string() + KeptFile::PreviousExtension; }

private:
    /// Whether the change stays kept, having been played or waiting for a later session. `folded` is what it adds
    /// where it may be folded.
    bool Replay(DeviceChange& change, Base::DateTime now, std::optional<FoldedDays>& folded);
    /// A change that the state refuses waits for a later session, for a while. Whether it still does.
    bool Wait(const KeptCommand& command, DeviceChange& change, IPlayRules& rules, const Base::Exception& refusal,
              Base::DateTime now);
    /// Remembers over the state the purchases that the device remembers, `remembered` as read, and the backend's
    /// state does not name, with those of `kept`, which earlier versions kept among the changes. `isRewritten` tells
    /// that the file must be written again for what was read to stand.
    void RememberPurchases(Base::DateTime now, const std::vector<DeviceChange>& kept,
                           std::vector<Qaz::Portable::PaymentData> remembered, bool isRewritten);
    /// Keeps the start where its now brings back what the kept changes stamped, which the times of the backend's own
    /// state, brought back with `servedAhead`, do not show, or where its rules hand out new quests in place of those
    /// that the changes claimed, or where the quest days handed out a new day at its now (`isDayHandedOut`).
    void KeepTheStart(Base::DateTime now, const std::vector<std::string>& servedAhead, bool isDayHandedOut);
    /// Keeps the instant of a command that the backend is about to take, where its rules hand out the new day's quests
    /// in place of those claimed, which the meta game shows until its next start, and no change kept since midnight in
    /// the session stands for it. Whether it kept it.
    bool KeepTheNewQuestDay(Base::DateTime now);
    /// Folds each run of older changes that may be folded into one. Whether anything changed.
    bool Fold(const std::vector<std::optional<FoldedDays>>& folding);
    /// What `change` gives and takes over `state`, which it changes; none where the state refuses it.
    std::optional<FoldedDays> Gives(const std::shared_ptr<GameState>& state, Base::DateTime now,
                                    const std::function<void(IPlayRules&)>& change) const;
    /// Writes the changes, which throws where they cannot be.
    void Write();
    /// Takes into `_keptLow` what the kept changes have moved of the backend's counts so far, as the state that the
    /// meta game plays on shows it beside the backend's own, with `making` that the meta game is about to make.
    void NoteKeptLow(const ItemMap& making = {});
    /// Removes the change at `index`, where the changes allowed name those after it by their index.
    void Erase(size_t index);
    /// Puts the backend's state back as it was before the change allowed last, `last`, whose notes go. Whether any
    /// went.
    bool PutBackTheLastAllowed(AllowedChanges::Allowed last);

    std::shared_ptr<JSON::IJSON> _json;
    std::shared_ptr<JSON::IJSON> _keptLines;
    PlayRulesFactory _playRulesFactory;
    std::string _playerId;
    std::shared_ptr<GameState> _state;
    /// The session's state before the kept changes.
    std::shared_ptr<GameState> _served;
    /// The backend's own state as its session handed it out, which the game does not mend.
    std::shared_ptr<GameState> _raw;
    /// The backend's quest day as the last `ReplayOver` found it served, before the replay brought it back to a day
    /// kept, before the start brought back a day written ahead, and before the commands that the backend took since,
    /// whose rules hand out a day by the device's clock.
    Base::DateTime _servedDay;
    /// The changes that `BackendAllows` made, until their commands are answered, or the commands sent after them are.
    AllowedChanges _allowed;
    std::shared_ptr<const IReference> _reference;
    std::vector<DeviceChange> _changes;
    /// Of each resource and consumable, the most that the kept changes have taken from what the backend's own state
    /// holds at any point, as they play in order: none where they never take more than they gave.
    ItemMap _keptLow;
    KeptNotices _notices;
    /// Of the changes that `ReplayOver` found, those that the player made over a game that the backend has since
    /// replaced.
    int _ofAnotherGame = 0;
    /// The session of the change that `ReplayOver` played last.
    DeviceChange::Session _session;
    /// The now of the last `ReplayOver`, at which the meta game's session began.
    std::optional<Base::DateTime> _started;
    /// Of the sessions whose changes are kept, one more than the most that began at that instant before another, as by
    /// a clock set back since: 0 where none did.
    int _startedAgain = 0;
    /// The one fact of the rules that is not in the state, handed from each change's rules to the next, as the meta
    /// game's rules hold it from a day's start to its end: whether the day's life was taken beyond the limit.
    bool _wasOverflowOnTake = false;
    /// Of the player of the last `ReplayOver`.
    std::unique_ptr<KeptFile> _file;
    std::unique_ptr<RememberedPurchases> _purchases;
    /// The quest days that the changes go on from, and the slots that they lay, while `ReplayOver` plays them: they
    /// hold the changes as read, and go at its end.
    std::unique_ptr<KeptQuestDays> _days;
};

/// Describes the kept changes for the JSON codec.
void RegisterDeviceProgressTypes();

}  // namespace Qev::Jub::Meta::Protocol
