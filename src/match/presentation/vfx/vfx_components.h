#pragma once

// What the template of an effect is made of. Times are seconds of game time.

#include "engine/scene/operation_call.h"
#include "match/presentation/highlight_views.h"
#include "match/presentation/vfx/vfx_view.h"

namespace Qev::Jub::Game::Vfx {

/// Stays on the view of the effect's target.
class Vfx_FollowTargetPosition final : public VfxView {};

/// Is highlighted whenever the view of the effect's target is.
class Vfx_FollowTargetHighlighted final : public VfxView {
public:
    HighlightViews highlightViews;

private:
    void OnCreated() override { highlightViews = FindHighlightViews(*this); }
};

class Vfx_PlaySound final : public OnceVfxView {
public:
    std::string sfxName;
};

/// Stands at the effect's own place on the board.
class Vfx_SetWorldPosition final : public VfxView {};

/// Tells how far a periodic effect has come.
class Vfx_ShowProgressTimer final : public VfxView {
public:
    /// Gets the share of the present period.
    Engine::OperationCalls onProgress;
    /// Gets the periods so far.
    Engine::OperationCalls onProgressUnclamped;
    /// Gets the whole seconds left of the present period, as text.
    Engine::OperationCalls countDown;
};

/// Shows another template as its child, until `destroyDelay` after the effect has ended.
class Vfx_SpawnChild final : public OnceVfxView {
public:
    float destroyDelay = 0;
    Handle<SceneObject> effectTemplate;
    Handle<SceneObject> effect;
};

/// Joins a ware and its copy. It shows only as far as `alphaCurve` says, while the effect ends.
class Vfx_Line final : public VfxView {
public:
    float destroyDelay = 0;
    Handle<Engine::LineRenderer> line;
    float pointsZ = -2;
    Engine::Curve alphaCurve;

    /// Scales the opacity that the line was authored with.
    void SetAlpha(float factor);

private:
    void OnCreated() override;

    std::vector<Engine::GradientAlphaKey> _alphaKeys;
};

/// Makes the target's ware flash during the last `effectTime` of a periodic effect's interval.
class Vfx_LightUp final : public VfxView {
public:
    /// The ware's ratio over one flash.
    Engine::Curve tickAnimationCurve;
    /// The length of a flash, and of the rest between two, over the share of `effectTime`.
    Engine::Curve tickTimeCurve;
    Engine::Curve tickPeriodCurve;
    float effectTime = 0;

    void ResetTime();
    /// Moves on by one frame, and gives the ware's ratio.
    float UpdateTime(float intervalRatio);

private:
    float _tickPassedTime = 0;
    bool _isInTick = false;
    float _currentTickTime = 0;
};

/// Starts on the effect's target, and travels to its caster when the effect has ended.
class Vfx_MoveTargetToCaster final : public VfxView {
public:
    /// In world units per second.
    float travelSpeed = 0;
};

/// Travels from a periodic effect's source to its target during the first interval.
class Vfx_TransitionFromSource final : public VfxView {
public:
    Vector3 lastSeenTargetPos;
};

/// Runs the particle systems on and below it during the effect, and gives their particles `destroyDelay` to die.
class Vfx_ParticleSystem final : public VfxView {
public:
    float destroyDelay = 0;
};

/// Flies a spark from the HUD's charge indicators to itself in `duration`, and then shows `continuationEffect`.
class Vfx_ChargedMerge final : public VfxView {
public:
    float duration = 0;
    Handle<SceneObject> effectPrototype;
    Handle<SceneObject> continuationEffect;

    /// The spark or the continuation, while one is shown.
    Handle<SceneObject> instance;
    Vector3 startPos;
};

}  // namespace Qev::Jub::Game::Vfx
