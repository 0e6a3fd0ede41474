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
    const Base::DateTime now = _services.timeContext->utcTime();
    _services.progress->ReplayOver(playerId(), std::move(state), std::move(reference), now);
    _counting = std::make_shared<Counting>(Counting{.lastRequest = now, .started = now});
}

// It never waits, so that the change is on the disk when the call returns; a coroutine, so that an error fails the
// task and not the call.
Async::Task<> DeviceKeepingProtocol::Keep(std::reference_wrapper<const KeptCommand> command, DeviceChange change) {
    change.time = _services.timeContext->utcTime();
    change.started = _counting->started;
    // As the backend counts the time played: from the session's start, or its last command, to this one.
    const Base::DateTime at = change.time;
    Counting& counting = *_counting;
    if (counting.lastRequest) change.played = SecondsSinceLastRequest(at) + counting.skipped;
    const int64_t played = change.played;
    _services.progress->Keep(command.get(), std::move(change));
    counting.lastRequest = at;
    counting.counted += played;
    counting.skipped = 0;
    co_return;
}

int64_t DeviceKeepingProtocol::SecondsSinceLastRequest(Base::DateTime now) const {
    const std::optional<Base::DateTime>& last = _counting->lastRequest;
    return last ? std::max<int64_t>(0, (now - *last).ticks() / Base::TimeSpan::TicksPerSecond) : 0;
}

IServerProtocol& DeviceKeepingProtocol::countingBackend() {
    const Base::DateTime now = _services.timeContext->utcTime();
    Counting& counting = *_counting;
    _handed = {.sent = counting.skipped + SecondsSinceLastRequest(now)};
    if (counting.counted > 0) {
        DeviceChange counted{.time = now, .started = counting.started, .played = -counting.counted};
        try {
            _services.progress->Keep(KeptCommands::PlayedOnTheBackend, std::move(counted));
            _handed.countedAt = now;
        } catch (const Base::Exception&) {
            // The time is counted twice then, which is less than losing the command that the player made.
        }
    }
    counting.counted = counting.skipped = 0;
    if (counting.lastRequest) counting.lastRequest = now;
    return backend();
}

void DeviceKeepingProtocol::Settled(bool isTaken, DeviceProgress& progress, Counting& counting, const Handed& handed) {
    if (isTaken) return;
    // Its note goes, the file being written anew: a line added to take it back would not do, as the note plays at its
    // own instant still, where after midnight the rules hand out a new day's quests that the backend never drew.
    if (handed.countedAt) counting.counted += progress.NotCounted(*handed.countedAt);
    counting.skipped += handed.sent;
}

Async::Task<StartSessionResponsePayload> DeviceKeepingProtocol::StartSession() {
    return Noted(backend().StartSession(), _services.progress);
}

Async::Task<StartSessionResponsePayload> DeviceKeepingProtocol::Noted(Async::Task<StartSessionResponsePayload> session,
                                                                      std::shared_ptr<DeviceProgress> progress) {
    StartSessionResponsePayload served = co_await session;
    if (served.data) progress->Served(*served.data);
    co_return served;
}

Async::Task<> DeviceKeepingProtocol::ConsumeInAppNotification(const IapNotification& notification) {
    Async::Task<> told = Counted(countingBackend().ConsumeInAppNotification(notification));
    if (notification.transactionId.empty()) return told;
    return Remembered(told, _services.progress, _services.timeContext, notification.transactionId);
}

Async::Task<> DeviceKeepingProtocol::Remembered(Async::Task<> told, std::shared_ptr<DeviceProgress> progress,
                                                std::shared_ptr<Qaz::Portable::ITimeContext> timeContext,
                                                std::string transaction) {
    co_await told;
    progress->RememberPurchase(transaction, timeContext->utcTime());
}

Async::Task<> DeviceKeepingProtocol::Answered(Async::Task<> command, std::shared_ptr<DeviceProgress> progress,
                                              uint64_t allowed, std::shared_ptr<Counting> counting, Handed handed) {
    co_await command.Settled();
    if (command.IsSucceeded()) {
        progress->Taken(allowed);
    } else {
        progress->NotTaken(allowed);
    }
    Settled(command.IsSucceeded(), *progress, *counting, handed);
    command.Result();
}

Async::Task<> DeviceKeepingProtocol::CollectAfkRewards(bool cvaWatched) {
    if (!IsKeptOnDevice(KeptCommands::CollectAfkRewards))
        return Counted(countingBackend().CollectAfkRewards(cvaWatched));
    return Keep(KeptCommands::CollectAfkRewards, {.amount = cvaWatched ? 1 : 0});
}

Async::Task<> DeviceKeepingProtocol::UpgradeDecor(const DecorRef& decor) {
    if (!IsKeptOnDevice(KeptCommands::UpgradeDecor)) return Counted(countingBackend().UpgradeDecor(decor));
    // The meta game has made the upgrade already: its level is the one that the change reaches.
    const int level = Base::Deref(_services.progress->state()).decors.GetValueOrDefault(decor.id, 0);
    return Keep(KeptCommands::UpgradeDecor, {.record = decor.id.ToString(), .amount = level});
}

