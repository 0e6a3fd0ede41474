#pragma once

#include <string>
#include <vector>

#include "engine/scene/operation_call.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer.h"

namespace Engine {

/// The base of the controls: it can be switched off, and shows being pressed with a tint and a scale.
/// Without a graphic on its own object, its whole rectangle takes the pointer.
class Selectable : public UiComponent, public IPointerHandler {
public:
    /// By default the graphic on the same object.
    Handle<Graphic> targetGraphic;
    Color normalColor = Color::white;
    Color pressedColor{.85f, .85f, .85f, 1};
    Color disabledColor{.62f, .62f, .62f, 1};
    /// How large the object is drawn while pressed. Its transform and its hit area stay as they are.
    float pressedScale = 1;
    float fadeDuration = .08f;

    bool interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    /// Whether it is enabled and interactable, and every canvas group above lets it be.
    bool IsInteractable() const;
    bool isPressed() const { return _isDown && _isInside; }
    /// Whether the press that is held, or was let go last, began while the control was interactable. A press that
    /// began while it was off, or while a canvas group above held it off, never counts as a click.
    bool pressBeganInteractable() const { return _pressBeganInteractable; }

    /// Takes the focus.
    void Select();
    virtual void OnSelected() {}
    virtual void OnDeselected() {}

    void ModifyPaint(PaintState& state) const override;
    bool takesHits() const override;
    void OnAnimated() override { ShowState(false); }

    bool Takes(Gesture gesture) const override { return gesture == Gesture::Press; }
    void OnPointerEnter(const PointerEvent& event) override;
    void OnPointerExit(const PointerEvent& event) override;
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;

protected:
    virtual Graphic* DefaultTargetGraphic() const { return GetComponent<Graphic>(); }

    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend struct UiTypes;

    void ShowState(bool instantly);
    void EaseScale(float target);

    bool _interactable = true;
    bool _isDown = false;
    bool _pressBeganInteractable = false;
    bool _isInside = false;
    float _shownScale = 1;
    int64_t _enabledInFrame = 0;
    Base::SerialDisposable _scaling;
};

/// A control that reports clicks while it is interactable.
class Button : public Selectable {
public:
    Button() { pressedScale = .95f; }

    /// Run on each click, before the subscribers; by default on the button's own object.
    OperationCalls clickCalls;

    Rx::Observable<Rx::Unit> onClick() const { return _onClick; }
    /// Acts as if it had been tapped.
    void Click();

    void OnPointerClick(const PointerEvent&) override {
        if (pressBeganInteractable()) Click();
    }

private:
    Rx::Subject<Rx::Unit> _onClick;
};

}  // namespace Engine
