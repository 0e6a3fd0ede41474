#pragma once

#include "engine/scene/scene_object.h"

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
