/*
 * Opens the customers page on a prepared save and checks the cards, their upgrades, the marks of
 * new customers and the scrolling. OpenPage makes the view model, binds its view and then enables
 * the page; enabling is the step that picks the card to scroll to, so whatever should affect that
 * choice has to be set before it. Balances and badges are read from the model, positions from the
 * screen, where y grows upward and yMax is a top edge.
 */
#include "app/shell/overlays.h"
#include "engine/ui/canvas.h"
#include "engine/ui/scroll_view.h"
#include "meta/screens/customers/customer_card.h"
#include "meta/screens/customers/customers_page.h"
#include "meta/screens/customers/registration.h"
#include "support/screens/screens_fixture.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;

class Customers : public Testing::ScreensTest {
protected:
    // Releases the page and its view while the binder and the app of the base class still exist,
    // since the base is destroyed after this body.
    ~Customers() override { owned.Dispose(); }

    void Compose(Vyx::DI::IScopeConfiguration& configuration) override {
        RegisterCustomerScreens(configuration);
        Vyx::DI::RegisterDelegate<ShowTextHint>(
            configuration, [this](const auto&, const std::string& text) { hints.push_back(text); });
    }

    /// With `seen`, no customer is new, and the page opens where it is. `beforeShown` may change the page's view.
    void OpenPage(CustomerState farmer, int64_t coins, bool seen = false,
                  const std::function<void()>& beforeShown = {}) {
        // Runs on the save before the game starts. The coins are added to the starting balance, so
        // tests compare balances rather than expect the amount given.
        Open([&](IPlayRules& saved) {
            saved.inventory().Give("coins", coins);
            saved.gameState().customers.items["farmer"] = farmer;
        });
        if (seen) meta->badges().customers().MarkAllAsShown();
        page = owned.Add(std::dynamic_pointer_cast<CustomersPageViewModel>(Resolve<CustomersPageViewModelFactory>()()));
        owned.Add(binder->CreateChild(page, &app.Find("Background").transform()));
        // The view exists here but the page is not enabled yet, so a change of layout counts for
        // the first scroll.
        if (beforeShown) beforeShown();
        page->TrySetEnabled(true);
        app.Advance(1s);
    }

    int IndexOf(const char* id) const {
        return page->items()->FindIndex([&](const auto& card) { return card->customerRef().id == id; });
    }
    bool IsNew(const char* id) const {
        return meta->badges().customers().GetBadgeCounter(Get<CustomerRef>(id)).hasValue();
    }
    Engine::RectTransform& Card(int index) { return app.Find("Cards/Content").transform().GetChild(index); }
    // The view's children stand in the order of the items, so an item's index also finds its card.
    Engine::RectTransform& Card(const char* id) { return Card(IndexOf(id)); }

    Base::CompositeDisposable owned;
    std::shared_ptr<CustomersPageViewModel> page;
};

TEST_F(Customers, AnUpgradeChangesLevelStatsAndBalance) {
    OpenPage({.relationshipPoints = 1000}, 5000);
    Shot("customers");
    const int64_t before = Saved("coins");
    // Read before the tap, because afterwards the next price is that of another level.
    const int64_t price = meta->customers().GetNextRelationshipUpgradePrice(Get<CustomerRef>("farmer")).At("coins");
    EXPECT_EQ(app.TextOf("Level/Number"), "1");
    EXPECT_THAT(app.TextOf("Now"), HasSubstr("45"));

    app.Tap("Offer/Upgrade");
    app.Advance(300ms);
    Shot("customers_upgraded");
    EXPECT_TRUE(app.IsShown("Heart"));
    EXPECT_EQ(app.TextOf("Level/Number"), "2");
    EXPECT_THAT(app.TextOf("Now"), HasSubstr("48"));
    EXPECT_EQ(Saved("coins"), before - price);

    // The points do not cover another upgrade: nothing is paid, and the hint is the one for
    // missing points.
    app.Tap("Offer/Upgrade");
    EXPECT_EQ(Saved("coins"), before - price);
    EXPECT_THAT(hints, ElementsAre(meta->configRef().gameplayConfig->customerConfig->notEnoughRepHintText));
}

TEST_F(Customers, TheLastLevelHasAFullBarAndNoPrice) {
    OpenPage({.relationshipLevel = 4}, 0);
    const auto card = page->items()->At(IndexOf("farmer"));
    // The save gives no points, so the full bar comes from the level alone.
    EXPECT_EQ(card->relationshipProgress().ToProperty().AddTo(owned).value(), 1);
    EXPECT_EQ(card->relationshipUpgradePrice()->Count(), 0);
    EXPECT_FALSE(app.IsShown("Offer"));
}

