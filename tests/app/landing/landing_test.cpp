/*
 * Drives the landing screen inside the whole game and checks its pages, tabs, dialogs and layout.
 * The fixture opens a game with tutorials off and takes the property of the selected tab; the
 * tests then tap, press keys or set that property, let frames pass and look at what is shown. Some
 * work on LandingScreenViewModel directly, with PanelViewModel as a page that the screen does not
 * know. Tests that need another save change the game state, write it to the offline storage and
 * open the game again.
 */
#include "app/landing/landing_screen.h"
#include "app/shell/root_view_model.h"
#include "backend/offline/offline_save_storage.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "foundation/json/json.h"
#include "meta/screens/settings/info_pages.h"
#include "meta/tutorials/tutorial_model.h"
#include "rules/play_rules.h"
#include "support/game/game_fixture.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using namespace std::chrono_literals;

class Landing : public Testing::GameTest {
protected:
    void SetUp() override {
        Open();
        Resolve<IMetaTutorialModel>()->SetEnabled(false);
        Settle();
        selectedTab = Resolve<IMetaUIModel>()->selectedBottomTab();
    }

    // The landing screen is the background of the root view model. The result is null while
    // something else is the background, as the last cast then yields nothing.
    std::shared_ptr<LandingScreenViewModel> landing() const {
        const auto root = std::dynamic_pointer_cast<Root::RootViewModel>(rootScope().Resolve<IRootViewModel>());
        return std::dynamic_pointer_cast<LandingScreenViewModel>(Base::Deref(root).background().value());
    }
    /// A quests page beside the one that the landing screen keeps.
    std::shared_ptr<IPageViewModel> AnotherQuestsPage() const { return Resolve<QuestsViewModelFactory>()(); }

    Rx::Property<MainMenuTab> selectedTab;
};

/// A page that no landing screen has. It shows as the plain panel, having nothing to bind.
class PanelViewModel final : public PageViewModel {
public:
    PanelViewModel() = default;
    /// Fails to close the first time it is asked to.
    explicit PanelViewModel(const std::string& refusal) {
        close()
            .Subscribe([this, refusal] {
                // std::exchange returns the old value: false the first time, so this throws, and
                // true from then on, so later closings pass.
                if (!std::exchange(_hasRefused, true)) throw Base::Exception(refusal);
            })
            .AddTo(*this);
    }

private:
    bool _hasRefused = false;
};

// The screen starts with four kept pages, quests at index 2 and regions at index 3. The steps
// below tell apart a page that is kept, one that is merely shown and one that is neither.
TEST_F(Landing, ItsPagesAreFoundByClassAndAPageIsKeptOncePerClass) {
    const auto landing = this->landing();
    ASSERT_NE(landing, nullptr);
    const auto quests = landing->ShowPage<QuestsViewModel>();
    EXPECT_EQ(quests, landing->pages()->At(2));
    app->AdvanceUntil([&] { return app->IsShown("Quests"); });
    EXPECT_EQ(selectedTab.value(), MainMenuTab::Home) << "a page shown by class leaves the tab alone";
    EXPECT_EQ(landing->ShowPage<IRegionListPageViewModel>(), landing->pages()->At(3)) << "kept under its own class";
    EXPECT_FALSE(landing->CachePage(quests));
    EXPECT_FALSE(landing->CachePage(AnotherQuestsPage())) << "a page of a kept class is not kept again";
    try {
        landing->ShowPage<PanelViewModel>();
        ADD_FAILURE() << "a page was made without a factory";
    } catch (const Base::NotImplementedException& error) {
        EXPECT_STREQ(error.what(), "There is no any factory registered for page type 'PanelViewModel'");
    }

    // From here the class has a page that is shown but not kept. Asking by class returns that very
    // instance, where before it failed for want of a factory.
    const auto shown = std::make_shared<PanelViewModel>();
    landing->ShowPage(shown);
    app->AdvanceUntil([&] { return shown->isEnabled().value(); });
    EXPECT_EQ(landing->ShowPage<PanelViewModel>(), shown) << "the newest page of its class";
    try {
        // For a kept class, another instance was turned down with false. For a class that is only
        // shown, it throws.
        landing->CachePage(std::make_shared<PanelViewModel>());
        ADD_FAILURE() << "a second page of a shown class was kept";
    } catch (const Base::InvalidOperationException& error) {
        EXPECT_STREQ(
            error.what(),
            "Page of type 'PanelViewModel' already showed but it's not the same page you are trying to cache!");
    }
    // The shown page itself may be kept. It already stood fifth in the list, so keeping it adds no
    // entry.
    EXPECT_TRUE(landing->CachePage(shown));
    EXPECT_EQ(landing->pages()->Count(), 5);
}

