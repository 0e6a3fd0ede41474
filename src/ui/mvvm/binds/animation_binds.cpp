/*
 * Ties animation to view models, in both directions. One bind lets streams of the view model set
 * animator parameters; another waits for a close signal, plays a clip, counts its length down
 * frame by frame and then signals that it is over. Both look up members by name in
 * ReflectViewModelType and keep the getters, which ReflectiveBind later applies to a concrete view
 * model, so reflecting has to come first. The function at the end describes these classes, and
 * those for animator callbacks, to the reflection system.
 */
#include "base/reflection/describe.h"
#include "base/text.h"
#include "engine/animation/animator.h"
#include "engine/animation/clip_player.h"
#include "ui/mvvm/bindings/support.h"
#include "ui/mvvm/binds/animator_callback_bind.h"
#include "ui/mvvm/binds/descriptions.h"

namespace Vyx::RxMvvm {
namespace {

using Base::Type;
using Base::Value;
using Engine::Handle;

using AnimatorCallbackBind = AnimatorCallbackBindBase<Rx::Unit>;
using AnimatorCallbackBoolBind = AnimatorCallbackBindBase<bool>;
using AnimatorCallbackIntBind = AnimatorCallbackBindBase<int>;
using AnimatorCallbackStringBind = AnimatorCallbackBindBase<std::string>;

enum class AnimParamType { Trigger, Bool, Int, Float, Enum };

/// An animator parameter, and the property of the same name that drives it.
struct AnimParam {
    AnimParamType type = AnimParamType::Trigger;
    std::string name;
};

/// Drives the parameters of an animator from streams.
class AnimatorBind final : public BindBase {
public:
    std::vector<AnimParam> animParams;
    Handle<Engine::Animator> animator;

    // Gathers one getter for each entry of animParams, in the same order, because ReflectiveBind
    // pairs the two lists by index. Clearing first lets the bind be reflected again for another
    // type without keeping old getters.
    void ReflectViewModelType(const Type& type) override {
        _streams.clear();
        for (const AnimParam& parameter : animParams) {
            const Getter stream = GetPropertyGetMethod(type, parameter.name);
            if (const Need need = NeedOf(parameter, stream); !need.isMet) {
                Fail(Base::Format(
                    "Property {0} on view model of type {1}must be of type observable<{2}> when binding animator {3}",
                    parameter.name, type.fullName(), need.valueType, need.role));
            }
            _streams.push_back(stream);
        }
    }

    void ReflectiveBind(const Value& viewModel, ITypedBinder& binder, Bindings& container) override {
        // Catches a bind that was not reflected, or whose reflection broke off: if the second of
        // three parameters fails, _streams holds one getter and the sizes differ. Without this the
        // loop would read past the end of _streams. An empty animParams passes as 0 against 0 and
        // binds nothing.
        RequireReflected(_streams.size() == animParams.size());
        for (size_t i = 0; i < animParams.size(); ++i)
            BindParameter(animParams[i], _streams[i], viewModel, binder, container);
    }

private:
    struct Need {
        bool isMet;
        std::string_view valueType;
        std::string_view role;
    };

    // Decides which stream type each parameter type accepts, and returns the verdict along with
    // the two words that the caller puts into its error message.
    Need NeedOf(const AnimParam& parameter, const Getter& stream) const {
        switch (parameter.type) {
            case AnimParamType::Trigger: return {stream.IsStreamOf<Rx::Unit>(), "unit", "trigger"};
            case AnimParamType::Bool: return {stream.IsStreamOf<bool>(), "bool", "bool parameter"};
            case AnimParamType::Int: return {stream.IsStreamOf<int>(), "int", "int parameter"};
            case AnimParamType::Float: return {stream.IsStreamOf<float>(), "float", "float parameter"};
            // The enum's own type is not known here, so no IsStreamOf test can name it. Instead
            // the property must stream something, and the reflected kind of its values must be an
            // enum.
            case AnimParamType::Enum:
                return {stream.streamedType() && stream.valueType().kind() == Base::TypeKind::Enum, "SomeEnum",
                        "enum parameter"};
        }
        // Only a number outside the enumerators gets here, so the message shows it as a number.
        Fail(Base::Format("Property {0} has unsupprted animator parameter type {1}", parameter.name,
                          static_cast<int>(parameter.type)));
    }

