#include "base/reflection/describe.h"
#include "engine/animation/clip_player.h"
#include "ui/mvvm/bind_base.h"
#include "ui/mvvm/binds/descriptions.h"
#include "ui/mvvm/secret_taps.h"

namespace Vyx::RxMvvm {
namespace {

using Base::Type;
using Base::Value;
using Engine::Handle;

constexpr auto ActionNotReflected = "ReflectViewModelType must be called before ReflectiveBind when binding button";

/// A bind with a marker text. Properties fill its numbered placeholders, so that list items can have distinct ones.
class MarkerBind : public BindBase {
public:
    std::string markerName;
    std::vector<std::string> formatArgs;

    void ReflectViewModelType(const Type& type) override { _arguments = GetProperties(type, formatArgs); }

protected:
    std::string MarkerOf(const Value& viewModel) const {
        RequireReflected(_arguments.size() == formatArgs.size());
        std::vector<Value> texts;
        for (const Getter& argument : _arguments) {
            const Value value = argument(viewModel);
            if (value.isNull())
                Fail("Property " + argument.member().name() + " must not be null when binding " + ToString());
            texts.emplace_back(value.ToString());
        }
        return FormatValues(markerName, texts);
    }

private:
    std::vector<Getter> _arguments;
};

/// Puts its marker on the event bus each time that a stream signals.
class MarkedEventEmitterBind final : public MarkerBind {
public:
    std::string emitterName;

    void ReflectViewModelType(const Type& type) override {
        MarkerBind::ReflectViewModelType(type);
        _emitter = GetPropertyGetMethod(type, emitterName);
    }

    void ReflectiveBind(const Value& viewModel, ITypedBinder& binder, Bindings& container) override {
        const auto publish = [bus = binder.eventBus(), marker = MarkerOf(viewModel)] { bus.OnNext(marker); };
        _emitter.StreamOf<Rx::Unit>(viewModel).Subscribe(publish).AddTo(container);
    }

private:
    Getter _emitter;
};

/// Runs a method or a command when its marker comes over the event bus. It listens until it is bound again or
/// destroyed: a list item that is bound to another row must not answer the marker of the row it showed before with
/// the method of the row it shows now.
class MarkedEventBind final : public MarkerBind {
public:
    std::string memberName;

    void ReflectViewModelType(const Type& type) override {
        if (memberName.empty()) Fail("memberName must not be empty when binding marked event");
        _action = GetAction(type, memberName);
        MarkerBind::ReflectViewModelType(type);
    }

    void ReflectiveBind(const Value& viewModel, ITypedBinder& binder, Bindings&) override {
        _listening.Clear();
        const auto isMine = [marker = MarkerOf(viewModel)](const std::string& event) { return event == marker; };
        if (!_action) Fail(ActionNotReflected);
        _listening.Set(binder.eventBus().Where(isMine).Subscribe(
            ActionOf(_action, viewModel, "event command must be initialized in {0}")));
    }

private:
    void OnDestroyed() override { _listening.Dispose(); }

    ActionMember _action;
    Base::SerialDisposable _listening;
};

/// Registers a place that effects fly to or from. The first one with a marker keeps it.
class VfxMarkerBind final : public MarkerBind {
public:
    Handle<Engine::RectTransform> target;

    void ReflectiveBind(const Value& viewModel, ITypedBinder& binder, Bindings& container) override {
        const std::string marker = MarkerOf(viewModel);
        if (!Base::Deref(binder.vfxTransforms()).TryAdd(marker, OrOwn(target))) return;
        container.OnDispose([markers = binder.vfxTransforms(), marker] { markers->Remove(marker); });
    }
};

/// What the binds that launch flights of particles share.
class VfxParticleBindBase : public BindBase, public ParticleFlightSettings {
public:
    std::string propertyEmitName;
    std::string propertyBounceName;

