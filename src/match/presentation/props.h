#pragma once

// Small components for templates to use as they see fit. The match itself calls none of them.

#include "match/presentation/names.h"

namespace Qev::Qaz::Game::Views {

/// A gift that arrives on the board.
class SupplyDropView : public Engine::Component {
public:
    Handle<Engine::Animator> animator;

    virtual void SetPositions(Vector3 from, Vector3 to) = 0;
    virtual void ShowMarker() = 0;
    virtual void Appear();
    virtual void Disappear();
    virtual void PickedUp() = 0;
};

/// Stands at its destination, and leaves the rest to its animator.
class AnimatorSupplyDropView final : public SupplyDropView {
public:
    void SetPositions(Vector3, Vector3 to) override { transform().SetPosition(to); }
    void ShowMarker() override;
    void PickedUp() override;
};

/// Flies from where something died. It has no marker and cannot be picked up.
class OnDeathSupplyDropView final : public SupplyDropView {
public:
    float animDuration = 0;
    Engine::Curve animCurve;

    void SetPositions(Vector3 from, Vector3 to) override;
    void ShowMarker() override {}
    void Appear() override;
    void PickedUp() override { throw Base::NotImplementedException(); }

private:
    void OnUpdate() override;

    double _appearTime = 0;
    Vector3 _fromPos;
    Vector3 _toPos;
};

/// The particles of something that stands, starts and runs.
class IVfxView {
public:
    virtual ~IVfxView() = default;

    virtual void StartIdle() = 0;
    virtual void StartMoving() = 0;
    virtual void DoStart() = 0;
    virtual void StopAll() = 0;
};

class VfxView final : public Engine::Component, public IVfxView {
public:
    Handle<Engine::ParticleSystem> vfxRun;
    Handle<Engine::ParticleSystem> vfxIdle;
    Handle<Engine::ParticleSystem> vfxStart;

    void StartIdle() override;
    void StartMoving() override;
    void DoStart() override;
    void StopAll() override;
};

/// Joins a dragged thing to its target.
class BuildingDragConnectionView : public Engine::Component {
public:
    virtual void DrawConnection(Vector3 from, Vector3 to) = 0;
};

class LineBuildingDragConnectionView final : public BuildingDragConnectionView {
public:
    Handle<Engine::LineRenderer> lineRenderer;
    Vector3 posOffset;

    void DrawConnection(Vector3 from, Vector3 to) override;
};

class IBuildingSummonView {
public:
    virtual ~IBuildingSummonView() = default;

    virtual void Animate(Vector3 slotPosition, std::function<void()> onComplete) = 0;
};

/// Shows no summoning, and so never completes one.
class BuildingSummonView final : public IBuildingSummonView {
public:
    void Animate(Vector3, std::function<void()>) override {}
};

/// Scrolls a line's texture along it.
class LineRendererTextureOffsetOverTime final : public Engine::Component {
public:
    Handle<Engine::LineRenderer> lineRenderer;
    float lineOffsetSpeed = 0;

private:
    void OnUpdate() override;
};

/// Moves an object from here towards a target, once the progress has passed `cooldown`.
class PositionProgressInterpolator final : public Engine::Component {
public:
    Handle<Engine::Transform> interpolated;
    Handle<Engine::Transform> target;
    float cooldown = 0.25f;

    void SetProgress(float progress);
    static float Offset(float progress, float cooldown) { return std::max(progress - cooldown, 0.f); }
};

}  // namespace Qev::Qaz::Game::Views