// A shown page that is not kept stands at index 4, behind the four kept ones. The switch to the
// customers page at index 0 takes it out of the list and disposes of it, which brings the count
// from 5 back to 4.
TEST_F(Landing, APageThatIsNotKeptLeavesAtTheNextSwitch) {
    const auto landing = this->landing();
    const auto other = std::make_shared<PanelViewModel>();
    landing->ShowPage(other);
    app->AdvanceUntil([&] { return other->isEnabled().value(); });
    EXPECT_EQ(landing->pages()->Count(), 5);
    EXPECT_EQ(landing->pages()->At(4), other);

    selectedTab.Set(MainMenuTab::Customers);
    app->AdvanceUntil([&] { return landing->pages()->At(0)->isEnabled().value(); });
    EXPECT_EQ(landing->pages()->Count(), 4);
    EXPECT_LT(landing->pages()->IndexOf(other), 0);
    EXPECT_TRUE(other->IsDisposed());
}

// The page throws out of its first close, so the switch to quests fails: the error reaches the
// app, the old page stays enabled and the new one does not open. The second request succeeds
// because PanelViewModel refuses only once.
TEST_F(Landing, APageThatFailsToCloseStaysUntilTheNextSwitch) {
    const auto landing = this->landing();
    const auto stubborn = std::make_shared<PanelViewModel>("The page would not close");
    landing->ShowPage(stubborn);
    app->AdvanceUntil([&] { return stubborn->isEnabled().value(); });

    const auto quests = landing->ShowPage<QuestsViewModel>();
    Settle();
    EXPECT_THAT(app->TakeErrors(), testing::ElementsAre("The page would not close"));
    EXPECT_TRUE(stubborn->isEnabled().value());
    EXPECT_FALSE(quests->isEnabled().value());

    landing->ShowPage<QuestsViewModel>();
    // If the failed switch still counted as running, it would hold this one up and the wait would
    // give false after 5 seconds.
    EXPECT_TRUE(app->AdvanceUntil([&] { return quests->isEnabled().value(); }, 5s)) << "the failed switch has ended";
    EXPECT_FALSE(stubborn->isEnabled().value());
}

// A highlight that goes on, off and on again before a frame passes must reach the listener as a
// single true. Passed on one by one, the changes would be heard as true, false, true.
TEST_F(Landing, TheRegionsTabReadsItsHighlightOnceForABurstOfChanges) {
    std::vector<bool> heard;
    Base::Disposable listening = landing()->bottomPanel()->regionsTab->isHighlighted().Subscribe(
        [&](bool isHighlighted) { heard.push_back(isHighlighted); });
    Settle();
    heard.clear();

    const auto uiModel = Resolve<IMetaUIModel>();
    const UIElementId tab = UIElementIdFactory::BottomBarTab(MainMenuTab::Regions);
    uiModel->HighlightElement(tab).Dispose();
    // Held in a variable because disposing of it ends the highlight, as the line before does on
    // purpose.
    const Base::Disposable highlight = uiModel->HighlightElement(tab);
    app->Advance(100ms);
    EXPECT_THAT(heard, testing::ElementsAre(true));
    // Stops listening before `highlight` is destroyed, which would be a further change.
    listening.Dispose();
}

TEST_F(Landing, ALockedTabOnlyTellsWhatOpensIt) {
    Shot("landing");
    app->Tap("QuestsTab");
    Settle();
    Shot("landing-locked");
    EXPECT_EQ(selectedTab.value(), MainMenuTab::Home);
    EXPECT_TRUE(app->IsShown("QuestsTab/Lock"));
    EXPECT_TRUE(app->IsShown("HomePage"));
}

