/*
 * Tests of how items, prices and balances are shown and spent: item cards, price buttons, the top
 * bar with its tooltips, the dialogs for lives and currencies, badges and the stepping counter.
 * Most tests open a game, change balances through OpenWith or the inventory, and then read either
 * the screen or the view model's streams. Streams are checked as whole histories, collected by
 * Record, so a value too many fails a test as surely as a missing one. The badge, counter and
 * pattern tests need no opened game and feed their classes directly.
 */
#include "meta/screens/items/badge.h"
#include "meta/screens/items/currency_emmiter.h"
#include "meta/screens/items/dialogs.h"
#include "meta/screens/items/tooltips.h"
#include "meta/screens/items/top_bar.h"
#include "meta/screens/items/value_upgrade.h"
#include "support/screens/screens_fixture.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::ThrowsMessage;

class ItemScreens : public Testing::ScreensTest {
protected:
    // This body runs before the base fixture is torn down, so the view models and subscriptions
    // are released while what they use still stands.
    ~ItemScreens() override { owned.Dispose(); }

    // Collects what the stream delivers from now on, starting with its current value if it hands
    // one over on subscribing. The handler shares ownership of the vector, so later values have
    // somewhere to go even when the caller has dropped the result. The subscription lasts until
    // owned is disposed.
    template <class T>
    std::shared_ptr<std::vector<T>> Record(const Rx::Observable<T>& stream) {
        auto values = std::make_shared<std::vector<T>>();
        stream.Subscribe([values](const T& value) { values->push_back(value); }).AddTo(owned);
        return values;
    }

    void ShowTopBar() {
        Show(owned.Add(Resolve<CurrencyBarViewModelFactory>()()),
             "{include: CurrencyBar, rect: top-right 560 96 at -40 -40}");
        Show(owned.Add(Resolve<TopBarLivesViewModelFactory>()()),
             "{include: TopBarLives, name: Lives, rect: top-left 290 96 at 40 -40}");
    }

    Base::CompositeDisposable owned;
};

TEST_F(ItemScreens, ACardShowsGivenCountsOrElseTheLiveBalance) {
    Open();
    const ItemPtr card = owned.Add(Resolve<IItemViewModelFactory>()->Create("energy", 2, 5));
    const auto isRange = Record(std::dynamic_pointer_cast<ItemViewModel>(card)->displayCountRange());
    EXPECT_TRUE(isRange->back());
    card->SetDisplayCountRange(false);
    EXPECT_FALSE(isRange->back());

    // With the given 2 of 5 withdrawn, the card falls back to the player's own balance, 0 of 10.
    card->SetCount(nullptr);
    card->SetTotalCount(nullptr);
    EXPECT_EQ(card->count().value(), 0);
    EXPECT_EQ(card->totalCount().value(), 10);

    const auto gained = Record(std::dynamic_pointer_cast<CurrencyItemViewModel>(card)->playVfxWhenGained());
    rules->inventory().Give("energy", 3);
    app.Advance(1100ms);
    EXPECT_EQ(card->count().value(), 3);
    rules->inventory().Take({{"energy", 1}});
    meta->NotifyChanged();
    // The first false comes on subscribing and the true from the gain of 3. Losing 1 afterwards
    // must not add a second true.
    EXPECT_THAT(*gained, ElementsAre(false, true, false));
}

TEST_F(ItemScreens, TheFactorySkipsResourcesInListsAndRefusesWhatHasNoCard) {
    Open();
    const auto factory = Resolve<IItemViewModelFactory>();
    // Coins are left out of the list without an error, so the cake is its one card. Asking Create
    // directly for something that has no card throws instead, as the two checks below show.
    const auto cards = owned.Add(ToSelectionCollection(Rx::Return(ItemMap{{"coins", 5}, {"cake", 1}}), factory));
    ASSERT_EQ(cards->Count(), 1);
    EXPECT_EQ(cards->At(0)->itemRef().id, "cake");
    EXPECT_THAT([&] { factory->Create("lives"); },
                ThrowsMessage<Base::ArgumentException>(HasSubstr("LivesRef 'lives' must be skipped")));
    EXPECT_THAT([&] { factory->Create("decor_clock"); },
                ThrowsMessage<Base::ArgumentException>(HasSubstr("'DecorRef'")));
}

