#pragma once

#include "engine/scene/math.h"

namespace Vyx::Ubn {

/// Whether two colours are so alike that changing from one to the other is not worth any work.
constexpr bool AreClose(Engine::Color a, Engine::Color b) {
    const Engine::Color d = a - b;
    return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 9.9999994e-11f;
}

}  // namespace Vyx::Ubn