    // Picks the binder call that fits the parameter type. NeedOf has matched the property against
    // the same type during reflection, which is what the typed StreamOf calls below rely on.
    void BindParameter(const AnimParam& parameter, const Getter& stream, const Value& viewModel, ITypedBinder& binder,
                       Bindings& container) const {
        const std::string& name = parameter.name;
        Engine::Animator* target = OrOwn(animator);
        switch (parameter.type) {
            case AnimParamType::Trigger:
                return binder.BindAnimatorTriggerToObservableEvent(stream.StreamOf<Rx::Unit>(viewModel), name, target,
                                                                   container);
            case AnimParamType::Bool:
                return binder.BindAnimatorParamToObservableBool(stream.StreamOf<bool>(viewModel), name, target,
                                                                container);
            case AnimParamType::Int:
                return binder.BindAnimatorParamToObservableInt(stream.StreamOf<int>(viewModel), name, target,
                                                               container);
            case AnimParamType::Float:
                return binder.BindAnimatorParamToObservableFloat(stream.StreamOf<float>(viewModel), name, target,
                                                                 container);
            // Passes the stream on untyped, as the enum type is known only through reflection.
            case AnimParamType::Enum:
                return binder.BindAnimatorToObservableEnum(stream.Stream(viewModel), name, target, container);
        }
    }

    // Runs parallel to animParams: the getter at index i belongs to the parameter at index i.
    std::vector<Getter> _streams;
};

/// Plays a clip when the view model asks its view to close, and tells it when the clip is over.
class AnimationClipDestructionBind final : public BindBase {
public:
    static constexpr auto defaultSubscribeToMemberName = "close";
    static constexpr auto defaultTriggerMemberName = "closed";

    /// Without one, or without a clip player, the view closes at once. A template that names none gets the closing
    /// clip of the object's clip player, if it has one.
    std::shared_ptr<Engine::AnimationClip> clip;
    /// The three fields below count only when this is set.
    bool customBindingSettings = false;
    // Used as it stands, with no fallback to the object's own player: if it is empty, a close
    // request finishes at once.
    Handle<Engine::ClipPlayer> customAnimation;
    std::string subscribeToMemberName = defaultSubscribeToMemberName;
    std::string triggerMemberName = defaultTriggerMemberName;

    // A property of the wrong kind is dropped here without an error, and ReflectiveBind then skips
    // that half. The reset keeps getters of a previously reflected type from surviving.
    void ReflectViewModelType(const Type& type) override {
        _close = _closed = {};
        const Getter closed =
            GetPropertyGetMethod(type, customBindingSettings ? triggerMemberName : defaultTriggerMemberName);
        if (closed.IsObserver()) _closed = closed;
        const Getter close =
            GetPropertyGetMethod(type, customBindingSettings ? subscribeToMemberName : defaultSubscribeToMemberName);
        if (close.IsStreamOf<Rx::Unit>()) _close = close;
    }

    void ReflectiveBind(const Value& viewModel, ITypedBinder&, Bindings& container) override {
        _player = customBindingSettings ? customAnimation : Handle(GetComponent<Engine::ClipPlayer>());
        // Registered before the Present calls, which can fail, so the clean-up is in the container
        // even then. The handle is tested because the container may be disposed after this
        // component is gone.
        container.OnDispose([self = Handle(this)] {
            if (self) self->Unbind();
        });
        // Without this observer the clip still plays on request, but nobody is told of its end.
        if (_closed) _clipFinished = Present(_closed.Observer(viewModel), _closed, viewModel);
        if (!_close) return;
        FollowUnguarded(Present(_close.StreamOf<Rx::Unit>(viewModel), _close, viewModel), this, container,
                        [](AnimationClipDestructionBind& self, Rx::Unit) { self.TryStartClip(); });
    }

private:
    void OnCreated() override {
        if (!clip) clip = DefaultClip();
    }

    /// The first clip whose name says that it closes, else the first that is not the player's default.
    std::shared_ptr<Engine::AnimationClip> DefaultClip() const {
        const auto* player = GetComponent<Engine::ClipPlayer>();
        if (!player) return nullptr;
        std::shared_ptr<Engine::AnimationClip> other;
        for (const auto& candidate : player->clips) {
            if (!candidate) continue;
            // The order of the clips decides, not that of the words: with "MenuOutro" before
            // "PanelClose", the first is returned, although "close" precedes "outro" in this list.
            for (const char* word : {"disappearance", "close", "outro"}) {
                if (Base::ContainsIgnoreCase(candidate->name(), word)) return candidate;
            }
            // Only a fallback, so the loop goes on looking for a telling name. With the default
            // "Idle" and the clips "Idle", "Spin" and "Fade", the result is "Spin". A player
            // without a default clip yields no fallback.
            if (!other && player->clip && candidate != player->clip) other = candidate;
        }
        return other;
    }

