/*
 * Applies the provider's values to the scene. CanvasScalerAdvanced drives the provider's Update
 * each frame and writes scale and pixels per unit to the root canvas, while SafeAreaFitter moves
 * its rectangle's edges to the safe or the whole area when the presets change. Both get the news
 * through a shared handler base that subscribes again after a reset. The area helpers go from
 * fractions of the screen through world space to a rectangle's local space, and SafeAreaInfoView
 * prints the result for diagnosis.
 */
#include "ui/toolkit/canvas_scaling.h"

#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"

namespace Qev::Packages::CanvasTools {

using Engine::Rect;
using Engine::RectTransform;
using Engine::Vector2;

namespace {

using AlignTo = SafeAreaFitter::AlignTo;
using Provider = CanvasScalerAdvancedPresetsProvider;

// An empty result tells the fitter to leave that edge where it is.
std::optional<Rect> AreaIn(const RectTransform& space, AlignTo target) {
    // A rectangle that is scaled to nothing has no local space to measure in.
    const Engine::Vector3 scale = space.lossyScale();
    if (target == AlignTo::None || scale.x == 0 || scale.y == 0) return std::nullopt;
    return target == AlignTo::SafeArea ? SafeAreaTransformExtension::GetSafeAreaRect(space)
                                       : SafeAreaTransformExtension::GetUnsafeAreaRect(space);
}

bool IsFinite(Vector2 vector) { return std::isfinite(vector.x) && std::isfinite(vector.y); }
// The bound on the squared length also turns away finite but absurd anchors, longer than about
// 1e15, such as a division by a tiny parent size can give.
bool IsValidAnchor(Vector2 anchor) { return IsFinite(anchor) && anchor.sqrMagnitude() <= 1e30f; }

}  // namespace

void CanvasScalerAdvancedPresetsProviderHandlerBase::OnPresetProviderReset() {
    // The old token goes first: subscriptions are removed by handler, so clearing it after
    // subscribing could take the new one away too.
    _presetsProviderToken.Clear();
    _presetsProviderToken.Set(Provider::Subscribe(*this));
    OnPresetsDataChanged();
}

void CanvasScalerAdvanced::OnPresetsDataChanged() {
    _referenceSideSizeUnits = Provider::GetSizeUnits();
    _referencePixelsPerUnit = Provider::GetPixelsPerUnit();
}

void CanvasScalerAdvanced::OnPresetProviderReset() {
    CanvasScalerAdvancedPresetsProviderHandlerBase::OnPresetProviderReset();
    // Brings the canvas up to date within the reset instead of at the next update.
    HandleScaleWithScreenSize();
}

void CanvasScalerAdvanced::OnUpdate() {
    // Update comes first because it may call OnPresetsDataChanged, which refreshes the two
    // reference values that the next step uses.
    Provider::Update();
    HandleScaleWithScreenSize();
}

void CanvasScalerAdvanced::OnDisabled() {
    // Hands the canvas back with a neutral scale. Going through WriteToCanvas keeps the remembered
    // values in step, so enabling the component again writes the real scale.
    WriteToCanvas(1, 100);
    CanvasScalerAdvancedPresetsProviderHandlerBase::OnDisabled();
}

void CanvasScalerAdvanced::HandleScaleWithScreenSize() {
    const auto* canvas = GetComponent<Engine::Canvas>();
    if (!canvas || !canvas->isRootCanvas()) return;
    // Pixels of the measured side over its units: 1080 pixels for 720 units give a scale of 1.5.
    // While the provider has no values the quotient is not a number, and the canvas keeps what it
    // has.
    const float scale = Provider::SelectWidthOrHeight(Engine::Screen::size()) / _referenceSideSizeUnits;
    if (!std::isnan(scale)) WriteToCanvas(scale, _referencePixelsPerUnit);
}

void CanvasScalerAdvanced::WriteToCanvas(float scaleFactor, float referencePixelsPerUnit) {
    auto* canvas = GetComponent<Engine::Canvas>();
    if (!canvas) return;
    // The setters are called only on a change, as this runs every frame.
    if (std::exchange(_prevScaleFactor, scaleFactor) != scaleFactor) canvas->SetScaleFactor(scaleFactor);
    if (std::exchange(_prevReferencePixelsPerUnit, referencePixelsPerUnit) != referencePixelsPerUnit) {
        canvas->SetReferencePixelsPerUnit(referencePixelsPerUnit);
    }
}

namespace SafeAreaTransformExtension {

Rect TransformRect(const RectTransform& rectTransform, const Rect& local) {
    const Engine::Vector3 position = rectTransform.TransformPoint(local.position());
    // The corner is transformed as a point and the size as a vector, so that the transform's
    // position does not leak into the size.
    const Engine::Vector3 size = rectTransform.TransformVector(local.size());
    return {position.x, position.y, size.x, size.y};
}

Rect InverseTransformRect(const RectTransform& rectTransform, const Rect& world) {
    const Engine::Vector3 position = rectTransform.InverseTransformPoint(world.position());
    const Engine::Vector3 size = rectTransform.InverseTransformVector(world.size());
    return {position.x, position.y, size.x, size.y};
}

Rect GetUnsafeAreaWorldRect(const RectTransform& rectTransform) {
    const auto* canvas = rectTransform.GetComponentInParent<Engine::Canvas>(true);
    // The whole area is that of the outermost canvas, however deeply the rectangle is nested;
    // without a canvas the top of the hierarchy stands for it.
    const RectTransform& root = canvas ? canvas->rootCanvas().transform() : rectTransform.root();
    return TransformRect(root, root.rect());
}

Rect GetSafeAreaWorldRect(const RectTransform& rectTransform) {
    const Rect share = Provider::GetSafeAreaRect();
    const Rect whole = GetUnsafeAreaWorldRect(rectTransform);
    // With the whole starting at -960 and 1920 wide, a share that starts at 0.05 and is 0.9 wide
    // gives a start of -864 and a width of 1728.
    return {whole.x + whole.width * share.x, whole.y + whole.height * share.y, whole.width * share.width,
            whole.height * share.height};
}

Rect GetUnsafeAreaRect(const RectTransform& rectTransform) {
    return InverseTransformRect(rectTransform, GetUnsafeAreaWorldRect(rectTransform));
}

Rect GetSafeAreaRect(const RectTransform& rectTransform) {
    return InverseTransformRect(rectTransform, GetSafeAreaWorldRect(rectTransform));
}

}  // namespace SafeAreaTransformExtension

void SafeAreaFitter::OnPresetsDataChanged() {
    UpdateRect();
    // The canvas may not have taken its new size yet.
    Engine::Layout::MarkDirty(transform());
}

void SafeAreaFitter::OnDisabled() {
    Engine::Layout::MarkDirty(transform());
    CanvasScalerAdvancedPresetsProviderHandlerBase::OnDisabled();
}

void SafeAreaFitter::UpdateRect() {
    // The flag turns away calls that arrive while the rectangle is being changed. Activity is
    // tested first, so an inactive fitter leaves without raising the flag.
    if (!isActiveAndEnabled() || std::exchange(_isUpdatingRect, true)) return;
    try {
        mode == AlignMode::Offsets ? UpdateRectOffsets() : UpdateRectAnchors();
    } catch (...) {
        // Lowered before the exception goes on; otherwise every later update would be turned away.
        _isUpdatingRect = false;
        throw;
    }
    _isUpdatingRect = false;
}

// Shifts each offset by the gap between the area's edge and the rectangle's own, both in local
// space: with the own left edge at -500 and the area's at -450, the left offset grows by 50. Once
// the edges meet the gap is zero, and repeating the call changes nothing.
void SafeAreaFitter::UpdateRectOffsets() {
    RectTransform& self = transform();
    const Rect own = self.rect();
    Vector2 min = self.offsetMin();
    Vector2 max = self.offsetMax();
    if (const auto area = AreaIn(self, left)) min.x += area->xMin() - own.xMin();
    if (const auto area = AreaIn(self, bottom)) min.y += area->yMin() - own.yMin();
    if (const auto area = AreaIn(self, right)) max.x += area->xMax() - own.xMax();
    if (const auto area = AreaIn(self, top)) max.y += area->yMax() - own.yMax();
    // Each corner is judged by itself: one that is not finite keeps its present offset.
    self.SetOffsets(IsFinite(min) ? min : self.offsetMin(), IsFinite(max) ? max : self.offsetMax());
}

// Expresses the area's edges as fractions of the parent. For a parent that starts at -500 and is
// 1000 wide, an area edge at -450 becomes the anchor 0.05. A parent without width or height leaves
// the anchors of that direction as they are.
void SafeAreaFitter::UpdateRectAnchors() {
    const RectTransform* parent = transform().parent();
    if (!parent) return;
    const Rect room = parent->rect();
    Engine::RectPlacement placement = transform().placement();
    if (room.width > 0) {
        if (const auto area = AreaIn(*parent, left)) placement.anchorMin.x = (area->xMin() - room.x) / room.width;
        if (const auto area = AreaIn(*parent, right)) placement.anchorMax.x = (area->xMax() - room.x) / room.width;
    }
    if (room.height > 0) {
        if (const auto area = AreaIn(*parent, bottom)) placement.anchorMin.y = (area->yMin() - room.y) / room.height;
        if (const auto area = AreaIn(*parent, top)) placement.anchorMax.y = (area->yMax() - room.y) / room.height;
    }
    // Unlike the offsets, the anchors are taken together or not at all.
    if (IsValidAnchor(placement.anchorMin) && IsValidAnchor(placement.anchorMax)) transform().SetPlacement(placement);
}

void SafeAreaInfoView::OnStart() {
    if (!mainCam) mainCam = Engine::RectUtility::CameraOf(*this);
}

void SafeAreaInfoView::UpdateInfo() const {
    if (!isActiveAndEnabled()) return;
    std::string text = Provider::GetInfoString();
    text += MarkerLine("Unsafe area rect: ", unsafeAreaTransform) + MarkerLine("Safe area rect: ", safeAreaTransform);
    if (infoLabel) infoLabel->SetText(text);
    if (infoLabelRichText) infoLabelRichText->SetText(text);
}

// Takes two opposite corners of the marker through world space to viewport fractions, comparable
// with the relative areas above it in the text. Without a camera or marker the line vanishes along
// with its line break.
std::string SafeAreaInfoView::MarkerLine(const std::string& title, const RectTransform* marker) const {
    if (!mainCam || !marker) return {};
    const auto inViewport = [&](Vector2 corner) {
        return mainCam->WorldToViewportPoint(marker->TransformPoint(corner)).xy();
    };
    return "\n" + title +
           RectText(Rect::FromMinMax(inViewport(marker->rect().min()), inViewport(marker->rect().max())));
}

}  // namespace Qev::Packages::CanvasTools
