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
    DESCRIBE_STRUCT(ns, DeviceChange).FIELDS(command, time, record, amount, match, result);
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
                                std::shared_ptr<const IReference> reference) {
    _playerId = playerId;
    _state = state;
    _changes = Read();
    const size_t read = _changes.size();
    std::erase_if(_changes, [&](const DeviceChange& change) {
        const std::shared_ptr<IPlayRules> rules = _playRulesFactory(state, change.time, reference);
        try {
            const Replay& replay = Replays().At(change.command);
            if (replay.isThere(*rules, change)) {
                Warn("The server's state has the change that the device kept already: " + Describe(change));
                return true;
            }
            replay.apply(*rules, change);
            return false;
        } catch (const Base::Exception& refusal) {
            Warn(Base::Format("The server's state no longer allows the change that the device kept, {0}: {1}",
                              Describe(change), refusal.message()));
            return true;
        }
    });
    if (_changes.size() != read) Write();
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

void DeviceProgress::Write() const { SaveFile::WriteAllText(FilePath(), _json->Encode(DeviceProgressFile{_changes})); }

}  // namespace Qev::Jub::Meta::Protocol