// Both messages stay until each has played out: the newest lies lowest, and the older stands above it, clear of it.
TEST_F(Landing, TwoLockedTabsTappedInTurnBothAnswerWithoutCoveringEachOther) {
    const auto textOf = [&](const char* id) { return Resolve<ILocalization>()->GetString(LocalizedStringId(id)); };
    for (const auto& [width, height] : {std::pair{540, 1170}, {1920, 1080}}) {
        SCOPED_TRACE(Base::Format("{0}x{1}", width, height));
        app->Resize(width, height);
        Settle();
        app->Tap("QuestsTab");
        // Short enough that the first message is still up when the second tab is tapped.
        app->Advance(300ms);
        app->Tap("CustomersTab");
        app->Advance(300ms);
        Shot(Base::Format("landing-locked-twice-{0}x{1}", width, height));
        const std::vector<Engine::SceneObject*> hints = Testing::ShownHints();
        ASSERT_EQ(hints.size(), 2u);
        EXPECT_EQ(app->TextOf(*hints[0]), textOf("LID_TAB_QUESTS_LOCKED"));
        EXPECT_EQ(app->TextOf(*hints[1]), textOf("LID_TAB_CUSTOMERS_LOCKED"));
        const std::vector<Engine::Rect> bubbles = Testing::HintBubbles();
        // The hints and their bubbles run from the oldest to the newest, and heights grow upwards.
        EXPECT_GT(bubbles[0].yMin(), bubbles[1].yMax());
        for (const Engine::Rect& bubble : bubbles) {
            // Cutting a bubble to the screen changes it if any part sticks out: one from x = -10
            // to 200 would come back as 0 to 200 and not compare equal.
            EXPECT_EQ(Engine::Rect::Intersection(bubble, {0, 0, float(width), float(height)}), bubble)
                << "on the screen";
        }
        EXPECT_EQ(selectedTab.value(), MainMenuTab::Home);
        // Both messages have to go before the next size, or its count of two would not hold.
        EXPECT_TRUE(app->AdvanceUntil([] { return Testing::ShownHints().empty(); }, 3s));
    }
}

// Each locked tab answers a tap with its own message, in every window the game may be played in.
TEST_F(Landing, EveryLockedTabAnswersATapAtEverySize) {
    const std::pair<const char*, const char*> tabs[] = {{"QuestsTab", "LID_TAB_QUESTS_LOCKED"},
                                                        {"CustomersTab", "LID_TAB_CUSTOMERS_LOCKED"},
                                                        {"RegionsTab", "LID_TAB_REGIONS_LOCKED"}};
    for (const auto& [width, height] : {std::pair{360, 640}, {540, 1170}, {1280, 720}, {1920, 1080}}) {
        app->Resize(width, height);
        Settle();
        for (const auto& [tab, message] : tabs) {
            SCOPED_TRACE(Base::Format("{0} at {1}x{2}", tab, width, height));
            app->Tap(tab);
            app->Advance(300ms);
            Shot(Base::Format("landing-{0}-{1}x{2}", tab, width, height));
            EXPECT_EQ(Testing::NewestHint(), Resolve<ILocalization>()->GetString(LocalizedStringId(message)));
            EXPECT_EQ(selectedTab.value(), MainMenuTab::Home);
            Settle();
        }
    }
}

// The key does the first of three things that applies: it closes an open dialog, goes to Home from
// another tab, or at Home asks whether to quit.
TEST_F(Landing, TheBackKeyGoesHomeFromAnyOtherTabAndOnlyAtHomeAsksToQuit) {
    for (const MainMenuTab tab : {MainMenuTab::Quests, MainMenuTab::Customers, MainMenuTab::Regions}) {
        // Set directly, because the tabs are locked in this game and a tap would only bring up a
        // message.
        selectedTab.Set(tab);
        Settle();
        app->PressKey(Engine::Key::Escape);
        Settle();
        EXPECT_EQ(selectedTab.value(), MainMenuTab::Home) << static_cast<int>(tab);
        EXPECT_TRUE(app->IsShown("HomePage"));
        EXPECT_FALSE(app->IsShown("GenericDialog")) << static_cast<int>(tab);
    }

    // A dialog over another tab closes first.
    selectedTab.Set(MainMenuTab::Quests);
    Settle();
    app->Tap("TopPanel/Settings");
    Settle();
    app->PressKey(Engine::Key::Escape);
    Settle();
    EXPECT_FALSE(app->IsShown("SettingsMenu"));
    EXPECT_EQ(selectedTab.value(), MainMenuTab::Quests);
    app->PressKey(Engine::Key::Escape);
    Settle();
    EXPECT_EQ(selectedTab.value(), MainMenuTab::Home);

    app->PressKey(Engine::Key::Escape);
    Settle();
    Shot("landing-quit");
    EXPECT_TRUE(app->IsShown("GenericDialog"));
}

