/*
 * Drives the store page by taps and checks the dialogs, balances and block screen that follow.
 * Host opens the game with given items and puts the page on screen, so a test chooses its content
 * and the state of the purchase service before calling it. Purchases for game currency finish
 * within the game, while those for real money go to FakePurchases and wait until the test sends a
 * delivery or a failure. StoreDialogs adds a wrapper around the store manager's dialogs to see
 * their cancellation tokens. Most checks come after Settle or a jump in time, which lets dialogs
 * and animations finish.
 */
#include "content/records/records.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "foundation/resources/resource_manager.h"
#include "meta/models/purchase_service.h"
#include "meta/screens/chests/registration.h"
#include "meta/screens/items/tooltips.h"
#include "meta/screens/store/registration.h"
#include "meta/screens/store/store_page.h"
#include "support/content/content.h"
#include "support/driver/shipped_text.h"
#include "support/screens/screens_fixture.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using Testing::ShippedText;
using namespace std::chrono_literals;

// The one product that the fake platform knows. The first gem pack and the welcome gift below are
// both bought under this id, so a delivery of it completes either.
constexpr auto GemsProduct = "tillhouse.gems1";

/// The welcome gift, sold for real money as the gems' first pack, and with a chest among what it shows.
constexpr auto RealMoneyGift = R"(
welcome_offer:
  like: _offer
  lidName: LID_OFFER_WELCOME
  iconPath: art/icons/gift
  priority: 1
  purchaseLimit: 1
  activityPeriod: !TimePeriodRef {startTime: 2020-01-01 00:00:00Z}
  storeItem: gems_1_product
  viewRewards: {gems: 40, wooden_chest: 1}
  iconsToReplace: {gems: art/icons/gift})";

// Notes what was asked for and does nothing more. A purchase stays open until the test sends the
// product's id through deliveries or failures, which makes the waiting state testable.
struct FakePurchases final : IPurchaseService {
    bool isAvailable() const override { return isOpen; }
    bool isLoadingProducts() const override { return false; }
    std::vector<Product> products() const override { return {{GemsProduct, "$0.99"}}; }
    void Buy(const std::string& productId) override {
        // Throws before the request is noted, so a broken purchase leaves no trace in requests.
        if (isBroken) throw Base::InvalidOperationException("The store of the platform has gone.");
        requests.push_back(productId);
    }
    Rx::Observable<Failure> failedBuys() const override { return failures; }
    Rx::Observable<std::string> deliveredBuys() const override { return deliveries; }

    bool isOpen = true;
    bool isBroken = false;
    std::vector<std::string> requests;
    Rx::Subject<Failure> failures;
    Rx::Subject<std::string> deliveries;
};

class Store : public Testing::ScreensTest {
protected:
    void Compose(Vyx::DI::IScopeConfiguration& configuration) override {
        RegisterChestScreens(configuration);
        RegisterStoreScreens(configuration);
        // The lambda keeps its own shared pointer to the fake, so scopes made by repeated calls to
        // Host are all served by the same one, with its flags and noted requests carried over.
        configuration.Register<IPurchaseService>([service = purchases](auto&) { return service; });
    }

    // The default of 100 gems gives the tests something to pay with. Tests may call this more than
    // once; page then refers to the newest store.
    void Host(const ItemMap& items = {{"gems", 100}}) {
        OpenWith(items);
        // Resolved for its effect alone, as the result is dropped. It has to exist before a test
        // sends a delivery.
        Resolve<PurchaseRewardHandler>();
        meta->offers().SetEnableBackgroundCheck(true);
        // Gives the background check of offers time to run before the page is built from them.
        app.Advance(1100ms);
        page = std::static_pointer_cast<StoreMenuViewModel>(Resolve<StorePageViewModelFactory>()());
        root->SetBackground(page);
        Settle();
    }

    // Asks for the shelf the way other screens would, through the UI controller, and then waits
    // out the glide so that the items can be tapped.
    void GoToShelfOf(const char* currency) {
        Resolve<IMetaUIController>()->ShowStoreForCurrency(Get<CurrencyRef>(currency));
        app.Advance(2s);
    }

    // 1 is the top of the page and 0 the bottom.
    float ScrollPosition() { return app.Find("Scroll").GetComponent<Engine::ScrollView>()->normalizedPosition().y; }

