/*
 * Runs the offline protocol against a save on disk and checks it against the rules that the game
 * runs on its own side. A command is mostly carried out twice: first by the rules on the state in
 * memory, then by the protocol, which works on its own copy and saves it; the two are then
 * compared as text. Launch() starts a session from the save, so calling it again stands for a
 * restart of the game. The tests set and move the clock themselves, and so can check timers, play
 * time and clocks that are wrong without waiting.
 */
#include "backend/protocol/server_info.h"
#include "base/file.h"
#include "rules/saved_state_check.h"
#include "support/content/content.h"
#include "support/offline/offline_fixture.h"

namespace Qev::Jub::Meta::Protocol {
namespace {

using namespace std::chrono_literals;
using namespace Qaz::Portable;
using namespace Testing;
using namespace testing;

// Two states are in play: `state` is the meta side's, which `rules` changes, and Saved() reads the
// backend's from the file. A change made directly to one does not show in the other, which is why
// a test has to drive both.
class OfflineProtocol : public OfflineTest {
protected:
    OfflineProtocol() {
        Launch();
        // As in the game, the meta side has a database of its own, whose records are other objects.
        content = LoadContent(RulesContent());
        // Has to follow the change of content, or the rules would go on with the objects of the
        // first database.
        RebuildRules();
    }

    /// The text of a state without the play time, which only the backend keeps up.
    std::string Progress(GameState copy) const {
        // The state is taken by value, so clearing these fields leaves the caller's as they are.
        copy.lastRequestTime = copy.lastSessionStartTime = {};
        copy.totalTimeInGame = 0;
        return json->Encode(copy);
    }

    /// Expects a command, whose rule the meta side has just run too, to have left the file equal to the meta's state.
    void ExpectInStep(const Async::Task<>& command, std::source_location where = std::source_location::current()) {
        // The default argument is evaluated at the call, so a failure names the line of the
        // command and not of this helper.
        ScopedTrace trace(where.file_name(), static_cast<int>(where.line()), "");
        // Throws if the command failed, before the states are compared.
        command.Result();
        EXPECT_EQ(Progress(*Saved()), Progress(*state));
        // Moves time on after the comparison, so that commands in a row do not all run at one
        // moment.
        loop.Jump(37ms);
    }

    // Plays a won mission on both sides. The rules go first, since ExpectInStep compares as soon
    // as the command is done, and both sides get the same result object, so that a difference can
    // only come from how they apply it.
    void Play(const char* missionId, std::shared_ptr<EndGamePlayerStats> stats = QuietMatch()) {
        rules->missions().HandleMissionStart(Get<MissionRef>(missionId));
        ExpectInStep(protocol->HandleMissionStart(Get<MissionRef>(missionId)));
        const GameResultForPlayerPayload result = ResultOf(missionId, true, std::move(stats));
        rules->playerMatchmaking().ApplyEndGameResults(matchContext, result);
        ExpectInStep(protocol->ApplyEndGameResults(matchContext, result));
    }