    // Returns the stream or observer unchanged, or fails with the property's name if the view
    // model holds null there. The getter serves only the message.
    template <class Stream>
    Stream Present(Stream stream, const Getter& getter, const Value& viewModel) const {
        if (!stream.IsNull()) return stream;
        Fail(Base::Format("{0}.ReflectiveBind() >> property '{1}' of '{2}' not set", GetType().name(),
                          getter.member().name(), viewModel.type().name()));
    }

    // Empties the observer as well as stopping the player, since FinishClip signals nobody once
    // the observer is null.
    void Unbind() {
        if (_player) _player->Stop();
        _clipFinished = {};
    }

    void TryStartClip() {
        if (!_player || !clip) return FinishClip();
        // A further request while the clip runs is ignored, so neither the clip nor the countdown
        // starts over.
        if (_clipStartFrame) return;
        _secondsLeft = clip->length();
        _clipStartFrame = Base::FrameLoop::Current().frameCount();
        _player->Play(clip);
    }

    // Measures the clip by its own countdown and does not ask the player. The starting frame is
    // skipped, as its delta time lies before the start. A clip of 0.5 s started in frame 100, at
    // 0.2 s a frame, leaves 0.3, 0.1 and -0.1, and so finishes in frame 103.
    void OnUpdate() override {
        const Base::FrameLoop& loop = Base::FrameLoop::Current();
        if (!_clipStartFrame || loop.frameCount() <= *_clipStartFrame) return;
        // Follows the player's clock, so that an unscaled clip and its countdown stay together
        // when game time is slowed or paused.
        _secondsLeft -= _player && _player->unscaled ? loop.unscaledDeltaTime() : loop.deltaTime();
        if (_secondsLeft <= 0) FinishClip();
    }

    // Clears the start frame before signalling. If the signal leads straight to another close
    // request, TryStartClip must not take the finished clip for a running one.
    void FinishClip() {
        _clipStartFrame.reset();
        if (!_clipFinished.IsNull()) _clipFinished.OnNext();
    }

    Getter _close;
    Getter _closed;
    Handle<Engine::ClipPlayer> _player;
    Rx::Observer<> _clipFinished;
    // Set while the countdown runs and empty otherwise, so it also serves as the running flag.
    std::optional<int64_t> _clipStartFrame;
    float _secondsLeft = 0;
};

}  // namespace

void DescribeAnimationBinds() {
    DESCRIBE_ENUM("Vyx.RxMvvm.AnimatorBind+", AnimParamType).CONSTANTS(Trigger, Bool, Int, Float, Enum);
    DESCRIBE_STRUCT("Vyx.RxMvvm.AnimatorBind+", AnimParam).FIELDS(type, name);
    DESCRIBE_CLASS(TypeScope, AnimatorBind).FIELDS(animParams, animator);
    // As clip is described first, a single value in a template sets the clip.
    DESCRIBE_CLASS(TypeScope, AnimationClipDestructionBind)
        .FIELDS(clip, customBindingSettings, customAnimation, subscribeToMemberName, triggerMemberName);

    DESCRIBE_CLASS(TypeScope, AnimatorCallback).METHODS(Callback);
    DESCRIBE_CLASS(TypeScope, AnimatorCallbackBool).METHODS(CallbackBool);
    DESCRIBE_CLASS(TypeScope, AnimatorCallbackInt).METHODS(CallbackInt);
    DESCRIBE_CLASS(TypeScope, AnimatorCallbackString).METHODS(CallbackString);
    DESCRIBE_CLASS(TypeScope, AnimatorCallbackBind).FIELDS(propertyName, animatorCallback);
    DESCRIBE_CLASS(TypeScope, AnimatorCallbackBoolBind).FIELDS(propertyName, animatorCallback);
    DESCRIBE_CLASS(TypeScope, AnimatorCallbackIntBind).FIELDS(propertyName, animatorCallback);
    DESCRIBE_CLASS(TypeScope, AnimatorCallbackStringBind).FIELDS(propertyName, animatorCallback);
}

}  // namespace Vyx::RxMvvm