    std::shared_ptr<FakePurchases> purchases = std::make_shared<FakePurchases>();
    std::shared_ptr<StoreMenuViewModel> page;
};

TEST_F(Store, SellsAChestThroughADialogWithItsModel) {
    Host();
    Shot("store_top");
    const int64_t gems = Saved("gems"), coins = Saved("coins");
    app.Tap("StoreChestItem");
    Settle();
    Shot("store_chest");
    app.Screenshot();
    const auto picture = std::static_pointer_cast<Engine::RenderTexture>(
        app.Find("Picture/Model").GetComponent<Engine::RawImage>()->texture());
    const Engine::Bitmap pixels = picture->ReadPixels();
    // The middle of the picture must be covered by the model and the corner left clear, which
    // tells a drawn model from an empty picture or a filled background.
    EXPECT_GT(pixels.At(pixels.width / 2, pixels.height / 2).a, 0);
    EXPECT_EQ(pixels.At(0, 0).a, 0);

    app.Tap("ChestInfoDialogButtonBuy");
    Settle();
    EXPECT_FALSE(app.IsShown("ChestInfoDialog"));
    EXPECT_LT(Saved("gems"), gems);
    EXPECT_GT(Saved("coins"), coins);
}

// A chest's page goes with the store that opened it, from a shelf or from an offer's contents, as a restart takes the
// store: none is left over to buy into a game that has gone.
TEST_F(Store, AChestsPageGoesWithTheStore) {
    // Must come before Host, which opens the game with the content set at that time.
    content = Testing::LoadContent({Testing::ShippedRecords(), RealMoneyGift});
    for (const bool fromOffer : {false, true}) {
        SCOPED_TRACE(fromOffer ? "offer" : "shelf");
        Host();
        if (fromOffer)
            app.Tap(app.Find("StoreOfferItem/Drops").transform().GetChild(1));
        else
            app.Tap("StoreChestItem");
        Settle();
        ASSERT_TRUE(app.IsShown("ChestInfoDialog"));
        // Takes the store off the screen and then disposes of it, with the chest's page still open
        // above. The count of dialogs must fall to zero without anybody closing that page.
        root->SetBackground(nullptr);
        page->Dispose();
        Settle();
        EXPECT_EQ(root->foregroundDialogs()->Count(), 0);
    }
}

TEST_F(Store, AVideoGivesTheFreeChestUntilItsAllowanceIsUsedUp) {
    Host();
    const auto coins = [&] { return meta->currencies().GetQuantity(Get<CurrencyRef>("coins")); };
    const int64_t before = coins(), gems = Saved("gems");
    app.Tap("StoreChestItem");
    Settle();
    app.Tap("ChestInfoDialogButtonCva");
    Settle();
    EXPECT_FALSE(app.IsShown("ChestInfoDialog"));
    app.Advance(1500ms);
    const int64_t after = coins();
    EXPECT_GT(after, before);
    // Nothing was paid for it.
    EXPECT_GE(Saved("gems"), gems);

    app.Tap("StoreChestItem");
    Settle();
    app.Tap("ChestInfoDialogButtonCva");
    app.Advance(1500ms);
    // The second video gives nothing: the dialog stays open and the coins are as they were, so the
    // allowance here is one chest.
    EXPECT_TRUE(app.IsShown("ChestInfoDialog"));
    EXPECT_EQ(coins(), after);
}

TEST_F(Store, SellsACoinPackOnceHoweverOftenItIsConfirmed) {
    Host();
    const auto& pack = Get<StoreItemSoftCurrencyRef>("coins_1");
    const int64_t gems = Saved("gems"), coins = Saved("coins");
    GoToShelfOf("coins");
    app.Tap("StoreScPackItem");
    Settle();
    Shot("store_pack");
    // Both taps land before Settle, so the second comes while the dialog is still on its way out.
    // Price and reward must each be counted once.
    app.Tap("Confirm");
    app.Tap("Confirm");
    Settle();
    EXPECT_EQ(Saved("gems"), gems - pack.price.At("gems"));
    EXPECT_EQ(Saved("coins"), coins + pack.reward.At("coins"));
}

