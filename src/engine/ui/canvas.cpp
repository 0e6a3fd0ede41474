/*
 * Fits screen canvases to their pixels or their camera, and passes group and mask settings on to
 * painting. Changes of mode, camera and scale factor lead to FitToScreen, which leaves world
 * canvases and nested ones as they are. CanvasScaler works out a new factor in each update and
 * hands it to the canvas, which refits only if the factor changed. An enabled canvas is registered
 * with the CanvasSystem until it is disabled.
 */
#include "engine/ui/canvas.h"

#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/graphic.h"

namespace Engine {

void Canvas::ForceUpdateCanvases() { CanvasSystem::Current().UpdateLayout(); }

Canvas& Canvas::rootCanvas() const {
    // The search starts at the parent and repeats from each canvas found, so it ends at the
    // outermost one.
    const RectTransform* parent = transform().parent();
    const Canvas* outer = parent ? parent->GetComponentInParent<Canvas>(true) : nullptr;
    return outer ? outer->rootCanvas() : const_cast<Canvas&>(*this);
}

void Canvas::SetMode(CanvasMode mode) {
    if (Assign(_mode, mode)) FitToScreen();
}

Camera* Canvas::worldCamera() const {
    const Canvas& root = rootCanvas();
    return root._worldCamera || root._mode == CanvasMode::Screen ? root._worldCamera.get() : Camera::main();
}

void Canvas::SetWorldCamera(Camera* camera) {
    _worldCamera = camera;
    FitToScreen();
}

void Canvas::SetScaleFactor(float scaleFactor) {
    if (Assign(_scaleFactor, scaleFactor)) FitToScreen();
}

void Canvas::SetReferencePixelsPerUnit(float pixels) {
    if (!Assign(_referencePixelsPerUnit, pixels)) return;
    for (Graphic* graphic : GetComponentsInChildren<Graphic>()) graphic->SetVerticesDirty();
}

void Canvas::SetOverrideSorting(bool overrideSorting) {
    if (Assign(_overrideSorting, overrideSorting)) Repaint();
}

void Canvas::SetSortingOrder(int order) {
    if (Assign(_sortingOrder, order)) Repaint();
}

void Canvas::FitToScreen() {
    // Written as a negated test so that a NaN factor is refused along with zero, negative and
    // infinite ones, before the division below.
    if (_mode != CanvasMode::Screen || !(_scaleFactor > 0 && std::isfinite(_scaleFactor)) || !isRootCanvas()) return;
    const Vector2 pixels = _worldCamera ? _worldCamera->pixelRect().size() : Screen::size();
    if (pixels.x <= 0 || pixels.y <= 0) return;
    // A screen of 1080 by 1920 pixels at factor 2 gives a canvas of 540 by 960 units, which its
    // scale of 2 spreads over the whole screen again.
    const Vector2 size = pixels / _scaleFactor;
    RectTransform& rect = transform();
    if (_worldCamera) {
        PlaceBeforeCamera(*_worldCamera, size);
    } else {
        rect.SetLocalScale(Vector3::one * _scaleFactor);
        rect.SetLocalPosition(pixels / 2);
    }
    // The size comes last, so that whoever hears of it finds the canvas in its new place.
    rect.SetPlacement({.anchoredPosition = rect.localPosition().xy(), .sizeDelta = size});
}

void Canvas::PlaceBeforeCamera(const Camera& camera, Vector2 size) {
    // Half the height that the camera sees at the plane's distance. A field of view of 60 degrees
    // at distance 100 gives about 57.7, so a canvas 1920 units high gets a scale of about .06
    // under an unscaled parent.
    const float halfHeight = camera.orthographic
                                 ? camera.orthographicSize
                                 : _planeDistance * std::tan(camera.fieldOfView * Math::DegreesToRadians / 2);
    const RectTransform& eye = camera.transform();
    RectTransform& rect = transform();
    const RectTransform* parent = rect.parent();
    const float parentScale = parent ? parent->lossyScale().y : 1;
    rect.SetLocalScale(Vector3::one * (2 * halfHeight / size.y / parentScale));
    rect.SetRotation(eye.rotation());
    rect.SetPosition(eye.position() + eye.forward() * _planeDistance);
}

void Canvas::OnEnabled() {
    CanvasSystem::Current().Add(*this);
    FitToScreen();
    Repaint();
}

void Canvas::OnDisabled() {
    CanvasSystem::Current().Remove(*this);
    Repaint();
}

void Canvas::OnParentChanged() { Repaint(); }

void CanvasScaler::OnUpdate() {
    const Vector2 ratio = Screen::size() / referenceSize;
    Canvas* canvas = GetComponent<Canvas>();
    // A screen of 1080 by 2400 against 1080 by 1920 has the ratios 1 and 1.25: fitting takes 1,
    // covering 1.25.
    if (canvas) canvas->SetScaleFactor(cover ? std::max(ratio.x, ratio.y) : std::min(ratio.x, ratio.y));
}

void CanvasGroup::SetAlpha(float alpha) {
    if (Assign(_alpha, Math::Clamp01(alpha))) Repaint();
}

void CanvasGroup::SetBlocksRaycasts(bool blocks) {
    if (Assign(_blocksRaycasts, blocks)) Repaint();
}

void CanvasGroup::ModifyPaint(PaintState& state) const {
    // Nested groups multiply, so .5 inside .5 paints at .25. A group can switch hits off for what
    // is below, but cannot switch them on again.
    state.alpha *= Math::Clamp01(_alpha);
    state.blocksRaycasts = state.blocksRaycasts && _blocksRaycasts;
}

void RectMask::ModifyPaint(PaintState& state) const { state.ClipTo(state.ToCanvas(transform(), transform().rect())); }

CanvasStatistics& CanvasStatistics::Current() {
    static CanvasStatistics statistics;
    return statistics;
}

}  // namespace Engine
