#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/scene_object.h"
#include "engine/text/text_layout.h"
#include "engine/ui/label.h"

/// Scales its rectangle with the shape of the screen, between two ratios of width to height.
class AspectRatioRectTransformScaler final : public Engine::Component {
public:
    float minAspectRatio = 0;
    float maxAspectRatio = 0;
    Engine::Vector2 minScale;
    Engine::Vector2 maxScale;

protected:
    void OnUpdate() override;
};

/// Arranges its object otherwise while the screen is wider than it is tall: hangs its rectangle as `rect` says, turns
/// its row into a column or its column into a row with `turnLine`, aligns the children of its group as `alignment`
/// says, and scales it by `scale`. Back on a tall screen, it restores what it changed.
class LandscapePlacement final : public Engine::Component {
public:
    /// None: the rectangle stays as the template hangs it.
    std::optional<Engine::RectPlacement> rect;
    bool turnLine = false;
    std::optional<Engine::TextAlignment> alignment;
    /// For what follows the world, which a wide screen shows smaller beside the UI.
    std::optional<float> scale;

protected:
    void OnEnabled() override { OnUpdate(); }
    void OnUpdate() override;

private:
    void Arrange(bool isLandscape);

    bool _isLandscape = false;
    /// What the template set, kept while the object is arranged for a wide screen.
    Engine::RectPlacement _portraitRect;
    Engine::TextAlignment _portraitAlignment{};
    Engine::Vector3 _portraitScale;
};

/// Words that speak of something stand beside it, never over it: slides its rectangle up or down from where the
/// template hangs it, to the nearest place inside its parent where it covers none of the canvases that are raised
/// to one of `liftedOrders` (what a lesson points at, lifted above its dim) nor any active object whose path ends in
/// one of `clearOf` (every item of a list, such as each customer's order), keeping `margin` from each. Where no such
/// place is, it takes the one where it covers least of them.
class StandClear final : public Engine::Component {
public:
    std::vector<int> liftedOrders{100};
    std::vector<std::string> clearOf;
    float margin = 16;

protected:
    void OnLateUpdate() override;

private:
    std::vector<Engine::Rect> Obstacles(const Engine::RectTransform& space) const;

    /// How far it is moved from where it hangs, and where that put it: a position set by anyone else is where it
    /// hangs anew.
    float _shift = 0;
    std::optional<Engine::Vector2> _placed;
};

/// Sets the labels at `path` under each of its children at one size: the largest, up to what each was authored at, at
/// which each of them fits its rectangle on one line. So the figures of a list read alike, however long each is.
class UniformTextSize final : public Engine::Component {
public:
    std::string path;

protected:
    void OnLateUpdate() override;

private:
    /// As authored, by label.
    std::vector<std::pair<Engine::Handle<Engine::Label>, float>> _authored;
};

/// Copies the width or the height of one rectangle into another.
class UISizeRectMirror final : public Engine::Component {
public:
    Engine::Handle<Engine::RectTransform> srcSize;
    Engine::Handle<Engine::RectTransform> dstSize;
    bool width = false;
    bool height = false;

protected:
    void OnUpdate() override;
};

namespace Qev::EngineExtensions {

/// Keeps its rectangle at the position of another.
class RectTransform_FollowPosition final : public Engine::Component {
public:
    Engine::Handle<Engine::RectTransform> target;

protected:
    void OnUpdate() override { transform().SetPosition(target->position()); }
};

/// Keeps its rectangle as large, on each axis, as the larger of two others.
class RectTransform_LerpSizeDelta final : public Engine::Component {
public:
    Engine::Handle<Engine::RectTransform> minSize;
    Engine::Handle<Engine::RectTransform> maxSize;

protected:
    void OnUpdate() override;
};

}  // namespace Qev::EngineExtensions