    void ReflectViewModelType(const Type& type) override {
        _emit = GetPropertyGetMethod(type, propertyEmitName);
        _bounce = GetOptionalProperty(type, propertyBounceName);
    }

protected:
    Rx::Observable<VFXParticleEvt> EventsOf(const Value& viewModel) const {
        if (!_emit.IsStreamOf<VFXParticleEvt>()) throw Base::NotSupportedException();
        return _emit.StreamOf<VFXParticleEvt>(viewModel);
    }

    ParticleFlightSettings FlightOf(const Value& viewModel) const {
        ParticleFlightSettings flight = *this;
        if (propertyBounceName.empty()) return flight;
        if (!_bounce.IsObserver()) Fail("propertyBounceName must be observer<unit>");
        flight.animationBounce = _bounce.Observer(viewModel);
        return flight;
    }

private:
    Getter _emit;
    Getter _bounce;
};

/// Flies particles between two fixed places.
class VfxParticleBind final : public VfxParticleBindBase {
public:
    Handle<Engine::RectTransform> destination;
    Handle<Engine::RectTransform> sourcePosition;

    void ReflectiveBind(const Value& viewModel, ITypedBinder& binder, Bindings& container) override {
        const auto events = EventsOf(viewModel);
        binder.BindVFXParticleToObservable(events, FlightOf(viewModel), OrOwn(destination), sourcePosition, container);
    }
};

/// Flies particles between the markers that each event names.
class VfxParticleBind2 final : public VfxParticleBindBase {
public:
    void ReflectiveBind(const Value& viewModel, ITypedBinder& binder, Bindings& container) override {
        const auto events = EventsOf(viewModel);
        binder.BindVFXParticleToObservable(events, FlightOf(viewModel), container);
    }
};

/// Runs a method or a command when the secret sequence is tapped, for as long as the view is bound.
class SecretTapsDetectorBind final : public BindBase {
public:
    std::string memberName;
    Handle<Qev::Utils::SecretTapsDetectorService> secretTapsDetectorService;

    void ReflectViewModelType(const Type& type) override {
        if (memberName.empty()) Fail("memberName must not be empty when binding");
        _action = GetAction(type, memberName, {.mayReturnValue = true});
    }

    void ReflectiveBind(const Value& viewModel, ITypedBinder&, Bindings& container) override {
        constexpr auto noCommand = "Failed to get reactive command<unit> from viewModel while binding";
        const Handle detector = OrOwn(secretTapsDetectorService);
        if (!detector) Fail("secretTapsDetectorService must not be null when binding");
        if (!_action) Fail(ActionNotReflected);
        if (_action.command && !_action.command.Is<Rx::Command<>>()) Fail(noCommand);
        detector->onSecretTapsDetected().Subscribe(ActionOf(_action, viewModel, noCommand)).AddTo(container);
        detector->StartDetection();
        container.OnDispose([detector] {
            if (detector) detector->StopDetection();
        });
    }

private:
    ActionMember _action;
};

}  // namespace

void DescribeEventBinds() {
    DESCRIBE_CLASS(TypeScope, MarkedEventEmitterBind).FIELDS(markerName, emitterName, formatArgs);
    DESCRIBE_CLASS(TypeScope, MarkedEventBind)
        .Field("eventName", &Self::markerName)
        .Field("nameFormatArgs", &Self::formatArgs)
        .FIELDS(memberName);
    DESCRIBE_CLASS(TypeScope, VfxMarkerBind).FIELDS(markerName, target, formatArgs);
    DESCRIBE_CLASS(TypeScope, VfxParticleBindBase)
        .FIELDS(propertyEmitName, propertyBounceName, prototype, distBounce, speed, start, bounceAnimation, bounceClip,
                startSoundId, bounceSoundId);
    DESCRIBE_CLASS(TypeScope, VfxParticleBind).FIELDS(destination, sourcePosition);
    DESCRIBE_CLASS(TypeScope, VfxParticleBind2);
    DESCRIBE_CLASS(TypeScope, SecretTapsDetectorBind).FIELDS(memberName, secretTapsDetectorService);
}

}  // namespace Vyx::RxMvvm
