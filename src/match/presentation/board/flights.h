#pragma once

#include "base/rx/collections.h"
#include "match/presentation/board/ware_views.h"
#include "match/presentation/view_controller.h"

namespace Qev::Qaz::Game::Views {

class WareViewFactory;

/// Carries a ware along an arc, on the clock of the frames.
class WareTransitionView final : public Engine::Component {
public:
    /// Over the flight's time from 0 to 1: the swing, in horizontal spans, and the arc, in lengths of the flight.
    Engine::Curve xOffset;
    Engine::Curve yOffset;
    /// A shorter flight arcs as if it were this long.
    float minDistance = 20;

    WareView* view() const { return _view; }
    void SetBuildingView(WareView* view);
    void SetPositions(FVector2 source, FVector2 destination, int32_t totalMs);
    void SetTransition(int32_t elapsedMs);
    void UpdatePosition();

private:
    void OnUpdate() override;

    Handle<WareView> _view;
    Vector3 _sourcePos;
    Vector3 _destinationPos;
    float _timeElapsed = 0;
    float _timeTotal = 0;
};

struct WareTransitionViewFactory : std::function<Pooled<WareTransitionView>(const std::string& templatePath)> {
    using function::function;
};

class IWareTransitionViewController : public IViewController, public virtual Base::IDisposable {
public:
    virtual int32_t transitionId() const = 0;
};

/// Shows one flight of the world with the ware on it. A flight that takes no time shows nothing.
class WareTransitionViewController final : public IWareTransitionViewController, public WithCompositeDisposable {
public:
    WareTransitionViewController(int32_t transitionId, const WorldProperty& world,
                                 std::shared_ptr<WareViewFactory> wareViewFactory,
                                 WareTransitionViewFactory transitionViewFactory);

    int32_t transitionId() const override { return _transitionId; }
    Vector3 position() const override;
    bool isHighlighted() const override { return false; }

private:
    const WareTransitionState* FindFlight(const IReadOnlyWorld& world) const;
    void Show(const IReadOnlyWorld& world);
    void Hide();

    int32_t _transitionId;
    std::shared_ptr<WareViewFactory> _wareViewFactory;
    WareTransitionViewFactory _transitionViewFactory;
    Pooled<WareTransitionView> _flight;
    Base::Disposable _wareViewRelease;
};

struct WareTransitionViewControllerFactory
    : std::function<std::shared_ptr<IWareTransitionViewController>(int32_t transitionId)> {
    using function::function;
};

class IWorldWareTransitionController : public virtual Base::IDisposable {
public:
    /// Throws for an unknown flight, where `FindTransitionView` gives null.
    virtual std::shared_ptr<IWareTransitionViewController> GetTransitionView(int32_t transitionId) const = 0;
    virtual std::shared_ptr<IWareTransitionViewController> FindTransitionView(int32_t transitionId) const = 0;
    virtual std::vector<std::shared_ptr<IWareTransitionViewController>> GetAllControllers() const = 0;
};

/// Keeps a controller for each flight of the world.
class WorldWareTransitionController final : public IWorldWareTransitionController, public WithCompositeDisposable {
public:
    WorldWareTransitionController(const WorldProperty& world, const WareTransitionViewControllerFactory& slotFactory);

    std::shared_ptr<IWareTransitionViewController> GetTransitionView(int32_t transitionId) const override;
    std::shared_ptr<IWareTransitionViewController> FindTransitionView(int32_t transitionId) const override;
    std::vector<std::shared_ptr<IWareTransitionViewController>> GetAllControllers() const override;

private:
    std::shared_ptr<Rx::IReadOnlyDictionary<int32_t, std::shared_ptr<IWareTransitionViewController>>> _controllers;
};

}  // namespace Qev::Qaz::Game::Views
