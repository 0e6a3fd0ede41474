#include "app/shell/views.h"

#include "base/frame_loop.h"
#include "engine/render/camera.h"
#include "engine/scene/stage.h"
#include "engine/ui/canvas.h"
#include "engine/ui/scroll_view.h"
#include "ui/lists/children_list.h"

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

// A covered dialog that is leaving stays hidden, rather than showing again for a moment on its way out.
void DialogLayerView::OnLateUpdate() {
    std::erase_if(_shades, [](const Shade& shade) { return !shade.dialog || !shade.group; });
    const auto* list = GetComponent<Vyx::RxMvvm::ChildrenList>();
    if (!list) return;
    int front = list->ChildrenCount() - 1;
    for (; front >= 0; --front) {
        const Engine::SceneObject* dialog = list->ChildAt(front);
        if (dialog && !IsLeaving(front) && dialog->transform().Find(backdrop)) break;
    }
    const float step = fadeDuration > 0 ? Base::FrameLoop::Current().unscaledDeltaTime() / fadeDuration : 1;
    for (int index = 0; index < list->ChildrenCount(); ++index) {
        Engine::SceneObject* dialog = list->ChildAt(index);
        if (!dialog) continue;
        Shade& shade = ShadeOf(*dialog);
        shade.isCovered = index < front || (IsLeaving(index) && shade.isCovered);
        shade.group->SetAlpha(shade.group->alpha() + (shade.isCovered ? -step : step));
        shade.group->SetInteractable(!shade.isCovered);
        shade.group->SetBlocksRaycasts(!shade.isCovered);
    }
}

DialogLayerView::Shade& DialogLayerView::ShadeOf(Engine::SceneObject& dialog) {
    const auto found = std::ranges::find(_shades, &dialog, [](const Shade& shade) { return shade.dialog.get(); });
    if (found != _shades.end()) return *found;
    auto& group = dialog.AddComponent<Engine::CanvasGroup>();
    return _shades.emplace_back(Shade{Engine::Handle(&dialog), Engine::Handle(&group)});
}

void RootView::Bind(const std::shared_ptr<RootViewModel>& viewModel, ITypedBinder&, Bindings& container) {
    for (const auto& [layer, view] : {std::pair{DialogLayer::Background, backgroundDialogs},
                                      std::pair{DialogLayer::Foreground, foregroundDialogs}}) {
        if (!view) continue;
        viewModel->leavingDialogs(layer)
            .Subscribe([view](const std::vector<bool>& leaving) {
                if (view) view->SetLeaving(leaving);
            })
            .AddTo(container);
    }
}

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
