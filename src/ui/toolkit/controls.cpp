/*
 * Gives UI objects small interactive behaviours: flipping which objects are active, passing a tint
 * on to other graphics, trailing one slider behind another and stripping characters from typed
 * text. The components don't call each other; each runs from engine callbacks, clicks or calls by
 * its owner. What a component needs from its own object is looked up in those callbacks.
 */
#include "ui/toolkit/controls.h"

#include "base/errors.h"
#include "base/frame_loop.h"
#include "base/reflection/describe.h"
#include "base/text.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"

namespace Vyx::RxMvvm {

void CheckBox::SetChecked(bool isChecked) {
    _isChecked = isChecked;
    if (checkedContent) checkedContent->SetActive(isChecked);
    if (uncheckedContent) uncheckedContent->SetActive(!isChecked);
}

// The event goes out after SetChecked, so a subscriber already finds the new state and the
// switched contents.
void CheckBox::Toggle() {
    SetChecked(!_isChecked);
    _toggled.OnNext(bool{_isChecked});
}

void CheckBox::Describe() {
    DESCRIBE_CLASS("Vyx.RxMvvm", CheckBox)
        .FIELDS(checkedContent, uncheckedContent)
        .Field("isChecked", &Self::_isChecked)
        .METHODS(Toggle);
}

// Each target flips from its own state, so a pair that is on and off becomes off and on.
void ToggleActivityButton::Toggle() const {
    for (Engine::SceneObject* target : targets) {
        if (target) target->SetActive(!target->activeSelf());
    }
}

void ToggleActivityButton::OnEnabled() {
    _clicks.Set(Base::Deref(GetComponent<Engine::Button>()).onClick().Subscribe([this] { Toggle(); }));
}

}  // namespace Vyx::RxMvvm

namespace Qev::PackagesEx::UIControls {

void ButtonGraphicsCombine::CrossFadeColor(Engine::Color targetColor, float duration, bool ignoreTimeScale,
                                           bool useAlpha) {
    Graphic::CrossFadeColor(targetColor, duration, ignoreTimeScale, useAlpha);
    // The list may name this graphic itself; without the second test the call would recurse
    // without end.
    for (Engine::Graphic* image : images) {
        if (image && image != this) image->CrossFadeColor(targetColor, duration, ignoreTimeScale, useAlpha);
    }
    _lastCrossFade.Set({true, targetColor, duration, ignoreTimeScale, useAlpha});
}

// This runs through CrossFadeColor, so the record afterwards holds duration 0 and ignoreTimeScale
// true. Before the first fade it does nothing.
void ButtonGraphicsCombine::TryRestoreCrossFadeColor() {
    const ButtonGraphicsCombineCrossFadeData last = _lastCrossFade.value();
    if (last.hasData) CrossFadeColor(last.targetColor, 0, true, last.useAlpha);
}

}  // namespace Qev::PackagesEx::UIControls

void ButtonClickMask::OnStart() { Base::Deref(GetComponent<Engine::Image>()).SetAlphaHitThreshold(alphaThreshold); }

void SliderFollow::OnStart() {
    // The range goes in before the value, so that the value is set against the leader's limits.
    if (!observable || !observer) return;
    observer->SetMaxValue(observable->maxValue());
    observer->SetMinValue(observable->minValue());
    observer->SetValue(observable->value());
}

void SliderFollow::OnUpdate() {
    if (!observable || !observer) return;
    if (std::abs(observer->value() - observable->value()) < 1e-6f) {
        velocity = 0;
        return;
    }
    // With speed 2 and frames of .02 s the share is .04, then .08, so a gap of 1 shrinks to .96,
    // then to about .883. Catching up resets it, and the next chase starts slowly.
    velocity += speed * Base::FrameLoop::Current().deltaTime();
    observer->SetValue(Engine::Math::Lerp(observer->value(), observable->value(), velocity));
}

bool InputFieldEmojiFilter::IsContainEmoji(std::string_view inputString) {
    // The filter only ever removes bytes, so equal lengths mean equal texts.
    return FilterOutEmoji(inputString).size() != inputString.size();
}

std::string InputFieldEmojiFilter::FilterOutEmoji(std::string_view inputString) {
    std::string kept;
    for (size_t position = 0; position < inputString.size();) {
        const size_t start = position;
        // NextCodePoint moves position on; a four-byte character between "a" and "b" takes it from
        // 1 to 5, and "ab" is kept.
        if (Base::NextCodePoint(inputString, position) <= 0xFFFF) kept += inputString.substr(start, position - start);
    }
    return kept;
}

void InputFieldEmojiFilter::OnStart() {
    if (!myInputField) myInputField = GetComponent<Engine::InputField>();
    myInputField->AddValidator([field = myInputField](std::string text, int, char32_t typed) -> char32_t {
        Base::AppendCodePoint(text, typed);
        if (!IsContainEmoji(text)) return typed;
        // The filtered text already includes the typed character if that one passed, so 0 is
        // returned instead of handing it over a second time.
        field->SetText(FilterOutEmoji(text));
        return 0;
    });
}