TEST_F(Store, AnOfferLeavesItsShelfOnceItIsBought) {
    Host();
    // Taken before the purchase and kept, so the later count shows that the same live list lost
    // its item. The cast relies on the first shelf being the one with the offers.
    const auto offers = std::static_pointer_cast<StoreCategoryViewModel>(page->categories()->At(0))->items();
    const int count = offers->Count();
    const int64_t coins = Saved("coins");
    app.Tap("BuyOffer");
    Settle();
    app.Tap("Confirm");
    app.Advance(2s);
    EXPECT_GT(Saved("coins"), coins);
    EXPECT_EQ(offers->Count(), count - 1);
}

TEST_F(Store, ARequestSelectsAShelfAndGlidesToIt) {
    Host();
    GoToShelfOf("coins");
    // The gem shelf is expected right after the coin shelf, hence the + 1 below, and last on the
    // page, hence a scroll position of 0.
    const int coinShelf = page->categories()->selectionIndex().value();
    GoToShelfOf("gems");
    Shot("store_bottom");
    EXPECT_FALSE(page->categories()->At(coinShelf)->selected().value());
    EXPECT_TRUE(page->categories()->At(coinShelf + 1)->selected().value());
    EXPECT_NEAR(ScrollPosition(), 0, .01);

    // Goes back to the top at once; no time is advanced before the check.
    page->Reset();
    EXPECT_NEAR(ScrollPosition(), 1, .01);
}

TEST_F(Store, AnUnavailablePurchaseIsExplainedEachTime) {
    purchases->isOpen = false;
    Host();
    GoToShelfOf("gems");
    EXPECT_EQ(app.TextOf("StoreHcPackItem/Tag/Cost"), "Unavailable");
    // Two rounds, to prove that closing the explanation leaves the pack ready to explain itself
    // again. No round may raise the block screen or reach the platform.
    for (int attempt = 0; attempt < 2; ++attempt) {
        app.Tap("StoreHcPackItem");
        EXPECT_FALSE(app.IsShown("BlockScreenPurchasing"));
        Settle();
        EXPECT_EQ(app.TextOf("GenericDialog/Frame/Ribbon/Title"), ShippedText("LID_IAP_DISABLE_DIALOG_HEADER"));
        app.Tap("GenericDialogButtonText");
        Settle();
    }
    EXPECT_TRUE(purchases->requests.empty());
}

TEST_F(Store, AFailedPurchaseLiftsTheBlockScreenAndSaysSo) {
    Host();
    GoToShelfOf("gems");
    const int64_t gems = Saved("gems");
    app.Tap("StoreHcPackItem");
    Settle();
    EXPECT_TRUE(app.IsShown("BlockScreenPurchasing"));
    // The failure names the product that is waiting. It has to lift the block screen as well as
    // open the dialog, or the player could not reach the dialog's button.
    purchases->failures.OnNext({GemsProduct, "declined"});
    Settle();
    EXPECT_FALSE(app.IsShown("BlockScreenPurchasing"));
    EXPECT_EQ(app.TextOf("GenericDialog/Frame/Ribbon/Title"), ShippedText("LID_PURCHASE_FAILED_DIALOG_HEADER"));
    app.Tap("GenericDialogButtonText");
    Settle();
    EXPECT_FALSE(app.IsShown("GenericDialog"));
    EXPECT_EQ(Saved("gems"), gems);
}

/// Keeps the token of each dialog that the store opens.
class StoreDialogs : public Store {
protected:
    void Compose(Vyx::DI::IScopeConfiguration& configuration) override {
        // The base registrations come first, so that the store manager registered below takes the
        // place of the one from RegisterStoreScreens.
        Store::Compose(configuration);
        configuration
            .Register<IStoreManager>([this](Vyx::DI::IScope& scope) {
                ShowGenericDialogViewModel show;
                // The real dialog opener is resolved once per store manager and moved into the
                // wrapper, which notes the token and passes both arguments on. The dialogs
                // therefore behave as they do without it.
                show = [this, shown = scope.Resolve<ShowGenericDialogViewModel>()](ConfigureGenericDialog configure,
                                                                                   Async::CancellationToken token) {
                    tokens.push_back(token);
                    return shown(std::move(configure), token);
                };
                return std::make_shared<StoreManager>(scope.Resolve<IMetaModel>(), show,
                                                      scope.Resolve<ShowBlockScreenPurchasing>());
            })
            .ReuseScope();
    }

