/*
 * Gives the rules one place from which to reach the player's state, the content, the clock and
 * each other. IPlayRules is what the rules see; PlayRules implements it by owning one object
 * behind each accessor and returning it by reference. A rule derived from RuleBase keeps the
 * IPlayRules it was built from and asks for a neighbour at the moment of use. That lets rules
 * depend on each other in both directions, provided that no constructor calls a rule that does not
 * exist yet.
 */
#pragma once

#include <memory>

#include "rules/economy/inventory.h"
#include "rules/economy/resources.h"
#include "rules/economy/rewards.h"
#include "rules/economy/store.h"
#include "rules/events.h"
#include "rules/game_state.h"
#include "rules/matchmaking/player_matchmaking.h"
#include "rules/player_rules.h"
#include "rules/progress/missions.h"
#include "rules/progress/quests.h"
#include "rules/progress/story.h"
#include "rules/progress/upgrades.h"
#include "rules/server_rules.h"
#include "rules/time/time_context.h"

namespace Qev::Qaz::Portable {

/// All the rules over one player's saved state. The client and the backend run the same ones.
class IPlayRules {
public:
    virtual ~IPlayRules() = default;

    // The live state, not a copy: whatever one rule writes through it, the other rules read on
    // their next call. The content below is const, so rules can change the player but not the
    // configuration.
    virtual GameState& gameState() = 0;
    virtual const GameConfigRef& configRef() = 0;
    virtual const IReference& reference() = 0;
    virtual ITimeContext& timeContext() = 0;
    virtual const ITimeOperations& timeOperations() = 0;
    // Where rules announce what happened; the missions rules, for instance, call it when a
    // region's stored wins stand at one after a match.
    virtual IEventReceiver& eventReceiver() = 0;
    virtual IEventReceiverRegistry& eventReceiverRegistry() = 0;

    // None of these accessors is const, so a rule that only answers questions still needs a
    // mutable IPlayRules to reach its neighbours.
    virtual IChestDropRules& chestDrop() = 0;
    virtual IInventoryRules& inventory() = 0;
    virtual IIapRules& iap() = 0;
    virtual IPersistentRules& persistent() = 0;
    virtual IDailyItemsRules& dailyItems() = 0;
    virtual ICurrencyRules& currencyRules() = 0;
    virtual IPlayerRules& player() = 0;
    virtual IStoreRules& store() = 0;
    virtual IPlayerMatchmakingRules& playerMatchmaking() = 0;
    virtual ITutorialRules& tutorial() = 0;
    virtual IAnalyticsRules& analyticsRules() = 0;
    virtual IExchangeRules& exchange() = 0;
    virtual IOffersRules& offers() = 0;
    virtual IQuestsRules& quests() = 0;
    virtual ICountryRules& country() = 0;
    virtual IAfkRewardsRules& afkRewards() = 0;
    virtual ICvaRules& cva() = 0;
    virtual IServerRules& server() = 0;
    virtual IPeriodSolver& periodChecker() = 0;
    virtual IConditionChecker& conditionChecker() = 0;
    virtual ICustomerRules& customers() = 0;
    virtual IDecorRules& decor() = 0;
    virtual IMissionsRules& missions() = 0;
    virtual IDialogRules& dialogs() = 0;
    virtual IAccessRules& accesses() = 0;
    virtual IConsumablesRules& consumables() = 0;
    virtual IBottomBarLocksRules& bottomBarLocksRules() = 0;
    virtual ILivesRules& lives() = 0;
    virtual BehaviourTree::Portable::IBehaviourTreeRules& behaviourTreeRules() = 0;
};

/// Builds and owns every rule. Building it already changes the state: it fills or resets the daily quests when due.
class PlayRules final : public IPlayRules {
public:
    // None of the five pointers may be null, as the constructor dereferences them all. The content
    // must also hold a GameConfigRef, whose first record becomes configRef().
    PlayRules(std::shared_ptr<GameState> gameState, std::shared_ptr<const IReference> reference,
              std::shared_ptr<ITimeContext> timeContext, std::shared_ptr<IGameAnalytics> gameAnalytics,
              std::shared_ptr<const ITimeOperations> timeOperations);
    // The rules were built with a reference to this very object, so a copy would own rules that
    // still point at the old one. Declaring these also leaves the class without a move, which
    // keeps its address fixed for its whole life.
    PlayRules(const PlayRules&) = delete;
    PlayRules& operator=(const PlayRules&) = delete;

    GameState& gameState() override { return *_gameState; }
    const GameConfigRef& configRef() override { return _configRef; }
    const IReference& reference() override { return *_reference; }
    ITimeContext& timeContext() override { return *_timeContext; }
    const ITimeOperations& timeOperations() override { return *_timeOperations; }
    IEventReceiver& eventReceiver() override { return _eventReceiver; }
    IEventReceiverRegistry& eventReceiverRegistry() override { return _eventReceiverRegistry; }