TEST_F(ItemScreens, ARefusedPriceIsExplainedByItsFirstCurrency) {
    Open();
    const auto funds = Resolve<IFundsRegulator>();
    // The game opens with 50 coins, so 50 is the highest price that passes. Neither refusal below
    // gives a hint: the first passes false as its second argument, the other is about gems.
    EXPECT_TRUE(funds->Check({{"coins", 50}}));
    EXPECT_FALSE(funds->Check({{"coins", 51}}, false));
    EXPECT_FALSE(funds->Check({{"gems", 999}}));
    EXPECT_THAT(hints, IsEmpty());

    funds->Check({{"energy", 1}, {"coins", 1}});
    // The player has coins enough for this price and lacks energy, yet the hint is about coins: it
    // is chosen by the place in the price, not by what is short.
    funds->Check({{"coins", 1}, {"energy", 1}});
    EXPECT_THAT(hints, ElementsAre("LID_NO_ENERGY", "LID_NO_COINS"));
    EXPECT_THAT(
        [&] {
            funds->Check({{"lives", 99}});
        },
        ThrowsMessage<Base::NotSupportedException>(HasSubstr("Unhandled price type(s): LivesRef")));
}

TEST_F(ItemScreens, APriceButtonFollowsItsPriceAndTheFunds) {
    Open();
    const auto price = Rx::Property<ItemMap>::WithoutValue();
    const auto button = owned.Add(Resolve<PriceButtonViewModelFactory>()(price, nullptr));
    const auto cards = std::dynamic_pointer_cast<PriceButtonViewModel>(button)->items();
    const auto payments = Record(button->onPaySuccess());
    // Until a price arrives, paying does nothing and canPay holds no value, rather than false.
    button->pay().Execute();
    EXPECT_FALSE(button->canPay().hasValue());

    price.Set({{"gems", 1}, {"coins", 40}});
    const ItemPtr gems = cards->At(0);
    price.Set({{"gems", 1}, {"coins", 60}});
    // A new price with the same currency keeps the card object and does not build another.
    EXPECT_EQ(cards->At(0), gems);
    button->pay().Execute();
    EXPECT_THAT(*payments, IsEmpty());
    // Gems stand first in this price but give no hint, so the 60 coins asked of a player with 50
    // are what is explained.
    EXPECT_THAT(hints, ElementsAre("LID_NO_COINS"));

    // The balance becomes exactly 60, the price, which is enough.
    rules->inventory().Give("coins", 10);
    meta->NotifyChanged();
    EXPECT_TRUE(button->canPay().value());
    button->pay().Execute();
    EXPECT_EQ(payments->size(), 1);
}

TEST_F(ItemScreens, TheTopBarCountsAndExplains) {
    // The amounts are added to the starting balance: 5 lives less 2 leave 3, and 50 coins with
    // 12000 more make the 12 050 read below.
    OpenWith({{"lives", -2}, {"coins", 12000}});
    ShowTopBar();
    EXPECT_EQ(app.TextOf("Heart/Count"), "3");
    const std::string timer = app.TextOf("Lives/Timer");
    app.Advance(2s);
    EXPECT_NE(app.TextOf("Lives/Timer"), timer);

    app.Tap("Soft");
    Settle();
    EXPECT_THAT(app.TextOf("Heading/Count"), testing::StartsWith("12 050"));
    Shot("currency_tooltip");
    app.Tap({270, 500});
    app.Tap("Lives");
    Settle();
    EXPECT_EQ(app.TextOf("Message"), localization->GetString("LID_LIVES_TOOLTIP_COMMON"));
    Shot("lives_tooltip");

    app.Jump(20min);
    app.Advance(1100ms);
    EXPECT_EQ(app.TextOf("Lives/Timer"), "Full");
    // The tooltip opened before the jump is still up and has changed its words by itself.
    EXPECT_EQ(app.TextOf("Message"), localization->GetString("LID_LIVES_TOOLTIP_MAX"));
}

TEST_F(ItemScreens, WithoutLivesTheTopBarSellsOneEvenOnADoubleTap) {
    OpenWith({{"lives", -5}});
    ShowTopBar();
    app.Tap("Lives");
    Settle();
    Shot("lives_offer");
    app.Tap("BuyLife");
    app.Tap("BuyLife");
    Settle();
    EXPECT_FALSE(app.IsShown("BuyLife"));
    // A second sale from the double tap would have left 2 lives.
    EXPECT_EQ(Saved("lives"), 1);
    EXPECT_EQ(Saved("gems"), 25);
}

TEST_F(ItemScreens, TheLivesDialogReportsOnceAndOnlyWithALife) {
    for (const int lost : {0, 5}) {
        OpenWith({{"lives", -lost}});
        int reports = 0;
        Resolve<ShowPurchaseLivesDialogViewModel>()([&] { ++reports; }, {});
        root->CloseAllDialogs();
        // The second close must not report again. With 5 lives the callback runs once; with none
        // it does not run at all.
        root->CloseAllDialogs();
        Settle();
        EXPECT_EQ(reports, lost == 0 ? 1 : 0);
    }
}