    std::vector<Async::CancellationToken> tokens;
};

TEST_F(StoreDialogs, TheCloseButtonEndsAFailedPurchasesDialogByItsToken) {
    // With the store closed the tap itself opens the dialog; with it open the dialog comes from
    // the failure sent afterwards. Tokens pile up over both rounds, so back() is the one of the
    // latest dialog.
    for (const bool isOpen : {false, true}) {
        purchases->isOpen = isOpen;
        Host();
        GoToShelfOf("gems");
        app.Tap("StoreHcPackItem");
        Settle();
        purchases->failures.OnNext({GemsProduct, "declined"});
        Settle();
        ASSERT_TRUE(app.IsShown("GenericDialog"));
        app.Tap("GenericDialog/Frame/Close");
        Settle();
        EXPECT_FALSE(app.IsShown("GenericDialog"));
        ASSERT_FALSE(tokens.empty());
        // Only the dialog of a failure is ended by its token; that of a closed store closes by itself.
        EXPECT_EQ(tokens.back().IsCancellationRequested(), isOpen);
    }
}

// The confirmation keeps a place for the icon once its opener sets one, even an empty one, and none otherwise.
TEST_F(Store, AnInfoDialogShowsItsIconOnceAnyIconIsSet) {
    Host();
    // No icon set, an empty path and a real path. The first must hide the icon's place and the
    // other two must keep it.
    const std::optional<std::string> icons[] = {std::nullopt, "", "art/icons/gift"};
    for (const auto& icon : icons) {
        SCOPED_TRACE(Base::Format("icon {0}", icon.value_or("unset")));
        const Async::CancellationTokenSource leave;
        const auto shown = Resolve<ShowStoreItemInfoDialogViewModel>()(
            [&](IStoreItemInfoDialogViewModel& dialog) {
                dialog.SetQuantity(3);
                if (icon) dialog.SetIcon(*icon);
            },
            leave.token());
        Settle();
        ASSERT_TRUE(app.IsShown("StoreItemInfoDialog"));
        EXPECT_EQ(app.IsShown("StoreItemInfoDialog/Frame/Body/Icon"), icon.has_value());
        // Cancelling the token is how the opener closes the dialog. The task then counts as
        // succeeded, not as cancelled, so awaiting it does not throw.
        leave.Cancel();
        Settle();
        EXPECT_TRUE(shown.IsSucceeded());
    }
}

TEST_F(Store, APurchaseThatBreaksOrIsLeftUnfinishedLiftsTheBlockScreen) {
    Host();
    root->EnableUIPostEffect();
    const auto isBlurred = [&] { return root->cameraPostEffect().value()->enabled.value(); };
    GoToShelfOf("gems");
    purchases->isBroken = true;
    // The second attempt must break with the same error. If the first had left its purchase marked
    // as waiting, the second would be dropped and no error would be found. TakeErrors also empties
    // the list between rounds.
    for (int attempt = 0; attempt < 2; ++attempt) {
        app.Tap("StoreHcPackItem");
        Settle();
        EXPECT_FALSE(app.IsShown("BlockScreenPurchasing"));
        EXPECT_THAT(app.TakeErrors(), testing::ElementsAre(testing::HasSubstr("has gone")));
    }
    EXPECT_FALSE(isBlurred());

    // A soft restart while the purchase waits: the root is cleaned up, and then the meta game ends.
    purchases->isBroken = false;
    app.Tap("StoreHcPackItem");
    Settle();
    ASSERT_TRUE(app.IsShown("BlockScreenPurchasing"));
    root->Cleanup();
    root->EnableUIPostEffect();
    scope->Dispose();
    Settle();
    // Raises and removes one more block screen in the root that lived on. A hold on the blur left
    // over from the interrupted purchase would keep it on after this pair.
    root->SetBlockScreen(std::make_shared<BlockScreenPurchasingViewModel>(false));
    root->SetBlockScreen(nullptr);
    EXPECT_FALSE(isBlurred());
}

