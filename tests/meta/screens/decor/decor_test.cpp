/*
 * Checks the shop page of a region, the list of upgrades over it and the playback that follows.
 * Purchases in the list change the model at once, while the page keeps its old look until the list
 * is closed; it then hides the landing screen and steps its slots through the new levels.
 * IsLandingHidden and `root->isDialogSequence()` tell whether that sequence is still running.
 * OpenShop prepares the save, the page and its view, and owned holds the page and the view until
 * they are disposed.
 */
#include "app/shell/text_format.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "foundation/resources/resource_manager.h"
#include "match/presentation/registration.h"
#include "meta/screens/decor/decor_page.h"
#include "meta/screens/decor/decor_scene.h"
#include "meta/screens/decor/registration.h"
#include "meta/screens/decor/shop_background.h"
#include "meta/screens/goals/registration.h"
#include "meta/screens/missions/registration.h"
#include "support/content/content.h"
#include "support/screens/screens_fixture.h"
#include "ui/lists/smooth_scroll.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

class Decor : public Testing::ScreensTest {
protected:
    ~Decor() override { owned.Dispose(); }

    void Compose(Vyx::DI::IScopeConfiguration& configuration) override {
        RegisterGoalScreens(configuration);
        RegisterMissionScreens(configuration);
        RegisterDecorScreens(configuration);
        // Does nothing, so the mission screens can be shown without a match being started.
        Vyx::DI::RegisterDelegate<StartMission>(configuration, [](const auto&, const MissionRef&) {});
    }

    void OpenShop(int64_t coins, const Base::Map<std::string, int>& levels = {}, const char* region = "bakery") {
        Open([&](IPlayRules& saved) {
            saved.inventory().Give("coins", coins);
            // Levels are set without payment, so the coins given above are not touched.
            for (const auto& [id, level] : levels)
                saved.decor().Cheat_SetLevel(saved.reference().Get<DecorRef>(id), level);
        });
        page = owned.Add(Resolve<DecorPageViewModelFactory>()(Get<MissionRegionRef>(region)));
        page->isEnabled().Set(true);
        owned.Add(binder->CreateChild(page, &app.Find("Background").transform()));
        Settle();
    }

    Engine::RectTransform& Card(int index) { return app.Find("Cards/Content").transform().GetChild(index); }
    // Returns straight after the tap; a caller that needs the result on the screen settles or
    // advances first.
    void Buy(int card) { app.Tap(*Card(card).Find("Offer/Upgrade")); }
    bool IsLandingHidden() const { return ui->IsElementHidden(UIElementIdFactory::LandingScreen()); }

    Base::CompositeDisposable owned;
    std::shared_ptr<IDecorPageViewModel> page;
};

TEST_F(Decor, UpgradesWaitForTheDialogToCloseAndThenPlayInOrder) {
    OpenShop(5000, {{"decor_fern", 1}});
    const DecorSlotPtr clock =
        page->items()->At(page->items()->FindIndex([](const auto& slot) { return slot->slotTag() == "decor_1"; }));
    Shot("decor_page");
    std::vector<std::string> seen;
    const auto note = [&](int level) { seen.push_back("level " + std::to_string(level)); };
    clock->displayedLevel().Changes().Subscribe(note).AddTo(owned);
    // A part of the room that playback switches on. Noting it in the same list as the levels shows
    // where it falls between them.
    auto& sill = app.Find("bakery_page").transform().Find("Sill")->sceneObject();
    sill.onEnabled().Subscribe([&] { seen.push_back("sill"); }).AddTo(owned);

    app.Tap("ShowUpgrades");
    app.Advance(1s);
    Buy(0);
    Buy(0);
    Settle();
    Shot("decor_upgrades");
    // The model already has both purchases, but the slot has not shown a change yet.
    EXPECT_EQ(meta->decor().GetCurrentLevel(Get<DecorRef>("decor_clock")), 2);
    EXPECT_THAT(seen, IsEmpty());

    app.Tap("Close");
    app.Advance(1100ms);
    EXPECT_TRUE(IsLandingHidden());
    Shot("decor_playback");
    app.AdvanceUntil([&] { return !IsLandingHidden(); });
    // Two purchases of one piece are played as two steps, not as a jump to level 2.
    EXPECT_THAT(seen, ElementsAre("level 1", "sill", "level 2"));
    EXPECT_FALSE(root->isDialogSequence().value());
    EXPECT_FALSE(clock->useOverrideLevel().value());
}

