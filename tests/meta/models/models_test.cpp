/*
 * Runs the meta models against a game state held in memory and a backend that keeps its own saved
 * copy, and checks that the two stay in step. A test usually prepares the state through the rules,
 * saves it, calls Open to build the models, acts through them, and then compares state with
 * Saved(). The state, rules, event loop and count of change events are shared through the fixture,
 * so the order of preparing, saving and opening decides what each copy knows. The remaining tests
 * look at what is derived from that state: selections, badges, timers, offers, tutorials and match
 * records.
 */
#include <filesystem>

#include "foundation/preferences/local_client_prefs.h"
#include "meta/models/model_context.h"
#include "rules/rule_exception.h"
#include "services/sdk/support_desk.h"
#include "support/content/content.h"
#include "support/models/models_fixture.h"

namespace Qev::Jub::Meta::Model {
namespace {

using namespace std::chrono_literals;
using Base::TimeSpan;
using testing::ElementsAre;
using testing::HasSubstr;

class Models : public Testing::ModelsTest {
protected:
    // Hands a won result straight to the matchmaking model, so no match has to be played. Tests
    // also call it without starting the mission first.
    void Win(const char* mission) {
        const auto stats = QuietMatch();
        stats->coins = 40;
        meta->matchmaking().ApplyEndGameResults(matchContext, ResultOf(mission, true, stats));
    }

    // The section is a position among the layouts active at the time of the call, not a fixed
    // name. While an offer is up, 0 is the offer, 1 the chest and 2 the pack.
    StoreItemPtr OnSale(int section) const { return meta->store().GetActiveLayouts().at(section)->GetItems().at(0); }
    // Goes from the slot to its current state and from there to the model, anew on each call.
    // After a quest is replaced, the same slot therefore yields another model, which the midnight
    // test relies on.
    std::shared_ptr<IDailyQuestModel> Daily(int slot) const {
        return meta->quests().GetDailyQuestModel(meta->quests().currentDailyQuestStates().at(slot));
    }

