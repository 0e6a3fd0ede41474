#pragma once

#include <cstdint>
#include <string>

// Float math for code that runs without the engine. The transcendental functions come from the C library and differ
// between machines, so nothing that decides a match may use them.

namespace Qev::EngineFree {

/// Scalar helpers. Transcendental functions are computed in double precision and rounded.
namespace UMathf {

inline constexpr float PI = 3.1415927f;
inline constexpr float Deg2Rad = 0.017453292f;
inline constexpr float Rad2Deg = 57.29578f;

float Sin(float f);
float Cos(float f);
float Tan(float f);
float Asin(float f);
float Acos(float f);
float Atan(float f);
float Atan2(float y, float x);
float Exp(float power);
float Log(float f);
float Log(float f, float base);
float Log10(float f);
float Pow(float f, float power);
float Sqrt(float f);

float Abs(float f);
/// The most negative value stays as it is.
int32_t Abs(int32_t value);
float Ceil(float f);
float Floor(float f);
/// Ties go to the even neighbour.
float Round(float f);
int32_t CeilToInt(float f);
int32_t FloorToInt(float f);
int32_t RoundToInt(float f);
/// 1 for 0.
float Sign(float f);

template <class T>
constexpr T Min(T a, T b) {
    return a >= b ? b : a;
}
template <class T>
constexpr T Max(T a, T b) {
    return a <= b ? b : a;
}
template <class T>
constexpr T Clamp(T value, T min, T max) {
    return value < min ? min : (value > max ? max : value);
}

float Clamp01(float value);
float Lerp(float a, float b, float t);
float LerpUnclamped(float a, float b, float t);
/// Interpolates degrees the short way round.
float LerpAngle(float a, float b, float t);
float Repeat(float t, float length);

}  // namespace UMathf

/// A 3D float vector.
struct UVector3 {
    float x = 0, y = 0, z = 0;

    static constexpr UVector3 zero() { return {}; }
    static constexpr UVector3 one() { return {1, 1, 1}; }
    static constexpr UVector3 up() { return {0, 1, 0}; }
    static constexpr UVector3 forward() { return {0, 0, 1}; }
    static constexpr UVector3 right() { return {1, 0, 0}; }

    /// Converts from and to the engine's vector, which this library does not know.
    template <class TVector>
    static UVector3 From(const TVector& v) {
        return {v.x, v.y, v.z};
    }
    template <class TVector>
    TVector To() const {
        return TVector{x, y, z};
    }

    friend UVector3 operator+(UVector3 a, UVector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend UVector3 operator-(UVector3 a, UVector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend UVector3 operator-(UVector3 a) { return {-a.x, -a.y, -a.z}; }
    friend UVector3 operator*(UVector3 a, float d) { return {a.x * d, a.y * d, a.z * d}; }
    friend UVector3 operator*(float d, UVector3 a) { return a * d; }
    friend UVector3 operator/(UVector3 a, float d) { return {a.x / d, a.y / d, a.z / d}; }
    bool operator==(const UVector3&) const = default;

    float magnitude() const { return UMathf::Sqrt(sqrMagnitude()); }
    float sqrMagnitude() const { return Dot(*this, *this); }
    /// Zero for a vector too short to have a direction.
    UVector3 normalized() const;
    void Normalize() { *this = normalized(); }
    static float Magnitude(UVector3 vector) { return vector.magnitude(); }
    static float SqrMagnitude(UVector3 vector) { return vector.sqrMagnitude(); }
    static UVector3 Normalize(UVector3 value) { return value.normalized(); }

    static UVector3 Scale(UVector3 a, UVector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static UVector3 Min(UVector3 a, UVector3 b);
    static UVector3 Max(UVector3 a, UVector3 b);
    static float Dot(UVector3 a, UVector3 b);
    static UVector3 Cross(UVector3 a, UVector3 b);
    static UVector3 Lerp(UVector3 a, UVector3 b, float t) { return LerpUnclamped(a, b, UMathf::Clamp01(t)); }
    static UVector3 LerpUnclamped(UVector3 a, UVector3 b, float t) { return a + (b - a) * t; }
    static float Distance(UVector3 a, UVector3 b) { return (a - b).magnitude(); }
    /// Degrees.
    static float Angle(UVector3 from, UVector3 to);
    static float SignedAngle(UVector3 from, UVector3 to, UVector3 axis);
    static UVector3 Reflect(UVector3 inDirection, UVector3 inNormal);

    int32_t GetHashCode() const;
    std::string ToString() const;
};

/// A rotation.
struct UQuaternion {
    float x = 0, y = 0, z = 0, w = 0;

    template <class TQuaternion>
    static UQuaternion From(const TQuaternion& q) {
        return {q.x, q.y, q.z, q.w};
    }
    template <class TQuaternion>
    TQuaternion To() const {
        return TQuaternion{x, y, z, w};
    }

    /// A turn by `angle` degrees around a unit axis.
    static UQuaternion AngleAxis(float angle, UVector3 axis);
    /// The rotation that looks along `forward` with y up.
    static UQuaternion LookRotation(UVector3 forward);

    friend UQuaternion operator*(UQuaternion lhs, UQuaternion rhs);
    friend UVector3 operator*(UQuaternion rotation, UVector3 point);
    bool operator==(const UQuaternion&) const = default;

    int32_t GetHashCode() const;
    std::string ToString() const;
};

/// An axis-aligned box that spans `center` ± `extents`.
struct UBounds {
    UVector3 center;
    UVector3 extents;

    UBounds() = default;
    UBounds(UVector3 center, UVector3 size) : center(center), extents(size * 0.5f) {}

    UVector3 size() const { return extents * 2.0f; }
    UVector3 min() const { return center - extents; }
    UVector3 max() const { return center + extents; }
    void SetSize(UVector3 size) { extents = size * 0.5f; }
    void SetMin(UVector3 min) { SetMinMax(min, max()); }
    void SetMax(UVector3 max) { SetMinMax(min(), max); }
    void SetMinMax(UVector3 min, UVector3 max);
    void Encapsulate(UVector3 point);
    void Encapsulate(UBounds bounds);

    bool operator==(const UBounds&) const = default;
    int32_t GetHashCode() const;
};

/// A point of an integer grid.
struct Point {
    int32_t x = 0, y = 0;

    friend Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    bool operator==(const Point&) const = default;
    int32_t GetHashCode() const;
};

}  // namespace Qev::EngineFree
