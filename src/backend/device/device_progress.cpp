#include "backend/device/device_progress.h"

#include "backend/offline/digested_file.h"
#include "backend/offline/set_aside_files.h"
#include "base/file.h"
#include "base/frame_loop.h"
#include "base/md5.h"
#include "base/reflection/describe.h"
#include "base/text.h"
#include "content/database/reference.h"
#include "content/records/records.h"
#include "engine/device/folders.h"
#include "engine/device/preferences.h"
#include "foundation/json/json.h"
#include "foundation/logging/logger.h"
#include "foundation/storage/save_file.h"
#include "rules/game_state.h"
#include "rules/play_rules.h"
#include "rules/registration.h"
#include "rules/saved_state_check.h"

namespace Qev::Jub::Meta::Protocol {
namespace {

namespace fs = std::filesystem;
using Qaz::Portable::GameState;
using Qaz::Portable::UpgradeDecorErrorCode;
using SaveFileUtility::SaveFile;

struct Logger : Diagnostics::StaticLogger<Logger> {
    static constexpr Diagnostics::LoggerNameAttribute loggerName{"Qev.Jub.Meta.Protocol.DeviceProgress"};
};

// Past the logging macros, which the shipped game leaves out: what becomes of the player's changes must be found.
void Warn(const std::string& message) {
    Logger::LogImpl(Diagnostics::LogLevel::Warn, Diagnostics::Caller::Here(), message);
}

/// The notices that the preferences keep for a player.
struct DeviceNotices {
    std::vector<DeviceNotice> notices;
};

std::string Describe(const DeviceChange& change) {
    return Base::Format("{0} {1} of {2}", change.command, change.record, change.time.ToString());
}

bool IsRecordGone(IPlayRules& rules, const DeviceChange& change) {
    return !change.record.empty() && !rules.reference().Find<EntityRef>(change.record);
}

/// The plain reason that a change is refused, as a localization id.
std::string WhyRefused(IPlayRules& rules, const DeviceChange& change) {
    if (IsRecordGone(rules, change)) return "LID_DEVICE_WHY_GONE";
    if (change.command == KeptCommands::UpgradeDecor.name) {
        switch (rules.decor().CanUpgrade(rules.reference().Get<DecorRef>(change.record))) {
            case UpgradeDecorErrorCode::CantPayPrice: return "LID_DEVICE_WHY_PRICE";
            case UpgradeDecorErrorCode::NotUnlocked: return "LID_DEVICE_WHY_LOCKED";
            default: break;
        }
    }
    if (change.command == KeptCommands::Exchange.name && !rules.exchange().CanExchange(change.items, true))
        return "LID_DEVICE_WHY_PRICE";
    return "LID_DEVICE_WHY_REFUSED";
}

std::shared_ptr<GameState> CopyOf(JSON::IJSON& json, const GameState& state) {
    return json.Decode<std::shared_ptr<GameState>>(json.Encode(state));
}

/// What a change adds to the counts that a fold keeps, by its kind, or null where it may not be folded. What it adds to
/// the resources and regions is seen as it is played.
std::optional<FoldedDays> FoldingOf(IPlayRules& rules, const DeviceChange& change) {
    namespace Kept = KeptCommands;
    const std::string_view command = change.command;
    if (command == Kept::FoldedDays.name) return Base::Deref(change.days);
    if (command == Kept::HandleMissionStart.name || command == Kept::DoubleLastMatchRewardsCva.name)
        return FoldedDays{};
    if (command == Kept::CollectAfkRewards.name) return FoldedDays{.tipsAt = change.time};
    if (command == Kept::RegisterWin.name) return FoldedDays{.isFailCountReset = true, .games = 1};
    if (command == Kept::RegisterFail.name) return FoldedDays{.games = 1, .fails = 1};
    if (command == Kept::RegisterReminderShow.name) return FoldedDays{.isReminderShown = true};
    if (command != Kept::ApplyEndGameResults.name) return std::nullopt;
    const auto& result = Base::Deref(change.result);
    // A mission won for the first time gave what it gives once.
    if (result.isWin && !rules.missions().IsFinished(rules.reference().Get<MissionRef>(result.playedMission)))
        return std::nullopt;
    const int64_t rating = Base::Deref(change.match).challengeId ? 0 : result.mmrDelta;
    FoldedDays day{.days = 1,
                   .wins = result.isWin ? 1 : 0,
                   .losses = result.isWin ? 0 : 1,
                   .run = result.isWin ? 1 : -1,
                   .rating = rating,
                   .ratingPeak = std::max<int64_t>(rating, 0)};
    if (result.stats) day.reputation = result.stats->reputationChanges;
    return day;
}

/// The counts of the resources that do not recover by themselves, and the wins in each region.
struct Counts {
    ItemMap resources;
    Base::Map<EntityRefId, int> regions;

