#pragma once

// Components that turn the events of animation clips into streams.

#include <string>

#include "base/rx/rx.h"
#include "engine/scene/component.h"

namespace Engine {
class ClipPlayer;
}

namespace Vyx::RxMvvm {

/// Publishes the argument of each clip event that calls it.
template <class T>
class AnimatorCallbackBase : public Engine::Component {
public:
    Rx::Observable<T> callback() const { return _callback; }

protected:
    void Publish(const T& value) const { _callback.OnNext(value); }
    void OnDestroyed() override { _callback.Dispose(); }

private:
    Rx::Subject<T> _callback;
};

class AnimatorCallback final : public AnimatorCallbackBase<Rx::Unit> {
public:
    void Callback() { Publish({}); }
};

class AnimatorCallbackBool final : public AnimatorCallbackBase<bool> {
public:
    void CallbackBool(bool boolParam) { Publish(boolParam); }
};

class AnimatorCallbackInt final : public AnimatorCallbackBase<int> {
public:
    void CallbackInt(int intParam) { Publish(intParam); }
};

class AnimatorCallbackString final : public AnimatorCallbackBase<std::string> {
public:
    void CallbackString(const std::string& stringParam) { Publish(stringParam); }
};

}  // namespace Vyx::RxMvvm

namespace Qev::UI {

/// Publishes the clip events `OnAnimationEvent <name>`, for views that wait for one by its name.
class AnimationEventReciever final : public Vyx::RxMvvm::AnimatorCallbackBase<std::string> {
public:
    void OnAnimationEvent(const std::string& eventName) { Publish(eventName); }

    Rx::Observable<std::string> ObserveAnimationEvents() const { return callback(); }
    Rx::Observable<> ObserveAnimationEvent(const std::string& eventName) const;
};

namespace AnimationExtensions {

/// Plays the default clip for each subscriber; signals and completes when the player has stopped.
Rx::Observable<> PlayAsObservable(Engine::ClipPlayer& animation);

}  // namespace AnimationExtensions

}  // namespace Qev::UI
