#include "app/shell/generic_dialog.h"
#include "app/shell/meta/meta_services.h"
#include "app/shell/meta_navigator.h"
#include "meta/tutorials/mission_tutorials.h"
#include "meta/tutorials/registration.h"
#include "meta/tutorials/reward_tutorials.h"
#include "meta/tutorials/tutorial_model.h"
#include "meta/tutorials/upgrade_tutorials.h"
#include "rules/game_analytics_dummy.h"
#include "support/content/content.h"
#include "support/models/models_fixture.h"
#include "support/screens/screens_fixture.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using namespace Jub::Meta::Tutorial;
using namespace std::chrono_literals;
using enum MainMenuTab;
using testing::ElementsAre;
using testing::IsEmpty;

struct TutorialEvents final : GameAnalyticsDummy {
    void LogTutorialEvent(const std::string& tutorial, const std::string& step) override {
        sent.push_back(tutorial + "/" + step);
    }

    std::vector<std::string> sent;
};

/// The tutorials over the shipped content. The test stands in for the screens: it sets tabs and marks dialogs.
class MetaTutorials : public Testing::ScreensTest {
protected:
    struct Progress {
        int wins = 0;
        ItemMap items = {};
        bool hasQuestToClaim = false;
        std::vector<const char*> finishedSteps = {};
    };

    void Compose(Vyx::DI::IScopeConfiguration& configuration) override {
        RegisterMetaTutorials(configuration);
        RegisterShellMetaServices(configuration);
        configuration.Register<IGameAnalytics>([this](Vyx::DI::IScope&) { return _events; }).ReuseScope();
    }

    void Start(const Progress& progress) {
        Open([&](IPlayRules& saved) { Prepare(saved, progress); });
        tutorials = Resolve<IMetaTutorialModel>();
    }

    static void Prepare(IPlayRules& saved, const Progress& progress) {
        const IReference& content = saved.reference();
        for (int win = 0; win < progress.wins; ++win) {
            saved.missions().GiveMissionRewards(
                saved.missions().GetNextMission(content.Get<MissionRegionRef>("bakery")));
            saved.gameState().regions.Set("bakery", win + 1);
        }
        saved.gameState().persistent.At("coins").count = 0;
        saved.inventory().Apply(progress.items);
        for (const DialogRef* story : content.GetAll<DialogRef>()) {
            if (story->dialogType == DialogTypes::Meta) saved.gameState().dialogs.finished.push_back(story->id);
        }
        for (const char* step : progress.finishedSteps) {
            saved.tutorial().FinishMetaStep(content.Get<TutorialMetaStepRef>(step));
        }
        QuestsState& quests = saved.gameState().quests;
        const int64_t done = progress.hasQuestToClaim ? 1000 : 0;
        quests.activeQuests = {std::make_shared<QuestSlotState>(QuestSlotState{"daily_serve", 0, 0}),
                               std::make_shared<QuestSlotState>(QuestSlotState{"daily_tips", 1, done}),
                               std::make_shared<QuestSlotState>(QuestSlotState{"daily_merges", 2, done})};
        quests.lastQuestsResetTime = saved.timeContext().utcTime();
    }

    /// The name of the message on the screen after the next frame; empty if there is none, and then nothing is locked.
    std::string Message() {
        app.Advance(40ms);
        std::string names;
        for (const DialogPtr& dialog : root->foregroundDialogs()->ToVector()) {
            if (const auto* message = dynamic_cast<MetaTutorialMessageViewModel*>(dialog.get()))
                names += message->context;
        }
        EXPECT_EQ(ui->IsScreenLocked(), !names.empty());
        return names;
    }

    void ExpectPrompt(const char* message, const UIElementId& element) {
        EXPECT_EQ(Message(), message);
        EXPECT_TRUE(ui->IsElementHighlighted(element)) << message;
    }

