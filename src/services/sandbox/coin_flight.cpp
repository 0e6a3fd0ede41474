/*
 * Runs the coin flight in a loop. `OnStart` makes the binder, and `OnUpdate` starts a flight
 * whenever none is running. `_isFlying` is set at the start of a flight and cleared by the coin's
 * `onComplete`. `_flight` keeps the latest view and coin until the next start or the component's
 * destruction.
 */
#include "services/sandbox/coin_flight.h"

#include "base/random.h"
#include "base/reflection/describe.h"
#include "engine/assets/resources.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "match/hud/elements/event_flights.h"
#include "match/hud/registration.h"
#include "ui/mvvm/typed_binder.h"

namespace Qev::Qaz::Sandbox {

void FinalCollectionTest::OnStart() {
    _binder = std::make_shared<Vyx::RxMvvm::TypedBinder>(Vyx::RxMvvm::BinderSettings{});
}

void FinalCollectionTest::OnUpdate() {
    if (_isFlying) return;
    // The finished coin is torn down here and not in its own completion callback, which just
    // clears the flag.
    _flight.Dispose();
    const auto& anchor = Base::At(parents, Base::Random::Shared().Next(Base::Count(parents)));
    const auto coin = std::make_shared<UI::Game::IngredientCollectedEventViewModel>(gameCamera, anchor->position(),
                                                                                    target->position(), icon);
    // Set before the subscription, so that a completion during `Subscribe` is not overwritten.
    _isFlying = true;
    const auto view = _binder->CreateChild(coin, &canvas->transform());
    _flight = Base::Disposable::Combine({
        coin->onComplete().Subscribe([this] { _isFlying = false; }),
        Base::Disposable::Create([view, coin] {
            view->Dispose();
            coin->Dispose();
        }),
    });
}

void OpenCoinFlightSandbox() {
    UI::Game::RegisterMatchHudTypes();
    DESCRIBE_CLASS("Qev.Qaz.Sandbox", FinalCollectionTest).FIELDS(parents, target, gameCamera, canvas, icon);
    Engine::LoadScene("CoinFlightSandbox");
}

}  // namespace Qev::Qaz::Sandbox