    Counts(IPlayRules& rules) : regions(rules.gameState().regions) {
        for (const auto& [id, resource] : rules.gameState().persistent) {
            const auto* record = rules.reference().Find<PersistentRef>(id);
            if (record && record->interval < 1) resources.Add(id, resource.count);
        }
    }

    /// Adds to `days` what has changed since.
    void AddChanges(IPlayRules& rules, FoldedDays& days) const {
        const Counts now(rules);
        for (const auto& [id, count] : now.resources) {
            if (const int64_t added = count - resources.GetValueOrDefault(id, 0); added != 0)
                days.takings.Set(id, days.takings.GetValueOrDefault(id, 0) + added);
        }
        for (const auto& [id, wins] : now.regions) {
            if (const int added = wins - regions.GetValueOrDefault(id, 0); added != 0)
                days.regions.Set(id, days.regions.GetValueOrDefault(id, 0) + added);
        }
    }
};

}  // namespace

void RegisterDeviceProgressTypes() {
    Qaz::Portable::RegisterRulesTypes();
    constexpr auto ns = "Qev.Jub.Meta.Protocol";
    DESCRIBE_STRUCT(ns, FoldedDays)
        .FIELDS(days, wins, losses, run, takings, regions, rating, ratingPeak, reputation, tipsAt, isReminderShown,
                isFailCountReset, games, fails);
    DESCRIBE_STRUCT(ns, DeviceChange)
        .FIELDS(command, time, begun, questDay, since, record, amount, items, match, result, days, refusedSince,
                refusedSinceServed, refusals);
    DESCRIBE_STRUCT(ns, DeviceProgressFile).FIELDS(changes);
    DESCRIBE_ENUM(ns, DeviceNotice::Kind).CONSTANTS(Waiting, Dropped, Unreadable, SteppedBack);
    DESCRIBE_STRUCT(ns, DeviceNotice).FIELDS(kind, command, lidWhy, count, file);
    DESCRIBE_STRUCT(ns, DeviceNotices).FIELDS(notices);
}

DeviceProgress::DeviceProgress(std::shared_ptr<JSON::IJSON> json, PlayRulesFactory playRulesFactory)
    : _json(std::move(json)), _playRulesFactory(std::move(playRulesFactory)) {
    RegisterDeviceProgressTypes();
}

fs::path DeviceProgress::FilePath() const {
    // The id comes from the backend: as a name of a file it could lead anywhere.
    return Engine::Folders::persistentData() / (std::string(FileKey) + "_" + Base::Md5Hex(_playerId));
}

void DeviceProgress::Served(const GameState& state) { _raw = CopyOf(*_json, state); }

void DeviceProgress::ReplayOver(const std::string& playerId, std::shared_ptr<GameState> state,
                                std::shared_ptr<const IReference> reference, Base::DateTime now) {
    _playerId = playerId;
    _state = std::move(state);
    _reference = std::move(reference);
    _served = CopyOf(*_json, *_state);
    if (!_raw) _raw = CopyOf(*_json, *_state);
    _waiting.clear();
    bool isChanged = false;
    _changes = Read(isChanged);
    std::vector<DeviceChange> kept;
    std::vector<std::optional<FoldedDays>> folding;
    for (DeviceChange& change : _changes) {
        const std::string before = _json->Encode(change);
        std::optional<FoldedDays> folded;
        if (Replay(change, now, folded)) {
            isChanged = isChanged || _json->Encode(change) != before;
            kept.push_back(std::move(change));
            folding.push_back(std::move(folded));
        } else {
            isChanged = true;
        }
    }
    _changes = std::move(kept);
    // The backend's state is weighed at its now, as the meta game's is once all are played.
    Qaz::Portable::SavedStateCheck::BringTimesBack(*_served, now);
    const bool isSetAside = isChanged;
    isChanged = Fold(folding) || isChanged;
    if (!isChanged) return;
    try {
        Write();
        if (isSetAside) PruneAsides();
    } catch (const Base::Exception& failure) {
        // What is dropped now is dropped again at the next start.
        Warn("The changes that the device keeps cannot be written again: " + failure.message());
    }
}

bool DeviceProgress::Replay(DeviceChange& change, Base::DateTime now, std::optional<FoldedDays>& folded) {
    GameState& state = *_state;
    const KeptCommand& command = Base::Deref(KeptCommands::Find(change.command));
    // By the backend's own times, which no clock that disagrees with it moves.
    const bool isOfAnotherGame = change.begun ? _raw->creationTime > *change.begun : change.time < state.creationTime;
    if (isOfAnotherGame) {
        Warn("The server's state was begun after the change that the device kept: " + Describe(change));
        Tell({.kind = DeviceNotice::Kind::Dropped, .command = change.command, .lidWhy = "LID_DEVICE_WHY_NEW_GAME"});
        return false;
    }
    // Its rule counts at its own instant, over the backend's times as it wrote them, and what it stamps after the
    // backend's now is brought back once all are played.
    const Base::DateTime at = std::min(change.time, now);
    // A change of an earlier quest day counted towards that day's quests, which the server has replaced since.
    const bool isOfEarlierQuests =
        change.questDay ? *change.questDay != _raw->quests.lastQuestsResetTime : at < state.quests.lastQuestsResetTime;
    std::vector<int64_t> dailyProgress;
    if (isOfEarlierQuests) {
        for (const auto& slot : state.quests.activeQuests) dailyProgress.push_back(slot->questProgress);
    }
    const std::shared_ptr<IPlayRules> rules = _playRulesFactory(_state, change.time, _reference);
    try {
        if (command.isThere(*rules, *_raw, change)) {
            Warn("The server's state has the change that the device kept already: " + Describe(change));
            return false;
        }
        // Those of the quests that still count stay whole.
        if (isOfEarlierQuests) folded = FoldingOf(*rules, change);
        const Counts before(*rules);
        command.apply(*rules, change);
        // A fold adds its own.
        if (folded && !change.days) before.AddChanges(*rules, *folded);
    } catch (const Base::Exception& refusal) {
        return Wait(change, *rules, refusal, now);
    }
    for (size_t slot = 0; slot < dailyProgress.size() && slot < state.quests.activeQuests.size(); ++slot)
        state.quests.activeQuests[slot]->questProgress = dailyProgress[slot];
    if (change.refusedSince || change.refusedSinceServed) {
        change.refusedSince.reset();
        change.refusedSinceServed.reset();
        change.refusals = 0;
    }
    return true;
}

bool DeviceProgress::Wait(DeviceChange& change, IPlayRules& rules, const Base::Exception& refusal, Base::DateTime now) {
    const Base::DateTime today = Base::UtcNow();
    if (!change.refusedSince) change.refusedSince = today;
    // A change that an earlier version kept waiting has waited from now by this clock.
    if (!change.refusedSinceServed) change.refusedSinceServed = now;
    ++change.refusals;
    const Base::TimeSpan waiting = Base::TimeSpan::FromDays(WaitingDays);
    const bool isForGood = today - *change.refusedSince > waiting && now - *change.refusedSinceServed > waiting;
    Warn(Base::Format("The server's state does not allow the change that the device kept, {0}, which {1}: {2}",
                      Describe(change), isForGood ? "is dropped" : "waits", refusal.message()));
    Tell({.kind = isForGood ? DeviceNotice::Kind::Dropped : DeviceNotice::Kind::Waiting,
          .command = change.command,
          .lidWhy = WhyRefused(rules, change)});
    return !isForGood;
}

bool DeviceProgress::Fold(const std::vector<std::optional<FoldedDays>>& folding) {
    // The newest days stay whole, and with them all that came after the first of them.
    size_t horizon = 0;
    for (size_t index = _changes.size(), whole = 0; index-- > 0;) {
        if (_changes[index].command == KeptCommands::ApplyEndGameResults.name && ++whole == WholeDays) {
            horizon = index;
            break;
        }
    }
    // Only a run of them is folded, as what they add may depend on the order of what came between.
    bool isChanged = false;
    std::vector<DeviceChange> kept;
    for (size_t index = 0; index < _changes.size();) {
        size_t end = index;
        FoldedDays days;
        for (; end < horizon && folding[end]; ++end) days.Add(*folding[end]);
        if (end - index < 2) {
            kept.push_back(std::move(_changes[index++]));
            continue;
        }
        DeviceChange fold = std::move(_changes[end - 1]);
        fold.command = KeptCommands::FoldedDays.name;
        fold.record.clear();
        fold.amount = 0;
        fold.since.reset();
        fold.match.reset();
        fold.result.reset();
        fold.days = std::make_shared<FoldedDays>(std::move(days));
        kept.push_back(std::move(fold));
        isChanged = true;
        index = end;
    }
    _changes = std::move(kept);
    return isChanged;
}

bool DeviceProgress::BackendAllows(Base::DateTime now, const std::function<void(IPlayRules&)>& change) {
    if (!_served) throw Base::InvalidOperationException("No session has been started");
    auto tried = CopyOf(*_json, *_served);
    try {
        change(*_playRulesFactory(tried, now, _reference));
    } catch (const Base::Exception&) {
        return false;
    }
    // The backend has handed out new quests, which the changes kept from now on count towards.
    _raw->quests.lastQuestsResetTime = tried->quests.lastQuestsResetTime;
    _served = std::move(tried);
    return true;
}

void DeviceProgress::Keep(const KeptCommand& command, DeviceChange change) {
    if (!_state) throw Base::InvalidOperationException("No session has been started");
    change.command = command.name;
    change.begun = _raw->creationTime;
    change.questDay = _raw->quests.lastQuestsResetTime;
    if (command.mark) change.since = command.mark(*_raw, *_reference, change);
    // What could not be read back would be set aside at the next start.
    const std::string line = Encode(change);
    if (_json->Encode(_json->Decode<DeviceChange>(line)) != line)
        throw Base::InvalidOperationException("The change would not read back as it was kept: " + Describe(change));
    _changes.push_back(std::move(change));
    try {
        Write();
    } catch (...) {
        _changes.pop_back();
        throw;
    }
}

std::string DeviceProgress::Encode(const DeviceChange& change) const {
    std::string line = _json->Encode(change);
    // The codec escapes line breaks in texts, so that a line is a change.
    if (line.find('\n') != std::string::npos) throw Base::InvalidOperationException("A kept change spans lines");
    return line;
}

std::vector<DeviceChange> DeviceProgress::Read(bool& isRewritten) {
    const DigestedFile file(FilePath(), MaxFileBytes), previous(PreviousPath(), MaxFileBytes);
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
        Tell({.kind = DeviceNotice::Kind::SteppedBack, .count = 0});
    }
    return changes;
}