    static Rx::Observable<> Frames() { return Rx::EveryUpdate().AsUnit().StartWith(); }
    void Select(MainMenuTab tab) { ui->selectedBottomTab().Set(tab); }
    bool HasFinished(const char* step) { return meta->tutorial().HasFinishedMetaStep(Get<TutorialMetaStepRef>(step)); }
    std::vector<std::string> TakeEvents() { return std::exchange(_events->sent, {}); }
    const MissionRegionRef& bakery() const { return Get<MissionRegionRef>("bakery"); }
    const DecorRef& clock() const { return Get<DecorRef>("decor_clock"); }

    /// The shipped lesson, for whatever decor comes first.
    static std::shared_ptr<IReference> AnyDecorContent() {
        std::string records = Testing::ShippedRecords();
        const std::string given = "decorRef: decor_clock";
        records.erase(records.find(given), given.size());
        return Testing::LoadContent(records);
    }

    /// The lesson has bought the decor, the program ends before the list is closed, and it starts again.
    void ExpectOnlyTheListClosedAfterAnEndThatFollowed(const char* decor) {
        // Enough for the cat and then the clock, not for the cat's next level.
        Start({.items = {{"coins", 600}}});
        tutorials->SetEnabled(true);
        {
            const Base::Disposable list = ui->OnElementVisible(Elements::DecorsList(bakery()));
            ExpectPrompt("UpgradeDecor", Elements::DecorUpgradeButton(Get<DecorRef>(decor)));
            meta->decor().Upgrade(Get<DecorRef>(decor));
            ExpectPrompt("LeaveDecor", Elements::DecorListCloseButton());
            Open();
        }
        tutorials = Resolve<IMetaTutorialModel>();
        tutorials->SetEnabled(true);
        for (const MainMenuTab tab : {Quests, Home}) {
            Select(tab);
            EXPECT_EQ(Message(), "") << "the decor is bought";
        }
        const Base::Disposable list = ui->OnElementVisible(Elements::DecorsList(bakery()));
        ExpectPrompt("LeaveDecor", Elements::DecorListCloseButton());
        EXPECT_FALSE(HasFinished("step_upgrade_decor"));
        list.Dispose();
        app.Advance(40ms);
        EXPECT_TRUE(HasFinished("step_upgrade_decor"));
        EXPECT_EQ(meta->decor().GetCurrentLevel(Get<DecorRef>(decor)), 1);
    }

    /// Without a given decor, the lesson buys the first in the list, which leaves nothing to buy, and something can be
    /// bought again later.
    void ExpectAFreshLessonOnceSomethingCanBeBoughtAgain(bool endsThen) {
        content = AnyDecorContent();
        // Enough for the cat, the first in the list, and for nothing after it.
        Start({.items = {{"coins", 240}}});
        tutorials->SetEnabled(true);
        {
            const Base::Disposable list = ui->OnElementVisible(Elements::DecorsList(bakery()));
            ExpectPrompt("UpgradeDecor", Elements::DecorUpgradeButton(Get<DecorRef>("decor_cat")));
            meta->decor().Upgrade(Get<DecorRef>("decor_cat"));
            EXPECT_NE(Message(), "LeaveDecor") << "nothing is left to buy";
            if (endsThen) {
                Open();
                tutorials = Resolve<IMetaTutorialModel>();
                tutorials->SetEnabled(true);
            }
        }
        EXPECT_NE(Message(), "LeaveDecor");
        EXPECT_FALSE(HasFinished("step_upgrade_decor"));
        rules->inventory().Give("coins", 120);
        const Base::Disposable list = ui->OnElementVisible(Elements::DecorsList(bakery()));
        ExpectPrompt("UpgradeDecor", Elements::DecorUpgradeButton(clock()));
        EXPECT_FALSE(HasFinished("step_upgrade_decor"));
    }

    std::shared_ptr<IMetaTutorialModel> tutorials;

private:
    std::shared_ptr<TutorialEvents> _events = std::make_shared<TutorialEvents>();
};

