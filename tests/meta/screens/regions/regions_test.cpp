/*
 * Drives the regions page, the fanfares for newly unlocked regions and the requests to scroll to a
 * mission, by taps and passing time, and checks the selection, the tab and the saved coins. A test
 * opens a saved game first and then calls ShowPage or EnableFanfares, which resolve their objects
 * from the scope that Compose has filled. What these helpers bind or show goes into one shared
 * collection, which is released in the fixture's destructor or earlier by a test that opens the
 * game again.
 */
#include "app/shell/meta/meta_services.h"
#include "meta/screens/customers/registration.h"
#include "meta/screens/regions/new_region.h"
#include "meta/screens/regions/regions_page.h"
#include "meta/screens/regions/registration.h"
#include "support/driver/shipped_text.h"
#include "support/screens/screens_fixture.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using Testing::ShippedText;
using namespace std::chrono_literals;
using testing::ElementsAre;

class Regions : public Testing::ScreensTest {
protected:
    // The body of this destructor runs before the members and the base fixture are destroyed, so
    // the bindings let go while page and the base's objects still exist.
    ~Regions() override { owned.Dispose(); }

    void Compose(Vyx::DI::IScopeConfiguration& configuration) override {
        RegisterShellMetaServices(configuration);
        RegisterCustomerScreens(configuration);
        RegisterRegionScreens(configuration);
    }

    /// Starts with these regions unlocked, and with no story left to tell.
    void OpenUnlocked(const std::vector<const char*>& regions) {
        Open([&](IPlayRules& saved) {
            for (const char* id : regions) {
                // Access is stored under the id of what the region requires, not under the
                // region's own id. requiredAccess is dereferenced unchecked, so name only regions
                // that have one.
                saved.gameState().accesses[saved.reference().Get<MissionRegionRef>(id).requiredAccess->id] = 1;
            }
            for (const DialogRef* story : saved.reference().GetAll<DialogRef>()) {
                saved.gameState().dialogs.finished.push_back(story->id);
            }
        });
    }

    void ShowPage() {
        // The cast gives the tests the concrete page with its items; page would be null if the
        // factory made another type.
        page =
            owned.Add(std::dynamic_pointer_cast<RegionListPageViewModel>(Resolve<RegionListPageViewModelFactory>()()));
        owned.Add(binder->CreateChild(page, &app.Find("Background").transform()));
        ui->selectedBottomTab().Set(MainMenuTab::Regions);
        page->TrySetEnabled(true);
        app.Advance(1s);
    }

    /// The handler knows that the layers are empty only once each has changed.
    void EnableFanfares() {
        Resolve<INewRegionUnlockedHandler>()->SetEnabled(true);
        for (const DialogLayer dialogLayer : {DialogLayer::Background, DialogLayer::Foreground}) {
            const auto dialog = std::make_shared<NewRegionUnlockedViewModel>(Get<MissionRegionRef>("bakery"), 0.f,
                                                                             Resolve<IItemViewModelFactory>());
            root->ShowDialog(owned.Add(dialog), dialogLayer).Forget();
            dialog->close().Execute();
            Settle();
        }
        app.Advance(1s);
    }

    Engine::RectTransform& Card(int index) { return app.Find("Cards/Content").transform().GetChild(index); }

    Base::CompositeDisposable owned;
    std::shared_ptr<RegionListPageViewModel> page;
};

TEST_F(Regions, ATapGoesHomeToAnUnlockedRegionOnly) {
    OpenUnlocked({"harbour"});
    ShowPage();
    Shot("regions");
    // The selection starts at harbour, so the later tap on card 0 has to change it to reach
    // bakery.
    ASSERT_EQ(meta->missions().GetSelectedRegion().id, "harbour");
    EXPECT_TRUE(ui->IsElementVisible(UIElementIdFactory::RegionsListDialog()));

    // Asks the view model directly, so the refusal is tested apart from whether a tap reaches the
    // card.
    page->items()->At(2)->openRegion().Execute();
    EXPECT_EQ(ui->selectedBottomTab().value(), MainMenuTab::Regions);

    app.Tap(Card(0));
    EXPECT_EQ(meta->missions().GetSelectedRegion().id, "bakery");
    EXPECT_EQ(ui->selectedBottomTab().value(), MainMenuTab::Home);

    page->TrySetEnabled(false);
    EXPECT_FALSE(ui->IsElementVisible(UIElementIdFactory::RegionsListDialog()));
}

