/*
 * Drives small visual components: animator triggers, particle systems, a line and positions. The
 * components do not depend on one another, and those that move with time read the same frame
 * clock.
 */
#include "match/presentation/props.h"

#include "base/format.h"
#include "engine/animation/animator.h"
#include "engine/particles/particle_system.h"
#include "engine/render/renderer.h"
#include "foundation/logging/logger.h"

namespace Qev::Qaz::Game::Views {
namespace {

struct InterpolatorLogger : Diagnostics::StaticLogger<InterpolatorLogger> {};

double Now() { return Base::FrameLoop::Current().time(); }

}  // namespace

void SupplyDropView::Appear() { animator->SetTrigger("appear"); }

void SupplyDropView::Disappear() { animator->SetTrigger("disappear"); }

void AnimatorSupplyDropView::ShowMarker() { animator->SetTrigger("marker"); }

void AnimatorSupplyDropView::PickedUp() { animator->SetTrigger("pickedUp"); }

void OnDeathSupplyDropView::SetPositions(Vector3 from, Vector3 to) {
    _fromPos = from;
    _toPos = to;
}

// Sets the start of the flight, so the positions should be given before this call.
void OnDeathSupplyDropView::Appear() {
    _appearTime = Now();
    SupplyDropView::Appear();
}

void OnDeathSupplyDropView::OnUpdate() {
    // Subtracted as doubles and narrowed afterwards, which keeps precision when the clock is
    // large.
    const auto elapsed = static_cast<float>(Now() - _appearTime);
    // With a duration of 2, an elapsed 0.5 gives 0.25. A duration of 0 gives 1 at once, without a
    // division.
    const float share = elapsed < animDuration ? elapsed / animDuration : 1;
    transform().SetPosition(Vector3::Lerp(_fromPos, _toPos, animCurve.Evaluate(share)));
}

void VfxView::StartIdle() {
    vfxRun->Stop();
    vfxStart->Stop();
    // Staggered, so that neighbours do not pulse in step.
    vfxIdle->startDelay = Engine::RandomRange{0, 0.25f}.Draw();
    vfxIdle->loop = true;
    vfxIdle->Play();
}

void VfxView::StartMoving() { vfxRun->Play(); }

void VfxView::DoStart() {
    if (vfxIdle->isPlaying()) vfxIdle->Stop();
    vfxStart->loop = false;
    vfxStart->Play();
}

void VfxView::StopAll() {
    for (const auto& system : {vfxRun, vfxIdle, vfxStart}) system->Stop();
}

void LineBuildingDragConnectionView::DrawConnection(Vector3 from, Vector3 to) {
    lineRenderer->positions = {from + posOffset, to + posOffset};
}

void LineRendererTextureOffsetOverTime::OnUpdate() {
    // The first two numbers are the tiling, the last two the offset. A speed of 0.5 after 4
    // seconds shifts by 2.
    lineRenderer->properties.SetVector("_MainTex_ST", {1, 1, lineOffsetSpeed * static_cast<float>(Now()), 0});
}

void PositionProgressInterpolator::SetProgress(float progress) {
    LOG_WARN(InterpolatorLogger, Base::Format("Interpolating to progress: {0}", progress));
    // With a cooldown of 0.25, progress 0.2 stays at the start, 0.75 goes halfway and 1.25 reaches
    // the target.
    interpolated->SetPosition(
        Vector3::LerpUnclamped(transform().position(), target->position(), Offset(progress, cooldown)));
}

}  // namespace Qev::Qaz::Game::Views
