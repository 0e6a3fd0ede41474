#pragma once

#include "base/rx/collections.h"
#include "match/presentation/board/board_services.h"
#include "match/presentation/board/ware_views.h"
#include "match/presentation/view_controller.h"

namespace Qev::Qaz::Game::Views {

class IGameplayCameraTrackingSetting;
class WareViewFactory;

class IWareViewController : public IViewController, public virtual Base::IDisposable {};

/// Gives a ware that has appeared in a slot its picture, its entrance and its sound.
class WareViewController final : public IWareViewController, public WithCompositeDisposable {
public:
    WareViewController(Handle<WareView> wareView, int32_t playerIndex, int32_t slotId, const WorldProperty& world,
                       const std::shared_ptr<ISoundManager>& soundManager, const GameConfigRef* gameConfig,
                       const std::shared_ptr<Portable::IGameAnalytics>& analytics,
                       const GameplayStartupParameters& parameters);

    WareView& wareView() const { return *_wareView; }
    Vector3 position() const override { return _wareView->position(); }
    bool isHighlighted() const override { return _wareView->isHighlighted(); }

private:
    void Animate(const Rx::Observable<std::shared_ptr<WareState>>& wares);

    Handle<WareView> _wareView;
};

struct WareViewControllerFactory
    : std::function<std::shared_ptr<IWareViewController>(Handle<WareView>, int32_t playerIndex, int32_t slotId)> {
    using function::function;
};

class IWareSlotViewController : public IViewController,
                                public IDragViewController,
                                public IDropViewController,
                                public virtual Base::IDisposable {
public:
    /// Null while the slot is empty.
    virtual std::shared_ptr<IWareViewController> itemViewController() const = 0;
    virtual void SetIsPlayingSummonAnimation(bool isPlaying) = 0;
};

/// Mirrors one slot of the board, lets its ware be dragged, and turns what is dropped on it into commands.
class WareSlotViewController final : public IWareSlotViewController, public WithCompositeDisposable {
public:
    WareSlotViewController(BoardServices services, Handle<WareSlotView> slotView, int32_t slotId,
                           std::shared_ptr<WareViewFactory> wareViewFactory,
                           WareViewControllerFactory wareViewControllerFactory,
                           std::shared_ptr<IGameplayCameraTrackingSetting> cameraSettings,
                           const GameplayConfigRef& configRef, int32_t selfPlayerIndex);

    int32_t slotId() const { return _slotId; }
    WareSlotView& slotView() const { return *_slotView; }
    std::shared_ptr<IWareViewController> itemViewController() const override { return _itemViewController; }
    /// A slot looks the same while a ware is on its way.
    void SetIsPlayingSummonAnimation(bool) override {}
    void EnableHighlight() { _slotView->EnableHighlight(); }
    void DisableHighlight() { _slotView->DisableHighlight(); }

    Vector3 position() const override { return _slotView->transform().position(); }
    bool isHighlighted() const override { return _slotView->isHighlighted(); }
    bool CanStartDrag() const override;
    std::shared_ptr<const DragUserData> CreateDragUserData() const override;
    std::optional<RefusedMove> LessonRefusal() const override;
    bool CanAcceptDrop(const DragUserData& userData) const override;
    void AcceptDrop(const DragUserData& userData) override;
    void RejectDrop(const DragUserData& userData) override;
    bool IsUnderDrag(Vector3 dragPosition) const override;

private:
    void MirrorSlot(const IReadOnlyWorld& world);
    void ShowWare(const WareRef* wareRef);
    void FollowDrags(float lift);
    /// Whether its ware could be dragged now, if no lesson said otherwise.
    bool CouldBeDragged() const;
    const WareState* WareIn(int32_t slotId) const { return _services.now().GetSlot(slotId).wareState.get(); }
    /// The id of the ware here, or 0.
    int32_t consumableTarget() const;
    /// Why the rules would not spend the consumable here; nothing when they would.
    std::optional<RefusedConsumable> ConsumableRefusalOf(const ConsumableDragData& dragged) const;

    BoardServices _services;
    Handle<WareSlotView> _slotView;
    int32_t _slotId;
    float _size;
    int32_t _selfPlayerIndex;
    std::shared_ptr<WareViewFactory> _wareViewFactory;
    WareViewControllerFactory _wareViewControllerFactory;
    std::shared_ptr<IGameplayCameraTrackingSetting> _cameraSettings;
    std::shared_ptr<IWareViewController> _itemViewController;
    Base::Disposable _wareViewRelease;
};

struct WareSlotViewControllerFactory : std::function<std::shared_ptr<WareSlotViewController>(int32_t slotId)> {
    using function::function;
};

class IWorldWareSlotController {
public:
    virtual ~IWorldWareSlotController() = default;

    /// Throws for an unknown slot, where `FindController` gives null.
    virtual std::shared_ptr<IWareSlotViewController> GetController(int32_t slotId) const = 0;
    virtual std::shared_ptr<IWareSlotViewController> FindController(int32_t slotId) const = 0;
    virtual std::vector<std::shared_ptr<WareSlotViewController>> GetAllControllers() const = 0;
};

/// Keeps a controller for each slot of the world, and highlights the slots that the hub names.
class WorldWareSlotController final : public IWorldWareSlotController, public WithCompositeDisposable {
public:
    WorldWareSlotController(const WorldProperty& world, const WareSlotViewControllerFactory& slotFactory,
                            const std::shared_ptr<IHudModel>& hudModel);

    std::shared_ptr<IWareSlotViewController> GetController(int32_t slotId) const override;
    std::shared_ptr<IWareSlotViewController> FindController(int32_t slotId) const override;
    std::vector<std::shared_ptr<WareSlotViewController>> GetAllControllers() const override;

private:
    void MoveHighlights(const IdList& from, const IdList& to);

    std::shared_ptr<Rx::IReadOnlyDictionary<int32_t, std::shared_ptr<WareSlotViewController>>> _controllers;
};

class IBuildingViewProgressBarController : public virtual Base::IDisposable {};

/// Follows a spawner's slot and its ware, for a progress bar that no template has. It is told the player, the card and
/// the ware's view as well, and needs none of them yet.
class UnitSpawnBuildingBarController final : public IBuildingViewProgressBarController, public WithCompositeDisposable {
public:
    UnitSpawnBuildingBarController(const WorldProperty& world, int32_t slotId, int32_t playerIndex, int32_t cardIndex,
                                   Handle<WareView> wareView);

    /// Both tell every world, changed or not.
    Rx::ReadOnlyProperty<FieldSlot> slot() const { return _slot; }
    Rx::ReadOnlyProperty<std::shared_ptr<WareState>> ware() const { return _ware; }

private:
    Rx::ReadOnlyProperty<FieldSlot> _slot;
    Rx::ReadOnlyProperty<std::shared_ptr<WareState>> _ware;
};

struct BuildingViewProgressBarControllerFactory
    : std::function<std::shared_ptr<IBuildingViewProgressBarController>(int32_t slotId, int32_t playerIndex,
                                                                        int32_t cardIndex, Handle<WareView>)> {
    using function::function;
};

}  // namespace Qev::Qaz::Game::Views
