#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/rx/rx.h"
#include "engine/ui/graphic.h"

namespace Engine {
class InputField;
class Slider;
}  // namespace Engine

namespace Vyx::RxMvvm {

/// Something that is either checked or not.
class ICheckBox {
public:
    virtual ~ICheckBox() = default;
    virtual bool isChecked() const = 0;
    /// Does not raise `toggled`.
    virtual void SetChecked(bool isChecked) = 0;
    virtual Rx::Observable<bool> toggled() const = 0;
};

/// Shows one of two objects. Wire a button to `Toggle`.
class CheckBox final : public Engine::Component, public ICheckBox {
public:
    Engine::Handle<Engine::SceneObject> checkedContent;
    Engine::Handle<Engine::SceneObject> uncheckedContent;

    bool isChecked() const override { return _isChecked; }
    void SetChecked(bool isChecked) override;
    Rx::Observable<bool> toggled() const override { return _toggled; }
    void Toggle();

    static void Describe();

protected:
    void OnStart() override { SetChecked(_isChecked); }

private:
    bool _isChecked = false;
    Rx::Subject<bool> _toggled;
};

/// Switches each of its targets on or off when the button on its object is clicked.
class ToggleActivityButton final : public Engine::Component {
public:
    std::vector<Engine::Handle<Engine::SceneObject>> targets;

    void Toggle() const;

protected:
    void OnEnabled() override;
    void OnDisabled() override { _clicks.Clear(); }

private:
    Base::SerialDisposable _clicks;
};

/// Takes the pointer and draws nothing.
class NullGraphic final : public Engine::Graphic {
public:
    void SetVerticesDirty() override { NotifyVerticesDirty(); }
    void SetMaterialDirty() override { NotifyMaterialDirty(); }

protected:
    void PopulateMesh(Engine::MeshBuilder&) override {}
};

}  // namespace Vyx::RxMvvm

namespace Qev::PackagesEx::UIControls {

/// The arguments of a colour cross-fade.
struct ButtonGraphicsCombineCrossFadeData {
    bool hasData = false;
    Engine::Color targetColor = Engine::Color::white;
    float duration = 0;
    bool ignoreTimeScale = false;
    bool useAlpha = false;

    bool operator==(const ButtonGraphicsCombineCrossFadeData&) const = default;
};

/// A button's target graphic that passes the button's tint on to several others.
class ButtonGraphicsCombine final : public Engine::Graphic {
public:
    std::vector<Engine::Handle<Engine::Graphic>> images;

    Rx::ReadOnlyProperty<ButtonGraphicsCombineCrossFadeData> lastCrossFadeColorDataRX() const { return _lastCrossFade; }
    void CrossFadeColor(Engine::Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha) override;
    /// Applies the last tint again, at once.
    void TryRestoreCrossFadeColor();

private:
    Rx::Property<ButtonGraphicsCombineCrossFadeData> _lastCrossFade;
};

}  // namespace Qev::PackagesEx::UIControls

/// Lets the pointer through those pixels of the image on its object that are less opaque than a threshold.
class ButtonClickMask final : public Engine::Component {
public:
    float alphaThreshold = 1;

protected:
    void OnStart() override;
};

/// Has one slider chase another, ever faster for as long as it is behind.
class SliderFollow final : public Engine::Component {
public:
    /// The leader and the follower.
    Engine::Handle<Engine::Slider> observable;
    Engine::Handle<Engine::Slider> observer;
    /// How much `velocity` grows in a second.
    float speed = 0;
    /// The share of the gap that is closed in a frame.
    float velocity = 0;

protected:
    void OnStart() override;
    void OnUpdate() override;
};

/// Keeps emoji, and every other character beyond the basic plane, out of an input field.
class InputFieldEmojiFilter final : public Engine::Component {
public:
    /// By default the one on the same object.
    Engine::Handle<Engine::InputField> myInputField;

    static bool IsContainEmoji(std::string_view inputString);
    static std::string FilterOutEmoji(std::string_view inputString);

protected:
    void OnStart() override;
};