Async::Task<> DeviceKeepingProtocol::HandleMissionStart(const MissionRef& mission) {
    if (!IsKeptOnDevice(KeptCommands::HandleMissionStart))
        return Counted(countingBackend().HandleMissionStart(mission));
    return Keep(KeptCommands::HandleMissionStart, {.record = mission.id.ToString()});
}

Async::Task<> DeviceKeepingProtocol::FinishDialog(const DialogRef& dialog) {
    if (!IsKeptOnDevice(KeptCommands::FinishDialog)) return Counted(countingBackend().FinishDialog(dialog));
    return Keep(KeptCommands::FinishDialog, {.record = dialog.id.ToString()});
}

Async::Task<> DeviceKeepingProtocol::ClaimRegionPersistentReward(const MissionRegionRef& region) {
    if (!IsKeptOnDevice(KeptCommands::ClaimRegionPersistentReward))
        return Counted(countingBackend().ClaimRegionPersistentReward(region));
    return Keep(KeptCommands::ClaimRegionPersistentReward, {.record = region.id.ToString()});
}

Async::Task<> DeviceKeepingProtocol::Customers_ChangeRelationshipPoints(const CustomerRef& customer, int delta) {
    if (!IsKeptOnDevice(KeptCommands::Customers_ChangeRelationshipPoints))
        return Counted(countingBackend().Customers_ChangeRelationshipPoints(customer, delta));
    return Keep(KeptCommands::Customers_ChangeRelationshipPoints, {.record = customer.id.ToString(), .amount = delta});
}

Async::Task<> DeviceKeepingProtocol::UpgradeRelationshipLevel(const CustomerRef& customer) {
    if (!IsKeptOnDevice(KeptCommands::UpgradeRelationshipLevel))
        return Counted(countingBackend().UpgradeRelationshipLevel(customer));
    const auto& customers = Base::Deref(_services.progress->state()).customers.items;
    const int level = customers.ContainsKey(customer.id) ? customers.At(customer.id).relationshipLevel : 0;
    return Keep(KeptCommands::UpgradeRelationshipLevel, {.record = customer.id.ToString(), .amount = level});
}

Async::Task<> DeviceKeepingProtocol::QuestsResetCompletedDailyQuests() {
    // The backend's own state follows, so that a later claim is weighed against the quests that it has.
    if (!_services.progress->BackendAllows(_services.timeContext->utcTime(),
                                           [](IPlayRules& rules) { rules.quests().ResetCompletedDailyQuests(); }))
        return Counted(countingBackend().QuestsResetCompletedDailyQuests());
    return Allowed(countingBackend().QuestsResetCompletedDailyQuests());
}

namespace {

/// The daily quests by slot.
std::vector<EntityRefId> QuestsOf(const Qaz::Portable::QuestSlots& quests) {
    std::vector<EntityRefId> ids;
    for (const auto& slot : quests) ids.push_back(slot->questId);
    return ids;
}

}  // namespace

Async::Task<> DeviceKeepingProtocol::QuestsReplaceDailyQuest(int slot) {
    const Base::DateTime now = _services.timeContext->utcTime();
    // The rule leaves the quest where it is, and answers as if it had replaced it, where the day's replacement is
    // spent: the backend's state, whose day may have spent it where the meta game's has not, as by another device's
    // replacement, would leave undone what the player sees made. It replaces the quest that it holds in the slot,
    // drawing among those that its other slots leave: over other quests than the player's, as where the device kept
    // claims that the backend never took and the game drew others in their place, it would replace another, or draw
    // another. The player is told so at once, as of a replacement that the backend refuses, and the next start shows
    // the quest that stayed.
    DeviceProgress& progress = *_services.progress;
    const std::vector<EntityRefId> made = QuestsOf(Base::Deref(progress.state()).quests.activeQuests);
    const auto replace = [slot, &made](IPlayRules& rules) {
        if (rules.quests().IsQuestReplaceUsed())
            throw Base::InvalidOperationException(
                Base::Format("The server has no replacement left for the daily quest in slot {0}", slot));
        rules.quests().ReplaceQuest(slot);
        if (QuestsOf(rules.quests().GetCurrentDailyQuests()) != made)
            throw Base::InvalidOperationException(
                Base::Format("The server would make other daily quests than the player's, replacing slot {0}", slot));
    };
    if (!progress.BackendAllows(now, replace))
        return Refused(Base::Format("The server would not replace the daily quest in slot {0}", slot));
    IServerProtocol& backend = countingBackend();
    // Its rules draw the new quest over its own state, where the meta game's may draw another.
    _services.progress->KeepTheReplacedQuest(now, slot);
    return Allowed(backend.QuestsReplaceDailyQuest(slot));
}

Async::Task<> DeviceKeepingProtocol::Refused(std::string why) {
    throw Base::InvalidOperationException(std::move(why));
    co_return;
}

