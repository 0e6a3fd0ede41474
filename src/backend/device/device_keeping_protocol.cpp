#include "backend/device/device_keeping_protocol.h"

#include <algorithm>

#include "base/frame_loop.h"
#include "content/records/records.h"
#include "rules/game_state.h"
#include "rules/play_rules.h"
#include "rules/time/time_context.h"

namespace Qev::Jub::Meta::Protocol {

void DeviceKeepingProtocol::Dispose() {
    if (auto* disposable = dynamic_cast<Base::IDisposable*>(_services.backend.get())) disposable->Dispose();
}

void DeviceKeepingProtocol::ReplayDeviceProgress(std::shared_ptr<GameState> state,
                                                 std::shared_ptr<const IReference> reference) {
    _services.progress->ReplayOver(playerId(), std::move(state), std::move(reference),
                                   _services.timeContext->utcTime());
}

// It never waits, so that the change is on the disk when the call returns; a coroutine, so that an error fails the
// task and not the call.
Async::Task<> DeviceKeepingProtocol::Keep(DeviceChange change) {
    change.time = _services.timeContext->utcTime();
    _services.progress->Keep(std::move(change));
    co_return;
}

Async::Task<> DeviceKeepingProtocol::CollectAfkRewards(bool cvaWatched) {
    if (!IsKeptOnDevice("CollectAfkRewards")) return backend().CollectAfkRewards(cvaWatched);
    return Keep({.command = "CollectAfkRewards", .amount = cvaWatched ? 1 : 0});
}

Async::Task<> DeviceKeepingProtocol::UpgradeDecor(const DecorRef& decor) {
    if (!IsKeptOnDevice("UpgradeDecor")) return backend().UpgradeDecor(decor);
    // The meta game has made the upgrade already: its level is the one that the change reaches.
    const int level = Base::Deref(_services.progress->state()).decors.GetValueOrDefault(decor.id, 0);
    return Keep({.command = "UpgradeDecor", .record = decor.id.ToString(), .amount = level});
}

Async::Task<> DeviceKeepingProtocol::HandleMissionStart(const MissionRef& mission) {
    if (!IsKeptOnDevice("HandleMissionStart")) return backend().HandleMissionStart(mission);
    return Keep({.command = "HandleMissionStart", .record = mission.id.ToString()});
}

Async::Task<> DeviceKeepingProtocol::FinishDialog(const DialogRef& dialog) {
    if (!IsKeptOnDevice("FinishDialog")) return backend().FinishDialog(dialog);
    return Keep({.command = "FinishDialog", .record = dialog.id.ToString()});
}

Async::Task<> DeviceKeepingProtocol::ClaimRegionPersistentReward(const MissionRegionRef& region) {
    if (!IsKeptOnDevice("ClaimRegionPersistentReward")) return backend().ClaimRegionPersistentReward(region);
    return Keep({.command = "ClaimRegionPersistentReward", .record = region.id.ToString()});
}

Async::Task<> DeviceKeepingProtocol::Customers_ChangeRelationshipPoints(const CustomerRef& customer, int delta) {
    if (!IsKeptOnDevice("Customers_ChangeRelationshipPoints"))
        return backend().Customers_ChangeRelationshipPoints(customer, delta);
    return Keep({.command = "Customers_ChangeRelationshipPoints", .record = customer.id.ToString(), .amount = delta});
}

Async::Task<> DeviceKeepingProtocol::UpgradeRelationshipLevel(const CustomerRef& customer) {
    if (!IsKeptOnDevice("UpgradeRelationshipLevel")) return backend().UpgradeRelationshipLevel(customer);
    const auto& customers = Base::Deref(_services.progress->state()).customers.items;
    const int level = customers.ContainsKey(customer.id) ? customers.At(customer.id).relationshipLevel : 0;
    return Keep({.command = "UpgradeRelationshipLevel", .record = customer.id.ToString(), .amount = level});
}

Async::Task<> DeviceKeepingProtocol::QuestsResetCompletedDailyQuests() {
    // The backend's own state follows, so that a later claim is weighed against the quests that it has.
    _services.progress->BackendAllows(_services.timeContext->utcTime(),
                                      [](IPlayRules& rules) { rules.quests().ResetCompletedDailyQuests(); });
    return backend().QuestsResetCompletedDailyQuests();
}

Async::Task<> DeviceKeepingProtocol::QuestsReplaceDailyQuest(int slot) {
    _services.progress->BackendAllows(_services.timeContext->utcTime(),
                                      [slot](IPlayRules& rules) { rules.quests().ReplaceQuest(slot); });
    return backend().QuestsReplaceDailyQuest(slot);
}

Async::Task<> DeviceKeepingProtocol::Exchange(const ItemMap& items) {
    // The meta game sends it before it makes it, and only where its own state allows it.
    if (_services.progress->BackendAllows(_services.timeContext->utcTime(),
                                          [&items](IPlayRules& rules) { rules.exchange().Exchange(items); })) {
        return backend().Exchange(items);
    }
    return Keep({.command = "Exchange", .items = items});
}

Async::Task<> DeviceKeepingProtocol::QuestsClaimDailyQuestReward(int slot) {
    // Kept only where the meta game has made the claim, and the backend's state would refuse it.
    const auto& quests = Base::Deref(_services.progress->state()).quests.activeQuests;
    const bool isClaimed = slot >= 0 && slot < std::ssize(quests) && quests[slot]->isRewardClaimed;
    if (!isClaimed || _services.progress->BackendAllows(_services.timeContext->utcTime(), [slot](IPlayRules& rules) {
            rules.quests().ClaimRewardForDailyQuest(slot);
        })) {
        return backend().QuestsClaimDailyQuestReward(slot);
    }
    return Keep({.command = "QuestsClaimDailyQuestReward", .record = quests[slot]->questId.ToString(), .amount = slot});
}

Async::Task<> DeviceKeepingProtocol::QuestsClaimStoryQuestReward(int slot) {
    // The claim that the meta game has just made moved the quest from its slot to the end of the completed ones.
    const auto& quests = Base::Deref(_services.progress->state()).quests;
    const bool isClaimed = !quests.completedStoryQuests.empty() &&
                           std::ranges::none_of(quests.activeStoryQuests,
                                                [slot](const auto& active) { return active->slotIndex == slot; });
    if (!isClaimed || _services.progress->BackendAllows(_services.timeContext->utcTime(), [slot](IPlayRules& rules) {
            rules.quests().ClaimRewardForStoryQuest(slot);
        })) {
        return backend().QuestsClaimStoryQuestReward(slot);
    }
    return Keep({.command = "QuestsClaimStoryQuestReward",
                 .record = quests.completedStoryQuests.back().ToString(),
                 .amount = slot});
}

Async::Task<> DeviceKeepingProtocol::PurchaseLives(int count) {
    if (!IsKeptOnDevice("PurchaseLives")) return backend().PurchaseLives(count);
    return Keep({.command = "PurchaseLives", .amount = count});
}

void DeviceKeepingProtocol::RegisterWin() {
    if (!IsKeptOnDevice("RegisterWin")) return backend().RegisterWin();
    Keep({.command = "RegisterWin"}).Forget();
}

void DeviceKeepingProtocol::RegisterFail() {
    if (!IsKeptOnDevice("RegisterFail")) return backend().RegisterFail();
    Keep({.command = "RegisterFail"}).Forget();
}

void DeviceKeepingProtocol::RegisterReminderShow() {
    if (!IsKeptOnDevice("RegisterReminderShow")) return backend().RegisterReminderShow();
    Keep({.command = "RegisterReminderShow"}).Forget();
}

Async::Task<> DeviceKeepingProtocol::DoubleLastMatchRewardsCva() {
    if (dayBackend()) return backend().DoubleLastMatchRewardsCva();
    return Keep({.command = "DoubleLastMatchRewardsCva"});
}

Async::Task<> DeviceKeepingProtocol::ApplyEndGameResults(const MatchContext& matchContext,
                                                         const GameResultForPlayerPayload& resultsForPlayer) {
    if (auto* backend = dayBackend()) return backend->ApplyEndGameResults(matchContext, resultsForPlayer);
    return Keep({.command = "ApplyEndGameResults",
                 .match = std::make_shared<MatchContext>(matchContext),
                 .result = std::make_shared<GameResultForPlayerPayload>(resultsForPlayer)});
}

}  // namespace Qev::Jub::Meta::Protocol
