#include "backend/device/device_progress.h"

#include "base/file.h"
#include "base/md5.h"
#include "base/reflection/describe.h"
#include "content/database/reference.h"
#include "content/records/records.h"
#include "engine/device/folders.h"
#include "foundation/json/json.h"
#include "foundation/logging/logger.h"
#include "foundation/storage/save_file.h"
#include "rules/game_state.h"
#include "rules/play_rules.h"
#include "rules/registration.h"

namespace Qev::Jub::Meta::Protocol {
namespace {

namespace fs = std::filesystem;
using Qaz::Portable::GameState;
using Qaz::Portable::QuestSlotState;
using SaveFileUtility::SaveFile;

struct Logger : Diagnostics::StaticLogger<Logger> {
    static constexpr Diagnostics::LoggerNameAttribute loggerName{"Qev.Jub.Meta.Protocol.DeviceProgress"};
};

// Past the logging macros, which the shipped game leaves out: what becomes of the player's changes must be found.
void Warn(const std::string& message) {
    Logger::LogImpl(Diagnostics::LogLevel::Warn, Diagnostics::Caller::Here(), message);
}

/// How one kind of change is played again: whether the backend's state shows it already, and the rule that makes it.
struct Replay {
    std::function<bool(IPlayRules&, const DeviceChange&)> isThere;
    std::function<void(IPlayRules&, const DeviceChange&)> apply;
};

template <class T>
const T& RecordOf(IPlayRules& rules, const DeviceChange& change) {
    return rules.reference().Get<T>(change.record);
}

bool Never(IPlayRules&, const DeviceChange&) { return false; }

/// The daily quest slot that the change names, while it holds the change's quest.
const QuestSlotState* DailySlotOf(IPlayRules& rules, const DeviceChange& change) {
    for (const auto& slot : rules.gameState().quests.activeQuests) {
        if (slot->slotIndex == change.amount && slot->questId.ToString() == change.record) return slot.get();
    }
    return nullptr;
}

/// A change whose time has passed for the backend too: it has been made there since, by whatever way.
bool IsNotAfter(Base::DateTime time, const DeviceChange& change) { return change.time <= time; }

const Base::Map<std::string, Replay>& Replays() {
    static const Base::Map<std::string, Replay> replays{
        {"UpgradeDecor",
         {[](IPlayRules& rules, const DeviceChange& change) {
              return rules.decor().GetLevel(RecordOf<DecorRef>(rules, change)) >= change.amount;
          },
          [](IPlayRules& rules, const DeviceChange& change) {
              rules.decor().Upgrade(RecordOf<DecorRef>(rules, change));
          }}},
        {"UpgradeRelationshipLevel",
         {[](IPlayRules& rules, const DeviceChange& change) {
              return rules.customers().GetRelationshipLevel(RecordOf<CustomerRef>(rules, change)) >= change.amount;
          },
          [](IPlayRules& rules, const DeviceChange& change) {
              rules.customers().UpgradeRelationshipLevel(RecordOf<CustomerRef>(rules, change));
          }}},
        {"Customers_ChangeRelationshipPoints",
         {&Never,
          [](IPlayRules& rules, const DeviceChange& change) {
              rules.customers().ChangeRelationshipPoints(RecordOf<CustomerRef>(rules, change),
                                                         static_cast<int>(change.amount));
          }}},
        {"FinishDialog",
         {[](IPlayRules& rules, const DeviceChange& change) {
              return rules.dialogs().IsFinished(RecordOf<DialogRef>(rules, change));
          },
          [](IPlayRules& rules, const DeviceChange& change) {
              rules.dialogs().Finish(RecordOf<DialogRef>(rules, change));
          }}},
        {"HandleMissionStart",
         {&Never,
          [](IPlayRules& rules, const DeviceChange& change) {
              rules.missions().HandleMissionStart(RecordOf<MissionRef>(rules, change));
          }}},
        {"ApplyEndGameResults",
         {[](IPlayRules& rules, const DeviceChange& change) {
              return rules.playerMatchmaking().FindMatchRecords({Base::Deref(change.match).matchId}).size() > 0;
          },
          [](IPlayRules& rules, const DeviceChange& change) {
              rules.playerMatchmaking().ApplyEndGameResults(Base::Deref(change.match), Base::Deref(change.result));
          }}},
        // Of the day before it, which is made again first.
        {"DoubleLastMatchRewardsCva",
         {&Never, [](IPlayRules& rules, const DeviceChange&) { rules.cva().DoubleLastMatchRewards(); }}},
        {"ClaimRegionPersistentReward",
         {[](IPlayRules& rules, const DeviceChange& change) {
              const auto& region = RecordOf<MissionRegionRef>(rules, change);
              return IsNotAfter(rules.persistent().GetStartTime(Base::Deref(region.persistentRewardRef)), change);
          },
          [](IPlayRules& rules, const DeviceChange& change) {
              rules.missions().ClaimRegionPersistentReward(RecordOf<MissionRegionRef>(rules, change));
          }}},
        {"CollectAfkRewards",
         {[](IPlayRules& rules, const DeviceChange& change) {
              return IsNotAfter(rules.gameState().lastAfkRewardsConsumeTime, change);
          },
          [](IPlayRules& rules, const DeviceChange& change) { rules.afkRewards().Consume(change.amount != 0); }}},
        // A claim of progress that only the device has, which the backend refuses.
        {"QuestsClaimDailyQuestReward",
         {[](IPlayRules& rules, const DeviceChange& change) {
              const QuestSlotState* slot = DailySlotOf(rules, change);
              return slot && slot->isRewardClaimed;
          },
          [](IPlayRules& rules, const DeviceChange& change) {
              if (DailySlotOf(rules, change))
                  return rules.quests().ClaimRewardForDailyQuest(static_cast<int>(change.amount));
              // The backend has rolled its quests since the claim, and never paid for it.
              if (rules.gameState().quests.lastQuestsResetTime <= change.time)
                  throw Base::InvalidOperationException("The quest has left its slot");
              rules.inventory().Give(RecordOf<DailyQuestRef>(rules, change).rewards);
          }}},
        {"QuestsClaimStoryQuestReward",
         {[](IPlayRules& rules, const DeviceChange& change) {
              return rules.quests().IsStoryQuestCompleted(RecordOf<DailyQuestRef>(rules, change));
          },
          [](IPlayRules& rules, const DeviceChange& change) {
              // Numbered anew where the days that gave it are made again.
              for (const auto& slot : rules.gameState().quests.activeStoryQuests) {
                  if (slot->questId.ToString() == change.record)
                      return rules.quests().ClaimRewardForStoryQuest(slot->slotIndex);
              }
              throw Base::InvalidOperationException("The story quest is not given");
          }}},
        // Of currency that only the device has, which the backend refuses.
        {"Exchange",
         {&Never, [](IPlayRules& rules, const DeviceChange& change) { rules.exchange().Exchange(change.items); }}},
        {"PurchaseLives",
         {&Never, [](IPlayRules& rules,
                     const DeviceChange& change) { rules.lives().PurchaseLives(static_cast<int>(change.amount)); }}},
        {"RegisterWin", {&Never, [](IPlayRules& rules, const DeviceChange&) { rules.tutorial().RegisterWin(); }}},
        {"RegisterFail", {&Never, [](IPlayRules& rules, const DeviceChange&) { rules.tutorial().RegisterFail(); }}},
        {"RegisterReminderShow",
         {&Never, [](IPlayRules& rules, const DeviceChange&) { rules.tutorial().RegisterReminderShow(); }}},
    };
    return replays;
}

std::string Describe(const DeviceChange& change) {
    return Base::Format("{0} {1} of {2}", change.command, change.record, change.time.ToString());
}

}  // namespace

void RegisterDeviceProgressTypes() {
    Qaz::Portable::RegisterRulesTypes();
    constexpr auto ns = "Qev.Jub.Meta.Protocol";
    DESCRIBE_STRUCT(ns, DeviceChange).FIELDS(command, time, record, amount, items, match, result);
    DESCRIBE_STRUCT(ns, DeviceProgressFile).FIELDS(changes);
}

DeviceProgress::DeviceProgress(std::shared_ptr<JSON::IJSON> json, PlayRulesFactory playRulesFactory)
    : _json(std::move(json)), _playRulesFactory(std::move(playRulesFactory)) {
    RegisterDeviceProgressTypes();
}

fs::path DeviceProgress::FilePath() const {
    // The id comes from the backend: as a name of a file it could lead anywhere.
    return Engine::Folders::persistentData() / (std::string(FileKey) + "_" + Base::Md5Hex(_playerId));
}

void DeviceProgress::ReplayOver(const std::string& playerId, std::shared_ptr<GameState> state,
                                std::shared_ptr<const IReference> reference, Base::DateTime now) {
    _playerId = playerId;
    _state = std::move(state);
    _reference = reference;
    _served = _json->Decode<std::shared_ptr<GameState>>(_json->Encode(*_state));
    _changes = Read();
    bool isChanged = false;
    std::erase_if(_changes, [&](DeviceChange& change) {
        const Base::DateTime time = change.time;
        const bool isOvertaken = IsOvertaken(change, now, reference);
        isChanged = isChanged || isOvertaken || change.time != time;
        return isOvertaken;
    });
    if (!isChanged) return;
    try {
        Write();
    } catch (const Base::Exception& failure) {
        // What is dropped now is dropped again at the next start.
        Warn("The changes that the device keeps cannot be written again: " + failure.message());
    }
}

bool DeviceProgress::IsOvertaken(DeviceChange& change, Base::DateTime now,
                                 const std::shared_ptr<const IReference>& reference) {
    GameState& state = *_state;
    if (change.time < state.creationTime) {
        Warn("The server's state was begun after the change that the device kept: " + Describe(change));
        return true;
    }
    if (change.time > now) {
        // Kept by a clock ahead of the server's: played at its own instant, it would leave timers waiting for that
        // clock, as a session's own times would.
        Warn(Base::Format("The change that the device kept, {0}, is played at the server's time {1}", Describe(change),
                          now.ToString()));
        change.time = now;
    }
    // A change of an earlier quest day counted towards that day's quests, which the server has replaced since.
    std::vector<int64_t> dailyProgress;
    if (change.time < state.quests.lastQuestsResetTime) {
        for (const auto& slot : state.quests.activeQuests) dailyProgress.push_back(slot->questProgress);
    }
    const std::shared_ptr<IPlayRules> rules = _playRulesFactory(_state, change.time, reference);
    try {
        const Replay& replay = Replays().At(change.command);
        if (replay.isThere(*rules, change)) {
            Warn("The server's state has the change that the device kept already: " + Describe(change));
            return true;
        }
        replay.apply(*rules, change);
    } catch (const Base::Exception& refusal) {
        Warn(Base::Format("The server's state no longer allows the change that the device kept, {0}: {1}",
                          Describe(change), refusal.message()));
        return true;
    }
    for (size_t slot = 0; slot < dailyProgress.size() && slot < state.quests.activeQuests.size(); ++slot)
        state.quests.activeQuests[slot]->questProgress = dailyProgress[slot];
    return false;
}

bool DeviceProgress::BackendAllows(Base::DateTime now, const std::function<void(IPlayRules&)>& change) {
    if (!_served) throw Base::InvalidOperationException("No session has been started");
    auto tried = _json->Decode<std::shared_ptr<GameState>>(_json->Encode(*_served));
    try {
        change(*_playRulesFactory(tried, now, _reference));
    } catch (const Base::Exception&) {
        return false;
    }
    _served = std::move(tried);
    return true;
}

void DeviceProgress::Keep(DeviceChange change) {
    if (!_state) throw Base::InvalidOperationException("No session has been started");
    _changes.push_back(std::move(change));
    try {
        Write();
    } catch (...) {
        _changes.pop_back();
        throw;
    }
}

std::vector<DeviceChange> DeviceProgress::Read() {
    const fs::path file = FilePath();
    if (!Base::File::Exists(file)) return {};
    try {
        return _json
            ->Decode<DeviceProgressFile>(SaveFile::ReadAllText(file, SaveFileUtility::TextEncoding::Utf8, MaxFileBytes))
            .changes;
    } catch (const Base::Exception& failure) {
        // Nothing writes over it: whoever can mend it finds it beside the save.
        for (int number = 1;; ++number) {
            const fs::path aside = Base::Format("{0}.unusable-{1}", file.string(), number);
            if (Base::File::Exists(aside)) continue;
            Base::File::Move(file, aside);
            Warn(Base::Format("The changes that the device kept cannot be read, and are kept as {0}: {1}",
                              aside.string(), failure.message()));
            return {};
        }
    }
}

void DeviceProgress::Write() const {
    const std::string text = _json->Encode(DeviceProgressFile{_changes});
    // A file that could not be read again would be set aside at the next start, with everything in it.
    if (text.size() > MaxFileBytes) {
        throw Base::InvalidOperationException(
            Base::Format("The changes that the device keeps would take {0} bytes, past the {1} that it reads",
                         text.size(), MaxFileBytes));
    }
    SaveFile::WriteAllText(FilePath(), text);
}

}  // namespace Qev::Jub::Meta::Protocol