    // The text as it stands on disk, for checks that a call has written nothing; Saved() gives the
    // decoded state instead.
    std::string FileText() const { return Base::File::ReadAllText(storage->SavePath()); }
};

TEST_F(OfflineProtocol, ANewPlayerIsSavedAtOnceWithTheQuestsThatAreShown) {
    EXPECT_EQ(Saved()->version, "0.0.1");
    EXPECT_THAT(Saved()->quests.activeQuests, SizeIs(3));
    // Compares the times too, unlike Progress(): right after the start not even these may differ.
    EXPECT_EQ(json->Encode(*Saved()), json->Encode(*state));

    const ServerInfo info(session);
    EXPECT_EQ(info.jovBuildTag(), "test-build");
    EXPECT_THAT(info.regions(), ElementsAre(FieldsAre("eu", ""), FieldsAre("asia", "")));
    EXPECT_EQ(protocol->ABTestingResolve().Result().At("for"), protocol->playerId());
}

TEST_F(OfflineProtocol, EveryCommandKeepsTheFileInStepWithTheMetaGameAndARelaunchContinuesIt) {
    const auto stats = QuietMatch();
    stats->coins = 200;
    stats->statistics->servedCustomers = {{"miller", 5}};
    Play("bakery_0", stats);
    rules->cva().DoubleLastMatchRewards();
    ExpectInStep(protocol->DoubleLastMatchRewardsCva());
    Play("bakery_1");

    rules->decor().Upgrade(Get<DecorRef>("oven"));
    ExpectInStep(protocol->UpgradeDecor(Get<DecorRef>("oven")));
    rules->quests().ClaimRewardForStoryQuest(1);
    ExpectInStep(protocol->QuestsClaimStoryQuestReward(1));
    rules->quests().ClaimRewardForDailyQuest(2);
    ExpectInStep(protocol->QuestsClaimDailyQuestReward(2));
    rules->quests().ReplaceQuest(0);
    ExpectInStep(protocol->QuestsReplaceDailyQuest(0));
    rules->customers().ChangeRelationshipPoints(Get<CustomerRef>("miller"), 10);
    ExpectInStep(protocol->Customers_ChangeRelationshipPoints(Get<CustomerRef>("miller"), 10));
    rules->customers().UpgradeRelationshipLevel(Get<CustomerRef>("miller"));
    ExpectInStep(protocol->UpgradeRelationshipLevel(Get<CustomerRef>("miller")));

    rules->store().BuyChest(Get<StoreItemChestRef>("chest_item"));
    ExpectInStep(protocol->BuyChest(Get<StoreItemChestRef>("chest_item")));
    rules->store().BuyScPack(Get<StoreItemSoftCurrencyRef>("coin_pack"));
    ExpectInStep(protocol->BuyScPack(Get<StoreItemSoftCurrencyRef>("coin_pack")));
    rules->exchange().Exchange({{"coins", 10}});
    ExpectInStep(protocol->Exchange({{"coins", 10}}));
    EXPECT_EQ(protocol->CheckOneTimeOffer().Result().status, rules->offers().Check());
    rules->offers().Buy(Get<OfferRef>("lunch_offer"));
    ExpectInStep(protocol->BuyOffer(Get<OfferRef>("lunch_offer")));
    IapNotification purchase;
    purchase.productId = "gems.small";
    // Both notifications below carry this id, while the meta side gives the purchase once. A
    // second grant by the backend would therefore show as a difference in the second comparison.
    purchase.transactionId = "t-1";
    rules->iap().Give(rules->iap().GetIapRef(purchase.productId), purchase.transactionId);
    ExpectInStep(protocol->ConsumeInAppNotification(purchase));
    // Told again, the backend gives it once.
    ExpectInStep(protocol->ConsumeInAppNotification(purchase));
    rules->cva().GiveFreeChest();
    ExpectInStep(protocol->GiveFreeChestCva());

    rules->tutorial().FinishGameplayStep(Get<GameplayTutorialStepRef>("basics_step"));
    ExpectInStep(protocol->FinishGameplayTutorialStep(Get<GameplayTutorialStepRef>("basics_step")));
    rules->tutorial().FinishMetaStep(Get<TutorialMetaStepRef>("open_meta_step"));
    ExpectInStep(protocol->FinishMetaTutorialStep(Get<TutorialMetaStepRef>("open_meta_step")));
    // The three Register calls and the nickname are not compared on the spot. The check after the
    // dialog covers them, since it compares the whole progress and not just what its own command
    // changed.
    rules->tutorial().RegisterReminderShow();
    protocol->RegisterReminderShow();
    rules->tutorial().RegisterWin();
    protocol->RegisterWin();
    rules->tutorial().RegisterFail();
    protocol->RegisterFail();
    // The quotes in the name have to survive the encoding of the save, which the relaunch at the
    // end reads back.
    EXPECT_EQ(protocol->ChangeNickname("Rosa \"R\"").Result().result, rules->player().ChangeNickname("Rosa \"R\""));
    rules->dialogs().Finish(Get<DialogRef>("welcome"));
    ExpectInStep(protocol->FinishDialog(Get<DialogRef>("welcome")));
    rules->behaviourTreeRules().Save(rules->behaviourTreeRules().GetNodeById("greeted"));
    ExpectInStep(protocol->SaveBehaviourTree("greeted"));

    // The reset of daily quests and the idle rewards both depend on time having passed.
    loop.Jump(13h);
    rules->quests().ResetCompletedDailyQuests();
    ExpectInStep(protocol->QuestsResetCompletedDailyQuests());
    rules->afkRewards().Consume(true);
    ExpectInStep(protocol->CollectAfkRewards(true));
    rules->missions().ClaimRegionPersistentReward(Get<MissionRegionRef>("bakery"));
    ExpectInStep(protocol->ClaimRegionPersistentReward(Get<MissionRegionRef>("bakery")));

    // Kept as text before Launch(), which puts the state read from the save in the place of this
    // one.
    const std::string beforeTheEnd = Progress(*state);
    Launch();
    EXPECT_EQ(Progress(*state), beforeTheEnd);
    // Two ids are asked for and one record comes back: an id without a record is left out and does
    // not fail the query.
    EXPECT_THAT(protocol->GetPlayerMatchRecords({"match", "other"}).Result().records, SizeIs(1));
}

TEST_F(OfflineProtocol, AWinBegunAboveTheLimitReturnsItsLifeInTheSaveToo) {
    // Five lives are the full count, so this makes six. The mission start takes one, leaving five,
    // and the win gives it back, which makes six again although that is above the limit.
    rules->lives().PurchaseLives(1);
    ExpectInStep(protocol->PurchaseLives(1));
    Play("bakery_0");
    EXPECT_EQ(Saved()->persistent.At("lives").count, 6);
}

TEST_F(OfflineProtocol, PlayTimeCountsWholeSecondsBetweenCommandsAndNotTheTimeAway) {
    loop.Jump(2700ms);
    protocol->RegisterWin();
    loop.Jump(72h);
    Launch();
    loop.Jump(5s);
    protocol->RegisterWin();
    // 2.7 s before the relaunch and 5 s after it make 7.7 s, of which the save holds 7. The 72
    // hours fall after the last command and before the new session, so they add nothing.
    EXPECT_EQ(Saved()->totalTimeInGame, 7);
    EXPECT_EQ(Saved()->lastRequestTime, timeContext->utcTime());
}

TEST_F(OfflineProtocol, TimesSavedByAClockAheadComeBackToNowAndTheTimersRunFromThere) {
    SetTime("2100-03-01T12:00:00Z");
    Launch();
    // These three commands leave their stamps in 2100: the start takes a life and so sets its
    // timer going, the second marks when the idle rewards were taken, and the third when the
    // quests were reset.
    protocol->HandleMissionStart(Get<MissionRef>("bakery_0")).Result();
    protocol->CollectAfkRewards(false).Result();
    protocol->QuestsResetCompletedDailyQuests().Result();
    // Half an hour of unlimited lives left.
    const std::shared_ptr<GameState> ahead = Saved();
    ahead->immortalityStamp = ahead->lastRequestTime + 30min;
    storage->Save(*ahead);
    ASSERT_EQ(ahead->persistent.At("lives").startTime.year(), 2100);
    ASSERT_EQ(ahead->quests.lastQuestsResetTime.year(), 2100);

    // One clock is decades behind the save and the other a single day: 2100 is no leap year, so 1
    // March follows 28 February.
    for (const char* back : {"2024-01-16T12:00:00Z", "2100-02-28T12:00:00Z"}) {
        SetTime(back);
        internal::CaptureStderr();
        Launch();
        EXPECT_THAT(internal::GetCapturedStderr(), HasSubstr("a clock ahead of this one")) << back;
        const Base::DateTime now = timeContext->utcTime();
        // Still four of the five lives: the correction restarts the timer of the missing one but
        // does not give it back.
        EXPECT_EQ(rules->lives().GetCount(), 4) << back;
        // Less the moment that the session start waits.
        EXPECT_NEAR(rules->lives().GetTimeToImmortalityEnd(), 30 * 60 * 1000, 1000) << back;
        EXPECT_EQ(rules->afkRewards().GetSecondsPassedSinceLastConsume(), 0) << back;
        EXPECT_EQ(rules->afkRewards().CalculateRewards().GetValueOrDefault("coins"), 0) << back;
        EXPECT_LE(rules->quests().GetLastDailyQuestsResetTime(), now) << back;

        // A life takes ten minutes to return, so 601 s is one second past it, counted from the
        // corrected time.
        loop.Jump(601s);
        EXPECT_EQ(rules->lives().GetCount(), 5) << back;
        EXPECT_EQ(rules->afkRewards().GetSecondsPassedSinceLastConsume(), 601) << back;
        loop.Jump(24h);
        EXPECT_TRUE(rules->quests().CanResetDailyQuests()) << back;
        protocol->QuestsResetCompletedDailyQuests().Result();
        // The stamp is the midnight of the day of the reset. The clock began at noon and has moved
        // by a day and some ten minutes, so that is the day after `now`.
        EXPECT_EQ(Saved()->quests.lastQuestsResetTime, now.date().AddDays(1)) << back;
        // The next start finds nothing ahead.
        internal::CaptureStderr();
        Launch();
        EXPECT_THAT(internal::GetCapturedStderr(), Not(HasSubstr("a clock ahead"))) << back;
        // The commands of this round have overwritten the save, so the state that lies ahead is
        // put back for the next clock.
        storage->Save(*ahead);
    }
}

TEST_F(OfflineProtocol, AClockAtTheEndOfTheCalendarFailsTheSessionAndTheSaveStaysAsItIs) {
    const std::string before = FileText();
    SetTime("9999-12-31T23:00:00Z");
    EXPECT_THAT([&] { Launch(); }, ThrowsMessage<UnreachableTimeException>(
                                       HasSubstr("The time now is 9999-12-31T23:00:00.0000000Z, too near an end")));
    // The start fails before it writes, so the save can still be used once the clock is right.
    EXPECT_EQ(FileText(), before);

    // A time still to come that no rule counts to comes to the furthest that one does, and the save goes on.
    SetTime("2024-01-16T12:00:00Z");
    Launch();
    protocol->QuestsResetCompletedDailyQuests().Result();
    const std::shared_ptr<GameState> far = Saved();
    far->immortalityStamp = Base::DateTime::MaxValue();
    storage->Save(*far);
    internal::CaptureStderr();
    Launch();
    EXPECT_THAT(internal::GetCapturedStderr(), HasSubstr("The end of unlimited lives was 9999-12-31T23:59:59.999"));
    EXPECT_TRUE(rules->lives().AreInfinite());
    // The stamp was cut to an hour from the moment of loading, and the clock has moved a little
    // since. It is therefore checked to lie between 59 minutes and an hour ahead, not to equal
    // either.
    EXPECT_LE(state->immortalityStamp.ticks(), (timeContext->utcTime() + 1h).ticks());
    EXPECT_GT(state->immortalityStamp.ticks(), (timeContext->utcTime() + 59min).ticks());
    // Cutting one timer leaves the others alone.
    EXPECT_EQ(state->quests.lastQuestsResetTime, far->quests.lastQuestsResetTime);
    // The save was corrected where it stands and not set aside as unusable.
    EXPECT_FALSE(Base::File::Exists(storage->SavePath().string() + ".unusable-1"));
}

TEST_F(OfflineProtocol, EachTimerOfASaveComesToTheFurthestItsOwnRuleSets) {
    // The content's only grant of unlimited lives lasts an hour, and no rule sets the next exchange ahead.
    const Base::DateTime now(2024, 1, 16, 12, 0, 0, Base::DateTimeKind::Utc);
    const auto exchange = [](GameState& saved) -> Base::DateTime& { return saved.exchanger.timeNextRequest; };
    const auto lives = [](GameState& saved) -> Base::DateTime& { return saved.immortalityStamp; };
    const struct {
        const char* name;
        // Gives a reference to the field, so that one function serves both to set the timer in the
        // save and to read it from the new state. The lambdas above capture nothing, which lets
        // them convert to this pointer.
        Base::DateTime& (*timer)(GameState&);
        Base::DateTime saved;
        Base::DateTime read;
    } cases[] = {
        {"lives for half an hour", lives, now + 30min, now + 30min},
        {"lives for one grant", lives, now + 1h, now + 1h},
        {"lives for a grant and a second", lives, now + 1h + 1s, now + 1h},
        {"lives until 2200", lives, Base::DateTime(2200, 1, 1), now + 1h},
        {"lives to the end of the calendar", lives, Base::DateTime::MaxValue(), now + 1h},
        {"lives ended yesterday", lives, now - 24h, now - 24h},
        {"an exchange due yesterday", exchange, now - 24h, now - 24h},
        {"an exchange due in a minute", exchange, now + 1min, now},
        {"an exchange due in 9999", exchange, Base::DateTime(9999, 1, 1), now},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const std::shared_ptr<GameState> saved = Saved();
        // The dates written out in the rows are given no kind of their own, so it is set here for
        // all of them. The comparison below goes by ticks, where the kind plays no part.
        row.timer(*saved) = row.saved.WithKind(Base::DateTimeKind::Utc);
        storage->Save(*saved);
        // Earlier rows may have moved the clock, and the expected values are exact, so each row
        // starts again from the same moment.
        SetTime("2024-01-16T12:00:00Z");
        Launch();
        // What is read is the earlier of the saved time and the furthest the rule allows: a grant
        // of an hour and one second becomes an hour, and an exchange due in a minute becomes due
        // now. Times already past stay as they were.
        EXPECT_EQ(row.timer(*state).ticks(), row.read.ticks());
        EXPECT_EQ(rules->lives().AreInfinite(), state->immortalityStamp > now);
        EXPECT_FALSE(Base::File::Exists(storage->SavePath().string() + ".unusable-1"));
        // Puts the timer in the past, so that unlimited lives from one row do not reach the next,
        // which starts from this save.
        row.timer(*saved) = now - 24h;
        storage->Save(*saved);
    }
}

TEST_F(OfflineProtocol, AClockSetBackWhileTheGameRunsHoldsNoTimerStillAndPaysNothingTwice) {
    // The game's clock, as the application makes it.
    timeContext = std::make_shared<DeviceTimeContext>(timeOperations);
    // Needed after the time context is replaced, so that the session and its rules run on the new
    // one.
    Launch();
    rules->missions().HandleMissionStart(Get<MissionRef>("bakery_0"));
    ExpectInStep(protocol->HandleMissionStart(Get<MissionRef>("bakery_0")));
    rules->afkRewards().Consume(false);
    ExpectInStep(protocol->CollectAfkRewards(false));
    const int64_t idle = rules->afkRewards().GetSecondsPassedSinceLastConsume();
    // The steps add up, a day and then another 365 days, so the device ends 366 days behind the
    // game's time.
    for (const Base::TimeSpan back : {Base::TimeSpan(-24h), Base::TimeSpan(-365 * 24h)}) {
        SCOPED_TRACE(back.ToString());
        const Base::DateTime before = timeContext->utcTime();
        loop.virtualClock().SetUtcNow(Base::UtcNow() + back);
        loop.Jump(4min);
        // The game's time goes on by the four minutes played, whatever the device's clock says.
        EXPECT_EQ(timeContext->utcTime(), before + 4min);
    }
    EXPECT_EQ(rules->afkRewards().GetSecondsPassedSinceLastConsume(), idle + 8 * 60);
    EXPECT_EQ(rules->lives().GetCount(), 4);
    // Two rounds of four minutes have used 480 s of the ten minutes that a life takes, which
    // leaves 120 s.
    EXPECT_NEAR(rules->persistent().GetTimeLeft(Get<PersistentRef>("lives")), 120, 1);
    loop.Jump(2min);
    EXPECT_EQ(rules->lives().GetCount(), 5);
    rules->afkRewards().Consume(false);
    ExpectInStep(protocol->CollectAfkRewards(false));
    // A session started again meanwhile, as after an error, counts only the time played.
    const int64_t played = Saved()->totalTimeInGame;
    Launch();
    loop.Jump(10s);
    rules->afkRewards().Consume(false);
    ExpectInStep(protocol->CollectAfkRewards(false));
    // Ten seconds were played since the restart. The margin of one second takes in fractions and
    // the short jumps after commands.
    EXPECT_NEAR(Saved()->totalTimeInGame - played, 10, 1);

    // Put right again, the clock pays nothing for the days that it stepped back by.
    const Base::DateTime before = timeContext->utcTime();
    // Exactly the 366 days taken away before, so this makes up for the steps back and brings the
    // game's time no further.
    loop.virtualClock().SetUtcNow(Base::UtcNow() + 366 * 24h);
    loop.Jump(1s);
    EXPECT_EQ(timeContext->utcTime(), before + 1s);
    EXPECT_EQ(rules->afkRewards().GetSecondsPassedSinceLastConsume(), 1);
    // Had the returned days counted, a daily reset would be due by now; it comes only after the 24
    // hours that really pass below.
    EXPECT_FALSE(rules->quests().CanResetDailyQuests());
    loop.Jump(24h);
    EXPECT_TRUE(rules->quests().CanResetDailyQuests());
    // A step forward is followed, as after a time asleep.
    loop.virtualClock().SetUtcNow(Base::UtcNow() + 1h);
    loop.Jump(1s);
    // In order: the second after the clock was put right, the day played, the hour stepped
    // forward, and the last second. This hour counts because no step back was left for it to make
    // up.
    EXPECT_EQ(timeContext->utcTime(), before + 1s + 24h + 1h + 1s);
}

TEST_F(OfflineProtocol, AClockPutBackALittleAtEveryFrameIsHeldAsOnePutBackAtOnce) {
    timeContext = std::make_shared<DeviceTimeContext>(timeOperations);
    Launch();
    rules->missions().HandleMissionStart(Get<MissionRef>("bakery_0"));
    ExpectInStep(protocol->HandleMissionStart(Get<MissionRef>("bakery_0")));
    const double livesLeft = rules->persistent().GetTimeLeft(Get<PersistentRef>("lives"));
    // Steps within the tolerance of one frame, alone and between larger ones.
    const std::pair<const char*, std::vector<Base::TimeSpan>> cases[] = {
        {"900 ms at every frame", {-900ms}},
        {"500 ms, then 1.5 s", {-500ms, -1500ms}},
        {"a second, then 10 ms forward", {-1000ms, 10ms}},
    };
    Base::TimeSpan played;
    // The steps are repeated in turn over the frames. At 900 ms a frame the clock goes back 180 s
    // in all, so a tolerance granted anew at each frame would add up to minutes.
    for (const auto& [name, steps] : cases) {
        const Base::DateTime before = timeContext->utcTime();
        // 200 frames make the two seconds played, so a frame lasts 10 ms.
        for (int frame = 0; frame < 200; ++frame) {
            loop.virtualClock().SetUtcNow(Base::UtcNow() + steps[frame % steps.size()]);
            loop.Frames();
            // As the timers on the screen read it.
            static_cast<void>(timeContext->utcTime());
        }
        // Two seconds played; what the clock stepped by within the tolerance counts no more than the tolerance.
        EXPECT_NEAR((timeContext->utcTime() - before).totalSeconds(), 2, 1) << name;
        // Summed from what the game's time really did, since each case may be off by up to a
        // second.
        played = played + (timeContext->utcTime() - before);
    }
    // The timer of the life must have run by the same amount as the game's time, neither held
    // still nor sped up.
    EXPECT_NEAR(rules->persistent().GetTimeLeft(Get<PersistentRef>("lives")), livesLeft - played.totalSeconds(), 1);
}

TEST_F(OfflineProtocol, ARefusedCommandFailsItsTaskAndAQueryChangesNothing) {
    const std::string before = FileText();
    loop.Jump(5s);
    state->persistent.At("coins").count = 5000;  // The meta's copy is not the backend's.
    // The save holds 100 coins, so the backend refuses what the meta's altered copy could pay for.
    // The refusal stays in the task until its result is asked for.
    const Async::Task<> refused = protocol->Exchange({{"coins", 5000}});
    EXPECT_EQ(ErrorOf([&] { refused.Result(); }), "Can't exchange '5000' item(s) with id 'coins'");
    EXPECT_EQ(protocol->GetPlayerProfile("anyone").Result().profile->nickname, "Offline Player Copy Generated");
    // Not even the five seconds of play time have been written, neither by the refused command nor
    // by the query.
    EXPECT_EQ(FileText(), before);

    EXPECT_EQ(protocol->ChangeNickname("x").Result().result, NicknameChangeError::TooShort);
    // Unlike the refused exchange, a name that is too short is an answer and not an error: the
    // command completes and the save takes the play time, while the nickname stays.
    EXPECT_EQ(Saved()->totalTimeInGame, 5);
    EXPECT_EQ(Saved()->player.nickName, "Baker");
    EXPECT_EQ(Saved()->persistent.At("coins").count, 100);
}

TEST_F(OfflineProtocol, WithoutASessionCommandsFailOrReachTheErrorHook) {
    protocol = MakeProtocol();
    const Async::Task<> early = protocol->PurchaseLives(1);
    EXPECT_THROW(early.Result(), Base::InvalidOperationException);
    // These two calls give the test no task to look at, so their errors arrive at the loop
    // instead, one for each, once it has run its frames.
    protocol->RegisterFail();
    protocol->JoinRoom("lobby");
    loop.Frames();
    EXPECT_THAT(loop.TakeErrors(), SizeIs(2));
}

TEST_F(OfflineProtocol, TheSwitchesOfAConnectionChangeNothing) {
    const std::string before = FileText();
    EXPECT_FALSE(protocol->isPaused());
    EXPECT_FALSE(protocol->showErrorDialogs());
    EXPECT_TRUE(protocol->Pause().IsSucceeded());
    // Throws at the call itself and not through a task, unlike the refused commands above.
    EXPECT_THROW(static_cast<void>(protocol->Unpause()), Base::NotImplementedException);
    protocol->Reconnect();
    protocol->SetRegionLatencyMap({{"eu", 30}});
    EXPECT_EQ(FileText(), before);
}

// The session gives the device's own clock, with the offset set on it, as the server's time, and the check of time and
// versions answers after the backend's response time.
TEST_F(OfflineProtocol, TheSessionTellsTheDevicesClockAndTheCheckAnswersInTheResponseTime) {
    EXPECT_NEAR((session.serverTime - Base::UtcNow()).totalSeconds(), 0, .01);
    deviceClock->SetOffset(Base::TimeSpan::FromDays(1));
    deviceClock->ResetValidTime();
    responseTime = .25f;
    // The session takes the time when it starts, so the offset shows after a new launch. The
    // protocol made here also takes the quarter of a second as its response time.
    Launch();
    EXPECT_NEAR((session.serverTime - Base::UtcNow()).totalHours(), 24, .001);

    const Async::Task<> quick = protocol->ValidateTimeAndConfigsVersion();
    responseTime = 1;
    // Made after the change to one second, which leaves the check already under way at its
    // quarter.
    const auto usualBackend = MakeProtocol();
    const Async::Task<> usual = usualBackend->ValidateTimeAndConfigsVersion();
    loop.Advance(240ms);
    EXPECT_FALSE(quick.IsCompleted());
    loop.Advance(20ms);
    EXPECT_TRUE(quick.IsSucceeded());
    // 240, 20 and 720 ms make 980, just short of the second; the last 20 ms reach it.
    loop.Advance(720ms);
    EXPECT_FALSE(usual.IsCompleted());
    loop.Advance(20ms);
    EXPECT_TRUE(usual.IsSucceeded());
}

TEST_F(OfflineProtocol, MatchmakingFindsTheLocalMatchAfterFiveSeconds) {
    const StartMatchmakingPayload drawn = protocol->StartMatchmaking(false, 0, nullptr, {}, nullptr).Result();
    // Without a code given, one of five digits is drawn; the code 4242 passed below is kept and
    // becomes part of the session's id.
    EXPECT_THAT(drawn.code, AllOf(Ge(10'000), Le(99'999)));
    const auto byRating = protocol->FindMatch("");
    EXPECT_THAT(protocol->StartMatchmaking(true, 4242, nullptr, {}, nullptr).Result(),
                FieldsAre("offlineSession_4242", 4242));
    // The first search is still under way when matchmaking starts again with a code. Each keeps
    // the mode that held when it was begun, as the two results show.
    const auto byCode = protocol->FindMatch("");

    // 4990 ms is just short of the five seconds, and 20 more pass them.
    loop.Advance(4990ms);
    EXPECT_FALSE(byCode.IsCompleted());
    loop.Advance(20ms);
    EXPECT_EQ(byRating.Result().matchContext->mode, MatchmakingFlowMode::PvP);
    EXPECT_EQ(byCode.Result().matchContext->mode, MatchmakingFlowMode::Code);
    EXPECT_EQ(byCode.Result().matchContext->endpointInfo->gpsEndPoint->port, 9050);
}

TEST_F(OfflineProtocol, JoiningARoomReplaysItsOwnMessagesInOrder) {
    const auto first = std::make_shared<IChatMessageBody>();
    const auto second = std::make_shared<IChatMessageBody>();
    // Sent before anything listens, so it is not heard live, but the room keeps it for the replay.
    protocol->SendMessage("lobby", first);
    protocol->SendMessage("elsewhere", first);
    Base::CompositeDisposable owner;
    std::vector<std::shared_ptr<IChatMessageBody>> heard;
    protocol->ObserveRoomMessages("lobby")
        .Subscribe([&](const ChatRoomMessage& message) {
            EXPECT_THAT(message.fromPlayerInfo, FieldsAre(protocol->playerId(), "Baker"));
            heard.push_back(message.body);
        })
        .AddTo(owner);

    protocol->SendMessage("lobby", second);
    protocol->LeaveRoom("lobby");
    protocol->JoinRoom("lobby");
    // The second message is heard live, then joining replays first and second in the order sent.
    // Leaving did not clear the room, and what was sent elsewhere stays out. The pointers are
    // compared, so the very same bodies must come back.
    EXPECT_THAT(heard, ElementsAre(second, first, second));
}

}  // namespace
}  // namespace Qev::Jub::Meta::Protocol