TEST_F(Decor, APlaybackStepsASlotUpFromTheLevelItHadBeforeTheDialog) {
    OpenShop(5000);
    const DecorSlotPtr clock =
        page->items()->At(page->items()->FindIndex([](const auto& slot) { return slot->slotTag() == "decor_1"; }));
    app.Tap("ShowUpgrades");
    app.Advance(1s);
    Buy(0);
    Settle();
    std::vector<int> shown;
    clock->displayedLevel().Changes().Subscribe([&](int level) { shown.push_back(level); }).AddTo(owned);
    // A level that does not belong to the playback. Closing must go back to 0, the level before
    // the dialog, and step to 1 from there, hence 3, 0, 1.
    clock->overridedLevel().Set(3);

    app.Tap("Close");
    app.AdvanceUntil([&] { return !root->isDialogSequence().value(); });
    EXPECT_THAT(shown, ElementsAre(3, 0, 1));
}

TEST_F(Decor, TheRecommendationMovesToWhatIsCheapAndAffordable) {
    // This first game serves to read the price and the starting balance. The second is given the
    // difference, so it holds exactly the price of one fern: at a price of 300 with 100 coins to
    // begin with, 200 are given.
    Open();
    const int64_t fernPrice = meta->decor().GetNextUpgradePrice(Get<DecorRef>("decor_fern")).At("coins");
    OpenShop(fernPrice - meta->currencies().GetQuantity(Get<CurrencyRef>("coins")), {{"decor_clock", 3}});
    const auto dialog = owned.Add(Resolve<DecorUpgradesViewModelFactoryDelegate>()(Get<MissionRegionRef>("bakery")));
    const DecorPtr fern = dialog->items()->At(1);
    EXPECT_EQ(dialog->recommendedItem().value(), fern);
    root->ShowDialog(dialog).Forget();
    app.Advance(1s);
    Shot("decor_complete");

    Buy(1);
    EXPECT_FALSE(fern->isRecommended().value());
    // The purchase has spent the whole balance, and with nothing affordable left there is no
    // recommendation at all.
    EXPECT_EQ(dialog->recommendedItem().value(), nullptr);
    Buy(2);
    EXPECT_THAT(hints, ElementsAre("LID_NO_COINS"));
    EXPECT_EQ(Saved("coins"), 0);
}

TEST_F(Decor, InAWideWindowTheShopReachesBothEdges) {
    // Set before the shop opens, so the page is laid out for this width from the start.
    app.Resize(1680, 720);
    OpenShop(0);
    Shot("decor_wide");
    const Engine::Vector2 room = Testing::Spot("bakery_page").point();
    // The room is narrower than the window, and each wing lies beside it.
    EXPECT_LT(Testing::Spot("bakery_page/LeftWing").point().x, room.x - 300);
    EXPECT_GT(Testing::Spot("bakery_page/RightWing").point().x, room.x + 300);
}

TEST_F(Decor, TheListGlidesToTheBestPickOnceItHasAppeared) {
    // A shop with more pieces than the dialog shows at once, of which only the last can be bought.
    std::string pieces;
    for (int order = 6; order <= 9; ++order) {
        const std::string number = std::to_string(order);
        pieces += "decor_more_" + number + ": {like: decor_cat, slotTag: decor_5, order: " + number + "}\n";
    }
    // Has to be replaced before Open, which starts the game on this content.
    content = Testing::LoadContent({Testing::ShippedRecords(), pieces});
    Open([](IPlayRules& saved) {
        saved.inventory().Give("coins", 5000);
        for (const DecorRef* decor :
             saved.decor().GetListOfDecorsForRegion(&saved.reference().Get<MissionRegionRef>("bakery"))) {
            // Level 3 leaves these pieces nothing more to buy, which takes them out of the choice.
            if (decor->id.ToString() != "decor_more_9") saved.decor().Cheat_SetLevel(*decor, 3);
        }
    });
    const auto dialog = owned.Add(Resolve<DecorUpgradesViewModelFactoryDelegate>()(Get<MissionRegionRef>("bakery")));
    root->ShowDialog(dialog).Forget();
    auto& list = app.Find<Engine::ScrollView>("Cards");
    EXPECT_NE(list.GetComponent<Vyx::RxMvvm::SmoothScrollTo>(), nullptr)
        << "the glide is attached as the list is bound";
    // The list stays still while the dialog comes in, and cannot be dragged until it has glided.
    std::vector<float> heights;
    std::vector<bool> draggable;
    // 90 frames of 16 milliseconds make 1.44 seconds, enough for the dialog to come in and the
    // list to glide from top (1) to bottom (0).
    for (int frame = 0; frame < 90; ++frame) {
        app.Advance(16ms);
        heights.push_back(list.normalizedPosition().y);
        draggable.push_back(list.vertical);
    }
    Shot("decor_best_pick");
    EXPECT_NEAR(heights.front(), 1, .01);
    EXPECT_NEAR(heights.back(), 0, .01);
    // The first frame in which the list has left the top. If it stays there this is 90, past the
    // end of draggable, and the assertion below stops the test before the value is used as an
    // index.
    const auto moving = std::ranges::find_if(heights, [](float height) { return height < .99f; }) - heights.begin();
    ASSERT_LT(moving, 80);
    EXPECT_FALSE(draggable[moving]);
    EXPECT_TRUE(draggable.front() && draggable.back());
    EXPECT_TRUE(dialog->items()->At(8)->isRecommended().value());
}

