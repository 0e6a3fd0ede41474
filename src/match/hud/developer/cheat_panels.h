#pragma once

// Rows for a developer's cheat panel. No screen of a match opens them.

#include "match/hud/names.h"
#include "match/simulation/lockstep/gameplay_cheats.h"
#include "ui/collections/selection_model.h"

namespace Qev::Qaz::UI::Game {

/// A panel that the rows can be put on.
class ICheatsViewModel {
public:
    virtual ~ICheatsViewModel() = default;

    virtual Rx::Subject<bool> isHoverOverCheats() const = 0;
    virtual Rx::Command<> switchMenuVisibility() const = 0;
    virtual bool visible() const = 0;
    virtual void SetVisible(bool visible) = 0;
};

/// A number that is stepped up and down.
class CheatPaginatorViewModel final : public WithCompositeDisposable {
public:
    /// `onChange` gets the first page too.
    CheatPaginatorViewModel(int startPage, std::function<void(int)> onChange, std::function<bool(int)> canChangePage);

    Rx::Observable<std::string> page() const;
    void onPageDecrease() const { TurnTo(_page.value() - 1); }
    void onPageIncrease() const { TurnTo(_page.value() + 1); }

private:
    void TurnTo(int page) const;

    Rx::Property<int> _page;
    std::function<bool(int)> _canChangePage;
};

using PaginatorPtr = std::shared_ptr<CheatPaginatorViewModel>;

/// Rows under a title. It owns them.
class CheatGroupViewModel final : public WithCompositeDisposable {
public:
    using Item = std::shared_ptr<Base::IDisposable>;

    CheatGroupViewModel(std::string title, std::function<void()> onExit,
                        const std::vector<std::function<Item()>>& itemConstructors);

    const std::string& title() const { return _title; }
    Rx::Command<> onExit() const { return _onExit; }
    SelectionListPtr<Item> items() const { return _items; }

private:
    std::string _title;
    Rx::Command<> _onExit;
    SelectionListPtr<Item> _items;
};

/// Spawns a number of the first ware of a category.
class DropWareDirectlyCheatViewModel final : public WithCompositeDisposable {
public:
    DropWareDirectlyCheatViewModel(std::shared_ptr<IGameplayCheats> cheats, int categoryCount,
                                   std::function<const WareCategoryRef&(int)> categoryResolver, int maxSpawn);

    PaginatorPtr selectedWare() const { return _selectedWare; }
    Rx::Observable<std::string> selectedWareCategory() const { return _selectedWareCategory; }
    PaginatorPtr selectedCount() const { return _selectedCount; }
    Rx::Command<> spawnWares() const { return _spawnWares; }

private:
    PaginatorPtr _selectedWare;
    Rx::Observable<std::string> _selectedWareCategory;
    PaginatorPtr _selectedCount;
    Rx::Command<> _spawnWares;
};

/// Makes one of the player's spawners tick.
class TriggerSpawnerCheatViewModel final : public WithCompositeDisposable {
public:
    TriggerSpawnerCheatViewModel(std::shared_ptr<IGameplayCheats> cheats,
                                 std::function<std::string(int)> spawnerNameResolver, int spawnersCount);

    PaginatorPtr selectedSpawner() const { return _selectedSpawner; }
    Rx::Observable<std::string> spawnerName() const { return _spawnerName; }
    Rx::Command<> triggerSpawner() const { return _triggerSpawner; }

private:
    PaginatorPtr _selectedSpawner;
    Rx::Observable<std::string> _spawnerName;
    Rx::Command<> _triggerSpawner;
};

/// Forces the outcome of a goal. Unlike the rest of the HUD, it writes into the world.
class MissionConditionCheatViewModel final : public WithCompositeDisposable {
public:
    MissionConditionCheatViewModel(WorldProperty world, const MissionConditionRef& conditionRef, int32_t playerIndex);

    std::string id() const;
    std::string type() const;
    /// Both hold for a goal that has no state.
    Rx::ReadOnlyProperty<bool> isForcedCompleted() const { return _isForcedCompleted; }
    Rx::ReadOnlyProperty<bool> isForcedFailed() const { return _isForcedFailed; }
    Rx::Command<> setForcedCompleted() const { return _setForcedCompleted; }
    Rx::Command<> setForcedFailed() const { return _setForcedFailed; }
    Rx::Command<> setForcedReset() const { return _setForcedReset; }

private:
    using Flag = bool MissionConditionState::*;

    std::shared_ptr<MissionConditionState> state() const;
    Rx::ReadOnlyProperty<bool> Follow(Flag flag);
    /// A command that raises one flag, or none, and lowers the other.
    Rx::Command<> Forcing(Flag flag, const Rx::Observable<bool>& canExecute);

    WorldProperty _world;
    const MissionConditionRef& _conditionRef;
    int32_t _playerIndex;
    Rx::ReadOnlyProperty<bool> _isForcedCompleted;
    Rx::ReadOnlyProperty<bool> _isForcedFailed;
    Rx::Command<> _setForcedCompleted;
    Rx::Command<> _setForcedFailed;
    Rx::Command<> _setForcedReset;
};

}  // namespace Qev::Qaz::UI::Game