TEST_F(Customers, TheBarTakesTheFirstColourOnceThePointsSufficeOrTheLastLevelIsReached) {
    // html is the colour with its alpha, so the shipped "#6CC24A" is expected as 6CC24AFF.
    struct Case {
        CustomerState farmer;
        const char* html;
    };
    // The shipped colours are "#6CC24A" for enough points and "#48AEE6" for too few.
    for (const Case& each : {Case{{}, "48AEE6FF"}, Case{{.relationshipPoints = 1000}, "6CC24AFF"},
                             Case{{.relationshipLevel = 4}, "6CC24AFF"}}) {
        OpenPage(each.farmer, 0);
        const auto card = page->items()->At(IndexOf("farmer"));
        EXPECT_EQ(card->relationshipBarColor().ToProperty().AddTo(owned).value().ToHtml(), each.html)
            << each.farmer.relationshipPoints << " points at level " << each.farmer.relationshipLevel;
    }
}

TEST_F(Customers, ALockedCardNamesItsDayAndCannotBeSelected) {
    OpenPage({}, 0);
    for (const char* id : {"grandpa", "singer"}) {
        const auto card = page->items()->At(IndexOf(id));
        EXPECT_FALSE(card->select().canExecute().value());
        card->onInactiveTap().Execute();
    }
    const auto day = [&](const char* id) {
        const auto* mission = meta->missions().TryGetMissionWithAccessRefInRewards(Get<CustomerRef>(id).requiredAccess);
        // indexInRegion counts from zero: the mission at index 4 is day 5.
        return "day " + std::to_string(mission->indexInRegion + 1);
    };
    EXPECT_THAT(hints, ElementsAre(testing::EndsWith(day("grandpa") + "."), HasSubstr(day("singer") + " in ")));
}

TEST_F(Customers, ACardCountsAsSeenWhenItIsLeftAndAllDoWhenThePageIs) {
    OpenPage({}, 0);
    EXPECT_TRUE(IsNew("farmer"));
    app.Tap(Card("granny"));
    // Moving the selection away is what marks the farmer as seen; granny is selected now and stays
    // new until she is left.
    EXPECT_FALSE(IsNew("farmer"));
    EXPECT_TRUE(IsNew("granny"));
    EXPECT_TRUE(ui->IsElementSelected(UIElementIdFactory::CustomerListItem(Get<CustomerRef>("granny"))));
    EXPECT_FALSE(ui->IsElementSelected(UIElementIdFactory::CustomerListItem(Get<CustomerRef>("farmer"))));

    // Leaving the page marks the rest, including cards that were not opened.
    page->TrySetEnabled(false);
    EXPECT_FALSE(meta->badges().customers().GetTotalBadgeCounter().hasValue());
}

// A new customer whose card is in sight already needs no scroll, which would only hide the top of the list.
TEST_F(Customers, ThePageOpensAtTheTopWhileTheNewCustomersCardIsInSight) {
    Open();
    // Built without OpenPage, because the first two cards have to be marked between making the
    // view model and enabling the page.
    page = owned.Add(std::dynamic_pointer_cast<CustomersPageViewModel>(Resolve<CustomersPageViewModelFactory>()()));
    // Only the third card is new, and it is in sight from the start.
    for (const int index : {0, 1}) meta->badges().customers().MarkAsShown(page->items()->At(index)->customerRef());
    ASSERT_TRUE(meta->badges().customers().GetBadgeCounter(page->items()->At(2)->customerRef()).hasValue());
    owned.Add(binder->CreateChild(page, &app.Find("Background").transform()));
    page->TrySetEnabled(true);
    app.Advance(2s);
    Shot("customers_opened");
    const auto& list = app.Find<Engine::ScrollView>("Cards");
    const Engine::Rect view = Testing::AppDriver::ScreenRectOf(list.viewport().sceneObject());
    const Engine::Rect first =
        Testing::AppDriver::ScreenRectOf(app.Find("Cards/Content").transform().GetChild(0).sceneObject());
    EXPECT_LE(first.yMax(), view.yMax() + 1) << "the first card's top is in sight";
    EXPECT_FLOAT_EQ(list.normalizedPosition().y, 1) << "at the top";
}