TEST_F(Regions, ATapOnALockedRegionSaysWhichShopOpensIt) {
    OpenUnlocked({});
    ShowPage();
    app.Tap(Card(1));
    app.Advance(300ms);
    Shot("regions-locked");
    EXPECT_THAT(app.TextOf("TextHint"), testing::HasSubstr(ShippedText("LID_REGION_BAKERY")));
    EXPECT_EQ(meta->missions().GetSelectedRegion().id, "bakery");
    EXPECT_EQ(ui->selectedBottomTab().value(), MainMenuTab::Regions);
}

TEST_F(Regions, TheTimedRewardIsClaimedAndThenCountsDown) {
    OpenUnlocked({});
    ShowPage();
    // Worked out before the tap, because claiming changes the balance that the sum starts from.
    const int64_t expected =
        Saved("coins") + meta->missions().GetRegionPersistentReward(Get<MissionRegionRef>("bakery")).count;
    app.Tap("Takings/Claim");
    EXPECT_EQ(Saved("coins"), expected);

    const std::string atFirst = app.TextOf("Takings/Wait/Caption");
    app.Tap("Takings/Wait");
    Settle();
    Shot("regions_tooltip");
    EXPECT_TRUE(app.IsShown("RegionPersistentRewardTimerTooltip"));
    EXPECT_EQ(Saved("coins"), expected);

    // Two sleeps of 2 h split the wait: after the first the caption must have changed, after the
    // second, about 4 h in all, the claim must be back.
    app.Suspend(2h);
    app.Advance(1500ms);
    EXPECT_NE(app.TextOf("Takings/Wait/Caption"), atFirst);
    app.Suspend(2h);
    app.Advance(1500ms);
    EXPECT_TRUE(app.IsShown("Takings/Claim"));
    // No region was unlocked for this test, so the time that passed must not make this item's
    // reward claimable.
    EXPECT_FALSE(page->items()->At(1)->claimRewardRx().canExecute().value());
}

TEST_F(Regions, EachNewRegionIsCelebratedOnceAndInOrder) {
    OpenUnlocked({"harbour", "bazaar"});
    EnableFanfares();
    for (const char* id : {"harbour", "bazaar"}) {
        EXPECT_EQ(app.TextOf("Body/Region"),
                  localization->GetString(std::string(Get<MissionRegionRef>(id).lidRegionName)));
        EXPECT_FALSE(app.IsShown("Continue"));
        app.Tap("Skip");
        app.WaitFor("Continue", 3s);
        app.Advance(1500ms);
        Shot(std::string("fanfare_") + id);
        app.Tap("Continue");
        app.Advance(1s);
    }
    EXPECT_EQ(root->foregroundDialogs()->Count(), 0);

    // Clear and not Dispose, because EnableFanfares adds to the same collection again below. Open
    // then gets no changes to the saved game, so a count of 0 shows that the celebrated regions
    // were remembered.
    owned.Clear();
    Open();
    EnableFanfares();
    EXPECT_EQ(root->foregroundDialogs()->Count(), 0);
}

TEST_F(Regions, ScrollRequestsComeFromTheHomeTabAndByHand) {
    OpenUnlocked({});
    // Leaves the home tab before anything listens, so that the later return to it is a change.
    // That return asks with a null mission, the request by hand with the mission itself.
    ui->selectedBottomTab().Set(MainMenuTab::Regions);
    const Rx::Subject<const MissionRef*> heard;
    std::vector<const MissionRef*> missions;
    heard.Subscribe([&](const MissionRef* mission) { missions.push_back(mission); }).AddTo(owned);
    Resolve<IScrollToLevelRequestAnnouncer>()->Subscribe(heard).AddTo(owned);

    Resolve<RequestScrollToLevel>()(Get<MissionRef>("bakery_03"));
    ui->selectedBottomTab().Set(MainMenuTab::Home);
    EXPECT_THAT(missions, ElementsAre(&Get<MissionRef>("bakery_03"), nullptr));
}

}  // namespace
}  // namespace Qev::Qaz::UI::Meta
