#pragma once

#include "engine/ui/layout.h"
#include "ui/toolkit/canvas_presets.h"

namespace Engine {
class Camera;
class Label;
}  // namespace Engine

namespace Qev::Packages::CanvasTools {

/// A component that follows the presets provider while it is enabled.
class CanvasScalerAdvancedPresetsProviderHandlerBase : public Engine::Component,
                                                       public ICanvasScalerAdvancedPresetsProviderHandler {
public:
    void OnPresetProviderReset() override;

protected:
    void OnEnabled() override { OnPresetProviderReset(); }
    void OnDisabled() override { _presetsProviderToken.Clear(); }

private:
    Base::SerialDisposable _presetsProviderToken;
};

/// Scales the root canvas on its object as the presets say.
class CanvasScalerAdvanced final : public CanvasScalerAdvancedPresetsProviderHandlerBase {
public:
    void OnPresetsDataChanged() override;
    void OnPresetProviderReset() override;

protected:
    void OnUpdate() override;
    void OnDisabled() override;
    void OnApplicationPause(bool) override { OnUpdate(); }
    void OnApplicationFocus(bool) override { OnUpdate(); }

private:
    void HandleScaleWithScreenSize();
    void WriteToCanvas(float scaleFactor, float referencePixelsPerUnit);

    float _referenceSideSizeUnits = 720;
    float _referencePixelsPerUnit = 100;
    float _prevScaleFactor = 1;
    float _prevReferencePixelsPerUnit = 100;
};

/// The safe area, and the whole ("unsafe") area of the root canvas, as seen from a UI rectangle.
namespace SafeAreaTransformExtension {

Engine::Rect TransformRect(const Engine::RectTransform& rectTransform, const Engine::Rect& local);
Engine::Rect InverseTransformRect(const Engine::RectTransform& rectTransform, const Engine::Rect& world);
Engine::Rect GetUnsafeAreaWorldRect(const Engine::RectTransform& rectTransform);
Engine::Rect GetSafeAreaWorldRect(const Engine::RectTransform& rectTransform);
/// In the rectangle's local space.
Engine::Rect GetUnsafeAreaRect(const Engine::RectTransform& rectTransform);
Engine::Rect GetSafeAreaRect(const Engine::RectTransform& rectTransform);

}  // namespace SafeAreaTransformExtension

/// Moves the edges of its rectangle to those of the safe area or of the whole screen.
class SafeAreaFitter final : public CanvasScalerAdvancedPresetsProviderHandlerBase,
                             public Engine::ILayoutSelfController,
                             public Engine::ILayoutIgnorer {
public:
    enum class AlignMode { Offsets, Anchors };
    enum class AlignTo { None, SafeArea, UnsafeArea };

    AlignMode mode = AlignMode::Offsets;
    AlignTo left = AlignTo::UnsafeArea;
    AlignTo right = AlignTo::UnsafeArea;
    AlignTo top = AlignTo::UnsafeArea;
    AlignTo bottom = AlignTo::UnsafeArea;

    void OnPresetsDataChanged() override;
    void SetLayout(Engine::Axis) override { UpdateRect(); }
    bool ignoreLayout() const override { return true; }

protected:
    void OnDisabled() override;
    void OnRectSizeChanged() override { UpdateRect(); }

private:
    void UpdateRect();
    void UpdateRectOffsets();
    void UpdateRectAnchors();

    bool _isUpdatingRect = false;
};

/// Writes the provider's state, and where two marker rectangles lie on the screen, into a label.
class SafeAreaInfoView final : public CanvasScalerAdvancedPresetsProviderHandlerBase,
                               public Engine::ILayoutSelfController {
public:
    Engine::Handle<Engine::Label> infoLabel;
    Engine::Handle<Engine::Label> infoLabelRichText;
    Engine::Handle<Engine::RectTransform> unsafeAreaTransform;
    Engine::Handle<Engine::RectTransform> safeAreaTransform;
    /// By default that of the canvas. The markers are not reported without one.
    Engine::Handle<Engine::Camera> mainCam;

    void OnPresetsDataChanged() override { UpdateInfo(); }
    void SetLayout(Engine::Axis) override { UpdateInfo(); }

protected:
    void OnStart() override;
    void OnRectSizeChanged() override { UpdateInfo(); }

private:
    void UpdateInfo() const;
    std::string MarkerLine(const std::string& title, const Engine::RectTransform* marker) const;
};

}  // namespace Qev::Packages::CanvasTools
