/*
 * Turns pointer positions along a track into values, and values into anchors of the handle and
 * fill. A drag goes through TrackFraction to the control's SetValue, which redraws by way of
 * ShowValue and AnchorAlong before it notifies subscribers. Both conversions account for the
 * direction, so sliders and scrollbars can count from the start of the track whichever way it
 * runs.
 */
#include "engine/ui/slider.h"

#include "engine/render/camera.h"
#include "engine/ui/image.h"

namespace Engine {
namespace {

bool RunsBackward(SlideDirection direction) {
    return direction == SlideDirection::RightToLeft || direction == SlideDirection::TopToBottom;
}

}  // namespace

bool TrackControl::Takes(Gesture gesture) const { return handle && gesture != Gesture::Wheel; }

void TrackControl::OnAnimated() {
    Selectable::OnAnimated();
    ShowValue();
}

int TrackControl::axis() const {
    return direction == SlideDirection::LeftToRight || direction == SlideDirection::RightToLeft ? 0 : 1;
}

std::optional<float> TrackControl::TrackFraction(const PointerEvent& event) const {
    const RectTransform* track = handle ? handle->parent() : nullptr;
    // The handle's parent serves as the track. A track without length is turned down because the
    // fraction is divided by it, and a control that is not interactable ignores the pointer here.
    if (!track || !IsInteractable() || track->rect().size()[axis()] <= 0) return std::nullopt;
    const auto point = RectUtility::ScreenToLocalPoint(*track, event.position, event.pressCamera);
    if (!point) return std::nullopt;
    // On a track from 0 to 200, a pointer at 50 gives .25, or .75 if the direction runs backward.
    const float fraction = (*point - track->rect().min())[axis()] / track->rect().size()[axis()];
    return RunsBackward(direction) ? 1 - fraction : fraction;
}

void TrackControl::AnchorAlong(RectTransform& rect, float from, float to) const {
    RectPlacement placement = rect.placement();
    // Running backward mirrors the stretch and swaps its ends, so .2 to .5 becomes .5 to .8 and
    // the minimum stays below the maximum.
    placement.anchorMin[axis()] = RunsBackward(direction) ? 1 - to : from;
    placement.anchorMax[axis()] = RunsBackward(direction) ? 1 - from : to;
    rect.SetPlacement(placement);
}

Graphic* TrackControl::DefaultTargetGraphic() const { return handle ? handle->GetComponent<Graphic>() : nullptr; }

void TrackControl::OnEnabled() {
    Selectable::OnEnabled();
    ShowValue();
}

float Slider::value() const {
    // `_value` itself is left alone: 5 reads as 1 while the maximum is 1, and as 5 again once it
    // is 10. A maximum below the minimum counts as equal to it, since clamping needs ordered
    // bounds.
    const float held = Math::Clamp(_value, _minValue, std::max(_minValue, _maxValue));
    return wholeNumbers ? std::nearbyint(held) : held;
}

void Slider::OnPointerDown(const PointerEvent& event) {
    Selectable::OnPointerDown(event);
    OnDrag(event);
}

void Slider::OnDrag(const PointerEvent& event) {
    if (const auto fraction = TrackFraction(event)) SetValue(Math::Lerp(_minValue, _maxValue, *fraction));
}

void Slider::ShowValue() {
    const float share = normalizedValue();
    if (handle) AnchorAlong(*handle, share, share);
    if (!fill) return;
    Image* image = fill->GetComponent<Image>();
    image && image->fill() != ImageFill::None ? image->SetFillAmount(share) : AnchorAlong(*fill, 0, share);
}

// Serves the value and both limits, and notifies only if the value as read has changed. With a
// value of 5, lowering the maximum from 10 to 8 is silent, but lowering it to 3 announces 3. NaN
// is stored as 0.
void Slider::Change(float& field, float newValue) {
    const float before = value();
    field = std::isnan(newValue) ? 0 : newValue;
    ShowValue();
    if (value() != before) _onValueChanged.OnNext(value());
}

void Scrollbar::SetValue(float value) {
    if (value == _value) return;
    SetValueWithoutNotify(value);
    _onValueChanged.OnNext(value);
}

void Scrollbar::SetValueWithoutNotify(float value) {
    if (Assign(_value, value)) ShowValue();
}

void Scrollbar::SetSize(float size) {
    if (Assign(_size, Math::Clamp01(size))) ShowValue();
}

void Scrollbar::OnPointerDown(const PointerEvent& event) {
    Selectable::OnPointerDown(event);
    const auto fraction = TrackFraction(event);
    if (!fraction) return;
    // With value .5 and size .2 the handle starts at .4. A press at .45 grips it at .05 and moves
    // nothing; a press at .9 misses it, so the handle is centred there as far as the track allows.
    _grip = *fraction - Math::Clamp01(_value) * (1 - _size);
    if (_grip >= 0 && _grip <= _size) return;
    _grip = _size / 2;
    OnDrag(event);
}

void Scrollbar::OnDrag(const PointerEvent& event) {
    const auto fraction = TrackFraction(event);
    // The reverse of ShowValue. A handle that fills the track has no room to move, and 1 - size
    // would be 0.
    if (fraction && _size < 1) SetValue(Math::Clamp01((*fraction - _grip) / (1 - _size)));
}

void Scrollbar::ShowValue() {
    const float start = Math::Clamp01(_value) * (1 - _size);
    if (handle) AnchorAlong(*handle, start, start + _size);
}

}  // namespace Engine
