/*
 * Implements float math for scalars, vectors, rotations and boxes. Vector code builds on the
 * scalar helpers, rotations on the vector products, and boxes on component-wise minimum and
 * maximum. Trigonometry, logarithms, powers and vector products are worked out in double and
 * rounded to float once at the end. Arguments are taken by copy and no state is shared; apart from
 * the box methods, nothing here changes its object.
 */
#include "match/simulation/math/umath.h"

#include <bit>
#include <cmath>

#include "base/format.h"
#include "base/numeric.h"

namespace Qev::EngineFree {
namespace {

constexpr float ShortestDirection = 1e-5f;

float Narrow(double value) { return static_cast<float>(value); }

/// The bits of the value, with both zeros alike.
int32_t HashOf(float value) { return value == 0 ? 0 : std::bit_cast<int32_t>(value); }

// Multiplies as unsigned, so overflow wraps instead of being undefined. The factor makes order
// count: (1, 2) gives 397 ^ 2 = 399, but (2, 1) gives 794 ^ 1 = 795.
int32_t HashPair(int32_t first, int32_t second) {
    return static_cast<int32_t>(static_cast<uint32_t>(first) * 397u) ^ second;
}

}  // namespace

// clang-format off
float UMathf::Sin(float f) { return Narrow(std::sin(double{f})); }
float UMathf::Cos(float f) { return Narrow(std::cos(double{f})); }
float UMathf::Tan(float f) { return Narrow(std::tan(double{f})); }
float UMathf::Asin(float f) { return Narrow(std::asin(double{f})); }
float UMathf::Acos(float f) { return Narrow(std::acos(double{f})); }
float UMathf::Atan(float f) { return Narrow(std::atan(double{f})); }
float UMathf::Atan2(float y, float x) { return Narrow(std::atan2(double{y}, double{x})); }
float UMathf::Exp(float power) { return Narrow(std::exp(double{power})); }
float UMathf::Log(float f) { return Narrow(std::log(double{f})); }
float UMathf::Log(float f, float base) { return Narrow(std::log(double{f}) / std::log(double{base})); }
float UMathf::Log10(float f) { return Narrow(std::log10(double{f})); }
float UMathf::Pow(float f, float power) { return Narrow(std::pow(double{f}, double{power})); }
float UMathf::Sqrt(float f) { return std::sqrt(f); }

float UMathf::Abs(float f) { return std::fabs(f); }
// Negates in 64 bits because the most negative value has no positive 32-bit counterpart; the cast
// then wraps it back to itself.
int32_t UMathf::Abs(int32_t value) { return value < 0 ? static_cast<int32_t>(-int64_t{value}) : value; }
float UMathf::Ceil(float f) { return std::ceil(f); }
float UMathf::Floor(float f) { return std::floor(f); }
float UMathf::Round(float f) { return Base::RoundHalfEven(f); }
int32_t UMathf::CeilToInt(float f) { return Base::ToInt32(Ceil(f)); }
int32_t UMathf::FloorToInt(float f) { return Base::ToInt32(Floor(f)); }
int32_t UMathf::RoundToInt(float f) { return Base::ToInt32(Round(f)); }
float UMathf::Sign(float f) { return f < 0 ? -1.0f : 1.0f; }

float UMathf::Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }
float UMathf::Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
float UMathf::LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Floor rounds towards minus infinity, so negative input wraps upwards: for -90 and 360 it yields
// -1, and the result is 270. The clamp catches rounding that lands just outside the range.
float UMathf::Repeat(float t, float length) { return Clamp(t - Floor(t / length) * length, 0.0f, length); }
// clang-format on

float UMathf::LerpAngle(float a, float b, float t) {
    // The turn is first brought into 0 to 360: from 350 to 10 the difference is -340, which
    // becomes 20.
    const float turn = Repeat(b - a, 360);
    // Turns above 180 go the other way round, so 340 becomes -20. The sum is not wrapped: 350 to
    // 10 at t = 1 gives 370.
    return a + (turn > 180 ? turn - 360 : turn) * Clamp01(t);
}

UVector3 UVector3::normalized() const {
    const float length = magnitude();
    return length > ShortestDirection ? *this / length : zero();
}

UVector3 UVector3::Min(UVector3 a, UVector3 b) {
    return {UMathf::Min(a.x, b.x), UMathf::Min(a.y, b.y), UMathf::Min(a.z, b.z)};
}

UVector3 UVector3::Max(UVector3 a, UVector3 b) {
    return {UMathf::Max(a.x, b.x), UMathf::Max(a.y, b.y), UMathf::Max(a.z, b.z)};
}

// A product of two floats is exact in double, so only the additions and the final narrowing can
// round.
float UVector3::Dot(UVector3 a, UVector3 b) {
    return Narrow(double{a.x} * b.x + double{a.y} * b.y + double{a.z} * b.z);
}

UVector3 UVector3::Cross(UVector3 a, UVector3 b) {
    return {Narrow(double{a.y} * b.z - double{a.z} * b.y), Narrow(double{a.z} * b.x - double{a.x} * b.z),
            Narrow(double{a.x} * b.y - double{a.y} * b.x)};
}