TEST_F(Decor, ACardShowsItsStatsAtTheBaseLevelUntilThePieceIsBoughtAndThenAtItsLevel) {
    content = Testing::LoadContent({Testing::ShippedRecords(), R"(
decor_gramophone: !DecorRef
  regionRef: bakery
  slotTag: decor_1
  order: 9
  info:
    like: _patience
    visualsBaseLevel: 2
    stats: [!UpgradeParameterVisualRef {patternLeft: "{min}", patternRight: "{nextMin}"}]
    upgrades: [{level: 0}, {level: 1, price: {coins: 1}}, {level: 2, price: {coins: 1}}, {level: 3, price: {coins: 1}}]
)"});
    // Starts a new game for the given level. ToProperty subscribes in order to read the current
    // text, and owned ends those subscriptions later.
    const auto stats = [&](int level) {
        Open([level](IPlayRules& saved) {
            saved.decor().Cheat_SetLevel(saved.reference().Get<DecorRef>("decor_gramophone"), level);
        });
        const auto card = std::dynamic_pointer_cast<DecorViewModel>(
            owned.Add(Resolve<DecorViewModelFactory>()(Get<DecorRef>("decor_gramophone"))));
        return card->leftValue0().ToProperty().AddTo(owned).value() + " then " +
               card->rightValue0().ToProperty().AddTo(owned).value();
    };
    // The left text takes level 2 from visualsBaseLevel, 2 x 5 = 10, while the right one is for
    // the next level to buy, 1 x 5 = 5.
    EXPECT_EQ(stats(0), "10 then 5") << "patience is 5 a level, shown at level 2 before the first purchase";
    EXPECT_EQ(stats(1), "5 then 10");
    // Level 3 is the last upgrade, yet the right text is still worked out for one level more, 4 x
    // 5 = 20.
    EXPECT_EQ(stats(3), "15 then 20");
}

// A stat that is a time reads as every other time of the game does, number and unit held together on one line.
TEST_F(Decor, AStatOfTimeReadsAsTheGamesOtherTimes) {
    Open();
    const auto card = std::dynamic_pointer_cast<DecorViewModel>(
        owned.Add(Resolve<DecorViewModelFactory>()(Get<DecorRef>("decor_clock"))));
    const auto time = [&](int seconds) {
        // The expected text comes from the game's own formatter, so it follows the language in
        // use.
        return UI::TextFormatUtils::FormatTimeLeftUnitOnly(Base::TimeSpan::FromSeconds(seconds), *localization);
    };
    // The clock has not been bought in this game: it gives 0 seconds now and 5 with its next
    // level.
    EXPECT_EQ(card->leftValue0().ToProperty().AddTo(owned).value(), "+" + time(0));
    EXPECT_EQ(card->rightValue0().ToProperty().AddTo(owned).value(), "\u2192 +" + time(5));
}

TEST_F(Decor, TheMissionDialogsShortcutComesBackToTheMission) {
    OpenShop(0);
    binder->eventBus().OnNext("showDecorUpgrades");
    // Sent with no time in between: the two requests end in one dialog, and closing it still leads
    // back to the mission as the second one asks.
    binder->eventBus().OnNext("showDecorUpgradesFromMissionInfo");
    Settle();
    EXPECT_EQ(root->foregroundDialogs()->Count(), 1);
    app.Tap("Close");
    Settle();
    EXPECT_TRUE(app.IsShown("MissionInfo"));
}

TEST_F(Decor, DisposingThePageDuringAPlaybackReleasesTheScreen) {
    OpenShop(5000);
    app.Tap("ShowUpgrades");
    app.Advance(1s);
    Buy(0);
    app.Tap("Close");
    app.Advance(700ms);
    ASSERT_TRUE(IsLandingHidden());
    owned.Dispose();
    // Gives a playback step left behind the time to hide the screen again, which the checks below
    // would notice.
    app.Advance(2s);
    EXPECT_FALSE(IsLandingHidden());
    EXPECT_FALSE(root->isDialogSequence().value());
}

// The upgrade sequence ends with its page: a page that goes while its list is open takes the list with it, and nothing
// of the page is left waiting for the list.
TEST_F(Decor, DisposingThePageWhileItsListIsOpenClosesTheListAndLetsThePageGo) {
    OpenShop(5000);
    app.Tap("ShowUpgrades");
    app.Advance(1s);
    Buy(0);
    Settle();
    ASSERT_EQ(root->foregroundDialogs()->Count(), 1);
    const std::weak_ptr<IDecorPageViewModel> watching = page;
    owned.Dispose();
    // The fixture's own reference has to go too, or the page could not expire.
    page.reset();
    Settle();
    EXPECT_EQ(root->foregroundDialogs()->Count(), 0) << "the list outlives its page";
    EXPECT_TRUE(watching.expired()) << "the upgrade sequence holds on to the page";
    EXPECT_FALSE(root->isDialogSequence().value());
    EXPECT_FALSE(IsLandingHidden());
}

TEST_F(Decor, EveryRegionHasAPageWithASlotForEachPiece) {
    Open();
    // Regions are kept by id, because each round opens the game anew and looks its records up
    // again.
    std::vector<std::string> regions;
    for (const MissionRegionRef* region : meta->reference().GetAll<MissionRegionRef>())
        regions.push_back(region->id.ToString());
    for (const std::string& region : regions) {
        // The old page goes before the game under it is replaced.
        owned.Clear();
        Open();
        Base::Map<std::string, int> levels;
        // Pieces of other regions are raised to their last level as well; the checks below pick
        // out those of the open region.
        for (const DecorRef* decor : meta->decor().GetListOfDecors())
            levels.Add(decor->id.ToString(), meta->decor().GetMaxLevel(*decor));
        OpenShop(0, levels, region.c_str());
        for (const DecorRef* decor : meta->decor().GetListOfDecors()) {
            if (decor->regionRef->id.ToString() == region)
                EXPECT_TRUE(app.IsShown(decor->slotTag + "/Body/Picture")) << region << " " << decor->id.ToString();
        }
        EXPECT_TRUE(app.IsShown("Prize")) << region;
        Shot("decor_full_" + region);
    }
}

TEST_F(Decor, ASlotsAreasComeInTheirOrderAndLeaveWithTheirRegistration) {
    OpenShop(0);
    auto& slots = Base::Deref(app.Find("bakery_page").GetComponent<DecorPageSlots>());
    const Engine::Handle<Engine::RectTransform> bound = slots.GetSlotMarker("decor_1").bounds;
    using Areas = std::vector<Engine::Handle<Engine::RectTransform>>;
    EXPECT_EQ(slots.GetSlotAreas("decor_1"), Areas{bound});

    const Engine::Handle<Engine::RectTransform> extra = &app.Build("rect: 10 10").transform();
    // The slot's own bounds come first and added areas follow. Disposing the registration takes
    // this area out again and leaves the bounds.
    Base::Disposable registration = slots.AddSlotArea("decor_1", extra);
    EXPECT_EQ(slots.GetSlotAreas("decor_1"), (Areas{bound, extra}));
    EXPECT_EQ(slots.GetSlotAreas("decor_2").size(), 1u);
    registration.Dispose();
    EXPECT_EQ(slots.GetSlotAreas("decor_1"), Areas{bound});
    EXPECT_THROW(slots.GetSlotMarker("decor_99"), Base::InvalidOperationException);
}

TEST_F(Decor, ASlotTooltipIsAsWideAsItsWidestPartAndAsTallAsAllOfThem) {
    Open();
    auto& tooltip = app.Build("rect: 10 10").AddComponent<DecorSlotTooltipView>();
    tooltip.fixedSize = {200, 40};
    EXPECT_EQ(tooltip.GetSize(), (Engine::Vector2{200, 40}));
    for (const char* rect : {"rect: 150 30", "rect: 260 50"})
        tooltip.dynamicContents.emplace_back(&app.Build(rect).transform());
    // The width is the largest of 200, 150 and 260; the height is the sum 40 + 30 + 50 = 120.
    EXPECT_EQ(tooltip.GetSize(), (Engine::Vector2{260, 120}));
}

TEST_F(Decor, TheShopBehindTheBoardShowsWhatHasBeenBought) {
    Game::Views::RegisterMatchPresentationTypes();
    OpenShop(0, {{"decor_clock", 2}});
    // Takes away the shop page, whose own decor_1 could otherwise be found by the search below in
    // place of the one in the background.
    owned.Dispose();
    Engine::SceneObject& shop = BuildShopBackground(nullptr, {}, *rules).sceneObject();
    // The background is built switched off and has to be activated before it shows.
    EXPECT_FALSE(shop.activeSelf());
    shop.SetActive(true);
    Settle();
    // The picture follows the level, clock_2 for level 2, and a slot with nothing bought shows
    // none.
    EXPECT_EQ(app.Find<Engine::Image>("decor_1/image").sprite(), ResourceManager::LoadSprite("art/decor/clock_2"));
    EXPECT_FALSE(app.IsShown("decor_2/image"));
}

}  // namespace
}  // namespace Qev::Qaz::UI::Meta