TEST_F(Landing, OfTheTabsChosenWhileAPageClosesOnlyTheLastOpens) {
    selectedTab.Set(MainMenuTab::Quests);
    selectedTab.Set(MainMenuTab::Customers);
    app->AdvanceUntil([&] {
        // Checked on each pass of the wait and not just at its end, so a quests page that flashed
        // up for a moment would fail too.
        EXPECT_FALSE(app->IsShown("Quests"));
        return app->IsShown("CustomersPage");
    });
    Settle();
    Shot("landing-customers");
    EXPECT_FALSE(app->IsShown("HomePage"));

    app->Tap("HomeTab");
    Settle();
    Shot("landing-home-again");
    EXPECT_TRUE(app->IsShown("HomePage"));
    EXPECT_FALSE(app->IsShown("CustomersPage"));
    // Coming from another tab, Home only shows its page. Tapped while already there, it opens
    // MissionInfo, which the test of running out of lives relies on.
    EXPECT_FALSE(app->IsShown("MissionInfo"));
}

TEST_F(Landing, TheShopFillsAWideWindowAndAPortraitOneReadsNoPictureBesideTheRoom) {
    const auto isRead = [this](const char* side) {
        const Engine::Sprite& picture = *app->Find<Engine::Image>(side).sprite();
        return dynamic_cast<const Engine::Texture2D&>(*picture.texture()).isLoaded();
    };
    app->Resize(540, 1170);
    Settle();
    // Draws a frame, so that what this window needs has been asked for before the checks. The
    // narrow window comes first, since the wide ones end with both side pictures loaded.
    app->Screenshot();
    EXPECT_FALSE(isRead("LeftWing"));
    EXPECT_FALSE(isRead("FarRight"));
    for (const auto& [width, height] : {std::pair{1280, 720}, {2560, 1080}}) {
        app->Resize(width, height);
        Settle();
        Shot(Base::Format("landing-{0}x{1}", width, height));
        EXPECT_TRUE(Testing::FillsTheWidth(app->Screenshot())) << width << "x" << height;
    }
    EXPECT_TRUE(isRead("LeftWing"));
    EXPECT_TRUE(isRead("FarRight"));
}

TEST_F(Landing, TheTopBarOpensTheSettingsAndTheProfile) {
    for (const auto& [button, dialog] :
         {std::pair{"TopPanel/Settings", "SettingsMenu"}, {"Profile", "PlayerInfoDialog"}}) {
        app->Tap(button);
        Settle();
        EXPECT_TRUE(app->IsShown(dialog)) << dialog;
        app->PressKey(Engine::Key::Escape);
        Settle();
        EXPECT_FALSE(app->IsShown(dialog)) << dialog;
    }
}

// The settings stay open underneath and only turn transparent, so the test reads their opacity and
// not IsShown. Once the page closes they are opaque again, and the next link can be tapped.
TEST_F(Landing, APageOpenedFromTheSettingsHidesThemUntilItCloses) {
    app->Tap("TopPanel/Settings");
    Settle();
    for (const auto& [link, page] :
         {std::pair{"Pages/About", "AboutPopup"}, {"Credits", "CreditsPopup"}, {"Rename", "ChangeNamePopup"}}) {
        app->Tap(link);
        Settle();
        Shot(Base::Format("settings-{0}", page));
        EXPECT_EQ(app->OpacityOf(Base::Format("{0}/Frame/Ribbon", page)), 1) << page;
        EXPECT_LT(app->OpacityOf("SettingsMenu/Frame/Ribbon"), .01f) << page;
        EXPECT_LT(app->OpacityOf("SettingsMenu/Frame/Close"), .01f) << page;
        app->PressKey(Engine::Key::Escape);
        Settle();
        EXPECT_FALSE(app->IsShown(page));
        EXPECT_EQ(app->OpacityOf("SettingsMenu/Frame/Close"), 1) << page;
    }
}

