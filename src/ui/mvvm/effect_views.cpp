/*
 * Plays effects on request. A trigger view listens on the binder's effect channel, copies its
 * template for each request with its event name, and runs the copy's routine. When that ends, the
 * copy is destroyed and the request is announced as complete on the same channel.
 */
#include "ui/mvvm/effect_views.h"

#include "ui/mvvm/typed_binder.h"

namespace Vyx::RxMvvm {
namespace {

using Channel = std::shared_ptr<IVfxTransformCollection>;

// Sends back the same data pointer that came with the request.
void Finish(VfxView& effect, const std::shared_ptr<VfxData>& data, const Channel& channel) {
    Engine::Destroy(&effect.sceneObject());
    channel->onVfxComplete().OnNext(data);
}

// The parameters are taken by value because the routine outlives the call to `Play`, and
// references would dangle.
Engine::Routine RunAndFinish(VfxView* effect, std::shared_ptr<VfxData> data, Channel channel) {
    co_yield effect->Run(data, channel);
    Finish(*effect, data, channel);
}

}  // namespace

Engine::Routine VfxView_FlyToPlace::Run(std::shared_ptr<VfxData> data, Channel vfxTransforms) {
    const Engine::Handle<Engine::RectTransform> target = vfxTransforms->TryGet(targetPlaceMarker);
    // An unknown marker ends the effect at once, and completion is still announced.
    if (!target) co_return;
    const Engine::Vector3 from = data->origin->transform().position();
    const Engine::Vector3 to = target->position();
    const double startTime = Base::FrameLoop::Current().time();
    while (true) {
        const auto elapsed = static_cast<float>(Base::FrameLoop::Current().time() - startTime);
        // At .25 of .5 seconds the curve is read at .5. Testing arrival first also avoids dividing
        // by a zero duration.
        const bool hasArrived = elapsed >= duration;
        transform().SetPosition(Engine::Vector3::Lerp(from, to, curve.Evaluate(hasArrived ? 1 : elapsed / duration)));
        if (hasArrived) co_return;
        co_yield Engine::NextFrame{};
    }
}

void VfxTriggerView::Bind(const Base::Value&, ITypedBinder& binder, Bindings& container) {
    const Channel channel = binder.vfxTransforms();
    const auto answer = [self = Engine::Handle(this), channel](const std::shared_ptr<VfxData>& data) {
        try {
            if (self && Base::Deref(data).eventName == self->vfxEventName) self->Play(data, channel);
        } catch (...) {
            // Reported here so that an error does not reach the sender of the request.
            Base::FrameLoop::Current().ReportUnhandled(std::current_exception());
        }
    };
    Base::Deref(channel).triggerVfx().Subscribe(answer).AddTo(container);
}

void VfxTriggerView::Play(const std::shared_ptr<VfxData>& data, const Channel& channel) const {
    VfxView& effect = Engine::Instantiate(*vfxTemplate, vfxParent ? vfxParent.get() : &transform());
    // A hidden object runs no routine, and whoever asked would wait for ever.
    if (!effect.sceneObject().activeInHierarchy()) return Finish(effect, data, channel);
    effect.StartRoutine(RunAndFinish(&effect, data, channel));
}

}  // namespace Vyx::RxMvvm