// Where the new customer's unfolded card is taller than the list, here a list lowered to half its height in a low
// landscape window, it shows its top, not a cut through its middle.
TEST_F(Customers, ANewCustomersCardTallerThanTheListShowsItsTop) {
    app.Resize(1280, 800);
    OpenPage({}, 0, false, [this] {
        Engine::RectTransform& body = app.Find("CustomersPage/Content/Body").transform();
        // The height read below is up to date only after a layout pass.
        Engine::Canvas::ForceUpdateCanvases();
        // Raising the lower edge by half the height keeps the upper half: a body 600 high becomes
        // 300.
        body.SetOffsetMin(body.offsetMin() + Engine::Vector2{0, body.rect().height / 2});
    });
    ASSERT_TRUE(IsNew("farmer"));
    app.Advance(2s);
    Shot("customers_tall_card");
    const auto& list = app.Find<Engine::ScrollView>("Cards");
    const Engine::Rect view = Testing::AppDriver::ScreenRectOf(list.viewport().sceneObject());
    const Engine::Rect card = Testing::AppDriver::ScreenRectOf(Card("farmer").sceneObject());
    // If the card fitted, the check below would say nothing about a tall one, so the test stops
    // here.
    ASSERT_GT(card.height, view.height);
    EXPECT_NEAR(card.yMax(), view.yMax(), 1) << "the card's top stands at the top of the list";
}

// A card tapped low in the list unfolds below its edge: the list brings what it unfolds, with the gift, into sight,
// also where the card is then taller than the list.
TEST_F(Customers, ATappedCardLowInTheListUnfoldsInSight) {
    for (const auto& [width, height] : {std::pair{540, 1170}, {1280, 800}, {1920, 1080}}) {
        SCOPED_TRACE(Base::Format("{0}x{1}", width, height));
        app.Resize(width, height);
        OpenPage({}, 5000, true);
        const auto& list = app.Find<Engine::ScrollView>("Cards");
        const Engine::Rect view = Testing::AppDriver::ScreenRectOf(list.viewport().sceneObject());
        // The lowest card whose name is in sight.
        int lowest = -1;
        // Keeps the last match. With a view from 100 to 900, a card whose top is at 180 still
        // counts, since the 80 below its top end at 100; one at 170 does not.
        for (int index = 0; index < page->items()->Count(); ++index) {
            const Engine::Rect card = Testing::AppDriver::ScreenRectOf(Card(index).sceneObject());
            if (card.yMax() <= view.yMax() && card.yMax() - 80 >= view.yMin()) lowest = index;
        }
        ASSERT_GT(lowest, 0);
        const Engine::Rect before = Testing::AppDriver::ScreenRectOf(Card(lowest).sceneObject());
        // Taps 40 below the card's top, inside the strip of 80 that the search found to be in
        // sight.
        app.Tap(Engine::Vector2{before.center().x, before.yMax() - 40});
        app.Advance(2s);
        Shot(Base::Format("customers_tapped_low_{0}x{1}", width, height));
        ASSERT_EQ(page->items()->selectionIndex().value(), lowest);
        const Engine::Rect gift =
            Testing::AppDriver::ScreenRectOf(Base::Deref(Card(lowest).FindDescendant("Upgrade")).sceneObject());
        EXPECT_GE(gift.yMin(), view.yMin() - 1) << "the gift is in sight";
        EXPECT_LE(gift.yMax(), view.yMax() + 1);
        // Removes this page before the next size opens its own. Clearing leaves owned usable,
        // which the next round needs.
        owned.Clear();
    }
}

TEST_F(Customers, EachOpeningGoesToTheHighlightedCard) {
    OpenPage({}, 0);
    std::vector<int> targets;
    // Skips the value sent on subscribing, which belongs to the opening in OpenPage.
    page->scrollToIndex().Skip(1).Subscribe([&](int index) { targets.push_back(index); }).AddTo(owned);
    const auto reopen = [&] {
        // Disabling marks the customers as seen, so the first reopening finds no target and sends
        // -1.
        page->TrySetEnabled(false);
        page->TrySetEnabled(true);
    };
    reopen();
    ui->HighlightElement(UIElementIdFactory::CustomerListItem(Get<CustomerRef>("singer"))).AddTo(owned);
    reopen();
    reopen();
    // An unchanged index is sent again, or the second opening with the same highlight would not
    // scroll.
    EXPECT_THAT(targets, ElementsAre(-1, IndexOf("singer"), IndexOf("singer")));

    app.Advance(2s);
    Shot("customers_scrolled");
    EXPECT_NEAR(Testing::Spot(Card("singer")).point().y, Testing::Spot("Cards").point().y, 40);
    EXPECT_TRUE(app.Find<Engine::ScrollView>("Cards").vertical);
}

}  // namespace
}  // namespace Qev::Qaz::UI::Meta