TEST_F(Store, ADeliveredPurchaseIsRewardedAndASecondRequestMeanwhileIsDropped) {
    Host();
    const int64_t gems = Saved("gems");
    const auto pack =
        std::static_pointer_cast<StoreItemHcMetaModel>(meta->store().GetActiveLayouts().back()->GetItems().front());
    Resolve<IStoreManager>()->BuyHCPack(pack);
    // Sent while the first request is still waiting, so it must not reach the platform.
    Resolve<IStoreManager>()->BuyHCPack(pack);
    EXPECT_EQ(purchases->requests, std::vector<std::string>{GemsProduct});

    purchases->deliveries.OnNext(GemsProduct);
    Settle();
    const int64_t expected = gems + pack->storePackRef().price->reward.At("gems");
    // Two questions pin the exact balance: the expected amount can be taken and one more cannot.
    // This asks the inventory itself.
    EXPECT_TRUE(meta->inventory().CanTake({{"gems", expected}}));
    EXPECT_FALSE(meta->inventory().CanTake({{"gems", expected + 1}}));
    EXPECT_FALSE(app.IsShown("BlockScreenPurchasing"));
    EXPECT_FALSE(app.IsShown("GenericDialog"));
}

TEST_F(Store, AnOffersContentsExplainThemselvesWhenTapped) {
    content = Testing::LoadContent({Testing::ShippedRecords(), RealMoneyGift});
    Host();
    Engine::Transform& drops = app.Find("StoreOfferItem/Drops").transform();
    ASSERT_EQ(drops.childCount(), 2);
    // The gift replaces the icon of its gems through iconsToReplace, so the picture is the gift's
    // and not the usual one of the currency.
    EXPECT_EQ(drops.GetChild(0).GetComponentInChildren<Engine::Image>()->sprite(),
              ResourceManager::LoadSprite("art/icons/gift"));
    EXPECT_FALSE(drops.GetChild(0).Find("Plus")->sceneObject().activeSelf());
    EXPECT_TRUE(drops.GetChild(1).Find("Plus")->sceneObject().activeSelf());

    // The top bar, where it is, shows the balance's tooltip.
    int tooltips = 0;
    Resolve<ITooltipManager>()
        ->Observe(Tooltips::TopBarCurrency(Get<CurrencyRef>("gems")))
        .Subscribe([&](const Vyx::RxMvvm::TooltipPtr& tooltip) { tooltips += tooltip != nullptr; });
    app.Tap(drops.GetChild(0));
    Settle();
    EXPECT_EQ(tooltips, 1);
    app.Tap(drops.GetChild(1));
    Settle();
    Shot("store_offer_chest");
    EXPECT_TRUE(app.IsShown("ChestInfoDialog"));
    // Opened from an offer, the chest's page explains the chest but does not sell it.
    EXPECT_FALSE(app.IsShown("ChestInfoDialogButtonBuy"));
}

