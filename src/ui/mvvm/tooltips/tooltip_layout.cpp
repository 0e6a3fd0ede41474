#include "ui/mvvm/tooltips/tooltip_layout.h"

#include <algorithm>

#include "base/errors.h"
#include "engine/input/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"

namespace Vyx::RxMvvm {
namespace {

using Engine::Handle;
using Engine::Rect;
using Engine::RectTransform;
using Engine::Vector2;
using Side = TooltipRelativeSide;
using namespace TooltipLayoutUtility;

/// From the origin towards the tooltip.
Vector2 DirectionOf(Side side) {
    switch (side) {
        case Side::Top: return {0, 1};
        case Side::Bottom: return {0, -1};
        case Side::Left: return {-1, 0};
        case Side::Right: return {1, 0};
    }
    throw Base::ArgumentOutOfRangeException("side");
}

/// Further than any layer reaches.
constexpr float Far = 1e30f;

/// Unlike `std::clamp`, it allows a range that is the wrong way round.
float Confine(float value, float min, float max) { return value < min ? min : std::min(value, max); }

/// The part of the layer that lies on that side of the origin.
Rect SpaceBeside(Side side, const Rect& layer, const Rect& origin) {
    Vector2 min = layer.min();
    Vector2 max = layer.max();
    switch (side) {
        case Side::Top: min.y = std::max(min.y, origin.yMax()); break;
        case Side::Bottom: max.y = std::min(max.y, origin.yMin()); break;
        case Side::Left: max.x = std::min(max.x, origin.xMin()); break;
        case Side::Right: min.x = std::max(min.x, origin.xMax()); break;
    }
    return Rect::FromMinMax(min, max);
}

/// The part of the layer that lies in the screen's safe area.
Rect SafePartOf(const RectTransform& layer) {
    const Rect whole = CalculateRelativeRect(layer, layer);
    const Rect safe = Engine::Screen::safeArea();
    const Engine::Camera* camera = Engine::RectUtility::CameraOf(layer);
    const auto lower = Engine::RectUtility::ScreenToLocalPoint(layer, safe.min(), camera);
    const auto upper = Engine::RectUtility::ScreenToLocalPoint(layer, safe.max(), camera);
    if (!lower || !upper) return whole;
    const Vector2 corner = layer.rect().min();
    return Rect::Intersection(
        whole, Rect::FromMinMax(Vector2::Min(*lower, *upper) - corner, Vector2::Max(*lower, *upper) - corner));
}

/// Whether the object is drawn at all: it is active and no canvas group above it has faded it out.
bool IsSeen(const Engine::Component& component) {
    if (!component.isActiveAndEnabled()) return false;
    float opacity = 1;
    for (const Engine::CanvasGroup* group : component.GetComponentsInParent<Engine::CanvasGroup>()) {
        if (group->enabled()) opacity *= group->alpha();
    }
    return opacity > .01f;
}

/// A button that a tooltip keeps off, in the layer.
struct Obstacle {
    Rect place;
    /// One of a list that the origin is an item of, which a tooltip may cover where nothing else is left.
    bool isNeighbour = false;
    bool operator==(const Obstacle&) const = default;
};

/// The buttons and the marked rectangles drawn on the origin's canvas, other than the origin's own, as far as they
/// are seen.
std::vector<Obstacle> ButtonsBeside(const RectTransform& origin, const RectTransform& layer) {
    const auto* canvas = origin.GetComponentInParent<Engine::Canvas>();
    if (!canvas) return {};
    const Engine::Transform* list = origin.parent();
    std::vector<Obstacle> buttons;
    const auto add = [&](const Engine::Component& obstacle, bool mayBeNeighbour) {
        const RectTransform& place = obstacle.transform();
        if (place.IsChildOf(origin) || origin.IsChildOf(place) || !IsSeen(obstacle)) return;
        Rect seen = CalculateRelativeRect(place, layer);
        for (const Engine::RectMask* mask : obstacle.GetComponentsInParent<Engine::RectMask>()) {
            if (mask->enabled()) seen = Rect::Intersection(seen, CalculateRelativeRect(mask->transform(), layer));
        }
        if (seen.width > 0 && seen.height > 0)
            buttons.push_back({seen, mayBeNeighbour && list && place.IsChildOf(*list)});
    };
    for (const Engine::Button* button : canvas->rootCanvas().GetComponentsInChildren<Engine::Button>())
        add(*button, true);
    for (const TooltipKeepOut* kept : canvas->rootCanvas().GetComponentsInChildren<TooltipKeepOut>()) add(*kept, false);
    return buttons;
}

/// How strictly a tooltip keeps off the buttons.
enum class Keeping { OffAll, OffAllButNeighbours, OffNone };

/// How a tooltip is placed: the first of these ways that leaves it a place is taken. Standing beside its origin comes
/// first. Where buttons and marked rectangles leave it no such place, it may stand apart, further along the side that
/// it opens on than its arrow reaches, and only where that fails too may it cover them.
struct Pass {
    Keeping keeping;
    bool apart = false;
};
constexpr Pass Passes[] = {{Keeping::OffAll},
                           {Keeping::OffAllButNeighbours},
                           {Keeping::OffAll, true},
                           {Keeping::OffAllButNeighbours, true},
                           {Keeping::OffNone}};

bool IsClearOf(const Rect& tooltip, const std::vector<Obstacle>& buttons, Keeping keeping) {
    constexpr float touch = 1;
    return std::ranges::none_of(buttons, [&](const Obstacle& button) {
        if (keeping == Keeping::OffNone || (button.isNeighbour && keeping == Keeping::OffAllButNeighbours)) {
            return false;
        }
        const Rect common = Rect::Intersection(tooltip, button.place);
        return common.width > touch && common.height > touch;
    });
}

/// One tooltip's placement, which is worked out again whenever what it depends on has changed.
struct Placement {
    struct Measurement {
        Rect layer;
        Rect origin;
        Vector2 tooltipSize;
        std::vector<Obstacle> buttons;
        bool operator==(const Measurement&) const = default;
    };

