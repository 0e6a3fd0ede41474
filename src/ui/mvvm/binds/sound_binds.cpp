/*
 * Hands sound settings from a view's components to the binder, which does the playing. Each bind
 * first checks the texts it needs and throws if one is empty, then passes its fields and the
 * bindings container to one binder method. The binds driven by an object being enabled read
 * nothing from the view model, while the others pass on a stream read from a property. The
 * describing function at the end ties the fields to their names in the data.
 */
#include "base/reflection/describe.h"
#include "ui/mvvm/bind_base.h"
#include "ui/mvvm/binds/descriptions.h"

namespace Vyx::RxMvvm {
namespace {

using Base::Type;
using Base::Value;

// The field name goes into the exception, so callers give the name used in the data: an empty
// `propertyName` is reported as "memberName".
void RequireText(const std::string& text, const char* field) {
    if (text.empty()) throw Base::ArgumentNullException(field);
}

/// Plays once, as soon as the view is bound.
template <bool isMusic>
class OnStartBind final : public BindBase {
public:
    // One constant serves both the error and the description, so the two cannot drift apart.
    static constexpr auto IdField = isMusic ? "musicId" : "soundId";

    std::string id;
    bool stopOnDisable = false;

    // Nothing is read from the view model, so there is no property to look up.
    void ReflectViewModelType(const Type&) override {}

    void ReflectiveBind(const Value&, ITypedBinder& binder, Bindings& container) override {
        RequireText(id, IdField);
        // `stopOnDisable` is passed twice, so a sound that stops with its object also stops when
        // the binding is disposed.
        binder.BindSoundToObjectEnablement(id, &sceneObject(), /*playAtStartIfEnabled=*/true, stopOnDisable,
                                           /*playOnlyOnce=*/true, /*shouldInterruptSelf=*/false, isMusic,
                                           /*stopOnDispose=*/stopOnDisable, container);
    }
};

using MusicOnStartBind = OnStartBind<true>;
using SoundOnStartBind = OnStartBind<false>;

/// Plays a sound when an object is switched on.
class SoundOnObjectEnablementBind final : public BindBase {
public:
    std::string soundId;
    Engine::Handle<Engine::SceneObject> targetObject;
    bool playAtStartIfEnabled = true;
    bool stopOnDisable = false;
    bool playOnlyOnce = true;
    bool shouldInterruptSelf = false;

    void ReflectViewModelType(const Type&) override {}

    void ReflectiveBind(const Value&, ITypedBinder& binder, Bindings& container) override {
        // The target has no default here: leaving it out throws, even if this bind's own object
        // was meant.
        if (!targetObject) throw Base::ArgumentNullException("targetObject");
        RequireText(soundId, "soundId");
        Engine::SceneObject* target = targetObject;
        // Disposal stops the sound only if the bind watches its own object. With `stopOnDisable`
        // set and another object as target, this is false.
        const bool stopOnDispose = stopOnDisable && target == &sceneObject();
        binder.BindSoundToObjectEnablement(soundId, target, playAtStartIfEnabled, stopOnDisable, playOnlyOnce,
                                           shouldInterruptSelf, /*isMusic=*/false, stopOnDispose, container);
    }
};

/// Plays a sound or a music each time that a stream is true.
class SoundActivityBind final : public PropertyBind {
public:
    std::string soundId;
    bool shouldInterruptSelf = false;
    bool isMusic = false;
    bool stopOnFalseValue = false;
    bool stopOnDispose = false;

    void ReflectiveBind(const Value& viewModel, ITypedBinder& binder, Bindings& container) override {
        RequireText(propertyName, "memberName");
        RequireText(soundId, "soundId");
        binder.BindSoundToObservable(soundId, property().StreamOf<bool>(viewModel), shouldInterruptSelf, isMusic,
                                     stopOnFalseValue, stopOnDispose, container);
    }
};

/// Plays the sound of each id that a stream gives.
class SoundToStringObservableBind final : public PropertyBind {
public:
    bool shouldInterruptSelf = false;
    bool stopOnDispose = false;

    void ReflectiveBind(const Value& viewModel, ITypedBinder& binder, Bindings& container) override {
        RequireText(propertyName, "memberName");
        // The ids arrive while the view is bound, so only the property name can be checked
        // beforehand.
        binder.BindSound(property().Values<std::string>(viewModel), shouldInterruptSelf, stopOnDispose, container);
    }
};

}  // namespace

void DescribeSoundBinds() {
    // Both instantiations store the id in the same member, but the data calls it `musicId` here
    // and `soundId` below.
    DESCRIBE_CLASS(TypeScope, MusicOnStartBind).Field(Self::IdField, &Self::id).FIELDS(stopOnDisable);
    DESCRIBE_CLASS(TypeScope, SoundOnStartBind).Field(Self::IdField, &Self::id).FIELDS(stopOnDisable);
    DESCRIBE_CLASS(TypeScope, SoundOnObjectEnablementBind)
        .FIELDS(soundId, targetObject, playAtStartIfEnabled, stopOnDisable, playOnlyOnce, shouldInterruptSelf);
    DESCRIBE_CLASS(TypeScope, SoundActivityBind)
        .Field("memberName", &Self::propertyName)
        .FIELDS(soundId, shouldInterruptSelf, isMusic, stopOnFalseValue, stopOnDispose);
    DESCRIBE_CLASS(TypeScope, SoundToStringObservableBind)
        .Field("memberName", &Self::propertyName)
        .FIELDS(shouldInterruptSelf, stopOnDispose);
}

}  // namespace Vyx::RxMvvm