std::optional<std::string> DeviceProgress::ReadText(const DigestedFile& file) {
    if (!file.IsThere()) return std::nullopt;
    try {
        return SaveFile::ReadAllText(file.path(), SaveFileUtility::TextEncoding::Utf8, MaxFileBytes);
    } catch (const Base::Exception& failure) {
        // Nothing writes over it: whoever can mend it finds it beside the save.
        const fs::path aside = SetAsideFiles::PutAside(file.path(), AsideKind);
        Warn(Base::Format("The changes that the device kept cannot be read, and are kept as {0}: {1}", aside.string(),
                          failure.message()));
        Tell({.kind = DeviceNotice::Kind::Unreadable, .count = 0, .file = aside.filename().string()});
        return std::nullopt;
    }
}

std::vector<std::string> DeviceProgress::Lines(const std::string& text) {
    std::vector<std::string> lines = Base::Split(text, "\n");
    std::erase_if(lines, [](const std::string& line) { return Base::Trim(line).empty(); });
    return lines;
}

bool DeviceProgress::IsVouched(std::string_view line) {
    constexpr size_t DigestLength = 32;
    return line.size() > DigestLength && line[DigestLength] == ' ' &&
           Base::Md5Hex(line.substr(DigestLength + 1)) == line.substr(0, DigestLength);
}

