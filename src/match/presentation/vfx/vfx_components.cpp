/*
 * Does the per-view arithmetic of two effect components: scaling a line's opacity, and timing the
 * flashes of a ware.
 */
#include "match/presentation/vfx/vfx_components.h"

#include "engine/render/renderer.h"

namespace Qev::Jub::Game::Vfx {

void Vfx_Line::OnCreated() {
    _alphaKeys = line->colorGradient.alphaKeys;
    if (_alphaKeys.empty()) _alphaKeys.emplace_back();
    SetAlpha(0);
}

void Vfx_Line::SetAlpha(float factor) {
    // Starts again from the authored keys, so factors do not pile up: 0.5 set twice still gives
    // half the opacity.
    line->colorGradient.alphaKeys = _alphaKeys;
    for (Engine::GradientAlphaKey& key : line->colorGradient.alphaKeys) key.alpha *= factor;
}

void Vfx_LightUp::ResetTime() {
    _tickPassedTime = _currentTickTime = 0;
    _isInTick = false;
}

float Vfx_LightUp::UpdateTime(float intervalRatio) {
    _tickPassedTime += Base::FrameLoop::Current().deltaTime();
    if (_isInTick) {
        // The ratio is read before ResetTime zeroes the times it depends on. A flash without
        // length reads the curve at 1 instead of dividing by zero.
        const float ratio = tickAnimationCurve.Evaluate(_currentTickTime > 0 ? _tickPassedTime / _currentTickTime : 1);
        if (_tickPassedTime > _currentTickTime) ResetTime();
        return ratio;
    }
    if (_tickPassedTime > tickPeriodCurve.Evaluate(intervalRatio)) {
        _isInTick = true;
        _tickPassedTime = 0;
        _currentTickTime = tickTimeCurve.Evaluate(intervalRatio);
    }
    return 1;
}

}  // namespace Qev::Jub::Game::Vfx
