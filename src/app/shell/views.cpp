#include "app/shell/views.h"

#include "engine/render/camera.h"
#include "engine/scene/stage.h"
#include "engine/ui/canvas.h"
#include "engine/ui/scroll_view.h"

namespace Qev::Qaz::UI {

using Vyx::RxMvvm::Bindings;
using Vyx::RxMvvm::ITypedBinder;

namespace Root {
namespace {

void DrawCanvasWith(std::string_view name, Engine::Camera& camera) {
    const Engine::SceneObject& object = Base::Deref(Engine::Stage::Current().Find(name));
    Base::Deref(object.GetComponent<Engine::Canvas>()).SetWorldCamera(&camera);
}

}  // namespace

void CameraView::Bind(const std::shared_ptr<CameraViewModel>& viewModel, ITypedBinder&, Bindings& container) {
    DrawCanvasWith("UICanvasPostEffect", *uiCamera);
    const auto switchEffect = [self = Engine::Handle(this)](bool isOn) {
        if (self) self->SwitchEffect(isOn);
    };
    const auto setClearMode = [camera = uiCamera](Engine::CameraClearMode mode) {
        if (camera && mode != Engine::CameraClearMode{}) camera->clearMode = mode;
    };
    viewModel->enabled.Subscribe(switchEffect).AddTo(container);
    viewModel->clearFlags.Subscribe(setClearMode).AddTo(container);
}

// Sorting orders count only within one camera. So the canvases share one whenever they can, which lets a tutorial lift
// a part of the back canvas above a lock screen on the front one.
void CameraView::SwitchEffect(bool isOn) const {
    const bool isSplit = isOn && postEffect;
    if (postEffect) {
        postEffect->SetEnabled(isOn);
        frontCamera->SetEnabled(isOn);
    }
    DrawCanvasWith("UICanvas", isSplit ? *frontCamera : *uiCamera);
}

}  // namespace Root

namespace Meta {

void HintView::Bind(const std::shared_ptr<HintViewModelBase>& hint, ITypedBinder&, Bindings& container) {
    eventReciever->ObserveAnimationEvent(completeEventName).Subscribe([hint] { hint->Hide(); }).AddTo(container);
}

void MetaTutorialMessageView::Bind(const std::shared_ptr<MetaTutorialMessageViewModel>& message, ITypedBinder& binder,
                                   Bindings& container) {
    container.Add(
        binder.CreateChild(message, childParent, [&](const Base::Value&) { return prefix + message->context; }));
}

void ScrollThresholdsView::Bind(const std::shared_ptr<IScrollThresholdsViewModel>& viewModel, ITypedBinder&,
                                Bindings& container) {
    const auto report = [updates = viewModel->onScrollUpdated()](Engine::Vector2 position) {
        updates.OnNext(position);
    };
    scrollRect->onValueChanged().StartWith(scrollRect->normalizedPosition()).Subscribe(report).AddTo(container);
    const auto push = [view = scrollRect](float speed) {
        return [view, speed] {
            if (view) view->SetVelocity(view->velocity() + Engine::Vector2{speed, 0});
        };
    };
    viewModel->leftBtn().Subscribe(push(buttonPower)).AddTo(container);
    viewModel->rightBtn().Subscribe(push(-buttonPower)).AddTo(container);
}

}  // namespace Meta
}  // namespace Qev::Qaz::UI