// The about dialog's corners, tapped in their order, open the diagnostics of the game that runs: its player, its
// content and the test groups that it is in. The report is read in a window of either shape.
TEST_F(Landing, TheAboutDialogsCornersOpenTheDiagnosticsOfTheRunningGame) {
    app->Tap("TopPanel/Settings");
    Settle();
    app->Tap("Pages/About");
    Settle();
    // Indexed by the value of each corner in SecretCombination, so the order here must match that
    // of its enum.
    constexpr std::array corners{"LeftUp", "LeftDown", "RightUp", "RightDown"};
    for (const auto corner : AboutPopupViewModel::SecretCombination) app->Tap(corners[static_cast<size_t>(corner)]);
    Settle();
    ASSERT_TRUE(app->IsShown("SecretPage"));
    const std::string text = app->TextOf("SecretPage/Frame/Body/Scroll/Content/Text");
    EXPECT_THAT(text, testing::HasSubstr(Base::Format("<b>REFERENCE ID:</b> {0}\n<b>PLAYER ID:</b> {1}\n\n",
                                                      Resolve<IReference>()->id(), meta().player().id())));
    EXPECT_THAT(text,
                testing::EndsWith("\n\n<b>AB TESTING</b>\n  <b>replays_cdn:</b> \n  <b>referenceId:</b> internal\n"));
    for (const auto& [width, height] : {std::pair{1366, 768}, std::pair{800, 1280}}) {
        app->Resize(width, height);
        Settle();
        Shot(Base::Format("diagnostics-{0}x{1}", width, height));
        // The wheel brings the test groups at the end of the report into view.
        const auto bottomOf = [&](const char* path) {
            return Testing::AppDriver::ScreenRectOf(app->Find(path)).yMin();
        };
        // The text reaches below the view before scrolling. Without this, the check after the
        // scroll would also pass on a report that fits and never moves.
        EXPECT_LT(bottomOf("SecretPage/Frame/Body/Scroll/Content/Text"), bottomOf("SecretPage/Frame/Body/Scroll"));
        app->Scroll("SecretPage/Frame/Body/Scroll", -100);
        Settle();
        Shot(Base::Format("diagnostics-end-{0}x{1}", width, height));
        EXPECT_GE(bottomOf("SecretPage/Frame/Body/Scroll/Content/Text"), bottomOf("SecretPage/Frame/Body/Scroll") - 1);
        // Back to the top, as the next window starts by checking that the end is out of view.
        app->Scroll("SecretPage/Frame/Body/Scroll", 100);
    }
}

// A balance of four digits or more stays on one line of its pill, in a window of any shape.
TEST_F(Landing, ABalanceOfManyDigitsStandsOnOneLine) {
    const auto rules = Resolve<Portable::IPlayRules>();
    rules->gameState().persistent["coins"].count = 123'456;
    rules->gameState().persistent["gems"].count = 2'000;
    // The balances are changed in memory only, so they are saved before the game is opened again.
    Jub::Meta::Protocol::OfflineSaveStorage(Resolve<JSON::IJSON>()).Save(rules->gameState());
    Open();
    app->WaitFor("LandingScreen");
    for (const auto& [width, height] : {std::pair{1280, 800}, std::pair{360, 640}, std::pair{2560, 1080}}) {
        app->Resize(width, height);
        Settle();
        Shot(Base::Format("balances-{0}x{1}", width, height));
        std::vector<std::string> shown;
        for (Engine::Label* label : app->Find("TopPanel/Money").GetComponentsInChildren<Engine::Label>()) {
            shown.push_back(label->text());
            EXPECT_EQ(label->textLayout().lines.size(), 1) << label->text() << " at " << width << "x" << height;
        }
        // Exactly two labels are expected, in either order, with the digits grouped in threes.
        // Only the start is compared, so more text may follow the number.
        EXPECT_THAT(shown, testing::UnorderedElementsAre(testing::StartsWith("123 456"), testing::StartsWith("2 000")))
            << width << "x" << height;
    }
}

TEST_F(Landing, OutOfLivesTheOfferOfLivesHidesTheDayDialogUntilItCloses) {
    const auto rules = Resolve<Portable::IPlayRules>();
    // Adding the negative of the current count leaves none: with 5 lives the change is -5.
    rules->inventory().Apply({{"lives", -rules->lives().GetCount()}});
    Jub::Meta::Protocol::OfflineSaveStorage(Resolve<JSON::IJSON>()).Save(rules->gameState());
    Open();
    Resolve<IMetaTutorialModel>()->SetEnabled(false);
    Settle();
    // Home is already selected, so this tap opens MissionInfo and switches no page.
    app->Tap("HomeTab");
    app->WaitFor("MissionInfo");
    Settle();
    app->Tap("StartPlace/Start");
    app->WaitFor("PurchaseLivesDialog");
    Settle();
    Shot("out-of-lives");
    EXPECT_EQ(app->OpacityOf("PurchaseLivesDialog/Frame/Ribbon"), 1);
    // The day dialog is still open behind the offer, only transparent, and is opaque again once
    // the offer closes.
    EXPECT_LT(app->OpacityOf("MissionInfo/Frame/Ribbon"), .01f);
    EXPECT_LT(app->OpacityOf("MissionInfo/Frame/Close"), .01f);
    app->PressKey(Engine::Key::Escape);
    Settle();
    EXPECT_EQ(app->OpacityOf("MissionInfo/Frame/Close"), 1);
}

}  // namespace
}  // namespace Qev::Qaz::UI::Meta
