// The commands of the offline protocol that work on the player's state.

#include "backend/offline/offline_server_protocol.h"
#include "base/frame_loop.h"
#include "rules/play_rules.h"

namespace Qev::Jub::Meta::Protocol {

// Runs one command against the rules built over the current state; nothing here writes to storage,
// so that is left to the caller. Without a session it throws before it touches anything. Inside
// Serve and Answer that error ends up in the task.
void OfflineServerProtocol::Run(const Command& command) {
    if (!_gameState) throw Base::InvalidOperationException("No session has been started");
    const std::shared_ptr<IPlayRules> rules = RulesOver(_gameState);
    // Set before the command, so the new time stays in the state in memory even when the command
    // throws, and goes out with the next save.
    _gameState->lastRequestTime = rules->timeContext().utcTime();
    rules->analyticsRules().UpdateTotalTimeInGame();

    // The rules are asked for anew at each run, so the flag is carried from one command to the
    // next in the protocol's own field: handed in here and taken back after the command.
    rules->lives().SetWasOverflowOnTake(_wasOverflowOnTake);
    command(*rules);
    // Skipped when the command throws: the field then keeps the value from before that command.
    _wasOverflowOnTake = rules->lives().wasOverflowOnTake();
}

// Dereferences the state without a check, so it needs a session. The calls here come after Run or
// inside a command, where Run has checked already.
void OfflineServerProtocol::Save() { _services.saveStorage->Save(*_gameState); }

// These coroutines never wait, so a command may hold its caller's arguments by reference. They are coroutines so that
// an error fails the task and not the call.
Async::Task<> OfflineServerProtocol::Serve(Command command) {
    // The references that a command holds may be to its maker's own parameters, such as the count
    // of PurchaseLives, which are gone once that method returns its task. A wait put before this
    // line would leave them dangling.
    Run(command);
    // Reached only when the command did not throw. Nothing is rolled back after a failure: what
    // the command had changed by then stays in memory, and a later save writes it.
    Save();
    co_return;
}

// For commands that return something. Unlike Serve it does not save, so a command that must be
// stored calls Save itself. Reply has to be default constructible, as it is made first and filled
// from within the command.
template <class Reply>
Async::Task<Reply> OfflineServerProtocol::Answer(std::function<Reply(IPlayRules&)> command) {
    Reply reply;
    Run([&](IPlayRules& rules) { reply = command(rules); });
    co_return reply;
}

// Gives the caller no task to look at, and does not save.
void OfflineServerProtocol::RunUnobserved(const Command& command) {
    Base::FrameLoop::Current().RunGuarded([&] { Run(command); });
}

Async::Task<ChangePlayerNamePayload> OfflineServerProtocol::ChangeNickname(const std::string& newName) {
    return Answer<ChangePlayerNamePayload>([&](IPlayRules& rules) {
        // The reply is made before the save, but a save that throws fails the task, and the caller
        // gets no reply although the state in memory has changed.
        const ChangePlayerNamePayload reply{rules.player().ChangeNickname(newName)};
        Save();
        return reply;
    });
}

// The id is ignored: whichever player is asked for, the answer is the profile of the player whose
// state is loaded.
Async::Task<GetPlayerProfilePayload> OfflineServerProtocol::GetPlayerProfile(const std::string&) {
    return Answer<GetPlayerProfilePayload>([](IPlayRules& rules) {
        const auto profile = std::make_shared<PlayerProfile>(rules.player().GetProfile());
        // Set on the copy made above, so the name in the player's state stays as it is.
        profile->nickname = "Offline Player Copy Generated";
        return GetPlayerProfilePayload{profile};
    });
}

Async::Task<GetPlayerMatchRecordsPayload> OfflineServerProtocol::GetPlayerMatchRecords(
    const std::vector<std::string>& ids) {
    return Answer<GetPlayerMatchRecordsPayload>([&](IPlayRules& rules) {
        // Stores what Run itself changed, such as the request time. It comes before the lookup, so
        // a failed save yields no records.
        Save();
        return GetPlayerMatchRecordsPayload{rules.playerMatchmaking().FindMatchRecords(ids)};
    });
}

Async::Task<CheckOneTimeOfferResponsePayload> OfflineServerProtocol::CheckOneTimeOffer() {
    return Answer<CheckOneTimeOfferResponsePayload>([&](IPlayRules& rules) {
        // Checked before the save, so that whatever the check changes in the state is stored
        // before the caller has the answer.
        const CheckOneTimeOfferResponsePayload reply{rules.offers().Check()};
        Save();
        return reply;
    });
}

Async::Task<> OfflineServerProtocol::FinishGameplayTutorialStep(const GameplayTutorialStepRef& stepRef) {
    return Serve([&](IPlayRules& rules) { rules.tutorial().FinishGameplayStep(stepRef); });
}

Async::Task<> OfflineServerProtocol::FinishMetaTutorialStep(const TutorialMetaStepRef& stepRef) {
    return Serve([&](IPlayRules& rules) { rules.tutorial().FinishMetaStep(stepRef); });
}

// As with the other commands given to Serve, all that the rules change is stored by one save after
// they return; a purchase that they refuse by throwing leaves the stored state as it was.
Async::Task<> OfflineServerProtocol::BuyChest(const StoreItemChestRef& storeChest) {
    return Serve([&](IPlayRules& rules) { rules.store().BuyChest(storeChest); });
}

Async::Task<> OfflineServerProtocol::BuyScPack(const StoreItemSoftCurrencyRef& storePackRef) {
    return Serve([&](IPlayRules& rules) { rules.store().BuyScPack(storePackRef); });
}

Async::Task<> OfflineServerProtocol::Exchange(const ItemMap& items) {
    return Serve([&](IPlayRules& rules) { rules.exchange().Exchange(items); });
}

Async::Task<> OfflineServerProtocol::BuyOffer(const OfferRef& offerRef) {
    return Serve([&](IPlayRules& rules) { rules.offers().Buy(offerRef); });
}

Async::Task<> OfflineServerProtocol::ConsumeInAppNotification(const IapNotification& notification) {
    return Serve([&](IPlayRules& rules) {
        // Ends the command, not the request: for a transaction already given, Serve still saves
        // and the task succeeds, so a repeated notification gives nothing twice and is no error.
        // Its product is not even looked up.
        if (rules.iap().IsGiven(notification.transactionId)) return;
        rules.iap().Give(rules.iap().GetIapRef(notification.productId), notification.transactionId);
    });
}

Async::Task<> OfflineServerProtocol::QuestsResetCompletedDailyQuests() {
    return Serve([](IPlayRules& rules) { rules.quests().ResetCompletedDailyQuests(); });
}

// The slot is passed on unchecked; its range is for the rules to judge, here and in the two claims
// below.
Async::Task<> OfflineServerProtocol::QuestsReplaceDailyQuest(int questSlot) {
    return Serve([&](IPlayRules& rules) { rules.quests().ReplaceQuest(questSlot); });
}

Async::Task<> OfflineServerProtocol::QuestsClaimDailyQuestReward(int questSlot) {
    return Serve([&](IPlayRules& rules) { rules.quests().ClaimRewardForDailyQuest(questSlot); });
}

Async::Task<> OfflineServerProtocol::QuestsClaimStoryQuestReward(int questSlot) {
    return Serve([&](IPlayRules& rules) { rules.quests().ClaimRewardForStoryQuest(questSlot); });
}

Async::Task<> OfflineServerProtocol::CollectAfkRewards(bool cvaWatched) {
    return Serve([&](IPlayRules& rules) { rules.afkRewards().Consume(cvaWatched); });
}

Async::Task<> OfflineServerProtocol::GiveFreeChestCva() {
    return Serve([](IPlayRules& rules) { rules.cva().GiveFreeChest(); });
}

Async::Task<> OfflineServerProtocol::DoubleLastMatchRewardsCva() {
    return Serve([](IPlayRules& rules) { rules.cva().DoubleLastMatchRewards(); });
}

Async::Task<> OfflineServerProtocol::UpgradeDecor(const DecorRef& decorRef) {
    return Serve([&](IPlayRules& rules) { rules.decor().Upgrade(decorRef); });
}

Async::Task<> OfflineServerProtocol::HandleMissionStart(const MissionRef& levelRef) {
    return Serve([&](IPlayRules& rules) { rules.missions().HandleMissionStart(levelRef); });
}

Async::Task<> OfflineServerProtocol::FinishDialog(const DialogRef& dialogRef) {
    return Serve([&](IPlayRules& rules) { rules.dialogs().Finish(dialogRef); });
}

Async::Task<> OfflineServerProtocol::ClaimRegionPersistentReward(const MissionRegionRef& regionRef) {
    return Serve([&](IPlayRules& rules) { rules.missions().ClaimRegionPersistentReward(regionRef); });
}

Async::Task<> OfflineServerProtocol::Customers_ChangeRelationshipPoints(const CustomerRef& customerRef, int delta) {
    return Serve([&](IPlayRules& rules) { rules.customers().ChangeRelationshipPoints(customerRef, delta); });
}

// The caller gets no task, so a failure, even that of a missing session, does not reach it as an
// exception. The same holds for the two methods below.
void OfflineServerProtocol::RegisterWin() {
    Serve([](IPlayRules& rules) { rules.tutorial().RegisterWin(); }).Forget();
}

void OfflineServerProtocol::RegisterFail() {
    Serve([](IPlayRules& rules) { rules.tutorial().RegisterFail(); }).Forget();
}

void OfflineServerProtocol::RegisterReminderShow() {
    Serve([](IPlayRules& rules) { rules.tutorial().RegisterReminderShow(); }).Forget();
}

Async::Task<> OfflineServerProtocol::PurchaseLives(int count) {
    return Serve([&](IPlayRules& rules) { rules.lives().PurchaseLives(count); });
}

Async::Task<> OfflineServerProtocol::UpgradeRelationshipLevel(const CustomerRef& customerRef) {
    return Serve([&](IPlayRules& rules) { rules.customers().UpgradeRelationshipLevel(customerRef); });
}

Async::Task<> OfflineServerProtocol::ApplyEndGameResults(const MatchContext& matchContext,
                                                         const GameResultForPlayerPayload& resultsForPlayer) {
    return Serve(
        [&](IPlayRules& rules) { rules.playerMatchmaking().ApplyEndGameResults(matchContext, resultsForPlayer); });
}

Async::Task<> OfflineServerProtocol::SaveBehaviourTree(std::string nodeId) {
    return Serve([&](IPlayRules& rules) {
        auto& tree = rules.behaviourTreeRules();
        // The node is looked up in the same rules object that saves it. This call is not the write
        // to storage, which follows in Serve.
        tree.Save(tree.GetNodeById(nodeId));
    });
}

}  // namespace Qev::Jub::Meta::Protocol
