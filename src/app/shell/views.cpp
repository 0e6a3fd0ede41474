#include "app/shell/views.h"

#include "base/frame_loop.h"
#include "engine/render/camera.h"
#include "engine/scene/stage.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "ui/lists/children_list.h"
#include "ui/toolkit/canvas_scaling.h"

namespace Qev::Qaz::UI {

using Engine::Rect;
using Engine::Vector2;
using Vyx::RxMvvm::Bindings;
using Vyx::RxMvvm::ITypedBinder;

namespace Root {
namespace {

void DrawCanvasWith(std::string_view name, Engine::Camera& camera) {
    const Engine::SceneObject& object = Base::Deref(Engine::Stage::Current().Find(name));
    Base::Deref(object.GetComponent<Engine::Canvas>()).SetWorldCamera(&camera);
}

}  // namespace

// A covered dialog that is leaving stays hidden, rather than showing again for a moment on its way out. Overlays are
// seen before the dialogs, so that one which comes in the same frame as a dialog lies under it.
void DialogLayerView::OnLateUpdate() {
    std::erase_if(_shades, [](const Shade& shade) { return !shade.dialog || !shade.group; });
    SeeOverlays();
    const auto* list = GetComponent<Vyx::RxMvvm::ChildrenList>();
    if (!list) return SinkOverlays(0, false);
    int front = list->ChildrenCount() - 1;
    for (; front >= 0; --front) {
        const Engine::SceneObject* dialog = list->ChildAt(front);
        if (dialog && !IsLeaving(front) && dialog->transform().Find(backdrop)) break;
    }
    int top = list->ChildrenCount() - 1;
    while (top >= 0 && (!list->ChildAt(top) || IsLeaving(top))) --top;
    const bool isFrontRaised = raisedOrder != 0 && front >= 0 && front == top && !HasLiftedPart(*list->ChildAt(front));
    const float step = fadeDuration > 0 ? Base::FrameLoop::Current().unscaledDeltaTime() / fadeDuration : 1;
    for (int index = 0; index < list->ChildrenCount(); ++index) {
        Engine::SceneObject* dialog = list->ChildAt(index);
        if (!dialog) continue;
        Shade& shade = ShadeOf(*dialog);
        shade.isCovered = index < front || (IsLeaving(index) && shade.isCovered);
        shade.group->SetAlpha(shade.group->alpha() + (shade.isCovered ? -step : step));
        shade.group->SetInteractable(!shade.isCovered);
        shade.group->SetBlocksRaycasts(!shade.isCovered);
        Fit(shade);
        // On its way out a raised dialog stays raised, so that its backdrop does not fade over what it covered.
        Raise(shade, index == front ? isFrontRaised : IsLeaving(index) && shade.raised);
    }
    SinkOverlays(top >= 0 ? ShadeOf(*list->ChildAt(top)).opening : 0, isFrontRaised);
}

void DialogLayerView::Raise(Shade& shade, bool isRaised) const {
    Lift(*shade.dialog, shade.raised, isRaised ? std::optional(raisedOrder) : std::nullopt);
}

// An overlay that is hidden and shown again, as a pooled one is, counts as new.
void DialogLayerView::SeeOverlays() {
    std::erase_if(_overlays, [](Overlay& overlay) {
        if (overlay.object && overlay.object->activeSelf()) return false;
        if (overlay.object) Lift(*overlay.object, overlay.sunk, std::nullopt);
        return true;
    });
    for (const Engine::Handle<Engine::RectTransform>& layer : overlays) {
        if (!layer) continue;
        for (Engine::RectTransform* child : layer->children()) {
            Engine::SceneObject& object = child->sceneObject();
            const auto isIt = [&object](const Overlay& overlay) { return overlay.object.get() == &object; };
            if (!object.activeSelf() || std::ranges::any_of(_overlays, isIt)) continue;
            _overlays.push_back({Engine::Handle(&object), _openings, {}});
        }
    }
}

// A dialog on top that is not raised is drawn with the canvas of its layer, so what came before it goes under that.
void DialogLayerView::SinkOverlays(int opening, bool isRaised) {
    const Engine::Canvas* canvas = GetComponentInParent<Engine::Canvas>();
    const int order = isRaised ? sunkOrder : (canvas ? canvas->rootCanvas().sortingOrder() : 0) - 1;
    for (Overlay& overlay : _overlays) {
        const bool isUnder = sunkOrder != 0 && opening > overlay.seenAfter;
        Lift(*overlay.object, overlay.sunk, isUnder ? std::optional(order) : std::nullopt);
    }
}

// An object that has a canvas of its own keeps it, and is left as it is.
void DialogLayerView::Lift(Engine::SceneObject& object, Engine::Handle<Engine::Canvas>& lifted,
                           std::optional<int> order) {
    if (order.has_value() == static_cast<bool>(lifted)) {
        if (lifted && order) lifted->SetSortingOrder(*order);
        return;
    }
    if (!order) {
        if (auto* raycaster = object.GetComponent<Engine::GraphicRaycaster>()) Engine::Destroy(raycaster);
        Engine::Destroy(lifted.get());
        lifted = {};
        return;
    }
    if (object.GetComponent<Engine::Canvas>()) return;
    auto& canvas = object.AddComponent<Engine::Canvas>();
    object.AddComponent<Engine::GraphicRaycaster>();
    canvas.SetOverrideSorting(true);
    canvas.SetSortingOrder(*order);
    lifted = Engine::Handle(&canvas);
}

bool DialogLayerView::HasLiftedPart(const Engine::SceneObject& dialog) {
    for (const Engine::Canvas* canvas : dialog.GetComponentsInChildren<Engine::Canvas>()) {
        if (&canvas->sceneObject() != &dialog && canvas->overrideSorting() && canvas->isActiveAndEnabled()) return true;
    }
    return false;
}

DialogLayerView::Shade& DialogLayerView::ShadeOf(Engine::SceneObject& dialog) {
    const auto found = std::ranges::find(_shades, &dialog, [](const Shade& shade) { return shade.dialog.get(); });
    if (found != _shades.end()) return *found;
    auto& group = dialog.AddComponent<Engine::CanvasGroup>();
    return _shades.emplace_back(Shade{.dialog = Engine::Handle(&dialog),
                                      .group = Engine::Handle(&group),
                                      .authoredSizeDelta = dialog.transform().sizeDelta(),
                                      .opening = ++_openings});
}

// Measured in the dialog's own units, where its template laid the frame out, so that the scale that this writes does
// not change what it measures the next time.
void DialogLayerView::Fit(Shade& shade) const {
    Engine::RectTransform& dialog = shade.dialog->transform();
    const Engine::RectTransform* content = dialog.Find(frame);
    if (!content || content->parent() != &dialog || !dialog.parent()) return;
    const Vector2 reach = ReachOf(dialog, *content);
    const Vector2 room = HalfRoomAround(dialog);
    float scale = 1;
    for (int axis = 0; axis < 2; ++axis) {
        if (reach[axis] > 0 && room[axis] > 0) scale = std::min(scale, room[axis] / reach[axis]);
    }
    if (std::abs(scale - shade.scale) < .001f) return;
    shade.scale = scale;
    const Vector2 stretched = (dialog.anchorMax() - dialog.anchorMin()) * dialog.parent()->rect().size();
    dialog.SetSizeDelta((stretched + shade.authoredSizeDelta) / scale - stretched);
    dialog.SetLocalScale({scale, scale, 1});
}

Vector2 DialogLayerView::HalfRoomAround(const Engine::RectTransform& dialog) const {
    const Rect safe = Packages::CanvasTools::SafeAreaTransformExtension::GetSafeAreaRect(transform());
    const Vector2 center = transform().InverseTransformPoint(dialog.TransformPoint(dialog.rect().center())).xy();
    return Vector2::Min(center - safe.min(), safe.max() - center) - Vector2{margin, margin};
}

Vector2 DialogLayerView::ReachOf(const Engine::RectTransform& dialog, const Engine::RectTransform& frame) {
    Vector2 min = frame.rect().min();
    Vector2 max = frame.rect().max();
    for (const Engine::RectTransform* child : frame.children()) {
        if (!child->sceneObject().activeSelf()) continue;
        const Vector2 at = child->localPosition().xy();
        const Vector2 scale = child->localScale().xy();
        for (const Vector2 corner : {child->rect().min(), child->rect().max()}) {
            min = Vector2::Min(min, at + corner * scale);
            max = Vector2::Max(max, at + corner * scale);
        }
    }
    const Vector2 offset = frame.localPosition().xy() - dialog.rect().center();
    Vector2 reach;
    for (int axis = 0; axis < 2; ++axis) {
        if (frame.anchorMin()[axis] != frame.anchorMax()[axis]) continue;
        reach[axis] = std::max(std::abs(offset[axis] + min[axis]), std::abs(offset[axis] + max[axis]));
    }
    return reach;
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

// The newest hints matter most: an old one is neither squeezed nor left half off the screen, and a newer one with the
// same words takes its place.
void HintView::OnLateUpdate() {
    if (_isLeaving || !eventReciever || !bubble) return;
    if (!IsPushedOut() && !IsSaidAgain()) return;
    _isLeaving = true;
    bubble->sceneObject().SetActive(false);
    eventReciever->OnAnimationEvent(completeEventName);
}

bool HintView::IsPushedOut() const {
    const Engine::Canvas* canvas = sceneObject().GetComponentInParent<Engine::Canvas>();
    if (!canvas) return false;
    // Where the layout of this frame, with a hint added in it, will draw the bubble.
    Engine::Canvas::ForceUpdateCanvases();
    const Engine::RectTransform& screen = canvas->rootCanvas().transform();
    return Engine::RectUtility::RelativeRect(*bubble, screen).yMax() > screen.rect().yMax();
}

bool HintView::IsSaidAgain() const {
    const Engine::Label* words = bubble->GetComponentInChildren<Engine::Label>();
    const Engine::RectTransform* list = transform().parent();
    if (!words || !list) return false;
    for (int index = transform().siblingIndex() + 1; index < list->childCount(); ++index) {
        const Engine::SceneObject& newer = list->GetChild(index).sceneObject();
        const auto* view = newer.GetComponent<HintView>();
        const Engine::Label* same =
            view && view->bubble ? view->bubble->GetComponentInChildren<Engine::Label>() : nullptr;
        if (newer.activeInHierarchy() && !view->_isLeaving && same && same->text() == words->text()) return true;
    }
    return false;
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