Async::Task<> DeviceKeepingProtocol::Exchange(const ItemMap& items) {
    // The meta game sends it before it makes it, and only where its own state allows it.
    if (_services.progress->BackendAllows(_services.timeContext->utcTime(),
                                          [&items](IPlayRules& rules) { rules.exchange().Exchange(items); })) {
        return Allowed(countingBackend().Exchange(items));
    }
    return Keep(KeptCommands::Exchange, {.items = items});
}

Async::Task<> DeviceKeepingProtocol::BuyChest(const StoreItemChestRef& chest) {
    if (_services.progress->BackendAllows(_services.timeContext->utcTime(),
                                          [&chest](IPlayRules& rules) { rules.store().BuyChest(chest); })) {
        return Allowed(countingBackend().BuyChest(chest));
    }
    return Keep(KeptCommands::BuyChest, {.record = chest.id.ToString()});
}

Async::Task<> DeviceKeepingProtocol::BuyScPack(const StoreItemSoftCurrencyRef& pack) {
    if (_services.progress->BackendAllows(_services.timeContext->utcTime(),
                                          [&pack](IPlayRules& rules) { rules.store().BuyScPack(pack); })) {
        return Allowed(countingBackend().BuyScPack(pack));
    }
    return Keep(KeptCommands::BuyScPack, {.record = pack.id.ToString()});
}

Async::Task<> DeviceKeepingProtocol::QuestsClaimDailyQuestReward(int slot) {
    // Kept only where the meta game has made the claim, and the backend's state would refuse it.
    const auto& played = Base::Deref(_services.progress->state()).quests;
    const auto& quests = played.activeQuests;
    const bool isClaimed = slot >= 0 && slot < std::ssize(quests) && quests[slot]->isRewardClaimed;
    if (!isClaimed) return Counted(countingBackend().QuestsClaimDailyQuestReward(slot));
    if (_services.progress->BackendAllows(_services.timeContext->utcTime(), [slot](IPlayRules& rules) {
            rules.quests().ClaimRewardForDailyQuest(slot);
        })) {
        return Allowed(countingBackend().QuestsClaimDailyQuestReward(slot));
    }
    return Keep(KeptCommands::QuestsClaimDailyQuestReward,
                {.record = quests[slot]->questId.ToString(), .amount = slot});
}

Async::Task<> DeviceKeepingProtocol::QuestsClaimStoryQuestReward(int slot) {
    // The claim that the meta game has just made moved the quest from its slot to the end of the completed ones.
    const auto& quests = Base::Deref(_services.progress->state()).quests;
    const bool isClaimed = !quests.completedStoryQuests.empty() &&
                           std::ranges::none_of(quests.activeStoryQuests,
                                                [slot](const auto& active) { return active->slotIndex == slot; });
    if (!isClaimed) return Counted(countingBackend().QuestsClaimStoryQuestReward(slot));
    if (_services.progress->BackendAllows(_services.timeContext->utcTime(), [slot](IPlayRules& rules) {
            rules.quests().ClaimRewardForStoryQuest(slot);
        })) {
        return Allowed(countingBackend().QuestsClaimStoryQuestReward(slot));
    }
    return Keep(KeptCommands::QuestsClaimStoryQuestReward,
                {.record = quests.completedStoryQuests.back().ToString(), .amount = slot});
}

Async::Task<> DeviceKeepingProtocol::PurchaseLives(int count) {
    if (!IsKeptOnDevice(KeptCommands::PurchaseLives)) return Counted(countingBackend().PurchaseLives(count));
    return Keep(KeptCommands::PurchaseLives, {.amount = count});
}

void DeviceKeepingProtocol::RegisterWin() {
    if (!IsKeptOnDevice(KeptCommands::RegisterWin)) return countingBackend().RegisterWin();
    Keep(KeptCommands::RegisterWin, {}).Forget();
}

void DeviceKeepingProtocol::RegisterFail() {
    if (!IsKeptOnDevice(KeptCommands::RegisterFail)) return countingBackend().RegisterFail();
    Keep(KeptCommands::RegisterFail, {}).Forget();
}

void DeviceKeepingProtocol::RegisterReminderShow() {
    if (!IsKeptOnDevice(KeptCommands::RegisterReminderShow)) return countingBackend().RegisterReminderShow();
    Keep(KeptCommands::RegisterReminderShow, {}).Forget();
}

Async::Task<> DeviceKeepingProtocol::DoubleLastMatchRewardsCva() {
    if (dayBackend()) return Counted(countingBackend().DoubleLastMatchRewardsCva());
    return Keep(KeptCommands::DoubleLastMatchRewardsCva, {});
}

Async::Task<> DeviceKeepingProtocol::ApplyEndGameResults(const MatchContext& matchContext,
                                                         const GameResultForPlayerPayload& resultsForPlayer) {
    if (auto* backend = dayBackend()) {
        countingBackend();
        return Counted(backend->ApplyEndGameResults(matchContext, resultsForPlayer));
    }
    return Keep(KeptCommands::ApplyEndGameResults,
                {.match = std::make_shared<MatchContext>(matchContext),
                 .result = std::make_shared<GameResultForPlayerPayload>(resultsForPlayer)});
}

}  // namespace Qev::Jub::Meta::Protocol