    void operator()() {
        if (!layer || !tooltip || !origin) return;
        Measurement now{SafePartOf(*layer), CalculateRelativeRect(*origin, *layer),
                        CalculateRelativeRect(*tooltip, *layer).size(), ButtonsBeside(*origin, *layer)};
        if (last == now) return;
        last = std::move(now);
        auto* decoration = tooltip->GetComponent<TooltipLayout>();
        for (const Pass pass : Passes) {
            for (const Side side : sides) {
                const auto corner = Try(side, *last, decoration, pass);
                if (corner) return MoveTo(*corner, side, decoration, pass.apart);
            }
        }
        if (onFailed) onFailed();
    }

    /// Where the tooltip goes on that side, if it fits there. Kept off the buttons, it takes the place nearest to the
    /// first choice from which it still points at the origin, or, standing apart, from anywhere along that side.
    static std::optional<Vector2> Try(Side side, const Measurement& now, const TooltipLayout* decoration, Pass pass) {
        const Vector2 offset = decoration ? decoration->CalculateRelativePositionOffset(side) : Vector2();
        const auto first = TryLayoutTooltip(side, now.layer, now.origin, now.tooltipSize, offset);
        const auto isClear = [&](Vector2 corner) {
            return IsClearOf({corner.x, corner.y, now.tooltipSize.x, now.tooltipSize.y}, now.buttons, pass.keeping);
        };
        if (!first || isClear(*first)) return first;
        // Along the edge that faces the origin: x above or below it, y beside it.
        const int along = DirectionOf(side).y != 0 ? 0 : 1;
        const Vector2 reach = decoration ? decoration->ReachAlongEdge(side) : Vector2();
        const Rect space = SpaceBeside(side, now.layer, now.origin);
        const float size = now.tooltipSize[along];
        const float target = now.origin.center()[along];
        const float lowest = std::max(space.min()[along], pass.apart ? -Far : target - size + reach.y);
        const float highest = std::min(space.max()[along] - size, pass.apart ? Far : target - reach.x);
        std::optional<Vector2> best;
        for (const Obstacle& button : now.buttons) {
            for (const float start : {button.place.min()[along] - size, button.place.max()[along]}) {
                if (start < lowest || start > highest) continue;
                Vector2 corner = *first;
                corner[along] = start;
                if (!isClear(corner)) continue;
                if (!best || std::abs(start - (*first)[along]) < std::abs((*best)[along] - (*first)[along])) {
                    best = corner;
                }
            }
        }
        return best;
    }

    // The decoration may change the tooltip's size, which moves its corner again.
    void MoveTo(Vector2 corner, Side side, TooltipLayout* decoration, bool apart) const {
        constexpr int maxRounds = 3;
        constexpr float tolerance = 1e-5f;
        for (int round = 0; round < maxRounds; ++round) {
            const Vector2 anchored =
                CalculateAnchoredPosition(*tooltip, tooltip->rect().size(), corner, layer->rect().size());
            if (round > 0 && Vector2::Distance(anchored, tooltip->anchoredPosition()) < tolerance) return;
            tooltip->SetAnchoredPosition(anchored);
            if (decoration && apart) decoration->LayoutApart(side);
            if (decoration && !apart) decoration->Layout(side, CalculateRelativeRect(*origin, *tooltip));
        }
    }