std::vector<DeviceChange> DeviceProgress::Parse(const std::vector<std::string>& lines, bool isVouchedFor,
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

void DeviceProgress::SetAside(const std::vector<std::string>& lines, DeviceNotice::Kind kind,
                              const std::string& problem) {
    const fs::path aside = SetAsideFiles::NextName(FilePath(), AsideKind);
    if (lines.empty()) return;
    SaveFile::WriteAllText(aside, Base::Join("\n", lines));
    Warn(Base::Format("{0} of the changes that the device kept cannot be read, and are kept as {1}, unplayed: {2}",
                      lines.size(), aside.string(), problem));
    Tell({.kind = kind, .count = static_cast<int>(lines.size()), .file = aside.filename().string()});
}

void DeviceProgress::PruneAsides() const {
    // A copy may go once none of its lines holds a change that the file lacks.
    const std::string kept = _good.value_or("");
    SetAsideFiles({FilePath(), PreviousPath()}, {AsideKind}, MaxFileBytes).Prune([&](const std::string& text) {
        std::vector<std::string> unreadable;
        for (const DeviceChange& change : Parse(Lines(text), true, unreadable)) {
            if (kept.find(_json->Encode(change)) == std::string::npos) return false;
        }
        return true;
    });
}

void DeviceProgress::Write() {
    std::string text;
    for (const DeviceChange& change : _changes) {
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
    const DigestedFile file(FilePath(), MaxFileBytes), previous(PreviousPath(), MaxFileBytes);
    if (_good && (previous.DigestOfContent() != Base::Md5Hex(*_good))) previous.Write(*_good, std::nullopt);
    file.Write(text, std::nullopt, _good);
    _good = std::move(text);
}

void DeviceProgress::Tell(DeviceNotice notice) {
    if (notice.kind == DeviceNotice::Kind::Waiting) {
        for (DeviceNotice& told : _waiting) {
            if (told.command == notice.command && told.lidWhy == notice.lidWhy) {
                told.count += notice.count;
                return;
            }
        }
        _waiting.push_back(std::move(notice));
        return;
    }
    // What is lost is told until the player has read it, though the start may end first.
    std::vector<DeviceNotice> due = Stored();
    due.push_back(std::move(notice));
    Store(due);
}

std::vector<DeviceNotice> DeviceProgress::Due() const {
    std::vector<DeviceNotice> due = _waiting;
    std::ranges::move(Stored(), std::back_inserter(due));
    return due;
}

void DeviceProgress::Read(const DeviceNotice& notice) {
    if (notice.kind == DeviceNotice::Kind::Waiting) {
        std::erase(_waiting, notice);
        return;
    }
    std::vector<DeviceNotice> due = Stored();
    if (const auto read = std::ranges::find(due, notice); read != due.end()) due.erase(read);
    Store(due);
}

std::string DeviceProgress::DueKey() const { return std::string(DueNoticesKey) + "_" + Base::Md5Hex(_playerId); }

std::vector<DeviceNotice> DeviceProgress::Stored() const {
    const std::string text = Engine::Preferences::GetString(DueKey());
    if (text.empty()) return {};
    try {
        std::vector<DeviceNotice> notices = _json->Decode<DeviceNotices>(text).notices;
        // Those that no start could have told, as where the preferences were changed by hand, are not.
        std::erase_if(notices, [](const DeviceNotice& notice) {
            return notice.kind < DeviceNotice::Kind::Dropped || notice.kind > DeviceNotice::Kind::SteppedBack ||
                   notice.count < 0;
        });
        return notices;
    } catch (const Base::Exception& failure) {
        Warn("The notices of the changes that the device kept cannot be read: " + failure.message());
        return {};
    }
}

void DeviceProgress::Store(const std::vector<DeviceNotice>& notices) const {
    try {
        Engine::Preferences::SetString(DueKey(), notices.empty() ? "" : _json->Encode(DeviceNotices{notices}));
        Engine::Preferences::Save();
    } catch (const Base::Exception& failure) {
        Warn("The notices of the changes that the device kept cannot be stored: " + failure.message());
    }
}

}  // namespace Qev::Jub::Meta::Protocol