TEST_F(MetaTutorials, ANewPlayerIsLedToTheFirstMissionOnlyWhileTheyAreEnabled) {
    Start({});
    const auto& mission = Get<MissionRef>("bakery_01");
    EXPECT_EQ(Message(), "");
    tutorials->SetEnabled(true);
    EXPECT_TRUE(HasFinished("step_open_meta"));
    ExpectPrompt("OpenMission", Elements::BottomBarTab(Home));

    const Base::Disposable dialog = ui->OnElementVisible(Elements::MissionDialog(mission));
    ExpectPrompt("PressStart", Elements::MissionDialogStartButton(mission));
    tutorials->SetEnabled(false);
    EXPECT_FALSE(ui->IsScreenLocked());
    EXPECT_FALSE(ui->IsElementHighlighted(Elements::MissionDialogStartButton(mission)));
    EXPECT_THAT(TakeEvents(), ElementsAre("meta/enter_meta", "mission/tap_play", "meta/tap_start_mission"));
}

// The first day is the one that the prompt leads to: once it is won, the listed day is no longer next, and the days
// after it, which have nothing new to start, go without a prompt.
TEST_F(MetaTutorials, TheMissionPromptSkipsAListedMissionThatIsNoLongerNext) {
    for (const int wins : {0, 1, 2}) {
        SCOPED_TRACE(wins);
        Start({.wins = wins});
        tutorials->SetEnabled(true);
        EXPECT_EQ(Message(), wins == 0 ? "OpenMission" : "");
        const auto& next = Get<MissionRef>(wins == 0 ? "bakery_01" : "bakery_02");
        const Base::Disposable dialog = ui->OnElementVisible(Elements::MissionDialog(next));
        EXPECT_EQ(Message(), wins == 0 ? "PressStart" : "");
        EXPECT_EQ(ui->IsElementHighlighted(Elements::MissionDialogStartButton(next)), wins == 0);
        EXPECT_EQ(ui->IsScreenLocked(), wins == 0);
        tutorials->SetEnabled(false);
    }
}

TEST_F(MetaTutorials, ADialogOrAHiddenLandingScreenTakesThePromptAway) {
    Start({});
    Select(Quests);
    tutorials->SetEnabled(true);
    ExpectPrompt("OpenHome", Elements::BottomBarTab(Home));

    const Async::CancellationTokenSource dismissal;
    Resolve<ShowGenericDialogViewModel>()([](IGenericDialogConfiguration&) {}, dismissal.token()).Ignore();
    EXPECT_EQ(Message(), "");
    dismissal.Cancel();
    EXPECT_EQ(Message(), "OpenHome");
    ui->HideElement(Elements::LandingScreen());
    EXPECT_EQ(Message(), "");
}

TEST_F(MetaTutorials, WithoutLivesThePlayerIsToldOnceAndThenLeftAlone) {
    Start({.items = {{"lives", -5}}});
    tutorials->SetEnabled(true);
    ExpectPrompt("NoLives", Elements::LivesBar());
    app.Tap("Continue");
    EXPECT_EQ(Message(), "");
    rules->inventory().Give("lives", 1);
    EXPECT_EQ(Message(), "OpenMission");
}

