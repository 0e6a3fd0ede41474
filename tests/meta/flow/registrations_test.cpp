/*
 * Checks the services that RegisterMeta sets up against those of a running game. ServiceList is
 * handed to RegisterMeta as its configuration and collects the type and key of each registration;
 * two tests then resolve that list in the live meta scope or look names up in it. Others resolve
 * chosen services directly and compare the objects behind them by address. The tests open the menu
 * first, before they ask for the meta scope.
 */
#include <set>

#include "app/shell/meta_navigator.h"
#include "app/shell/root_errors.h"
#include "meta/flow/flows.h"
#include "meta/flow/meta_registrator.h"
#include "meta/models/meta_model.h"
#include "meta/screens/regions/regions_page.h"
#include "rules/behaviour_tree/node_factories.h"
#include "support/game/game_fixture.h"

namespace Qev::Qaz::Meta {
namespace {

using namespace Vyx::DI;

/// Notes what is registered.
struct ServiceList final : IScopeConfiguration {
    // Writes the entry down, then passes the registration on, so the caller gets a real one to
    // configure further. The factory ends up in a scope that no test here resolves from.
    Internal::IRegistrationFluid& RegisterDynamic(const Base::Type& type, const Key& key, Factory factory) override {
        services.emplace_back(&type, key);
        return container.Scope("unopened").RegisterDynamic(type, key, std::move(factory));
    }