/// Members that a shelf, the page or an offer's contents offer their templates, with the values they always hold.
TEST_F(Store, NoShelfHasAnInfoButtonOrATimerOfItsOwnAndNoOfferContentShowsARarity) {
    content = Testing::LoadContent({Testing::ShippedRecords(), RealMoneyGift});
    Host();
    // Reads a member by name through the type information, so the test depends on the exact names.
    // A missing name throws with that name in the message instead of following a null pointer.
    const auto read = [](const auto& viewModel, const char* name) {
        using Model = typename std::decay_t<decltype(viewModel)>::element_type;
        const Base::Member* member = Base::TypeOf<Model>().FindMember(name);
        if (!member) throw Base::InvalidOperationException(std::string("No member ") + name);
        return member->Get(Base::Value::From(viewModel));
    };
    EXPECT_FALSE(read(page, "hasScreenBrow").As<bool>());

    std::shared_ptr<StoreCategoryOffersViewModel> offers;
    std::shared_ptr<StoreCategoryItemsViewModel> packs;
    for (int index = 0; index < page->categories()->Count(); ++index) {
        const CategoryPtr shelf = page->categories()->At(index);
        // Keeps the first shelf of each kind, found by its type, so the order of the shelves does
        // not matter here.
        if (!offers) offers = std::dynamic_pointer_cast<StoreCategoryOffersViewModel>(shelf);
        if (!packs) packs = std::dynamic_pointer_cast<StoreCategoryItemsViewModel>(shelf);
    }
    ASSERT_TRUE(offers && packs);
    EXPECT_FALSE(read(packs, "canShowInfo").As<bool>());
    const auto info = Base::TypeOf<StoreCategoryItemsViewModel>().FindMember("OnInfoClick");
    ASSERT_NE(info, nullptr);
    const int64_t coins = Saved("coins");
    // The click handler exists and can be called, but it opens no dialog and costs nothing.
    info->Invoke(Base::Value::From(packs));
    Settle();
    EXPECT_EQ(root->foregroundDialogs()->Count(), 0);
    EXPECT_EQ(Saved("coins"), coins);

    std::vector<std::string> timer;
    read(offers, "textTimer").As<Rx::Observable<std::string>>().Subscribe([&](const std::string& text) {
        timer.push_back(text);
    });
    // One empty text arrives on subscribing, so a template bound to the timer has a value to show
    // from the start.
    EXPECT_EQ(timer, std::vector<std::string>{""});
    EXPECT_EQ(StoreCategoryOffersViewModel::LID_STARTER_PACK_TIME_LEFT.id(), "LID_STARTER_PACK_TIME_LEFT");

    const auto offer = std::dynamic_pointer_cast<StoreOfferItemViewModel>(offers->items()->At(0));
    ASSERT_NE(offer, nullptr);
    for (int index = 0; index < offer->rewardCurrency()->Count(); ++index) {
        const OfferDropPtr drop = offer->rewardCurrency()->At(index);
        EXPECT_EQ(read(drop, "rarityImage").As<std::string>(), "");
        EXPECT_FALSE(read(drop, "showRarity").As<bool>());
    }
}

TEST_F(Store, ARealMoneyOfferShowsItsPriceAndIsBoughtThroughThePlatform) {
    content = Testing::LoadContent({Testing::ShippedRecords(), RealMoneyGift});
    Host();
    Shot("store_offer_iap");
    EXPECT_EQ(app.TextOf("StoreOfferItem/BuyOffer/Cost"), "$0.99");
    // The gift adds 40 gems. From the 100 that Host gives this makes 140, so below 140 can be
    // taken and 141 cannot.
    const int64_t gems = Saved("gems") + 40;

    app.Tap("StoreOfferItem/BuyOffer");
    // The second tap comes before anything settles, and still a single request goes out.
    app.Tap("StoreOfferItem/BuyOffer");
    Settle();
    EXPECT_EQ(purchases->requests, std::vector<std::string>{GemsProduct});
    EXPECT_TRUE(app.IsShown("BlockScreenPurchasing"));
    // A real money offer goes straight to the platform, while one paid for in the game asks for
    // confirmation first.
    EXPECT_FALSE(app.IsShown("StoreItemInfoDialog"));

    purchases->deliveries.OnNext(GemsProduct);
    Settle();
    EXPECT_FALSE(app.IsShown("BlockScreenPurchasing"));
    EXPECT_TRUE(meta->inventory().CanTake({{"gems", gems}}));
    EXPECT_FALSE(meta->inventory().CanTake({{"gems", gems + 1}}));
}

TEST_F(Store, AnOffersRewardsAreListed) {
    // No page is put up, as the dialog is opened directly from a report.
    Open();
    InventoryGiveReporter reporter;
    for (const char* id : {"coins", "gems"}) {
        // Each push is popped before the next, which gives the report two separate entries of 25
        // and the dialog two tiles.
        reporter.Push(Get<EntityRef>(id), 25);
        reporter.Pop();
    }
    Resolve<ShowOneTimeOfferRewardsDialog>()(reporter.GetReport(), {});
    Settle();
    Shot("store_rewards");
    EXPECT_EQ(app.Find("Rewards").transform().childCount(), 2);
    // The amount is followed by a markup tag, so the test compares the start of the text.
    // Including the "<" rules out a longer number such as +250.
    EXPECT_TRUE(app.TextOf("Tile/Count").starts_with("+25<"));
    app.Tap("Claim");
    Settle();
    EXPECT_FALSE(app.IsShown("OneTimeOfferRewardsDialog"));
}

}  // namespace
}  // namespace Qev::Qaz::UI::Meta