TEST_F(MetaTutorials, TheyRunOneAtATimeAndReportTheirEndOnce) {
    Start({.wins = 12, .items = {{"coins", 120}}, .hasQuestToClaim = true, .finishedSteps = {"step_open_meta"}});
    meta->missions().SelectRegion(bakery());
    tutorials->SetEnabled(true);

    ExpectPrompt("OpenDecor", Elements::RegionDecorsButton(bakery()));
    const Base::Disposable list = ui->OnElementVisible(Elements::DecorsList(bakery()));
    ExpectPrompt("UpgradeDecor", Elements::DecorUpgradeButton(clock()));
    meta->decor().Upgrade(clock());
    ExpectPrompt("LeaveDecor", Elements::DecorListCloseButton());
    list.Dispose();
    app.Advance(40ms);

    ExpectPrompt("OpenQuests", Elements::BottomBarTab(Quests));
    Select(Quests);
    ExpectPrompt("ClaimQuest", Elements::DailyQuest(Get<DailyQuestRef>("daily_tips")));
    meta->quests().GetDailyQuestModel(meta->quests().currentDailyQuestStates()[1])->GrapReward();

    ExpectPrompt("OpenMap", Elements::BottomBarTab(Regions));
    Select(Regions);
    ExpectPrompt("ClaimTakings", Elements::RegionIncomeClaimButton(bakery()));
    meta->missions().ClaimRegionPersistentReward(bakery());
    ExpectPrompt("TakingsReturn", Elements::Region(bakery()));
    app.Tap("Continue");

    ExpectPrompt("SelectRegion", Elements::RegionHand(bakery()));
    Select(Home);
    app.Advance(1s);
    EXPECT_EQ(Message(), "");
    EXPECT_TRUE(ui->IsLandingOverlapped()) << "the closing story is being told";
    EXPECT_FALSE(HasFinished("step_switch_region")) << "until it has been read";
    for (int taps = 0; taps < 10 && app.IsShown("StoryDialog"); ++taps) {
        app.Tap("StoryDialog");
        app.Advance(1s);
    }
    EXPECT_TRUE(HasFinished("step_switch_region"));
    EXPECT_THAT(TakeEvents(), ElementsAre("meta/tap_deco", "meta/tap_upgrade_deco", "quests/tap_quests",
                                          "quests/tap_claim", "regions/tap_regions", "regions/claim_afk_reward",
                                          "regions/tap_continue", "regions2/region2_start", "regions2/tap_regions2",
                                          "regions2/tap_next_region", "tutorial/tutorial_completed"));

    Open();
    Resolve<IMetaTutorialModel>()->SetEnabled(true);
    EXPECT_EQ(Message(), "");
    EXPECT_THAT(TakeEvents(), IsEmpty());
}

TEST_F(MetaTutorials, TheTakingsTutorialResumesAfterTheClaim) {
    Start({.wins = 6, .finishedSteps = {"step_upgrade_decor"}});
    Select(Regions);
    tutorials->SetEnabled(true);
    EXPECT_EQ(Message(), "ClaimTakings");
    meta->missions().ClaimRegionPersistentReward(bakery());
    tutorials->SetEnabled(false);
    Select(Home);
    tutorials->SetEnabled(true);
    EXPECT_EQ(Message(), "TakingsReturn") << "the takings are paid, and nothing waits on the map to be asked for";
    EXPECT_TRUE(ui->IsElementHighlighted(Elements::BottomBarTab(Regions)));
    Select(Regions);
    EXPECT_EQ(Message(), "TakingsReturn");
    EXPECT_TRUE(ui->IsElementHighlighted(Elements::Region(bakery())));

    const Rx::Subject<> taps = Resolve<IMetaUICallbacks>()->onTapToContinue();
    taps.OnNext();
    taps.OnNext();
    EXPECT_TRUE(HasFinished("step_claim_region_reward"));
    EXPECT_EQ(Message(), "");
}

TEST_F(MetaTutorials, DecorOfAnotherShopIsNotAskedFor) {
    Start({.wins = 12, .items = {{"coins", 120}}, .finishedSteps = {"step_claim_region_reward", "step_switch_region"}});
    tutorials->SetEnabled(true);
    EXPECT_EQ(Message(), "");
    meta->missions().SelectRegion(bakery());
    EXPECT_EQ(Message(), "OpenDecor");
}