    /// All that an action can change, without the entries that merely reading adds.
    std::string Summary(const std::shared_ptr<GameState>& of) const {
        // A reader of its own over the given state lets the same text be made for the live copy
        // and for the saved one.
        PlayRules reader(of, content, timeContext, analytics, timeOperations);
        std::string text = json->Encode(of->quests) + json->Encode(of->tutorial.finishedTutorials) +
                           json->Encode(of->dialogs) + json->Encode(of->decors) + json->Encode(of->regions) +
                           json->Encode(of->consumables) + json->Encode(of->player);
        // Counts are written out one by one instead of encoding the persistent records whole,
        // where an entry added by a mere read would look like a change. A currency not listed here
        // is not compared.
        for (const char* id : {"coins", "gems", "energy", "lives"}) {
            text += " " + std::to_string(reader.persistent().GetCount(Get<PersistentRef>(id)));
        }
        return text + " " + std::to_string(reader.customers().GetRelationshipLevel(Get<CustomerRef>("miller")));
    }
};

TEST_F(Models, EachActionChangesBothCopiesAlikeAndRaisesItsEvents) {
    Launch();
    // Pays for the actions below. Like the other steps before the save, it goes through the rules
    // directly and not through the models.
    rules->inventory().Give({{"coins", 1000}, {"gems", 100}, {"story_quest", 1}});
    rules->customers().ChangeRelationshipPoints(Get<CustomerRef>("miller"), 10);
    rules->quests().SetQuestProgress(*state->quests.activeQuests[0], 5);
    rules->afkRewards().CalculateRewards();
    rules->offers().Check();
    rules->missions().CanClaimRegionPersistentReward(Get<MissionRegionRef>("bakery"));
    // Must come after the preparations and before Open: what is given to the live state later is
    // unknown to the backend, which would then refuse to spend it.
    storage->Save(*state);
    SetTime("2024-01-15 13:30");
    Open();

    // Each entry holds a name for the trace, the number of change events expected, and the action.
    // They run in order on one state, so later ones build on earlier ones: the story quest can
    // only be claimed because the decor entry has already upgraded the oven.
    const std::tuple<const char*, int, std::function<void()>> actions[] = {
        {"customer", 1, [&] { meta->customers().UpgradeRelationshipLevel(Get<CustomerRef>("miller")); }},
        {"decor", 1, [&] { meta->decor().Upgrade(Get<DecorRef>("oven")); }},
        {"dialog", 1, [&] { meta->dialogs().Finish(Get<DialogRef>("welcome")); }},
        {"idle", 1, [&] { meta->afkRewards().Consume(true); }},
        {"mission", 1, [&] { meta->missions().HandleMissionStart(Get<MissionRef>("bakery_0")); }},
        {"region", 1, [&] { meta->missions().ClaimRegionPersistentReward(Get<MissionRegionRef>("bakery")); }},
        {"lesson", 1, [&] { meta->tutorial().FinishGameplayStep(Get<GameplayTutorialStepRef>("basics_step")); }},
        {"daily", 1, [&] { Daily(0)->GrapReward(); }},
        {"replace", 1, [&] { Daily(1)->ResetQuest(); }},
        {"story", 1, [&] { meta->quests().cachedStoryQuests().at(0)->GrapReward(); }},
        {"life", 0, [&] { meta->lives().PurchaseLives(1); }},
        {"exchange", 0,
         [&] {
             meta->inventory().Exchange({{"coins", 150}});
         }},
        {"offer", 0, [&] { OnSale(0)->Buy(); }},
        {"chest", 0, [&] { OnSale(1)->Buy(); }},
        {"pack", 0, [&] { OnSale(2)->Buy(); }},
        {"win", 1, [&] { Win("bakery_0"); }},
        {"name", 2, [&] { meta->player().ChangeNicknameTask("Ada").Forget(); }},
    };
    for (const auto& [name, events, action] : actions) {
        SCOPED_TRACE(name);
        const std::string before = Summary(state);
        // Reset for each action, so that events of the one before are not counted again.
        changes = 0;
        action();
        // Gives the backend's copy a few frames to follow before the two are compared.
        loop.Frames(3);
        // Without this check an action that quietly did nothing would pass, since two untouched
        // copies are equal too.
        EXPECT_NE(Summary(state), before);
        EXPECT_EQ(Summary(state), Summary(Saved()));
        EXPECT_EQ(changes, events);
    }
}

TEST_F(Models, AMissionTakesALifeThatStillShowsAndItsWinSurvivesARelaunch) {
    // Gives the mission a timer condition, so that there is something the player has not seen yet.
    NewPlayer(
        {"bakery_0: !MissionRef {regionRef: bakery, order: 1, conditions: [!MissionConditionTimerRef {amount: 9}]}"});
    Open();
    const MissionRef& mission = Get<MissionRef>("bakery_0");
    EXPECT_TRUE(meta->missions().CheckMissionHasNewHarmfulsOrConditions(mission));
    // The change event of an upgrade comes before the upgrade counts as one made before the next match.
    std::vector<bool> upgradedBeforeMatch;
    meta->changed()
        .Subscribe([&] { upgradedBeforeMatch.push_back(meta->decor().wereUpgradesBeforeGameplay()); })
        .AddTo(*meta);
    // Drops whatever subscribing itself may have recorded, leaving only what the upgrade raises.
    upgradedBeforeMatch.clear();
    meta->decor().Upgrade(Get<DecorRef>("oven"));
    EXPECT_THAT(upgradedBeforeMatch, ElementsAre(false));
    EXPECT_TRUE(meta->decor().wereUpgradesBeforeGameplay());

    // Holding keeps the lives shown as they were: the count drops to 4 when the mission starts,
    // yet the maximum still reads as reached.
    meta->lives().HoldLives(true);
    meta->missions().HandleMissionStart(mission);
    EXPECT_EQ(Count("lives"), 4);
    EXPECT_TRUE(meta->lives().isMaxCountReached());
    // Starting a mission ends the span in which an upgrade counts as made before the match.
    EXPECT_FALSE(meta->decor().wereUpgradesBeforeGameplay());
    Win("bakery_0");

    // Builds the models again, so what follows must come from saved progress and stored
    // preferences, not from the earlier model's memory.
    Open();
    EXPECT_EQ(meta->missions().GetNextMissionForSelectedRegion().id, "bakery_1");
    EXPECT_FALSE(meta->missions().CheckMissionHasNewHarmfulsOrConditions(mission));
    // The key ends in the type of the condition and not in the mission's id.
    EXPECT_TRUE(meta->localClientPrefs().HasKey("seenConditionsMissionConditionTimerRef"));
}

TEST_F(Models, TheSelectionFollowsProgressUnlessAnEarlierRegionIsChosen) {
    Open();
    IMissionsModel& missions = meta->missions();
    const auto& harbour = Get<MissionRegionRef>("harbour");
    // The region's access has not been earned yet, so choosing it throws.
    EXPECT_THROW(missions.SelectRegion(harbour), RuleException);
    // Winning bakery_1 is what grants access to the harbour, which is why the selection has moved
    // there by itself after the two wins below.
    EXPECT_EQ(missions.TryGetMissionWithAccessRefInRewards(harbour.requiredAccess)->id, "bakery_1");
    Win("bakery_0");
    Win("bakery_1");
    EXPECT_EQ(missions.CanSelectRegion(harbour), CanSelectRegionCheckFlags::AlreadySelected);
    // Going back to an earlier region pins it: the next win no longer moves the selection.
    missions.SelectRegion(Get<MissionRegionRef>("bakery"));
    Win("bakery_2");
    EXPECT_EQ(missions.GetSelectedRegion().id, "bakery");
    // Three bakery missions have been won by now, but only two of the wins count here.
    EXPECT_EQ(missions.GetNonReplayableMissionWinsCount(missions.GetSelectedRegion()), 2);
}

TEST_F(Models, ChoosingTheNewestRegionAgainLetsTheSelectionFollowProgress) {
    // Adds a third region behind its own key, so that there is still one to open after the
    // harbour.
    NewPlayer({"cove_key: !AccessRef",
               "cove: !MissionRegionRef {order: 3, requiredAccess: cove_key, missions: [cove_0]}",
               "cove_0: !MissionRef {regionRef: cove, indexInRegion: 0, order: 7}"});
    Open();
    IMissionsModel& missions = meta->missions();
    Win("bakery_0");
    Win("bakery_1");
    missions.SelectRegion(Get<MissionRegionRef>("bakery"));
    // The harbour is the newest open region at this point, so choosing it lifts the pin set by
    // choosing the bakery. The key given next then moves the selection on to the cove.
    missions.SelectRegion(Get<MissionRegionRef>("harbour"));
    rules->inventory().Give("cove_key", 1);
    EXPECT_EQ(missions.GetSelectedRegion().id, "cove");

    missions.SelectRegion(Get<MissionRegionRef>("harbour"));
    // Choosing the region that is already selected throws, and the failed call leaves the
    // selection alone.
    EXPECT_THROW(missions.SelectRegion(Get<MissionRegionRef>("harbour")), RuleException);
    EXPECT_EQ(missions.GetSelectedRegion().id, "harbour") << "an earlier region stays chosen";
}

TEST_F(Models, RefillTimesCountOneUnitAStepAndAreZeroWithoutALimit) {
    // Gems get a refill interval but no limit, so there is no full amount to wait for and the time
    // is zero.
    NewPlayer({"gems: !CurrencyRef {interval: 60, countPerInterval: 1}"});
    Open();
    const auto& energy = Get<CurrencyRef>("energy");
    // Energy starts out full, so nothing is on its way.
    EXPECT_EQ(meta->currencies().GetTimeUntilNextRecover(energy), TimeSpan());
    rules->inventory().Take({{"energy", 3}});
    loop.Jump(20s);
    EXPECT_EQ(meta->currencies().GetTimeUntilNextRecover(energy), TimeSpan(40s));
    // Three units are missing at 60 seconds each. After 20 seconds the first needs another 40, and
    // the other two add 120, which makes 160.
    EXPECT_EQ(meta->currencies().GetTimeUntilFullRecover(energy), TimeSpan(160s));
    EXPECT_EQ(meta->currencies().GetTimeUntilFullRecover(Get<CurrencyRef>("gems")), TimeSpan());
}

TEST_F(Models, MidnightReplacesClaimedQuestsOnceAndTheBadgeCountsTheNewOne) {
    Launch();
    // Progress of 5 completes the first quest, while 2 leaves the second one unfinished.
    rules->quests().SetQuestProgress(*state->quests.activeQuests[0], 5);
    rules->quests().SetQuestProgress(*state->quests.activeQuests[1], 2);
    storage->Save(*state);
    Open();
    IBadge& badge = meta->badges().quests();
    EXPECT_EQ(badge.GetTotalBadgeCounter().red, 3);
    badge.MarkAllAsShown();
    // Marking as shown clears what was merely new. The finished quest goes on counting until its
    // reward is claimed, which brings the badge to 0.
    EXPECT_EQ(badge.GetTotalBadgeCounter().red, 1);
    const auto claimed = Daily(0);
    const auto kept = Daily(1);
    claimed->GrapReward();
    EXPECT_EQ(badge.GetTotalBadgeCounter().red, 0);

    changes = 0;
    SetTime("2024-01-16 00:00:01");
    loop.Advance(3s);
    // Several seconds pass after midnight, but the replacement happens, and is announced, a single
    // time.
    EXPECT_EQ(changes, 1);
    EXPECT_NE(Daily(0), claimed);
    // An unclaimed quest outlives the day change with the same model and its progress of 2.
    EXPECT_EQ(Daily(1), kept);
    EXPECT_EQ(kept->questProgress(), 2);
    EXPECT_EQ(badge.GetTotalBadgeCounter().red, 1);
    EXPECT_EQ(Summary(state), Summary(Saved()));
}

TEST_F(Models, AClaimedStoryQuestStaysUntilItsScreenHasShownThat) {
    Grant({{"story_quest", 1}});
    Open();
    const auto quest = meta->quests().cachedStoryQuests().at(0);
    // The quest's goal is not met yet, so this claim changes nothing and the status stays Active.
    // Upgrading the oven meets it, and the second claim goes through.
    quest->GrapReward();
    EXPECT_EQ(quest->status(), StoryQuestModel::Status::Active);
    meta->decor().Upgrade(Get<DecorRef>("oven"));
    quest->GrapReward();
    EXPECT_TRUE(meta->quests().currentStoryQuestStates().empty());
    // The state is already gone, but the model is still cached, so a screen holding it can show
    // the completion.
    EXPECT_THAT(meta->quests().cachedStoryQuests(), ElementsAre(quest));
    EXPECT_EQ(quest->status(), StoryQuestModel::Status::CompleteAwait);
}

TEST_F(Models, BadgesCountTheirAreasAndDisablingNests) {
    Open();
    IBadgesModel& badges = meta->badges();
    EXPECT_EQ(badges.decor().GetTotalBadgeCounter(), (BadgeCounter{.green = 2}));
    EXPECT_EQ(badges.currentAppBadgesCount(), 4);
    badges.customers().MarkAsShown(Get<CustomerRef>("sailor"));
    // Marking a badge as shown raises no change event.
    EXPECT_EQ(changes, 0);

    const auto first = badges.customers().DisableBadges();
    const auto second = badges.customers().DisableBadges();
    first.Dispose();
    // Disposing the same handle twice releases one hold only. The badge stays off until the second
    // handle is disposed as well.
    first.Dispose();
    EXPECT_FALSE(badges.customers().GetTotalBadgeCounter().hasValue());
    second.Dispose();
    EXPECT_EQ(badges.customers().GetTotalBadgeCounter().red, 1);
    badges.customers().MarkAllAsShown();
    EXPECT_EQ(badges.currentAppBadgesCount(), 3);
}

/// A support desk whose answers arrive when the test says.
class TicketDesk final : public Qaz::ITobelSupport {
public:
    bool isAvailable() const override { return true; }
    Rx::ReadOnlyProperty<bool> newTickets() const override { return tickets; }
    Rx::Observable<std::string> ticketsError() const override { return Rx::Never<std::string>(); }
    void Init() override {}
    Rx::Observable<> Show() override { return Rx::Empty(); }
    void AddExtraParam(const std::string&) override {}
    void Dispose() override {}

