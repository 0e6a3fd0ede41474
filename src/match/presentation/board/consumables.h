#pragma once

#include "base/rx/collections.h"
#include "match/presentation/board/board_services.h"
#include "match/presentation/board/draggable_view.h"
#include "match/presentation/view_controller.h"

namespace Qev::Qaz::Game::Views {

class IGameplayCameraTrackingSetting;
class IScreenSceneObjectSelector;

/// A consumable in the player's hand. At rest it is hidden: the HUD's bar shows it then, with count and cooldown.
class ConsumableView final : public DraggableView {
public:
    static constexpr const char* TemplatePath = "Consumables/ConsumableView";

    ConsumableView() : DraggableView(Base::TimeBase::Scaled) {}

    Handle<Engine::Transform> movableView;
    Handle<Engine::SpriteRenderer> icon;

    void SetImage(std::shared_ptr<Engine::Sprite> sprite);
    void StartDrag(Vector3 position);
    void Drag(Vector3 position);
    /// The HUD's bar shows the count and the cooldown; the board's view shows neither.
    void SetCount(int32_t) {}
    void SetCooldownRatio(float) {}

private:
    Engine::Transform& movingPart() const override { return *movableView; }
    void ShowHighlight(bool value) override { SetAllHighlighted(_highlightViews, value); }
    void OnMovedBack() override { movableView->sceneObject().SetActive(false); }
    void OnCreated() override;

    HighlightViews _highlightViews;
};

class IConsumableViewController : public IViewController,
                                  public IDragViewController,
                                  public virtual Base::IDisposable {};

/// Lets one consumable be dragged once the HUD reports a press on it.
class ConsumableViewController final : public IConsumableViewController, public WithCompositeDisposable {
public:
    ConsumableViewController(BoardServices services, Handle<ConsumableView> consumableView, int32_t slotId,
                             std::shared_ptr<IGameplayCameraTrackingSetting> cameraSettings,
                             const GameplayConfigRef& configRef, std::shared_ptr<IScreenSceneObjectSelector> selector);

    Vector3 position() const override { return _consumableView->transform().position(); }
    bool isHighlighted() const override { return _consumableView->isHighlighted(); }
    bool CanStartDrag() const override;
    std::shared_ptr<const DragUserData> CreateDragUserData() const override;
    std::optional<RefusedMove> LessonRefusal() const override;

private:
    void FollowDrags(float lift);
    bool IsReady(const ConsumableState& stock) const;
    /// Whether it could be dragged now, if no lesson said otherwise.
    bool CouldBeDragged() const;

    BoardServices _services;
    Handle<ConsumableView> _consumableView;
    int32_t _slotId;
};

struct ConsumableViewControllerFactory
    : std::function<std::shared_ptr<ConsumableViewController>(int32_t slotId, const ConsumableRef&)> {
    using function::function;
};

class IWorldConsumableController {
public:
    virtual ~IWorldConsumableController() = default;

    /// Throws for an unknown index, where `FindController` gives null.
    virtual std::shared_ptr<IConsumableViewController> GetController(int32_t slotId) const = 0;
    virtual std::shared_ptr<IConsumableViewController> FindController(int32_t slotId) const = 0;
    virtual std::vector<std::shared_ptr<IConsumableViewController>> GetAllControllers() const = 0;
};

/// Keeps a controller for each place in the first player's list of consumables.
class WorldConsumableController final : public IWorldConsumableController, public WithCompositeDisposable {
public:
    WorldConsumableController(const WorldProperty& world, const ConsumableViewControllerFactory& consumableItemFactory);

    std::shared_ptr<IConsumableViewController> GetController(int32_t slotId) const override;
    std::shared_ptr<IConsumableViewController> FindController(int32_t slotId) const override;
    std::vector<std::shared_ptr<IConsumableViewController>> GetAllControllers() const override;

private:
    std::shared_ptr<Rx::IReadOnlyDictionary<int32_t, std::shared_ptr<IConsumableViewController>>> _controllers;
};

}  // namespace Qev::Qaz::Game::Views