// Any decor is the first that can be bought, looking through the shops in their order. While that decor's shop is not
// the one on the screen the lesson waits, and holds up none of the lessons after it.
TEST_F(MetaTutorials, AnyDecorIsTheFirstToBuyInTheShopsOrderAndWaitsForItsShop) {
    content = AnyDecorContent();
    // Enough for the bakery's clock and for the harbour's first decor; the harbour is the shop on the screen.
    const Progress progress{
        .wins = 12, .items = {{"coins", 550}}, .hasQuestToClaim = true, .finishedSteps = {"step_open_meta"}};
    Start(progress);
    const auto& harbour = Get<MissionRegionRef>("harbour");
    ASSERT_EQ(meta->missions().GetSelectedRegion().id, harbour.id);
    ASSERT_EQ(Get<UpgradeDecorStepRef>("step_upgrade_decor").decorRef, nullptr);
    // With nothing left to buy in the bakery, the harbour's turn comes.
    for (const DecorRef* decor : meta->decor().GetListOfItems(&bakery()))
        rules->gameState().decors.Set(decor->id, meta->decor().GetMaxLevel(*decor));
    tutorials->SetEnabled(true);
    ExpectPrompt("OpenDecor", Elements::RegionDecorsButton(harbour));
    {
        const Base::Disposable list = ui->OnElementVisible(Elements::DecorsList(harbour));
        ExpectPrompt("UpgradeDecor", Elements::DecorUpgradeButton(Get<DecorRef>("decor_accordion")));
    }
    tutorials->SetEnabled(false);

    // Again from the save, where the bakery has all its decor still to buy.
    Start({.wins = 12, .items = {{"coins", 550}}, .hasQuestToClaim = true});
    tutorials->SetEnabled(true);
    ExpectPrompt("OpenQuests", Elements::BottomBarTab(Quests));
    meta->missions().SelectRegion(bakery());
    ExpectPrompt("OpenDecor", Elements::RegionDecorsButton(bakery()));
    const Base::Disposable list = ui->OnElementVisible(Elements::DecorsList(bakery()));
    // The first of the bakery's list that can be bought, which is not the one that the list shows first.
    ExpectPrompt("UpgradeDecor", Elements::DecorUpgradeButton(Get<DecorRef>("decor_cat")));
}

TEST_F(MetaTutorials, ShuttingDownOnTheLastDecorPromptFinishesNothing) {
    Start({.items = {{"coins", 120}}});
    ui->OnElementVisible(Elements::DecorsList(bakery()));
    tutorials->SetEnabled(true);
    meta->decor().Upgrade(clock());
    EXPECT_EQ(Message(), "LeaveDecor");
    Open();
    EXPECT_FALSE(HasFinished("step_upgrade_decor"));
}

// After the purchase the lesson only asks to close the list. A start after an end of the program in between shows
// nothing, neither on another tab nor at home, and locks nothing, until the list is open again.
TEST_F(MetaTutorials, AfterAnEndThatFollowedThePurchaseOnlyTheOpenListIsAskedToClose) {
    ExpectOnlyTheListClosedAfterAnEndThatFollowed("decor_clock");
}

// Without a given decor the lesson goes on with the one that it had bought, though only another can be bought now.
TEST_F(MetaTutorials, AfterAnEndThatFollowedThePurchaseOfAnyDecorOnlyTheOpenListIsAskedToClose) {
    content = AnyDecorContent();
    ExpectOnlyTheListClosedAfterAnEndThatFollowed("decor_cat");
}

// A purchase that leaves nothing to buy lets the lesson without a given decor give way before its last prompt, with or
// without an end of the program then; once something can be bought again the lesson begins afresh with that.
TEST_F(MetaTutorials, AnyDecorBeginsAfreshOnceSomethingCanBeBoughtAgain) {
    ExpectAFreshLessonOnceSomethingCanBeBoughtAgain(false);
}

TEST_F(MetaTutorials, AnyDecorBeginsAfreshOnceSomethingCanBeBoughtAgainAfterAnEnd) {
    ExpectAFreshLessonOnceSomethingCanBeBoughtAgain(true);
}

TEST_F(MetaTutorials, TheScopeBuildsARegionSwitchOnRequest) {
    Start({.wins = 12});
    const auto& step = Get<SwitchRegionStepRef>("step_switch_region");
    const auto& harbour = Get<MissionRegionRef>("harbour");
    const auto sequence =
        Resolve<SwitchRegionTutorialSequenceFactory>()([] { return false; }, harbour, *step.tutorialRef, step);
    EXPECT_FALSE(sequence->IsActive());

    const Base::Disposable run = sequence->Run(Frames());
    ExpectPrompt("OpenMap", Elements::BottomBarTab(Regions));
    Select(Regions);
    ExpectPrompt("SelectRegion", Elements::RegionHand(harbour));
    run.Dispose();
    EXPECT_FALSE(HasFinished("step_switch_region"));
}

