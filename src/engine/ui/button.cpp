/*
 * Turns pointer events and the interactable flag into a tint and a drawn scale. The pointer
 * handlers set flags and call ShowState, which works the look out afresh from them. A change of
 * scale either jumps or runs as a frame loop subscription that ends itself at the target, and
 * ModifyPaint applies it while painting. Click checks again that the control is interactable
 * before it reports anything.
 */
#include "engine/ui/button.h"

#include "base/errors.h"
#include "base/frame_loop.h"
#include "base/reflection/value.h"
#include "engine/ui/canvas.h"

namespace Engine {

void Selectable::SetInteractable(bool interactable) {
    if (!Assign(_interactable, interactable)) return;
    if (!isActiveAndEnabled()) return;
    if (!interactable && EventSystem::selected() == this) EventSystem::SetSelected(nullptr);
    // A control that is switched off as it appears should never be seen switched on.
    ShowState(_enabledInFrame == Base::FrameLoop::Current().frameCount());
}

bool Selectable::IsInteractable() const {
    const auto allows = [](const CanvasGroup* group) { return !group->enabled() || group->interactable(); };
    return _interactable && isActiveAndEnabled() && std::ranges::all_of(GetComponentsInParent<CanvasGroup>(), allows);
}

void Selectable::Select() {
    if (IsInteractable()) EventSystem::SetSelected(this);
}

void Selectable::ModifyPaint(PaintState& state) const {
    if (_shownScale == 1) return;
    // Scaling by s about the centre c is a scale followed by a move of c * (1 - s). With s = .95
    // and c.x = 200 the move is 10, and 200 * .95 + 10 is 200 again.
    const Vector3 center = transform().TransformPoint(transform().rect().center());
    state.worldToCanvas =
        state.worldToCanvas * Matrix4::TRS(center * (1 - _shownScale), {}, Vector3::one * _shownScale);
}

bool Selectable::takesHits() const {
    const Graphic* graphic = GetComponent<Graphic>();
    return !graphic || !graphic->enabled() || !graphic->raycastTarget();
}

void Selectable::OnPointerEnter(const PointerEvent&) {
    _isInside = true;
    if (_isDown) ShowState(false);
}

void Selectable::OnPointerExit(const PointerEvent&) {
    _isInside = false;
    if (_isDown) ShowState(false);
}

void Selectable::OnPointerDown(const PointerEvent&) {
    _isInside = true;
    // OnPointerUp clears only _isDown, so the second flag still tells a click that follows the
    // release how its press began.
    _isDown = _pressBeganInteractable = IsInteractable();
    ShowState(false);
}

void Selectable::OnPointerUp(const PointerEvent&) {
    _isDown = false;
    ShowState(false);
}

void Selectable::OnEnabled() {
    UiComponent::OnEnabled();
    _enabledInFrame = Base::FrameLoop::Current().frameCount();
    ShowState(true);
}

void Selectable::OnDisabled() {
    UiComponent::OnDisabled();
    // Without this, a control disabled while held could show as pressed when it is enabled again.
    _isDown = false;
    ShowState(true);
    if (EventSystem::selected() == this) EventSystem::SetSelected(nullptr);
}

void Selectable::ShowState(bool instantly) {
    const bool showsPress = _interactable && isPressed();
    if (Graphic* graphic = targetGraphic ? targetGraphic.get() : DefaultTargetGraphic()) {
        const Color tint = !_interactable ? disabledColor : showsPress ? pressedColor : normalColor;
        graphic->CrossFadeColor(tint, instantly ? 0 : fadeDuration, true, true);
    }
    const float scale = showsPress ? pressedScale : 1;
    // An ease still under way heads for the old target, so it must end even when the shown scale
    // already matches.
    _scaling.Clear();
    if (scale == _shownScale) return;
    if (!instantly && fadeDuration > 0 && isActiveAndEnabled()) return EaseScale(scale);
    _shownScale = scale;
    Repaint();
}

void Selectable::EaseScale(float target) {
    Base::FrameLoop& loop = Base::FrameLoop::Current();
    // The speed comes from the distance left: 1 to .95 in .08 seconds is .625 a second.
    const float speed = std::abs(target - _shownScale) / fadeDuration;
    _scaling.Set(loop.Subscribe(Base::FramePhase::Animation, [this, &loop, target, speed] {
        _shownScale = Math::MoveTowards(_shownScale, target, speed * loop.unscaledDeltaTime());
        Repaint();
        if (_shownScale == target) _scaling.Clear();
    }));
}

void Button::Click() {
    if (!IsInteractable()) return;
    const Rx::Subject<> clicked = _onClick;
    // A copy, since a call may destroy the button.
    Invoke(OperationCalls(clickCalls), {}, &sceneObject());
    clicked.OnNext();
}

}  // namespace Engine