    // Each accessor dereferences its pointer without a check. During construction a rule not yet
    // built is still null there, and calling it is undefined behaviour; once the constructor has
    // returned, all of them are set and are never replaced.
    IChestDropRules& chestDrop() override { return *_chestDrop; }
    IInventoryRules& inventory() override { return *_inventory; }
    IIapRules& iap() override { return *_iap; }
    IPersistentRules& persistent() override { return *_persistent; }
    IDailyItemsRules& dailyItems() override { return *_dailyItems; }
    ICurrencyRules& currencyRules() override { return *_currencyRules; }
    IPlayerRules& player() override { return *_player; }
    IStoreRules& store() override { return *_store; }
    IPlayerMatchmakingRules& playerMatchmaking() override { return *_playerMatchmaking; }
    ITutorialRules& tutorial() override { return *_tutorial; }
    IAnalyticsRules& analyticsRules() override { return *_analyticsRules; }
    IExchangeRules& exchange() override { return *_exchange; }
    IOffersRules& offers() override { return *_offers; }
    IQuestsRules& quests() override { return *_quests; }
    ICountryRules& country() override { return *_country; }
    IAfkRewardsRules& afkRewards() override { return *_afkRewards; }
    ICvaRules& cva() override { return *_cva; }
    IServerRules& server() override { return *_server; }
    IPeriodSolver& periodChecker() override { return *_periodChecker; }
    IConditionChecker& conditionChecker() override { return *_conditionChecker; }
    ICustomerRules& customers() override { return *_customers; }
    IDecorRules& decor() override { return *_decor; }
    IMissionsRules& missions() override { return *_missions; }
    IDialogRules& dialogs() override { return *_dialogs; }
    IAccessRules& accesses() override { return *_accesses; }
    IConsumablesRules& consumables() override { return *_consumables; }
    IBottomBarLocksRules& bottomBarLocksRules() override { return *_bottomBarLocksRules; }
    ILivesRules& lives() override { return *_lives; }
    BehaviourTree::Portable::IBehaviourTreeRules& behaviourTreeRules() override { return *_behaviourTreeRules; }

private:
    // Shared ownership keeps these five alive at least as long as the rules below, which work with
    // plain references to them.
    std::shared_ptr<GameState> _gameState;
    std::shared_ptr<const IReference> _reference;
    std::shared_ptr<ITimeContext> _timeContext;
    std::shared_ptr<IGameAnalytics> _gameAnalytics;
    std::shared_ptr<const ITimeOperations> _timeOperations;
    // Bound in the initializer list from _reference. Members are initialized in order of
    // declaration, so this one has to stay below it.
    const GameConfigRef& _configRef;
    CompositeEventReceiver _eventReceiver;
    // Built over _eventReceiver, which therefore has to be declared first; both accessors lead to
    // the same receiver.
    EventReceiverRegistry _eventReceiverRegistry{_eventReceiver};
    // These three collections are declared above the rules and so are destroyed after them, which
    // keeps a reference held by the inventory, exchange or iap rules valid to the end.
    InventoryOperations _inventoryOperations;
    ExchangeOperationsMap _exchangeOperations;
    IapEventsStorage _iapEvents;

    // The order here is not the order of building, and destruction runs it backwards: _lives goes
    // before _missions, although it was built first. A rule's destructor therefore cannot count on
    // its neighbours still being there.
    std::unique_ptr<IChestDropRules> _chestDrop;
    std::unique_ptr<IInventoryRules> _inventory;
    std::unique_ptr<IIapRules> _iap;
    std::unique_ptr<IPersistentRules> _persistent;
    std::unique_ptr<IDailyItemsRules> _dailyItems;
    std::unique_ptr<ICurrencyRules> _currencyRules;
    std::unique_ptr<IPlayerRules> _player;
    std::unique_ptr<IStoreRules> _store;
    std::unique_ptr<IPlayerMatchmakingRules> _playerMatchmaking;
    std::unique_ptr<ITutorialRules> _tutorial;
    std::unique_ptr<IAnalyticsRules> _analyticsRules;
    std::unique_ptr<IExchangeRules> _exchange;
    std::unique_ptr<IOffersRules> _offers;
    std::unique_ptr<IQuestsRules> _quests;
    std::unique_ptr<ICountryRules> _country;
    std::unique_ptr<IAfkRewardsRules> _afkRewards;
    std::unique_ptr<ICvaRules> _cva;
    std::unique_ptr<IServerRules> _server;
    std::unique_ptr<IPeriodSolver> _periodChecker;
    std::unique_ptr<IConditionChecker> _conditionChecker;
    std::unique_ptr<ICustomerRules> _customers;
    std::unique_ptr<IDecorRules> _decor;
    std::unique_ptr<IMissionsRules> _missions;
    std::unique_ptr<IDialogRules> _dialogs;
    std::unique_ptr<IAccessRules> _accesses;
    std::unique_ptr<IConsumablesRules> _consumables;
    std::unique_ptr<IBottomBarLocksRules> _bottomBarLocksRules;
    std::unique_ptr<ILivesRules> _lives;
    std::unique_ptr<BehaviourTree::Portable::IBehaviourTreeRules> _behaviourTreeRules;
};

}  // namespace Qev::Qaz::Portable
