#pragma once

#include <algorithm>

#include "base/fixed_point.h"

namespace Qev::EngineFree {

/// The 2D vector of the simulation, in fixed point so that every machine computes the same bits.
struct FVector2 {
    using FixedPoint = Base::FixedPoint;

    FixedPoint x;
    FixedPoint y;

    static FVector2 zero() { return {}; }
    static FVector2 one() { return {FixedPoint(1), FixedPoint(1)}; }
    static FVector2 up() { return {FixedPoint(0), FixedPoint(1)}; }
    static FVector2 down() { return {FixedPoint(0), FixedPoint(-1)}; }
    static FVector2 left() { return {FixedPoint(-1), FixedPoint(0)}; }
    static FVector2 right() { return {FixedPoint(1), FixedPoint(0)}; }

    /// From one of the engine's float vectors; a depth is dropped.
    template <class TVector>
    static FVector2 From(const TVector& v) {
        return {FixedPoint(v.x), FixedPoint(v.y)};
    }
    /// To one of the engine's float vectors, as in `position.To<Engine::Vector3>()`; a depth is 0.
    template <class TVector>
    TVector To() const {
        TVector v{};
        v.x = x.ToFloat();
        v.y = y.ToFloat();
        return v;
    }

    friend FVector2 operator+(FVector2 a, FVector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend FVector2 operator-(FVector2 a, FVector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend FVector2 operator*(FVector2 a, FixedPoint d) { return {a.x * d, a.y * d}; }
    friend FVector2 operator*(FixedPoint d, FVector2 a) { return a * d; }
    friend FVector2 operator/(FVector2 a, FixedPoint d) { return {a.x / d, a.y / d}; }
    bool operator==(const FVector2&) const = default;

    FixedPoint sqrMagnitude() const { return Dot(*this, *this); }
    FixedPoint magnitude() const { return FixedPoint::Sqrt(sqrMagnitude()); }
    /// Zero for a vector too short to have a direction.
    FVector2 normalized() const {
        const FixedPoint length = magnitude();
        return length > FixedPoint(1e-5f) ? *this / length : zero();
    }
    void Normalize() { *this = normalized(); }
    static FixedPoint Magnitude(FVector2 vector) { return vector.magnitude(); }
    static FVector2 Normalize(FVector2 value) { return value.normalized(); }

    static FixedPoint Dot(FVector2 a, FVector2 b) { return a.x * b.x + a.y * b.y; }
    static FixedPoint Distance(FVector2 a, FVector2 b) { return (a - b).magnitude(); }
    static FixedPoint DistanceSquared(FVector2 a, FVector2 b) { return (a - b).sqrMagnitude(); }
    static FVector2 Min(FVector2 a, FVector2 b) { return {std::min(a.x, b.x), std::min(a.y, b.y)}; }
    static FVector2 Max(FVector2 a, FVector2 b) { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }
    /// `t` is clamped to [0, 1].
    static FVector2 Lerp(FVector2 a, FVector2 b, FixedPoint t) {
        return a + (b - a) * std::clamp(t, FixedPoint(0), FixedPoint(1));
    }

    size_t GetHashCode() const { return std::hash<FixedPoint>()(x) ^ (std::hash<FixedPoint>()(y) << 2); }
};

}  // namespace Qev::EngineFree
