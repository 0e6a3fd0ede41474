/*
 * Launches a burst of particles for each event of a stream and steers them to a destination, with
 * sounds and an animation as they arrive. The public methods check the settings and subscribe;
 * each event adds a new binding to the container and then launches it. From then on the binding
 * runs once per update, moving the particles and answering arrivals, until it removes itself.
 * Bursts share no particle state, so several can fly at once.
 */
#include <unordered_set>

#include "engine/animation/clip_player.h"
#include "foundation/di/with_composite_disposable.h"
#include "foundation/resources/resource_manager.h"
#include "ui/mvvm/bindings/support.h"
#include "ui/particles/canvas_particles.h"

namespace Vyx::RxMvvm {
namespace {

using Engine::Handle;
using Engine::RectTransform;
using Engine::Vector3;

/// One burst of particles that home in on a destination. It leaves its container when the last of them has died.
class PrototypedVFXParticlesToObservableBinding final : public Qev::Qaz::WithCompositeDisposable {
public:
    PrototypedVFXParticlesToObservableBinding(ParticleFlightSettings settings, RectTransform* destination,
                                              Bindings& container)
        : _settings(std::move(settings)), _destination(destination), _container(container) {}

    // Call it once, after the binding has been added to its container: it starts the updates that
    // later take the binding out again.
    void Launch(const ITypedBinder& binder, const Engine::Transform* source, const std::string& texture) {
        Engine::SceneObject& copy = Engine::Instantiate(*_settings.prototype, binder.settings().vfxLayer);
        // Registered before the component lookups, so the copy already belongs to this binding if
        // one of them fails.
        OnDispose([object = Handle(&copy)] { Engine::Destroy(object); });
        _system = &Base::Deref(copy.GetComponent<Engine::ParticleSystem>());
        // Without a source the copy stays where its creation put it.
        if (source) copy.transform().SetPosition(source->position());
        if (!texture.empty()) {
            Base::Deref(copy.GetComponent<Qev::UI::ParticleSystemToCanvas>())
                .SetSprite(Qev::Qaz::ResourceManager::LoadSprite(texture));
        }
        if (const auto startSound = OwnSound(binder, _settings.startSoundId)) startSound->Play();
        // Made once per burst and used for each arrival in it.
        _bounceSound = OwnSound(binder, _settings.bounceSoundId);
        // The callback holds a plain this, so the subscription is kept in the binding's own
        // disposables and ends with it.
        Rx::EveryUpdate().Subscribe([this] { Step(); }).AddTo(*this);
    }

private:
    // The factory is touched only for a nonempty id, so settings without sounds work without a
    // factory.
    std::shared_ptr<IUISound> OwnSound(const ITypedBinder& binder, const std::string& id) {
        const auto sound = id.empty() ? nullptr : Base::Deref(binder.uiSoundFactory()).Create(id);
        return sound ? Add(sound) : nullptr;
    }

    void Step() {
        // An arrival may unbind the view.
        const auto self = SharedFrom(this);
        // A destroyed system or destination ends the burst early, in the same way as the death of
        // its last particle.
        if (!_system || !_destination || !_system->IsAlive()) {
            _container.Remove(self);
            return;
        }
        // Steer has finished with the particles before the first bounce, so code that a bounce
        // runs cannot disturb its loop. The disposal test comes before each bounce: if the second
        // of three arrivals unbinds the view, the third is not played.
        for (int arrivals = Steer(); arrivals > 0 && !IsDisposed(); --arrivals) Bounce();
    }

    /// Gives the number of particles that have just arrived.
    int Steer() {
        // The destination's center is taken relative to the system's origin, to match the particle
        // positions. A center at (10, 4, 0) and an origin at (2, 1, 0) give the target (8, 3, 0).
        const Vector3 target = _destination->TransformPoint(_destination->rect().center()) - _system->origin();
        // Scaled by the frame time, so speed is in units per second: 0.02 s at speed 300 gives a
        // step of 6.
        const float step = Base::FrameLoop::Current().deltaTime() * _settings.speed;
        int arrivals = 0;
        for (Engine::Particle& particle : _system->particles()) {
            // The difference is the particle's age. With a lifetime of 2 and 1.7 remaining it is
            // 0.3, so a start of 0.5 leaves the particle to its own motion for now.
            if (particle.startLifetime - particle.remainingLifetime < _settings.start) continue;
            const bool isClose = Vector3::Distance(particle.position, target) < _settings.distBounce;
            // A particle stays close for several frames, so its seed is remembered and only the
            // first insertion counts. Particles with equal seeds would count as one arrival.
            if (isClose && _arrived.insert(particle.randomSeed).second) ++arrivals;
            // Written through a reference, straight into the system's particles.
            particle.position = Vector3::MoveTowards(particle.position, target, step);
        }
        return arrivals;
    }

    // The animationBounce signal depends on there being a bounce animation, while the sound plays
    // with or without one.
    void Bounce() const {
        if (_settings.bounceAnimation) {
            _settings.bounceAnimation->Play(_settings.bounceClip);
            if (!_settings.animationBounce.IsNull()) _settings.animationBounce.OnNext();
        }
        if (_bounceSound) _bounceSound->Play();
    }

    ParticleFlightSettings _settings;
    Handle<RectTransform> _destination;
    // A reference, so the container must outlive the binding.
    Bindings& _container;
    Handle<Engine::ParticleSystem> _system;
    std::shared_ptr<IUISound> _bounceSound;
    std::unordered_set<uint32_t> _arrived;
};

void RequireFlight(const Rx::Observable<VFXParticleEvt>& events, const ParticleFlightSettings& flight) {
    RequireSource(!events.IsNull(), "observable", nullptr, "prototyped vfx");
    RequireSource(Exists(flight.prototype), "prototype", nullptr, "prototyped vfx");
}

}  // namespace

void ITypedBinder::BindVFXParticleToObservable(const Rx::Observable<VFXParticleEvt>& observable,
                                               const ParticleFlightSettings& flight, RectTransform* destination,
                                               Engine::Transform* sourcePosition, Bindings& container) {
    RequireFlight(observable, flight);
    // Follows RequireFlight because its message prints the prototype, which must exist by then.
    RequireSource(Exists(destination), "destination", flight.prototype, "prototyped vfx (prototype: ", ")");
    // Handles are captured in place of raw pointers, so a later event can notice that an object
    // has been destroyed. The settings are copied, but the binder and the container are used by
    // reference.
    const auto launch = [this, flight, &container, to = Handle(destination),
                         from = Handle(sourcePosition)](const VFXParticleEvt& event) {
        // The binding is added before it is launched, so the container owns it by the time its
        // first step may ask to be removed.
        container.Add(std::make_shared<PrototypedVFXParticlesToObservableBinding>(flight, to, container))
            ->Launch(*this, from, event.texture);
    };
    observable.Subscribe(launch).AddTo(container);
}

void ITypedBinder::BindVFXParticleToObservable(const Rx::Observable<VFXParticleEvt>& observable,
                                               const ParticleFlightSettings& flight, Bindings& container) {
    RequireFlight(observable, flight);
    const auto launch = [this, flight, &container](const VFXParticleEvt& event) {
        // Looked up at each event and not when binding, so the markers known at that moment are
        // used.
        const IVfxTransformCollection& markers = Base::Deref(vfxTransforms());
        container
            .Add(std::make_shared<PrototypedVFXParticlesToObservableBinding>(flight, markers.Get(event.destination),
                                                                             container))
            ->Launch(*this, markers.TryGet(event.source), event.texture);
    };
    observable.Subscribe(launch).AddTo(container);
}

}  // namespace Vyx::RxMvvm