    // Starts as true, so the badge is lit as soon as the models open. Tests set it to play the
    // part of the desk's answers.
    Rx::Property<bool> tickets{true};
};

TEST_F(Models, TheSupportBadgeFollowsNewTicketsUpToTheIcon) {
    const auto desk = std::make_shared<TicketDesk>();
    // Has to be set before Open, which builds the models around it.
    supportDesk = desk;
    Open();
    IBadge& support = meta->badges().support();
    EXPECT_EQ(support.GetTotalBadgeCounter(), (BadgeCounter{.red = 1}));
    // Kept as a base, so the check does not depend on how many badges the other areas show.
    const int withTickets = meta->badges().currentAppBadgesCount();

    desk->tickets.Set(false);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(support.GetTotalBadgeCounter(), BadgeCounter::zero);
    EXPECT_EQ(meta->badges().currentAppBadgesCount(), withTickets - 1);

    desk->tickets.Set(true);
    EXPECT_EQ(changes, 2);
    // Hides the badge although there are still new tickets; it returns on disposal without the
    // desk saying anything.
    const Base::Disposable hidden = support.DisableBadges();
    EXPECT_EQ(support.GetTotalBadgeCounter(), BadgeCounter::zero);
    hidden.Dispose();
    EXPECT_EQ(support.GetTotalBadgeCounter().red, 1);
}

TEST_F(Models, AnOfferComesWhileTheCheckIsOnAndLeavesOnceSold) {
    SetTime("2024-01-15 10:59:58");
    Open();
    // Carries the clock past 11:00 with the background check off, so the list stays empty.
    loop.Advance(4s);
    const auto before = meta->offers().GetActive();
    EXPECT_TRUE(before->empty());
    EXPECT_EQ(meta->offers().GetActive(), before) << "the same list until a rebuild";
    meta->offers().SetEnableBackgroundCheck(true);
    // Just over a second is enough for the check to run and rebuild the list.
    loop.Advance(1100ms);
    const auto offered = meta->offers().GetActive();
    ASSERT_EQ(offered->size(), 1);
    EXPECT_TRUE(before->empty()) << "a rebuild leaves a list once handed out as it was";
    OnSale(0)->Buy();
    loop.Advance(1100ms);
    EXPECT_EQ(Saved()->persistent.At("coins").count, 170);
    EXPECT_TRUE(meta->offers().GetActive()->empty());
    // The list handed out earlier still holds the sold offer, because a rebuild makes a new list
    // instead of changing the old one.
    EXPECT_EQ(offered->size(), 1);
    EXPECT_FALSE(OnSale(2)->CanBuy()) << "real money";
}

// The backend's copy cannot pay for what only the game's copy has: it refuses each purchase, which is then never shown.
TEST_F(Models, AStorePurchaseThatTheBackendRefusesIsNeverShownAsMade) {
    Launch();
    rules->offers().Check();
    // Empties the gems before the save, so the backend's copy has none. The 100 given after Open
    // exist in the game's copy alone.
    rules->inventory().Take({{"gems", Count("gems")}});
    storage->Save(*state);
    Open();
    rules->inventory().Give({{"gems", 100}});
    for (const auto& [name, section] : {std::pair{"offer", 0}, {"chest", 1}, {"pack", 2}}) {
        SCOPED_TRACE(name);
        const std::string before = Summary(state);
        // CanBuy looks at the game's copy, which can pay, so the refusal only comes once Buy
        // reaches the backend.
        ASSERT_TRUE(OnSale(section)->CanBuy());
        OnSale(section)->Buy();
        loop.Frames(3);
        EXPECT_EQ(Summary(state), before);
        // Taking the errors also clears them, so each round sees just its own.
        EXPECT_THAT(loop.TakeErrors(), testing::SizeIs(1));
        EXPECT_TRUE(OnSale(section)->CanBuy()) << "nothing is under way any more";
    }
    const std::string before = Summary(state);
    ASSERT_TRUE(meta->inventory().CanExchange({{"coins", 150}}, true));
    meta->inventory().Exchange({{"coins", 150}});
    loop.Frames(3);
    EXPECT_EQ(Summary(state), before) << "coins bought with gems";
    EXPECT_THAT(loop.TakeErrors(), testing::SizeIs(1));
}

TEST_F(Models, AnOfferOfNeitherAPackNorAProductFailsToBeBought) {
    const Testing::UncheckedContent unchecked;  // the compiler refuses a chest as an offer's item
    // The empty period makes the offer active at once, and the test relies on its priority to put
    // it at the front of the list.
    NewPlayer({R"(
chest_deal: !OfferRef {activityPeriod: !TimePeriodRef {}, storeItem: chest, priority: 9})"});
    Open();
    meta->offers().SetEnableBackgroundCheck(true);
    loop.Advance(1100ms);
    const auto offered = meta->offers().GetActive();
    ASSERT_FALSE(offered->empty());
    const auto& deal = offered->front();
    ASSERT_EQ(deal->offer().id, "chest_deal");
    EXPECT_FALSE(deal->CanBuy());
    EXPECT_EQ(Testing::ErrorOf([&] { deal->Buy(); }), "Unhandled offerRef: chest_deal");
}

TEST_F(Models, ATutorialMatchIsTheFirstUnfinishedOneOfItsMission) {
    // The ids are chosen so that sorting by them would give the wrong order: a_harbour has to come
    // last, and the autostart's step after that of c_basics. b_empty names no gameplay step and is
    // passed over.
    NewPlayer({R"(
a_autostart: !MissionAutostartRef {missionRef: bakery_0, gameplayTutorialRef: !BasicsGameplayTutorialStepRef {id: last}}
b_empty: !MissionTutorialRef {missionRef: bakery_0}
c_basics: !MissionTutorialRef {missionRef: bakery_0, gameplayTutorialRef: basics_step}
a_harbour: !MissionTutorialRef {missionRef: harbour_0, gameplayTutorialRef: basics_step})"});
    Open();
    ITutorialModel& tutorial = meta->tutorial();
    EXPECT_EQ(tutorial.GetAllModeSteps().back()->id, "a_harbour");
    for (const char* expected : {"basics_step", "last"}) {
        const auto* step = tutorial.FindGameplayStepForMission(Get<MissionRef>("bakery_0"));
        ASSERT_EQ(Base::Deref(step).id, expected);
        // Finishing a step is what makes the next search move on: first basics_step, then last,
        // then nothing.
        tutorial.FinishGameplayStep(*step);
    }
    EXPECT_EQ(tutorial.FindGameplayStepForMission(Get<MissionRef>("bakery_0")), nullptr);
}

TEST_F(Models, AFailedSaveIsAnUnhandledError) {
    Open();
    // A directory where the save's temporary file should go makes writing fail. The one inside it
    // keeps it from being removed as an empty directory.
    std::filesystem::create_directories(storage->SavePath().string() + ".tmp/in_the_way");
    meta->dialogs().Finish(Get<DialogRef>("welcome"));
    meta->decor().Upgrade(Get<DecorRef>("oven"));
    loop.Frames(3);
    const auto errors = loop.TakeErrors();
    // One error for each of the two actions, in the order they were made.
    ASSERT_EQ(errors.size(), 2);
    EXPECT_THAT(errors[1], HasSubstr("Upgrade decor oven failed"));
}

TEST_F(Models, NothingOfADisposedModelRuns) {
    Open();
    // Gives the video below a last match whose rewards it can double.
    Win("bakery_0");
    meta->offers().SetEnableBackgroundCheck(true);
    const auto video = meta->cva().ShowDoubleLastMatchRewardsCvaAsync();
    const std::string before = json->Encode(*Saved());
    // Disposed while the offer check and the video are still under way. The jump to the next day
    // would otherwise bring new daily quests, so an unchanged save shows that nothing ran on.
    meta->Dispose();
    meta.reset();
    SetTime("2024-01-16 09:00");
    loop.Advance(3s);
    EXPECT_TRUE(video.IsCanceled());
    EXPECT_EQ(json->Encode(*Saved()), before);
}

TEST_F(Models, LateMatchResultsAreFetchedOnlyForRecordsThatLackThem) {
    Launch();
    const auto result = [](int64_t finished) { return PlayerMatchResult{.finishTimestamp = finished}; };
    // Saved with both results, so the backend can answer for "late" and "kept". The changes after
    // Open touch the live copy only.
    state->matchRecords = {{.raceId = "late", .result = result(11)}, {.raceId = "kept", .result = result(22)}};
    storage->Save(*state);
    Open();
    // The backend knows both results; this copy lacks one and has another of its own.
    state->matchRecords[0].result.reset();
    state->matchRecords[1].result = result(33);
    state->matchRecords.push_back({.raceId = "unknown"});
    IPlayerModel& player = meta->player();
    ASSERT_TRUE(player.HasMatchRecordsToUpdate());

    // A request that fails is swallowed, and does not stop a later one.
    const std::string inTheWay = storage->SavePath().string() + ".tmp";
    // Blocks the save's temporary path, so the request fails. The directory is left empty so that
    // a plain remove can clear it again.
    std::filesystem::create_directories(inTheWay);
    player.UpdateMatchRecords();
    loop.Frames(3);
    EXPECT_THAT(loop.TakeErrors(), ElementsAre());
    EXPECT_FALSE(player.GetMatchRecord("late").HasResult());
    EXPECT_EQ(changes, 0);
    std::filesystem::remove(inTheWay);

    player.UpdateMatchRecords();
    // No frame is run after the call, so the answer has already been applied when it returns.
    EXPECT_FALSE(player.isUpdatingMatchRecords());
    EXPECT_EQ(changes, 1);
    ASSERT_TRUE(player.GetMatchRecord("late").HasResult());
    EXPECT_EQ(player.GetMatchRecord("late").result->finishTimestamp, 11);
    // The backend has 22 for this record, but a result already present is not overwritten.
    EXPECT_EQ(player.GetMatchRecord("kept").result->finishTimestamp, 33);
    EXPECT_FALSE(player.GetMatchRecord("unknown").HasResult());

    // With every result at hand nothing is asked.
    state->matchRecords.pop_back();
    // The unknown record would have kept the model asking, as the backend has no result for it.
    // With it gone, the update raises no further event.
    EXPECT_FALSE(player.HasMatchRecordsToUpdate());
    player.UpdateMatchRecords();
    EXPECT_EQ(changes, 1);
}

TEST_F(Models, OnlyOneSearchForAMatchRunsAtATime) {
    Open();
    // Runs the loop until the start has ended either way, and returns the task so that the caller
    // can look at success or failure.
    const auto start = [&] {
        const auto starting = meta->matchmaking().StartMatchmakingSession(false, 0, nullptr, {});
        loop.AdvanceUntil([&] { return starting.IsCompleted(); });
        return starting;
    };
    const auto session = start().Result();
    // The first session is still held, so a second start fails. Disposing the session makes room
    // for the next one.
    EXPECT_TRUE(start().IsFaulted());
    const auto match = session->GetMatch({});
    loop.AdvanceUntil([&] { return match.IsCompleted(); });
    EXPECT_FALSE(match.Result()->matchId.empty());
    session->Dispose();
    EXPECT_TRUE(start().IsSucceeded());
    EXPECT_THROW(meta->matchmaking().CheatCalculateTrackRef(), Base::NotImplementedException);
}

TEST_F(Models, LatenciesAreRememberedAndThePreferredRegionLooksNearest) {
    Open();
    meta->localClientPrefs().SetValue("_regions", LatencyMap{{"north", 40}, {"gone", 70}});
    // A separate prefs object for the same player id, so the model reads the latencies stored just
    // above.
    const auto pings = MakePingModel(std::make_shared<ModelContext>(
        ModelContext::Services{.prefs = std::make_shared<Qaz::LocalClientPrefs>(protocol->playerId(), json)}));
    pings->SetRegionsForPing(IPingModel::PingHosts{{"north", "not a host"}, {"south", ""}, {"west", ""}});
    pings->SetPreferredRegion("west");
    loop.Advance(1s);
    // None of the hosts gives a usable ping. North keeps its remembered 40, south has nothing to
    // fall back on and gets 1000, and west gets 1 for being preferred. "gone" is dropped because
    // it is not among the hosts.
    EXPECT_EQ(pings->regionsPingObservable().value(), (LatencyMap{{"north", 40}, {"south", 1000}, {"west", 1}}));
}

}  // namespace
}  // namespace Qev::Jub::Meta::Model
