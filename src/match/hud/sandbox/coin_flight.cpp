/*
 * Replays the HUD's coin flight outside a real match. Each update starts a flight if none is under
 * way; completion disposes it, destroys its view and clears the flag, so that a later update
 * starts the next. The serial disposable owns the running flight, which ends with the component
 * too.
 */
#include "match/hud/sandbox/coin_flight.h"

#include "base/random.h"
#include "base/reflection/describe.h"
#include "content/records/records.h"
#include "engine/assets/resources.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "match/hud/elements/event_flights.h"
#include "match/hud/registration.h"
#include "match/hud/sandbox/placeholders.h"
#include "ui/mvvm/typed_binder.h"

namespace Qev::Qaz::Sandbox {
namespace {

using Game::Simulation::CollectibleCollectedEvent;

/// A collected coin, with the records that it points to.
struct CollectedCoin {
    // The records point to one another inside this object, so it must not be copied or moved after
    // construction; StartFlight therefore makes it in shared storage. The slot is an index into
    // the anchors.
    explicit CollectedCoin(int32_t slot) {
        ware.gameplayIcon = FinalCollectionTest::GoldIcon;
        coins.wareRef = &ware;
        event.id = event.slotId = slot;
        event.playerIndex = 0;
        event.timestampMS = 0;
        event.collectibleRef = &coins;
    }

    WareRef ware;
    Collectibles::CoinsCollectibleRef coins;
    CollectibleCollectedEvent event;
};

}  // namespace

void FinalCollectionTest::OnStart() {
    _binder = std::make_shared<Vyx::RxMvvm::TypedBinder>(
        Vyx::RxMvvm::BinderSettings{.logger = std::make_shared<MvvmTestLogger>()});
    _world = Rx::ReadOnlyProperty<std::shared_ptr<IReadOnlyWorld>>::Constant(std::make_shared<TestWorld>());
}

void FinalCollectionTest::OnUpdate() {
    if (!_bindComplete) StartFlight();
}

void FinalCollectionTest::StartFlight() {
    auto flight = std::make_shared<Base::CompositeDisposable>();
    const auto slot = static_cast<int32_t>(Base::Random::Shared().Next(Base::Count(parents)));
    const auto coin = std::make_shared<CollectedCoin>(slot);
    const TestLevelManager level(parents, *target);
    TestSoundManager sounds;
    const auto viewModel = flight->Add(std::make_shared<UI::Game::IngredientCollectedEventViewModel>(
        coin->event, _world, level, gameCamera, &sounds, nullptr, nullptr));

    Engine::SceneObject& view = Engine::Instantiate(*prototype, &canvas->transform());
    view.SetActive(true);
    _binder->Bind(Base::Value::From(viewModel), &view, *flight);
    _flight.Set(Base::Disposable::Create([flight] { flight->Dispose(); }));
    // Set before subscribing: if completion were reported at once, setting it afterwards would
    // undo the handler's reset and no further flight would start.
    _bindComplete = true;
    // Capturing the coin keeps the event and its records alive for as long as the subscription.
    viewModel->onComplete()
        .Subscribe([self = this, coin, view = Engine::Handle(&view)] {
            // Ending the flight ends this subscription, and with it what it holds.
            FinalCollectionTest& sandbox = *self;
            const Engine::Handle<Engine::SceneObject> shown = view;
            sandbox._flight.Clear();
            // The view may already be gone, for instance with its scene, so the handle is tested
            // first.
            if (shown) Engine::Destroy(shown.get());
            sandbox._bindComplete = false;
        })
        .AddTo(*flight);
}

void OpenCoinFlightSandbox() {
    // The types are described before the scene that uses them is loaded.
    UI::Game::RegisterMatchHudTypes();
    DESCRIBE_CLASS("Qev.Qaz.Sandbox", FinalCollectionTest).FIELDS(parents, target, prototype, gameCamera, canvas);
    DESCRIBE_CLASS("Qev.Qaz.Sandbox", TestCompression);
    Engine::LoadScene("CoinFlightSandbox");
}

}  // namespace Qev::Qaz::Sandbox
