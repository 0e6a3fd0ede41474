/*
 * Backs the developer cheat panels with view models for paging through choices, spawning wares,
 * triggering spawners and forcing mission conditions. A paginator writes its page into a reactive
 * property, and a command reads that property when it runs, so it acts on the current choice.
 * Mission conditions instead look up their state in the current world each time. Subscriptions and
 * child models are tied to the view model that creates them.
 */
#include "match/hud/developer/cheat_panels.h"

#include "content/records/records.h"
#include "foundation/reactive/observable_extensions.h"

namespace Qev::Qaz::UI::Game {

namespace {

/// Steps `index` through 0 to `count` - 1.
PaginatorPtr PagesOver(const Rx::Property<int>& index, int count) {
    // The lambda captures a copy of the property, and relies on copies sharing one value to reach
    // the caller. With a count of 3, pages 0 to 2 are accepted, while -1 and 3 are ignored.
    return std::make_shared<CheatPaginatorViewModel>(
        0, [index](int page) { index.Set(page); }, [count](int page) { return page >= 0 && page < count; });
}

}  // namespace

CheatPaginatorViewModel::CheatPaginatorViewModel(int startPage, std::function<void(int)> onChange,
                                                 std::function<bool(int)> canChangePage)
    : _page(startPage), _canChangePage(std::move(canChangePage)) {
    _page.Subscribe(std::move(onChange)).AddTo(*this);
}

Rx::Observable<std::string> CheatPaginatorViewModel::page() const {
    return _page.Select([](int page) { return std::to_string(page); });
}

void CheatPaginatorViewModel::TurnTo(int page) const {
    // A refused page leaves the current one in place, and nothing is published.
    if (_canChangePage(page)) _page.Set(page);
}

CheatGroupViewModel::CheatGroupViewModel(std::string title, std::function<void()> onExit,
                                         const std::vector<std::function<Item()>>& itemConstructors)
    : _title(std::move(title)) {
    // The exit handler is optional, so an empty function is not subscribed.
    if (onExit) _onExit.Subscribe(std::move(onExit)).AddTo(*this);
    const auto items = Add(std::make_shared<SelectionCollectionModel<Item>>());
    // Each item is built here, in list order, and added both to the group, which owns it, and to
    // the collection that the view shows.
    for (const auto& construct : itemConstructors) items->Add(Add(construct()));
    _items = items;
}

DropWareDirectlyCheatViewModel::DropWareDirectlyCheatViewModel(
    std::shared_ptr<IGameplayCheats> cheats, int categoryCount,
    std::function<const WareCategoryRef&(int)> categoryResolver, int maxSpawn) {
    // These locals live on in the lambdas that capture them, which link the paginators to the
    // label and the command.
    const Rx::Property<int> category;
    const Rx::Property<int> count;
    _selectedWare = Add(PagesOver(category, categoryCount));
    _selectedCount = Add(PagesOver(count, maxSpawn));
    _selectedWareCategory =
        category.Select([categoryResolver](int index) { return categoryResolver(index).id.ToString(); });
    _spawnWares
        .Subscribe([=] {
            // Only the first ware of the category is spawned, so an empty category has to be
            // caught before it is indexed.
            const WareCategoryRef& chosen = categoryResolver(category.value());
            if (chosen.wares.empty()) {
                throw Base::InvalidOperationException("The category " + chosen.id.ToString() + " has no wares");
            }
            cheats->SpawnWares(chosen.wares[0], count.value());
        })
        .AddTo(*this);
}

TriggerSpawnerCheatViewModel::TriggerSpawnerCheatViewModel(std::shared_ptr<IGameplayCheats> cheats,
                                                           std::function<std::string(int)> spawnerNameResolver,
                                                           int spawnersCount) {
    const Rx::Property<int> spawner;
    _selectedSpawner = Add(PagesOver(spawner, spawnersCount));
    _spawnerName = spawner.Select(std::move(spawnerNameResolver));
    // The index is read when the command runs, not when it is subscribed.
    _triggerSpawner.Subscribe([cheats, spawner] { cheats->ActivateSpawner(spawner.value()); }).AddTo(*this);
}

// Members are initialised in their order of declaration, so the world, condition and player index
// must be declared before the flags that read them, and the flags before the commands built on
// them.
MissionConditionCheatViewModel::MissionConditionCheatViewModel(WorldProperty world,
                                                               const MissionConditionRef& conditionRef,
                                                               int32_t playerIndex)
    : _world(std::move(world)),
      _conditionRef(conditionRef),
      _playerIndex(playerIndex),
      _isForcedCompleted(Follow(&MissionConditionState::isForcedCompleted)),
      _isForcedFailed(Follow(&MissionConditionState::isForcedFailed)),
      _setForcedCompleted(Forcing(&MissionConditionState::isForcedCompleted, _isForcedCompleted.Not())),
      _setForcedFailed(Forcing(&MissionConditionState::isForcedFailed, _isForcedFailed.Not())),
      _setForcedReset(Forcing(nullptr, ReactiveEx::Or(_isForcedCompleted, _isForcedFailed))) {}

std::string MissionConditionCheatViewModel::id() const { return _conditionRef.id.ToString(); }

std::string MissionConditionCheatViewModel::type() const { return ClassNameOf(_conditionRef); }

std::shared_ptr<MissionConditionState> MissionConditionCheatViewModel::state() const {
    // Asked for anew each time, as the world can be replaced; the result may be null.
    return _world.value()->TryGetMissionConditionState(_conditionRef, _playerIndex);
}

Rx::ReadOnlyProperty<bool> MissionConditionCheatViewModel::Follow(Flag flag) {
    const auto read = [this, flag] {
        const auto goal = state();
        // A missing state reads as forced, which disables both forcing commands. The flags are
        // read again when the world property publishes, not when a command writes them.
        return !goal || (*goal).*flag;
    };
    return _world.Select(read).ToProperty().AddTo(*this);
}

Rx::Command<> MissionConditionCheatViewModel::Forcing(Flag flag, const Rx::Observable<bool>& canExecute) {
    const Rx::Command<> command = Rx::Command<>(canExecute).AddTo(*this);
    command
        .Subscribe([this, flag] {
            const auto goal = state();
            if (!goal) return;
            // Clearing both flags first means that a condition is not left forced both ways. A
            // null `flag` stops there, which makes the command a reset.
            goal->isForcedCompleted = goal->isForcedFailed = false;
            if (flag) (*goal).*flag = true;
        })
        .AddTo(*this);
    return command;
}

}  // namespace Qev::Qaz::UI::Game
