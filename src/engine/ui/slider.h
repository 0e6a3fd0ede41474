#pragma once

#include <optional>

#include "engine/ui/button.h"

namespace Engine {

enum class SlideDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

/// A control whose handle runs along its parent's rectangle. Without a handle it only displays.
class TrackControl : public Selectable {
public:
    SlideDirection direction = SlideDirection::LeftToRight;
    Handle<RectTransform> handle;

    /// Fires for every real change, whether the player or code made it.
    Rx::Observable<float> onValueChanged() const { return _onValueChanged; }

    bool takesHits() const override { return handle; }
    bool Takes(Gesture gesture) const override;
    void OnAnimated() override;

protected:
    int axis() const;
    /// How far along the track the pointer is; not clamped.
    std::optional<float> TrackFraction(const PointerEvent& event) const;
    /// Anchors a rectangle to a stretch of its parent along the direction.
    void AnchorAlong(RectTransform& rect, float from, float to) const;
    virtual void ShowValue() = 0;

    Graphic* DefaultTargetGraphic() const override;
    void OnEnabled() override;

    Rx::Subject<float> _onValueChanged;
};

/// A number in a range, shown by a fill and, if the player may change it, a handle.
class Slider : public TrackControl {
public:
    /// Stretched over its share of its parent or, if it is an image with a fill mode, filled by that share.
    Handle<RectTransform> fill;
    bool wholeNumbers = false;

    /// The value that was last set, held inside the present range. So value and range can be set in any order.
    float value() const;
    void SetValue(float value) { Change(_value, value); }
    float minValue() const { return _minValue; }
    void SetMinValue(float value) { Change(_minValue, value); }
    float maxValue() const { return _maxValue; }
    void SetMaxValue(float value) { Change(_maxValue, value); }
    float normalizedValue() const { return Math::InverseLerp(_minValue, _maxValue, value()); }

    void OnPointerDown(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;

protected:
    void ShowValue() override;

private:
    friend struct UiTypes;

    void Change(float& field, float newValue);

    float _value = 0;
    float _minValue = 0;
    float _maxValue = 1;
};

/// A position from 0 to 1, shown by a handle that takes up `size` of the track.
class Scrollbar : public TrackControl {
public:
    Scrollbar() { direction = SlideDirection::BottomToTop; }

    /// It may lie outside 0 to 1 while a list is pulled past its end.
    float value() const { return _value; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float size() const { return _size; }
    void SetSize(float size);

    void OnPointerDown(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;

protected:
    void ShowValue() override;

private:
    friend struct UiTypes;

    float _value = 0;
    float _size = .2f;
    /// Where along the handle it was grabbed, as a fraction of the track.
    float _grip = 0;
};

}  // namespace Engine