    Handle<RectTransform> layer, tooltip, origin;
    ITypedBinder::Sides sides;
    std::function<void()> onFailed;
    std::optional<Measurement> last = std::nullopt;
};

}  // namespace

Vector2 TooltipLayoutUtility::InverseTransformPoint(Engine::Vector3 worldPoint, const RectTransform& targetSpace) {
    return targetSpace.InverseTransformPoint(worldPoint).xy() - targetSpace.rect().min();
}

Rect TooltipLayoutUtility::CalculateRelativeRect(const RectTransform& target, const RectTransform& targetSpace) {
    if (&target == &targetSpace) return Rect::FromMinMax({}, target.rect().size());
    const auto corners = target.WorldCorners();
    const Vector2 lowerLeft = InverseTransformPoint(corners[0], targetSpace);
    const Vector2 upperLeft = InverseTransformPoint(corners[1], targetSpace);
    const Vector2 upperRight = InverseTransformPoint(corners[2], targetSpace);
    return {lowerLeft.x, lowerLeft.y, upperRight.x - upperLeft.x, upperLeft.y - lowerLeft.y};
}

Vector2 TooltipLayoutUtility::CalculateAnchoredPosition(const RectTransform& target, Vector2 targetSize,
                                                        Vector2 targetRelativePos, Vector2 parentSize) {
    const Vector2 anchor = (target.anchorMin() + target.anchorMax()) * .5f;
    return targetRelativePos + targetSize * target.pivot() - parentSize * anchor;
}

std::optional<Vector2> TooltipLayoutUtility::TryLayoutTooltip(Side side, const Rect& layoutRect, const Rect& originRect,
                                                              Vector2 tooltipSize, Vector2 tooltipPosOffset,
                                                              TooltipLayoutOptions options) {
    const Vector2 centre = originRect.center() + DirectionOf(side) * (originRect.size() + tooltipSize) * .5f;
    Vector2 corner = centre - tooltipSize * .5f + tooltipPosOffset;
    const Rect space = SpaceBeside(side, layoutRect, originRect);
    const Vector2 needed = tooltipSize + Vector2{std::abs(tooltipPosOffset.x), std::abs(tooltipPosOffset.y)};
    if (needed.x >= space.width || needed.y >= space.height) return std::nullopt;

    const auto ignores = [options](TooltipLayoutOptions axis) {
        return (static_cast<int>(options) & static_cast<int>(axis)) != 0;
    };
    if (!ignores(TooltipLayoutOptions::IgnoreHorizontal))
        corner.x = Confine(corner.x, space.xMin(), space.xMax() - needed.x);
    if (!ignores(TooltipLayoutOptions::IgnoreVertical))
        corner.y = Confine(corner.y, space.yMin(), space.yMax() - needed.y);
    return corner;
}

RectTransform& ArrowTooltipLayout::ArrowFor(Side side) const {
    const Vector2 direction = DirectionOf(side);
    if (direction.y != 0) return direction.y > 0 ? *bottomArrow : *topArrow;
    return direction.x > 0 ? *leftArrow : *rightArrow;
}

Vector2 ArrowTooltipLayout::CalculateRelativePositionOffset(Side side) const {
    return DirectionOf(side) * ArrowFor(side).rect().size();
}

Vector2 ArrowTooltipLayout::ReachAlongEdge(Side side) const {
    return DirectionOf(side).y != 0 ? Vector2{paddingLeft, paddingRight} : Vector2{paddingBottom, paddingTop};
}

void ArrowTooltipLayout::LayoutApart(Side) {
    for (RectTransform* each : {leftArrow.get(), rightArrow.get(), topArrow.get(), bottomArrow.get()}) {
        if (each) each->sceneObject().SetActive(false);
    }
}

void ArrowTooltipLayout::Layout(Side side, const Rect& relativeOriginRect) {
    RectTransform& arrow = ArrowFor(side);
    for (RectTransform* each : {leftArrow.get(), rightArrow.get(), topArrow.get(), bottomArrow.get()}) {
        if (each) each->sceneObject().SetActive(each == &arrow);
    }
    const Vector2 direction = DirectionOf(side);
    const Vector2 edge{std::abs(direction.y), std::abs(direction.x)};
    const Vector2 size = transform().rect().size();
    const Vector2 target = relativeOriginRect.center();
    const Vector2 point{Confine(target.x, edge.x * paddingLeft, size.x - edge.x * paddingRight),
                        Confine(target.y, edge.y * paddingBottom, size.y - edge.y * paddingTop)};

    const Vector2 arrowSize = arrow.rect().size();
    const Vector2 corner = point - (Vector2::one + direction) * arrowSize * .5f;
    arrow.SetAnchoredPosition(CalculateAnchoredPosition(arrow, arrowSize, corner, size));
    if (updateContentPivot && size.x > 0 && size.y > 0) content->SetPivot({point.x / size.x, point.y / size.y});
}

Base::Disposable LayoutTooltipAtOrigin(RectTransform& layer, RectTransform& tooltip, RectTransform& origin,
                                       ITypedBinder::Sides supportedDirections, std::function<void()> onLayoutFailed) {
    Engine::Canvas::ForceUpdateCanvases();
    return Rx::EveryLateUpdate().StartWith().Subscribe(
        Placement{&layer, &tooltip, &origin, std::move(supportedDirections), std::move(onLayoutFailed)});
}

}  // namespace Vyx::RxMvvm
