#pragma once

// Rectangles here are measured from the lower left corner of the space that they are given in.

#include <functional>
#include <optional>

#include "ui/mvvm/typed_binder.h"

namespace Vyx::RxMvvm {

/// The axes along which a tooltip is not pushed into the space that it has.
enum class TooltipLayoutOptions { None = 0, IgnoreHorizontal = 1, IgnoreVertical = 2 };

namespace TooltipLayoutUtility {

Engine::Vector2 InverseTransformPoint(Engine::Vector3 worldPoint, const Engine::RectTransform& targetSpace);
Engine::Rect CalculateRelativeRect(const Engine::RectTransform& target, const Engine::RectTransform& targetSpace);
/// The anchored position that puts the target's lower left corner at `targetRelativePos`.
Engine::Vector2 CalculateAnchoredPosition(const Engine::RectTransform& target, Engine::Vector2 targetSize,
                                          Engine::Vector2 targetRelativePos, Engine::Vector2 parentSize);
/// The lower left corner of a tooltip on that side of the origin, or nothing when it does not fit there.
std::optional<Engine::Vector2> TryLayoutTooltip(TooltipRelativeSide side, const Engine::Rect& layoutRect,
                                                const Engine::Rect& originRect, Engine::Vector2 tooltipSize,
                                                Engine::Vector2 tooltipPosOffset,
                                                TooltipLayoutOptions options = TooltipLayoutOptions::None);

}  // namespace TooltipLayoutUtility

/// Fits a tooltip's decoration to the side that it is put on. It lies on the tooltip's root.
class TooltipLayout : public Engine::Component {
public:
    /// How far the tooltip keeps away from the origin.
    virtual Engine::Vector2 CalculateRelativePositionOffset(TooltipRelativeSide side) const = 0;
    /// How far from its lower and its upper end the tooltip's edge on that side can point at the origin.
    virtual Engine::Vector2 ReachAlongEdge(TooltipRelativeSide) const { return {}; }
    virtual void Layout(TooltipRelativeSide side, const Engine::Rect& relativeOriginRect) = 0;
    /// The tooltip stands on that side of the origin but apart from it, too far along to point at it.
    virtual void LayoutApart(TooltipRelativeSide) {}
};

/// Shows one of four arrows, on the edge that faces the origin, and points it there.
class ArrowTooltipLayout final : public TooltipLayout {
public:
    /// One for a side that the tooltip never takes may be left out.
    Engine::Handle<Engine::RectTransform> leftArrow, rightArrow, topArrow, bottomArrow;
    /// How close to the corners an arrow may go.
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    /// Moves the pivot of `content` to the arrow, so that it can grow from there.
    bool updateContentPivot = false;
    Engine::Handle<Engine::RectTransform> content;

    Engine::Vector2 CalculateRelativePositionOffset(TooltipRelativeSide side) const override;
    Engine::Vector2 ReachAlongEdge(TooltipRelativeSide side) const override;
    void Layout(TooltipRelativeSide side, const Engine::Rect& relativeOriginRect) override;
    /// Shows no arrow, which would point elsewhere.
    void LayoutApart(TooltipRelativeSide side) override;

private:
    Engine::RectTransform& ArrowFor(TooltipRelativeSide side) const;
};

/// Marks a rectangle that tooltips keep off as they keep off buttons, such as a cell of a board that the player drags
/// onto while the tooltip shows.
class TooltipKeepOut final : public Engine::Component {};

/// Keeps a tooltip on the first of the sides where it fits into the part of the layer that lies in the screen's safe
/// area, clear of the buttons and the rectangles marked `TooltipKeepOut` that are drawn on the origin's canvas, now
/// and after each frame's late update. Beside one of them the tooltip slides along the origin as far as it can still
/// point at it. Where no side leaves them clear, it may cover the buttons of the list that the origin is an item of;
/// failing that, it may stand apart from the origin, anywhere along a side, first clear of all of them and then of all
/// but those of the list; and where that leaves no place either, it takes the first side where it fits.
Base::Disposable LayoutTooltipAtOrigin(Engine::RectTransform& layer, Engine::RectTransform& tooltip,
                                       Engine::RectTransform& origin, ITypedBinder::Sides supportedDirections,
                                       std::function<void()> onLayoutFailed);

}  // namespace Vyx::RxMvvm