TEST_F(ItemScreens, TheExchangeDialogTradesOnce) {
    Open();
    Resolve<ShowExchangeDialog>()({{"coins", 120}}, {});
    Settle();
    Shot("exchange");
    app.Tap("Exchange");
    app.Tap("Exchange");
    // The 50 coins at the start and the 120 traded make 170; had both taps traded, there would be
    // 290.
    EXPECT_EQ(Saved("coins"), 170);
    EXPECT_EQ(Saved("gems"), 27);
}

TEST_F(ItemScreens, TheCantPayDialogLeadsToTheStore) {
    Open();
    const auto layouts = Record(ui->selectedStoreLayoutRef());
    const auto shown =
        OpenDialog<CantPayCurrencyDialogViewModel, IMetaUIController>(scope->Weak(), {}, Get<CurrencyRef>("gems"), 40);
    Settle();
    Shot("cant_pay");
    app.Tap("ToStore");
    Settle();
    EXPECT_TRUE(shown.IsSucceeded());
    EXPECT_THAT(*layouts, ElementsAre(meta->configRef().storeConfigRef->hcLayoutRef));
}

TEST_F(ItemScreens, ABadgePrefersRedAndKeepsItsLookWhileItGoes) {
    // The first number of a counter is the red one and wins while it is above zero: {2, 3} shows a
    // red 2, {0, 3} a plain 3. At {0, 0} the badge turns inactive but sends no new number or
    // colour, so it does not change its look while it disappears. With true as second argument it
    // shows "!" in place of a number, and an empty text at the end.
    const auto counts = Rx::From<BadgeCounter>({{2, 3}, {0, 3}, {0, 0}});
    const NotifyBadgeViewModel number(counts, false);
    EXPECT_THAT(*Record(number.active()), ElementsAre(true, true, false));
    EXPECT_THAT(*Record(number.counter()), ElementsAre("2", "3"));
    EXPECT_THAT(*Record(number.isRed()), ElementsAre(true, false));
    EXPECT_THAT(*Record(NotifyBadgeViewModel(counts, true).counter()), ElementsAre("!", "!", ""));
}

TEST_F(ItemScreens, TheCounterStepsTowardsEachValueAndCanRest) {
    const Rx::Property<int> coins;
    const Rx::Subject<> enable, disable;
    // Four steps from 0 to 100 are 25 each. After disable the count stays at 50 however long the
    // clock runs, and enable goes on from there instead of starting again or jumping to 100.
    const auto shown = Record(CurrencyEmmiter(coins, enable, disable, 4, 100ms));
    coins.Set(100);
    app.Advance(350ms);
    disable.OnNext();
    app.Advance(1s);
    EXPECT_THAT(*shown, ElementsAre(0, 25, 50));
    enable.OnNext();
    app.Advance(1s);
    EXPECT_THAT(*shown, ElementsAre(0, 25, 50, 75, 100));
}

TEST_F(ItemScreens, TheUnhostedTemplatesFitTheirViewModels) {
    Open();
    for (const Base::Type* type : {&Base::TypeOf<ChestItemViewModel>(), &Base::TypeOf<PlayerLevelTooltipViewModel>(),
                                   &Base::TypeOf<MatchmakingRatingTooltipViewModel>()}) {
        EXPECT_THAT(Testing::CheckTemplate(*type), IsEmpty());
    }
}

TEST(ValueUpgradePatterns, FillOnlyBracedNames) {
    const ValueUpgradeStringProcessor processor({.min = 1.5f, .max = 3, .nextMin = 1.5f, .nextMax = 4.26f}, "sec");
    EXPECT_EQ(processor.Process("{min}-{max} {measure}"), "1.5-3 sec");
    EXPECT_EQ(processor.Process("min {min}, {min} min"), "min 1.5, 1.5 min");
    // The delta is nextMin less min, here 1.5 - 1.5 = 0. Without a format 4.26 is rounded to one
    // decimal; the format after the colon keeps both.
    EXPECT_EQ(processor.Process("+{deltaMin} {nextMax} {nextMax:0.00}"), "+0 4.3 4.26");
    // A name that merely begins with a known one is an error and is not read as {min}.
    EXPECT_THROW(processor.Process("{minutes}"), Base::FormatException);
}

}  // namespace
}  // namespace Qev::Qaz::UI::Meta