    Container container;
    // Entries stay in order of registration, and a type registered under two keys appears twice.
    // The type pointers are not owned, so the Type objects must outlive the list.
    std::vector<std::pair<const Base::Type*, Key>> services;
};

class MetaRegistrations : public Testing::GameTest {};

// The list comes from a separate run of RegisterMeta, and each entry is then asked of the scope of
// the game itself. A service that cannot be built shows up as an exception.
TEST_F(MetaRegistrations, AllResolveInTheRunningGame) {
    OpenMenu();
    ServiceList list;
    RegisterMeta(list, {});
    // Keeps the loop from passing over an empty or shortened list: 100 entries still fail, 101
    // pass.
    ASSERT_THAT(list.services, testing::SizeIs(testing::Gt(100)));
    for (const auto& [type, key] : list.services) {
        // The catch sits inside the loop, so one broken service is reported by name and the rest
        // are still tried.
        try {
            metaScope()->ResolveDynamic(*type, key);
        } catch (const std::exception& error) {
            ADD_FAILURE() << type->fullName() << ": " << error.what();
        }
    }
}

// Both delegates must resolve, yet calling them throws. The first parentheses fetch the delegate
// and the second call it with its arguments.
TEST_F(MetaRegistrations, ReplaysAreNotShownInThisGame) {
    OpenMenu();
    EXPECT_THROW(metaScope()->Resolve<ShowReplay>()("race"), Base::NotImplementedException);
    EXPECT_THROW(metaScope()->Resolve<ShowReplayFromChat>()("race", "player"), Base::NotImplementedException);
}

// The delegates are given as strings, so a renamed type fails until its string is changed too. The
// check runs one way: a registered type absent from the list goes unnoticed, so a new delegate has
// to be added by hand.
TEST_F(MetaRegistrations, EveryFlowFactoryAndOpenerOfTheMetaGameIsADelegateOfItsScope) {
    OpenMenu();
    ServiceList list;
    RegisterMeta(list, {});
    // Keys are dropped here: a type registered under several keys leaves one name.
    std::set<std::string> registered;
    for (const auto& [type, key] : list.services) registered.insert(type->name());
    const char* const delegates[] = {"AdsVideoLoaderFactory",
                                     "StartTutorialGameplay",
                                     "StartMeta",
                                     "TryAutoStartTutorialForNextMission",
                                     "ShowMainMenu",
                                     "ShowExitConfirmationDialog",
                                     "MainMenuSuspendResumeHandlerFactory",
                                     "StoryDialogViewModelFactoryDelegate",
                                     "LandingScreenViewModelFactory",
                                     "HomePageViewModelFactoryDelegate",
                                     "BottomPanelViewModelFactoryDelegate",
                                     "BottomPanelTabViewModelFactoryDelegate",
                                     "DecorPageViewModelFactory",
                                     "DecorViewModelFactory",
                                     "DecorUpgradesViewModelFactoryDelegate",
                                     "DecorSlotViewModelFactory",
                                     "DecorUpgradeViewModelFactory",
                                     "RequestScrollToLevel",
                                     "RegionListPageViewModelFactory",
                                     "MissionPageRegionViewModelFactory",
                                     "ShowCantPayEnergyHint",
                                     "MissionConditionItemViewModelFactoryDelegate",
                                     "ShowMissionInfo",
                                     "ShowPurchaseLivesDialogViewModel",
                                     "PriceButtonViewModelFactory",
                                     "CustomersPageViewModelFactory",
                                     "ShowNotEnoughRepHint",
                                     "ShowCustomerLockedHint",
                                     "CustomerViewModelFactory",
                                     "ValueUpgradeViewModelFactory",
                                     "TopPanelViewModelFactory",
                                     "TopBarPlayerViewModelFactory",
                                     "TopBarLivesViewModelFactory",
                                     "SwitchRegionTutorialSequenceFactory",
                                     "GiftReputationToCustomer",
                                     "MetaTutorial_MissionAutostartFactory",
                                     "CvaButtonDoubleRewardViewModelFactoryDelegate",
                                     "MissionWinDialogViewModelFactoryDelegate",
                                     "MissionConditionItemFailedViewModelFactoryDelegate",
                                     "MissionFailDialogViewModelFactoryDelegate",
                                     "ShowEndGameDefaultFlow",
                                     "ShowGameResultsAfterReplay",
                                     "ShowReplay",
                                     "ShowReplayFromChat",
                                     "StartMission",
                                     "ShowMissionLoadingScreen",
                                     "StartChallengeMatch",
                                     "GetLevelDataForTrackRef",
                                     "ShowStoreItemInfoDialogViewModel",
                                     "StorePageViewModelFactory",
                                     "StoreCategoryItemsViewModelFactory",
                                     "ShowChestInfoDialog",
                                     "StoreOfferItemViewModelFactory",
                                     "StoreScPackItemViewModelFactory",
                                     "StoreHcPackItemViewModelFactory",
                                     "StoreChestItemViewModelFactory",
                                     "ShowExchangeDialog",
                                     "ShowCantPayPriceDialog",
                                     "ShowCantPaySoftCurrencyHint",
                                     "MetaTutorialMessageViewModelFactory",
                                     "DailyQuestItemViewModelFactory",
                                     "StoryQuestItemViewModelFactory",
                                     "QuestsViewModelFactory",
                                     "CommonChestViewModelFactory",
                                     "ChestViewModelFactory",
                                     "ShowChestRewardsDialog",
                                     "ShopBackgroundViewFactory",
                                     "ShowGenericDialogViewModel",
                                     "ShowPlayerInfoDialog",
                                     "ShowSettingsMenu",
                                     "ShowAboutPopupDialog",
                                     "ShowSecretDialog",
                                     "ShowCreditsPopupDialog",
                                     "ShowChangeNameAsync",
                                     "PlayerProfileViewModelFactory",
                                     "StoreOfferDropItemViewModelFactory",
                                     "ShowBlockScreenPurchasing",
                                     "ShowTextHint",
                                     "ShowLocalizedTextHint",
                                     "ShowLicensePopup",
                                     "ShowNewsPopupViewModel",
                                     "EnsurePushNotificationsAllowed",
                                     "NotifyBadgeViewModelFactoryDelegate",
                                     "ShowLoadingMission",
                                     "CurrencyBarViewModelFactory",
                                     "CurrencyBarItemViewModelFactory",
                                     "ShowAfkRewards",
                                     "AfkRewardsViewModelFactory",
                                     "AfkRewardViewModelFactory",
                                     "ShowOneTimeOfferRewardsDialog",
                                     "ShowNewRegionUnlocked"};
    for (const std::string name : delegates) {
        // Goes on after a miss, so a single run names every missing delegate.
        EXPECT_TRUE(registered.contains(name)) << name << " is not registered in the meta scope";
    }
}

/// The object behind an interface, whichever base it is seen through.
template <class T>
const void* ObjectOf(const std::shared_ptr<T>& service) {
    // This cast gives the address of the most derived object. With two interfaces at offsets 0 and
    // 8 of one object, the plain pointers differ by 8 but both calls give the same address. T
    // needs a virtual function for this to compile, and a null service gives null.
    return dynamic_cast<const void*>(service.get());
}

TEST_F(MetaRegistrations, AliasesShareOneInstanceWhichASoftRestartRenews) {
    OpenMenu();
    using namespace UI::Meta;
    // Takes the scope as an argument because it runs twice, before the restart and on what
    // metaScope gives afterwards.
    const auto sameIn = [](IScope& scope) {
        // Only the address is kept, as the shared pointer dies at the end of the statement. The
        // comparisons below count on the scope to hold its instance between calls to Resolve.
        const void* model = ObjectOf(scope.Resolve<MetaModel>());
        const void* navigator = ObjectOf(scope.Resolve<MetaNavigator>());
        EXPECT_EQ(ObjectOf(scope.Resolve<IMetaModel>()), model);
        EXPECT_EQ(ObjectOf(scope.Resolve<IMetaUIModel>()), navigator);
        EXPECT_EQ(ObjectOf(scope.Resolve<IMetaUICallbacks>()), navigator);
        EXPECT_EQ(ObjectOf(scope.Resolve<IScrollToLevelRequestAnnouncer>()),
                  ObjectOf(scope.Resolve<ScrollToLevelRequestHandler>()));
    };
    // Weak on purpose: a shared pointer held here would itself keep the old model alive, and the
    // last check could not succeed.
    const std::weak_ptr<IMetaModel> first = Resolve<IMetaModel>();
    sameIn(*metaScope());
    rootScope().Resolve<DoSoftRestart>()();
    Settle();
    // The landing screen has to be back before the scope is asked again, so that the second round
    // sees the renewed services.
    app->WaitFor("LandingScreen");
    Settle();
    sameIn(*metaScope());
    // Asks whether the old model is gone instead of comparing addresses, because a new model could
    // be given the freed address. It fails if anything still owns the old one.
    EXPECT_TRUE(first.expired());
}

TEST_F(MetaRegistrations, TheMetaTreeTakesItsPartsFromTheScopeAndReachesTheNavigatorThroughThem) {
    OpenMenu();
    namespace Tree = BehaviourTree::Model;
    const auto sources = metaScope()->Resolve<std::vector<Base::Value>>("BehaviourTreeReflectiveDataSources");
    ASSERT_EQ(sources.size(), 1u);
    // The source is held as an IMetaUIModel and the navigator is asked for by its own type, so
    // ObjectOf has to bring both to one address.
    EXPECT_EQ(ObjectOf(sources[0].As<std::shared_ptr<UI::Meta::IMetaUIModel>>()),
              ObjectOf(metaScope()->Resolve<UI::Meta::MetaNavigator>()));
    // Exact sizes: adding or dropping a converter or a node factory in the scope means changing
    // the number here.
    EXPECT_EQ(metaScope()->Resolve<Tree::Nodes::DataConverters>().size(), 7u);
    EXPECT_EQ(metaScope()->Resolve<Tree::NodeFactories>().size(), 9u);
}

}  // namespace
}  // namespace Qev::Qaz::Meta
