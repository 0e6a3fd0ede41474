#pragma once

#include <cstdint>

#include "engine/ui/ui_component.h"

namespace Engine {

/// A `Screen` canvas fills the screen, over everything or through its camera. A `World` one keeps its own placement.
enum class CanvasMode { Screen, World };

/// Draws the graphics below it in tree order. Disabling it hides them without deactivating anything.
///
/// A canvas inside another follows the root's camera and scale; with `overrideSorting` it is drawn, and takes the
/// pointer, at its own `sortingOrder` and outside the masks above it.
class Canvas : public UiComponent {
public:
    /// Brings the layout of every canvas up to date now. Does nothing while a layout is being computed.
    static void ForceUpdateCanvases();

    bool isRootCanvas() const { return &rootCanvas() == this; }
    Canvas& rootCanvas() const;

    CanvasMode mode() const { return rootCanvas()._mode; }
    void SetMode(CanvasMode mode);
    /// Null for an overlay, whose world space is screen pixels. A world canvas falls back on the main camera.
    Camera* worldCamera() const;
    void SetWorldCamera(Camera* camera);
    /// Screen pixels to a unit.
    float scaleFactor() const { return rootCanvas()._scaleFactor; }
    void SetScaleFactor(float scaleFactor);
    /// A sprite with this many pixels to its unit is drawn one pixel to a canvas unit.
    float referencePixelsPerUnit() const { return rootCanvas()._referencePixelsPerUnit; }
    void SetReferencePixelsPerUnit(float pixels);

    bool overrideSorting() const { return _overrideSorting; }
    void SetOverrideSorting(bool overrideSorting);
    int sortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order);
    /// Flags for the optional vertex data that materials below ask for. Vertices always carry all of it.
    int additionalShaderChannels() const { return _additionalShaderChannels; }
    void SetAdditionalShaderChannels(int channels) { _additionalShaderChannels = channels; }

    /// Sizes and places a root screen canvas. It happens by itself in every frame.
    void FitToScreen();

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void OnParentChanged() override;

private:
    friend struct UiTypes;

    void PlaceBeforeCamera(const Camera& camera, Vector2 size);

    CanvasMode _mode = CanvasMode::Screen;
    Handle<Camera> _worldCamera;
    float _planeDistance = 100;
    float _scaleFactor = 1;
    float _referencePixelsPerUnit = 100;
    bool _overrideSorting = false;
    int _sortingOrder = 0;
    int _additionalShaderChannels = 0;
};

/// Switches pointer input for the canvas on its object: a canvas takes the pointer unless this is there and disabled.
class GraphicRaycaster : public UiComponent {};

/// Scales the root canvas on its object so that the reference size just fits the screen or, with `cover`, just fills
/// it.
class CanvasScaler : public Component {
public:
    Vector2 referenceSize{1080, 1920};
    bool cover = false;

protected:
    void OnEnabled() override { OnUpdate(); }
    void OnUpdate() override;
};

/// Fades everything below it, and switches its controls and its pointer hits, each independently of the others.
class CanvasGroup : public UiComponent {
public:
    float alpha() const { return _alpha; }
    void SetAlpha(float alpha);
    bool interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    bool blocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool blocks);

    void ModifyPaint(PaintState& state) const override;

private:
    friend struct UiTypes;

    float _alpha = 1;
    bool _interactable = true;
    bool _blocksRaycasts = true;
};

/// Cuts the drawing and the hits of this object and of everything below it to its rectangle.
class RectMask : public UiComponent {
public:
    void ModifyPaint(PaintState& state) const override;
};

/// Running totals of the work that canvases have done, for tests and benchmarks.
struct CanvasStatistics {
    int64_t layoutRebuilds = 0;
    int64_t meshRebuilds = 0;
    int64_t repaints = 0;

    static CanvasStatistics& Current();
    bool operator==(const CanvasStatistics&) const = default;
};

}  // namespace Engine
