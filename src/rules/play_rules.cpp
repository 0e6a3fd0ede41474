/*
 * Wires up the whole set of rules for one player in a single constructor. State, content, clock,
 * analytics and time operations come in as shared pointers; the rules are then built one after
 * another, most of them from a reference to the unfinished PlayRules, through whose accessors they
 * reach each other. Three collections gather rules on the way and are handed to the inventory,
 * exchange and iap rules, so the order of the statements is part of the logic.
 */
#include "rules/play_rules.h"

#include "rules/rule_base.h"

namespace Qev::Qaz::Portable {

PlayRules::PlayRules(std::shared_ptr<GameState> gameState, std::shared_ptr<const IReference> reference,
                     std::shared_ptr<ITimeContext> timeContext, std::shared_ptr<IGameAnalytics> gameAnalytics,
                     std::shared_ptr<const ITimeOperations> timeOperations)
    : _gameState(std::move(gameState)),
      _reference(std::move(reference)),
      _timeContext(std::move(timeContext)),
      _gameAnalytics(std::move(gameAnalytics)),
      _timeOperations(std::move(timeOperations)),
      _configRef(FirstRecord<GameConfigRef>(Base::Deref(_reference))) {
    // Read from the members, because the parameters were moved from in the initializer list and
    // are null by now.
    GameState& state = Base::Deref(_gameState);
    ITimeContext& clock = Base::Deref(_timeContext);
    IGameAnalytics& analytics = Base::Deref(_gameAnalytics);
    const ITimeOperations& time = Base::Deref(_timeOperations);

    // While it is being built, a rule may use only those above it.
    _currencyRules = MakeCurrencyRules(*this, analytics);
    _persistent = MakePersistentRules(*this);
    _accesses = MakeAccessRules(*this, analytics);
    _consumables = MakeConsumablesRules(*this);
    _lives = MakeLivesRules(*this);
    _missions = MakeMissionsRules(*this);
    _quests = MakeQuestsRules(*this, analytics);

    // The collection has to be filled before MakeInventoryRules receives it, and each rule added
    // has to exist already, since the unique_ptr is dereferenced here.
    _inventoryOperations.Add(*_accesses);
    _inventoryOperations.Add(*_currencyRules);
    _inventoryOperations.Add(*_consumables);
    _inventoryOperations.Add(*_quests);
    _inventoryOperations.Add(*_persistent);
    _inventoryOperations.Add(*_lives);
    _inventory = MakeInventoryRules(*this, _inventoryOperations);
    _exchangeOperations.Register(*_currencyRules);
    _exchange = MakeExchangeRules(*this, _exchangeOperations);

    _dailyItems = MakeDailyItemsRules(*this);
    _player = MakePlayerRules(*this);
    _playerMatchmaking = std::make_unique<PlayerMatchmakingRules>(*this, analytics);
    _store = MakeStoreRules(*this, analytics);
    _tutorial = MakeTutorialRules(*this);
    _analyticsRules = MakeAnalyticsRules(*this);
    _offers = MakeOffersRules(*this);
    // Offers are registered before the iap rules are built, so the storage passed to them already
    // has this entry.
    _iapEvents.Register(*_offers);
    _iap = MakeIapRules(*this, analytics, _iapEvents);
    _chestDrop = MakeChestDropRules();
    _country = MakeCountryRules(*_reference);
    _afkRewards = MakeAfkRewardRules(*this);
    _cva = MakeCvaRules(*this, analytics);
    _server = MakeServerRules(*this);
    _periodChecker = MakePeriodSolver(clock, time, MakePeriodCheckMap(clock, time));
    _conditionChecker = MakeConditionChecker(*this);
    _customers = MakeCustomerRules(*this, analytics);
    _decor = MakeDecorRules(*this, analytics);
    _dialogs = MakeDialogRules(*this);
    _bottomBarLocksRules = MakeBottomBarLocksRules(*this);
    // Works directly on the behaviour tree part of the player's state, with nodes taken from the
    // content.
    _behaviourTreeRules = std::make_unique<BehaviourTree::Portable::BehaviourTreeRules>(
        BehaviourTree::Portable::MetaTreeNodes(*_reference), state.behaviourTreeState);
}

}  // namespace Qev::Qaz::Portable