TEST_F(MetaTutorials, WithoutAGivenDecorTheFirstAffordableIsChosen) {
    Start({});
    UpgradeDecorStepRef step;
    step.id = "step_any_decor";
    step.tutorialRef = Get<UpgradeDecorStepRef>("step_upgrade_decor").tutorialRef;
    MetaTutorial_UpgradeDecor tutorial(step, Resolve<Guide>());
    EXPECT_FALSE(tutorial.IsActive());
    EXPECT_THROW(tutorial.Run(Frames()), Base::InvalidOperationException);

    rules->inventory().Give("coins", 120);
    ASSERT_TRUE(tutorial.IsActive());
    ui->OnElementVisible(Elements::DecorsList(bakery()));
    const Base::Disposable run = tutorial.Run(Frames());
    ExpectPrompt("UpgradeDecor", Elements::DecorUpgradeButton(clock()));
    run.Dispose();
}

TEST_F(MetaTutorials, TheCustomerTutorialGivesThePointsForTheLevelThatItTeaches) {
    Start({.wins = 4, .items = {{"coins", 5000}}});
    UpgradeCustomerTutorialRef messages;
    messages.openScreenMessagePrefab = "OpenMap";
    messages.selectCustomerMessagePrefab = "SelectDecor";
    messages.pressUpgradeMessagePrefab = "UpgradeDecor";
    const auto& granny = Get<CustomerRef>("granny");
    UpgradeCustomerStepRef step;
    step.id = "step_upgrade_customer";
    step.tabRef = &Get<BottomBarTabRef>("customers_tab");
    step.guaranteedCustomer = &granny;
    step.tutorialRef = &messages;
    MetaTutorial_UpgradeCustomer tutorial(step, Resolve<Guide>(), Resolve<GiftReputationToCustomer>());
    ASSERT_TRUE(tutorial.IsActive());

    const Base::Disposable run = tutorial.Run(Frames());
    ExpectPrompt("OpenMap", Elements::BottomBarTab(Customers));
    Select(Customers);
    ExpectPrompt("SelectDecor", Elements::CustomerListItem(granny));
    ui->SelectElement(Elements::CustomerListItem(granny));
    ExpectPrompt("UpgradeDecor", Elements::CustomerUpgradeButton(granny));
    // The backend refuses this unless it got the gift too.
    meta->customers().UpgradeRelationshipLevel(granny);
    EXPECT_FALSE(tutorial.IsActive());
    run.Dispose();
    EXPECT_THAT(TakeEvents(), ElementsAre("customer_upgrade/tap_customer_upgrade", "customer_upgrade/tap_customer",
                                          "customer_upgrade/customer_upgrade_sucess"));
}

using MissionAutostart = Testing::ModelsTest;

TEST_F(MissionAutostart, StartsAnOpenMissionUntilItsLessonIsFinished) {
    NewPlayer({R"(
first: !MissionAutostartRef {missionRef: bakery_0, gameplayTutorialRef: basics_step}
locked: !MissionAutostartRef {missionRef: harbour_0, gameplayTutorialRef: !BasicsGameplayTutorialStepRef {id: later}})"});
    Open();
    std::vector<EntityRefId> started;
    MetaTutorial_MissionAutostart autostart(meta, [&](const MissionRef& mission) { started.push_back(mission.id); });
    ASSERT_TRUE(autostart.IsActive());
    autostart.Run(Rx::Never());
    EXPECT_THAT(started, ElementsAre(EntityRefId("bakery_0")));

    meta->tutorial().FinishGameplayStep(meta->reference().Get<GameplayTutorialStepRef>("basics_step"));
    EXPECT_FALSE(autostart.IsActive());
}

}  // namespace
}  // namespace Qev::Qaz::UI::Meta
