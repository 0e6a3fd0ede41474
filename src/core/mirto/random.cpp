/*
 * Draws uniform numbers from a clock-seeded generator or from a table of earlier draws that a seed
 * fixes, and normally distributed ones two at a time.
 */
#include "core/mirto/random.h"

#include <cstdlib>

#include "base/errors.h"
#include "base/frame_loop.h"
#include "base/numeric.h"

namespace Vyx::Mirto::Core {

Random::Random() : Random(static_cast<int32_t>(Base::LocalNow().ticks())) {}

int Random::RandomRangeInt(int min, int max) {
    return Base::ToInt32(Range(static_cast<double>(min), static_cast<double>(max)));
}

void Randomizer::Init(int32_t sid, bool andRegenerate) {
    for (int i = 0; i <= A; ++i) _array[i] = Base::WrappingAdd(sid, i);
    _step = 0;
    if (andRegenerate) Regenerate();
}

void Randomizer::Regenerate() {
    constexpr int kDiscardedDraws = 10'000;
    for (int i = 0; i < kDiscardedDraws; ++i) GetInt();
}

int32_t Randomizer::GetInt() {
    constexpr int kSize = A + 1;
    // Subtracts the draw B steps back from the one A steps back; at `_step` 0 these are slots 65
    // and 1.
    int32_t result = Base::WrappingSubtract(_array[(_step + kSize - A) % kSize], _array[(_step + kSize - B) % kSize]);
    // Keeps the lowest int32 from ever being returned, since `std::abs` in the ranged overload
    // would overflow on it.
    if (result < 0) ++result;
    _array[_step] = result;
    _step = (_step + 1) % kSize;
    return result;
}

int32_t Randomizer::GetInt(int32_t min, int32_t max) {
    if (max < min) throw Base::ArgumentOutOfRangeException("max");
    return static_cast<int32_t>(min + std::abs(GetInt()) % (int64_t{max} - min + 1));
}

}  // namespace Vyx::Mirto::Core

double RngGauss::Next(float mean, float dev) {
    _isReady = !_isReady;
    // The kept half is unscaled, so it takes the mean and deviation of this call.
    if (!_isReady) return _second * dev + mean;
    const ValuePair pair = GetValuePair_BoxMuller_basic(_rng);
    _second = pair.second;
    return pair.first * dev + mean;
}
