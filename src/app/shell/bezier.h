#pragma once

#include "engine/scene/math.h"

namespace UI::Utils {

/// The curve that flying objects follow.
struct BezierUtil {
    /// The two inner control points of a cubic curve.
    struct CubicMiddlePoints {
        Engine::Vector3 p1;
        Engine::Vector3 p2;
    };

    /// `t` is held between 0 and 1.
    static constexpr Engine::Vector3 Cubic(Engine::Vector3 p0, Engine::Vector3 p1, Engine::Vector3 p2,
                                           Engine::Vector3 p3, float t) {
        t = Engine::Math::Clamp01(t);
        const float rest = 1 - t;
        return p0 * (rest * rest * rest) + p1 * (3 * rest * rest * t) + p2 * (3 * rest * t * t) + p3 * (t * t * t);
    }
};

}  // namespace UI::Utils
