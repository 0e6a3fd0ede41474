#pragma once

#include "engine/scene/asset.h"
#include "match/presentation/input/selector.h"
#include "match/presentation/view_controller.h"
#include "match/simulation/lockstep/gameplay_controller.h"

namespace Qev::Utils {
class DebugDraw;
}

namespace Qev::Qaz::Game::Views {

class ICustomerViewGroupController;
class IWorldConsumableController;
class IWorldWareSlotController;
class WareSlotViewController;

using DropView = std::shared_ptr<IDropViewController>;

/// Knows what can be dragged, and what can be dropped on.
class IDragAndDropViewProvider {
public:
    virtual ~IDragAndDropViewProvider() = default;

    /// Null when the object is no drag source.
    virtual std::shared_ptr<IDragViewController> FindDragView(const SceneObject& object) const = 0;
    /// Customers come before board slots.
    virtual std::vector<DropView> GetAllDropViews() const = 0;
};

class DragAndDropViewProvider final : public IDragAndDropViewProvider {
public:
    DragAndDropViewProvider(std::shared_ptr<IWorldWareSlotController> wareSlots,
                            std::shared_ptr<ICustomerViewGroupController> customerSlots,
                            std::shared_ptr<IWorldConsumableController> consumables);

    std::shared_ptr<IDragViewController> FindDragView(const SceneObject& object) const override;
    std::vector<DropView> GetAllDropViews() const override;

private:
    std::shared_ptr<IWorldWareSlotController> _wareSlots;
    std::shared_ptr<ICustomerViewGroupController> _customerSlots;
    std::shared_ptr<IWorldConsumableController> _consumables;
};

/// Forgives a drop that just misses.
class IMergeSupport {
public:
    virtual ~IMergeSupport() = default;

    /// The target to drop on: `selectedDropView`, which may be null, or a better one.
    virtual DropView CheckForBetterVariants(DropView selectedDropView) const = 0;
};

/// How far, in world units, a drag is taken to reach beyond and behind the point where it ended.
class MergeSupportSettings final : public Engine::Asset {
public:
    float forwardOffset = 0;
    float backwardOffset = 0;
};

/// Looks along the last motion of a drag for the nearest ware that would take it.
class TestMergeSupport final : public IMergeSupport, public WithCompositeDisposable {
public:
    TestMergeSupport(const std::shared_ptr<IHudCallbacks>& hudCallbacks,
                     std::shared_ptr<IDragAndDropViewProvider> viewProvider,
                     std::shared_ptr<ILevelManager> levelManager, std::shared_ptr<Utils::DebugDraw> debugDraw);

    DropView CheckForBetterVariants(DropView selectedDropView) const override;

private:
    void OnMove(const DragPtr& drag);
    bool LiesOnTheWay(const WareSlotViewController& slot) const;
    DropView Search() const;

    std::shared_ptr<IDragAndDropViewProvider> _viewProvider;
    std::shared_ptr<ILevelManager> _levelManager;
    std::shared_ptr<Utils::DebugDraw> _debugDraw;
    std::shared_ptr<MergeSupportSettings> _settings;
    /// Null until the present drag has moved.
    DragPtr _drag;
    Vector3 _lastPosition;
    /// The unit direction of the latest motion.
    Vector3 _delta;
};

class IDragAndDropController : public virtual Base::IDisposable {};

/// Makes a drag of a selection, follows the target under it, and drops on release.
class DragAndDropController final : public IDragAndDropController, public WithCompositeDisposable {
public:
    DragAndDropController(std::shared_ptr<IHudCallbacks> hudCallbacks,
                          std::shared_ptr<IDragAndDropViewProvider> viewProvider,
                          std::shared_ptr<IScreenSceneObjectSelector> selector,
                          std::shared_ptr<IMergeSupport> mergeSupport);

private:
    std::shared_ptr<IDragViewController> FindReadySource(const DragEvent& event) const;
    void Begin(const DragEvent& event);
    /// Lets the HUD answer a press on something that a lesson keeps the player from dragging.
    void AnswerRefusal(const DragEvent& event) const;
    void Move(const DragEvent& event);
    void End(bool isUserDrop);
    DropView FindAcceptingTarget();
    void Select(DropView target);

    std::shared_ptr<IHudCallbacks> _hudCallbacks;
    std::shared_ptr<IDragAndDropViewProvider> _viewProvider;
    std::shared_ptr<IScreenSceneObjectSelector> _selector;
    std::shared_ptr<IMergeSupport> _mergeSupport;
    std::shared_ptr<DragData> _drag;
    /// Under the drag, and willing to take it.
    DropView _selectedDropView;
    /// The last one that was under the drag, willing or not.
    DropView _currentDropView;
};

class IUserTapController : public virtual Base::IDisposable {};

/// Passes taps on wares to the match and the hub, and taps on consumables to the hub.
class UserTapController final : public IUserTapController, public WithCompositeDisposable {
public:
    UserTapController(const std::shared_ptr<IGameplayController>& gameplayController,
                      const std::shared_ptr<IScreenSceneObjectSelector>& selector,
                      const std::shared_ptr<IHudCallbacks>& hudCallbacks);
};

/// Darkens a scene during a drag, through the triggers "dark" and "normal".
class DragAndDropAnimationView final : public Engine::Component {
public:
    Handle<Engine::Animator> animator;

    void DoDark();
    void DoNormal();
};

class IDragAndDropAnimationController {
public:
    virtual ~IDragAndDropAnimationController() = default;

    virtual void StartDrag() = 0;
    virtual void EndDrag() = 0;
};

class DragAndDropAnimationController final : public IDragAndDropAnimationController {
public:
    explicit DragAndDropAnimationController(Handle<DragAndDropAnimationView> view) : _view(std::move(view)) {}

    void StartDrag() override { _view->DoDark(); }
    void EndDrag() override { _view->DoNormal(); }

private:
    Handle<DragAndDropAnimationView> _view;
};

}  // namespace Qev::Qaz::Game::Views
