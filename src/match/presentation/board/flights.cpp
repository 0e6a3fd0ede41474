/*
 * Shows wares that fly from a point of the board to a slot. The world controller keeps controllers
 * by flight id, and each of these watches the world for its flight, borrows a carrier view and a
 * ware view, and puts the one on the other. The simulation's clock decides where a flight begins
 * to be shown; after that the carrier moves on by the frame time without reading the world. Both
 * views go back when the flight changes or vanishes, or when the controller is disposed.
 */
#include "match/presentation/board/flights.h"

#include "content/records/board/wares.h"
#include "match/presentation/board/view_factories.h"
#include "ui/collections/managed_dictionary.h"

namespace Qev::Qaz::Game::Views {
namespace {

float Seconds(int32_t milliseconds) { return static_cast<float>(milliseconds) / 1000; }

}  // namespace

void WareTransitionView::SetBuildingView(WareView* view) {
    // Asking for the view that is already carried changes nothing.
    if (view != _view.get()) WareView::Exchange(_view, view, transform(), transform().rotation());
}

void WareTransitionView::SetPositions(FVector2 source, FVector2 destination, int32_t totalMs) {
    _sourcePos = source.To<Vector3>();
    _destinationPos = destination.To<Vector3>();
    _timeTotal = Seconds(totalMs);
}

void WareTransitionView::SetTransition(int32_t elapsedMs) {
    _timeElapsed = Seconds(elapsedMs);
    UpdatePosition();
}

void WareTransitionView::OnUpdate() {
    _timeElapsed += Base::FrameLoop::Current().deltaTime();
    UpdatePosition();
}

void WareTransitionView::UpdatePosition() {
    // A flight without a duration counts as finished, which puts it at its destination instead of
    // dividing by zero.
    const float t = _timeTotal > 0 ? _timeElapsed / _timeTotal : 1;
    const Vector3 span = _destinationPos - _sourcePos;
    // The swing scales with the signed horizontal span, so it mirrors for a flight to the left and
    // is zero for a vertical one. The arc scales with the length: from (0, 0) to (6, 8) that is
    // 10, which a minDistance of 20 raises to 20, so a curve value of 0.5 lifts the ware by 10.
    const Vector3 offset(xOffset.Evaluate(t) * span.x, yOffset.Evaluate(t) * std::max(span.magnitude(), minDistance));
    transform().SetPosition(Vector3::Lerp(_sourcePos, _destinationPos, t) + offset);
}

WareTransitionViewController::WareTransitionViewController(int32_t transitionId, const WorldProperty& world,
                                                           std::shared_ptr<WareViewFactory> wareViewFactory,
                                                           WareTransitionViewFactory transitionViewFactory)
    : _transitionId(transitionId),
      _wareViewFactory(std::move(wareViewFactory)),
      _transitionViewFactory(std::move(transitionViewFactory)) {
    // A later flight can have the same id; it differs in its start or its ware.
    const auto identity = [this](const WorldPtr& current) {
        const WareTransitionState* flight = FindFlight(*current);
        return flight ? std::optional(std::pair(flight->startTimestampMS, flight->transitionedItemId)) : std::nullopt;
    };
    // Worlds that leave the start and the ware as they were do not restart the view. When the
    // flight is gone the identity is empty, which is a change too, so Show runs and only hides.
    world.DistinctUntilChanged(identity).Subscribe([this](const WorldPtr& current) { Show(*current); }).AddTo(*this);
    OnDispose([this] { Hide(); });
}

// The zero vector stands for a flight that has no view at the moment, so it can't be told apart
// from a view at the origin.
Vector3 WareTransitionViewController::position() const {
    return _flight.view ? _flight.view->transform().position() : Vector3::zero;
}

const WareTransitionState* WareTransitionViewController::FindFlight(const IReadOnlyWorld& world) const {
    const auto& flights = world.state().itemTransitions;
    const auto found = std::ranges::find(flights, _transitionId, &WareTransitionState::id);
    return found == flights.end() ? nullptr : &*found;
}

void WareTransitionViewController::Show(const IReadOnlyWorld& world) {
    Hide();
    const WareTransitionState* flight = FindFlight(world);
    if (!flight || flight->startTimestampMS == flight->finishTimestampMS) return;

    _flight = _transitionViewFactory(flight->template_);
    // The positions and the total time have to be set before SetTransition, which places the view
    // at once from them.
    _flight.view->SetPositions(flight->sourcePosition, world.GetSlot(flight->targetSlotId).position,
                               flight->finishTimestampMS - flight->startTimestampMS);
    // A flight first seen midway starts at the point it has reached: with a start at 1000 ms and
    // the world at 1300 ms, it begins 0.3 seconds in.
    _flight.view->SetTransition(world.state().timestampSimMS - flight->startTimestampMS);

    const WareRef& ware = Base::Deref(world.state().wareItems.At(flight->transitionedItemId)->wareRef);
    const auto [wareView, release] = _wareViewFactory->Create(ware);
    _wareViewRelease = release;
    wareView->SetImage(ware.gameplayIcon);
    _flight.view->SetBuildingView(wareView);
}

void WareTransitionViewController::Hide() {
    // The ware is taken off before either view goes back, so that the carrier does not return to
    // its pool with a ware still on it.
    if (_flight.view) _flight.view->SetBuildingView(nullptr);
    // An empty value is swapped in before the release runs, so repeated calls, such as Show
    // followed by disposal, don't return a view twice.
    std::exchange(_flight, {}).release.Dispose();
    std::exchange(_wareViewRelease, {}).Dispose();
}

WorldWareTransitionController::WorldWareTransitionController(const WorldProperty& world,
                                                             const WareTransitionViewControllerFactory& slotFactory) {
    // The factory gets no more than the id, so a controller looks up the rest of its flight in the
    // world by itself.
    _controllers = Add(Vyx::RxMvvm::ToManagedReactiveDictionary(
        world.Select([](const WorldPtr& current) { return &current->state().itemTransitions; }),
        [](const WareTransitionState& flight) { return flight.id; },
        [slotFactory](const WareTransitionState& flight) { return slotFactory(flight.id); }));
}

std::shared_ptr<IWareTransitionViewController> WorldWareTransitionController::GetTransitionView(
    int32_t transitionId) const {
    return _controllers->At(transitionId);
}

std::shared_ptr<IWareTransitionViewController> WorldWareTransitionController::FindTransitionView(
    int32_t transitionId) const {
    return _controllers->entries().GetValueOrDefault(transitionId);
}

std::vector<std::shared_ptr<IWareTransitionViewController>> WorldWareTransitionController::GetAllControllers() const {
    return _controllers->entries().Values();
}

}  // namespace Qev::Qaz::Game::Views