float UVector3::Angle(UVector3 from, UVector3 to) {
    // Rounding can push the dot product of two unit vectors slightly past 1, where the arc cosine
    // would be NaN, hence the clamp.
    return UMathf::Acos(UMathf::Clamp(Dot(from.normalized(), to.normalized()), -1.0f, 1.0f)) * UMathf::Rad2Deg;
}

float UVector3::SignedAngle(UVector3 from, UVector3 to, UVector3 axis) {
    // The cross product points along the axis for a positive turn: right to up around forward
    // gives +90, and around the reversed axis -90. Parallel vectors have a zero cross product and
    // count as positive.
    return Angle(from, to) * UMathf::Sign(Dot(axis, Cross(from.normalized(), to.normalized())));
}

// Expects a normal of unit length. For (1, -1, 0) and normal (0, 1, 0) the dot product is -1, so
// (0, 2, 0) is added, giving (1, 1, 0).
UVector3 UVector3::Reflect(UVector3 inDirection, UVector3 inNormal) {
    return inDirection + inNormal * (-2 * Dot(inDirection, inNormal));
}

// The differing shifts make swapped components hash differently. HashOf folds both zeros because
// operator== treats them as equal, and equal vectors must share a hash.
int32_t UVector3::GetHashCode() const { return HashOf(x) ^ (HashOf(y) << 2) ^ (HashOf(z) >> 2); }

std::string UVector3::ToString() const { return Base::Format("({0:F1}, {1:F1}, {2:F1})", x, y, z); }

UQuaternion UQuaternion::AngleAxis(float angle, UVector3 axis) {
    // A quaternion acts on a point twice, so it stores half the angle: 90 degrees around y gives
    // about (0, 0.707, 0, 0.707).
    const float half = angle * UMathf::Deg2Rad * 0.5f;
    const UVector3 v = axis * UMathf::Sin(half);
    return {v.x, v.y, v.z, UMathf::Cos(half)};
}

UQuaternion UQuaternion::LookRotation(UVector3 forward) {
    // The vectors r, u and f are the x, y and z axes after the turn, and form the columns of the
    // rotation matrix read below.
    const UVector3 f = forward.normalized();
    const UVector3 r = UVector3::Cross(UVector3::up(), f).normalized();
    const UVector3 u = UVector3::Cross(f, r);

    // Divide by the largest component, which keeps the result accurate.
    if (const float trace = r.x + u.y + f.z; trace > 0) {
        // Here 1 + trace equals 4w², so s is 4w. Looking along +z gives trace 3, s = 4 and the
        // identity (0, 0, 0, 1).
        const float s = 2 * UMathf::Sqrt(1 + trace);
        return {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, s / 4};
    }
    // A trace of 0 or less means a turn of at least 120 degrees, where w may be near zero and
    // unfit as a divisor. The largest diagonal entry then picks x, y or z.
    if (r.x >= u.y && r.x >= f.z) {
        const float s = 2 * UMathf::Sqrt(1 + r.x - u.y - f.z);
        return {s / 4, (r.y + u.x) / s, (r.z + f.x) / s, (u.z - f.y) / s};
    }
    if (u.y > f.z) {
        // Looking along -z ends here: r.x = -1, u.y = 1 and f.z = -1 give s = 4 and (0, 1, 0, 0),
        // a half turn around y.
        const float s = 2 * UMathf::Sqrt(1 + u.y - r.x - f.z);
        return {(u.x + r.y) / s, s / 4, (f.y + u.z) / s, (f.x - r.z) / s};
    }
    const float s = 2 * UMathf::Sqrt(1 + f.z - r.x - u.y);
    return {(f.x + r.z) / s, (f.y + u.z) / s, s / 4, (r.y - u.x) / s};
}

// The order matters: the product turns a point by b first and then by a.
UQuaternion operator*(UQuaternion a, UQuaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotates with two cross products instead of building a matrix, which holds only for a unit
// quaternion. A quarter turn around y takes (0, 0, 1) to (1, 0, 0).
UVector3 operator*(UQuaternion rotation, UVector3 point) {
    const UVector3 axis{rotation.x, rotation.y, rotation.z};
    const UVector3 twist = 2.0f * UVector3::Cross(axis, point);
    return point + rotation.w * twist + UVector3::Cross(axis, twist);
}

int32_t UQuaternion::GetHashCode() const { return UVector3{x, y, z}.GetHashCode() ^ (HashOf(w) >> 1); }

std::string UQuaternion::ToString() const { return Base::Format("({0},{1},{2},{3})", x, y, z, w); }

// The extents must be set first, since the center is derived from them. Corners at 0 and 4 give
// extents 2 and center 2.
void UBounds::SetMinMax(UVector3 min, UVector3 max) {
    extents = (max - min) * 0.5f;
    center = min + extents;
}

// Grows from the current box, so a default one keeps the origin inside: adding (2, 0, 0) spans 0
// to 2 on x.
void UBounds::Encapsulate(UVector3 point) { SetMinMax(UVector3::Min(min(), point), UVector3::Max(max(), point)); }

void UBounds::Encapsulate(UBounds bounds) {
    // Two opposite corners are enough, because the boxes share the same axes.
    Encapsulate(bounds.min());
    Encapsulate(bounds.max());
}

int32_t UBounds::GetHashCode() const { return HashPair(center.GetHashCode(), extents.GetHashCode()); }

int32_t Point::GetHashCode() const { return HashPair(x, y); }

}  // namespace Qev::EngineFree
