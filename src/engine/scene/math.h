#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The engine's geometry and colours. Space is left-handed: x right, y up, z into the screen. Angles are in degrees.
namespace Engine {

namespace Math {
inline constexpr float Pi = 3.14159265358979f;
inline constexpr float DegreesToRadians = Pi / 180;
inline constexpr float RadiansToDegrees = 180 / Pi;

constexpr float Clamp(float value, float min, float max) { return value < min ? min : value > max ? max : value; }
constexpr float Clamp01(float value) { return Clamp(value, 0, 1); }
constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
constexpr float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
/// Where `value` lies between `a` and `b`, from 0 to 1; 0 when they are equal.
constexpr float InverseLerp(float a, float b, float value) { return a == b ? 0 : Clamp01((value - a) / (b - a)); }
/// 1 for zero too.
constexpr float Sign(float value) { return value >= 0 ? 1.f : -1.f; }
bool Approximately(float a, float b);
float MoveTowards(float current, float target, float maxDelta);
float Repeat(float value, float length);
float PingPong(float value, float length);
float SmoothStep(float from, float to, float t);
/// The shortest turn from one angle to another, in (-180, 180].
float DeltaAngle(float from, float to);
/// A critically damped spring; `velocity` carries its state between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);
}  // namespace Math

/// A point or direction in the plane. `==` is exact and `*` of two vectors is per component.
struct Vector2 {
    float x = 0, y = 0;

    static const Vector2 zero, one, up, down, left, right;

    constexpr float& operator[](int axis) { return axis == 0 ? x : y; }
    constexpr float operator[](int axis) const { return axis == 0 ? x : y; }
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    /// Zero for a vector too short to have a direction.
    Vector2 normalized() const;

    constexpr bool operator==(const Vector2&) const = default;
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator+(Vector2 b) const { return {x + b.x, y + b.y}; }
    constexpr Vector2 operator-(Vector2 b) const { return {x - b.x, y - b.y}; }
    constexpr Vector2 operator*(Vector2 b) const { return {x * b.x, y * b.y}; }
    constexpr Vector2 operator/(Vector2 b) const { return {x / b.x, y / b.y}; }
    constexpr Vector2 operator*(float k) const { return {x * k, y * k}; }
    constexpr Vector2 operator/(float k) const { return {x / k, y / k}; }
    friend constexpr Vector2 operator*(float k, Vector2 v) { return v * k; }
    constexpr Vector2& operator+=(Vector2 b) { return *this = *this + b; }
    constexpr Vector2& operator-=(Vector2 b) { return *this = *this - b; }
    constexpr Vector2& operator*=(float k) { return *this = *this * k; }
    constexpr Vector2& operator/=(float k) { return *this = *this / k; }

    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Math::Clamp01(t)); }
    static constexpr Vector2 Min(Vector2 a, Vector2 b) { return {std::min(a.x, b.x), std::min(a.y, b.y)}; }
    static constexpr Vector2 Max(Vector2 a, Vector2 b) { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistance);
    /// Counter-clockwise is positive.
    static float SignedAngle(Vector2 from, Vector2 to);
};

/// A point or direction in space. `==` is exact and `*` of two vectors is per component.
struct Vector3 {
    float x = 0, y = 0, z = 0;

    static const Vector3 zero, one, up, down, left, right, forward, back;

    constexpr Vector3() = default;
    constexpr Vector3(float xValue, float yValue, float zValue = 0) : x(xValue), y(yValue), z(zValue) {}
    constexpr Vector3(Vector2 xyValue, float zValue = 0) : x(xyValue.x), y(xyValue.y), z(zValue) {}

    constexpr Vector2 xy() const { return {x, y}; }
    constexpr float& operator[](int axis) { return axis == 0 ? x : axis == 1 ? y : z; }
    constexpr float operator[](int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    /// Zero for a vector too short to have a direction.
    Vector3 normalized() const;

    constexpr bool operator==(const Vector3&) const = default;
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator+(Vector3 b) const { return {x + b.x, y + b.y, z + b.z}; }
    constexpr Vector3 operator-(Vector3 b) const { return {x - b.x, y - b.y, z - b.z}; }
    constexpr Vector3 operator*(Vector3 b) const { return {x * b.x, y * b.y, z * b.z}; }
    constexpr Vector3 operator*(float k) const { return {x * k, y * k, z * k}; }
    constexpr Vector3 operator/(float k) const { return {x / k, y / k, z / k}; }
    friend constexpr Vector3 operator*(float k, Vector3 v) { return v * k; }
    constexpr Vector3& operator+=(Vector3 b) { return *this = *this + b; }
    constexpr Vector3& operator-=(Vector3 b) { return *this = *this - b; }
    constexpr Vector3& operator*=(float k) { return *this = *this * k; }
    constexpr Vector3& operator/=(float k) { return *this = *this / k; }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Math::Clamp01(t)); }
    static constexpr Vector3 Min(Vector3 a, Vector3 b) { return {Vector2::Min(a.xy(), b.xy()), std::min(a.z, b.z)}; }
    static constexpr Vector3 Max(Vector3 a, Vector3 b) { return {Vector2::Max(a.xy(), b.xy()), std::max(a.z, b.z)}; }
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance);
    static Vector3 ClampMagnitude(Vector3 vector, float maxLength);
    static float Angle(Vector3 from, Vector3 to);
};

/// Four numbers: a homogeneous point, a border or a shader parameter.
struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;

    static const Vector4 zero, one;

    constexpr Vector3 xyz() const { return {x, y, z}; }
    constexpr float& operator[](int axis) { return axis == 0 ? x : axis == 1 ? y : axis == 2 ? z : w; }
    constexpr float operator[](int axis) const { return axis == 0 ? x : axis == 1 ? y : axis == 2 ? z : w; }
    constexpr bool operator==(const Vector4&) const = default;
    constexpr Vector4 operator+(Vector4 b) const { return {x + b.x, y + b.y, z + b.z, w + b.w}; }
    constexpr Vector4 operator-(Vector4 b) const { return {x - b.x, y - b.y, z - b.z, w - b.w}; }
    constexpr Vector4 operator*(float k) const { return {x * k, y * k, z * k, w * k}; }
    constexpr Vector4 operator/(float k) const { return {x / k, y / k, z / k, w / k}; }

    static constexpr float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
};

/// A pair of whole numbers: a size in pixels or a grid cell.
struct Vector2Int {
    int x = 0, y = 0;

    constexpr bool operator==(const Vector2Int&) const = default;
};

inline constexpr Vector2 Vector2::zero{0, 0}, Vector2::one{1, 1}, Vector2::up{0, 1}, Vector2::down{0, -1},
    Vector2::left{-1, 0}, Vector2::right{1, 0};
inline constexpr Vector3 Vector3::zero{0, 0, 0}, Vector3::one{1, 1, 1}, Vector3::up{0, 1, 0}, Vector3::down{0, -1, 0},
    Vector3::left{-1, 0, 0}, Vector3::right{1, 0, 0}, Vector3::forward{0, 0, 1}, Vector3::back{0, 0, -1};
inline constexpr Vector4 Vector4::zero{0, 0, 0, 0}, Vector4::one{1, 1, 1, 1};

/// A rotation. Euler angles turn about z first, then x, then y.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    static const Quaternion identity;

    static Quaternion Euler(Vector3 degrees);
    static Quaternion Euler(float aboutX, float aboutY, float aboutZ) { return Euler(Vector3(aboutX, aboutY, aboutZ)); }
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up);
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static constexpr Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }

    /// Each angle is in [0, 360).
    Vector3 eulerAngles() const;

    constexpr bool operator==(const Quaternion&) const = default;
    Quaternion operator*(Quaternion b) const;
    Vector3 operator*(Vector3 vector) const;
};

inline constexpr Quaternion Quaternion::identity{0, 0, 0, 1};

/// A 4 x 4 matrix, identity by default, stored column by column as GL expects.
struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static const Matrix4 identity;

    static Matrix4 TRS(Vector3 translation, Quaternion rotation, Vector3 scale);
    static Matrix4 Translate(Vector3 offset) { return TRS(offset, {}, Vector3::one); }
    static Matrix4 Rotate(Quaternion rotation) { return TRS({}, rotation, Vector3::one); }
    static Matrix4 Scale(Vector3 scale) { return TRS({}, {}, scale); }
    /// Projections look along +z and map the depth range to GL's -1..1.
    static Matrix4 Ortho(float left, float right, float bottom, float top, float nearPlane, float farPlane);
    static Matrix4 Perspective(float verticalDegrees, float aspect, float nearPlane, float farPlane);

    constexpr float& operator()(int row, int column) { return m[column * 4 + row]; }
    constexpr float operator()(int row, int column) const { return m[column * 4 + row]; }
    constexpr Vector3 translation() const { return {m[12], m[13], m[14]}; }
    /// All zeros when the matrix has no inverse.
    Matrix4 inverse() const;
    Matrix4 transposed() const;

    /// Transforms a point by an affine matrix.
    constexpr Vector3 MultiplyPoint(Vector3 p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    constexpr Vector3 MultiplyVector(Vector3 v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }
    /// Transforms a point and divides by w.
    Vector3 ProjectPoint(Vector3 point) const;

    constexpr bool operator==(const Matrix4&) const = default;
    Matrix4 operator*(const Matrix4& b) const;
    Vector4 operator*(Vector4 vector) const;
};

inline constexpr Matrix4 Matrix4::identity{};

/// A colour with straight alpha and channels from 0 to 1; opaque black by default.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    static const Color white, black, clear, gray, red, green, blue, yellow, cyan, magenta;

    /// Reads "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" or a colour name, in either case.
    static std::optional<Color> ParseHtml(std::string_view text);
    /// "RRGGBBAA", without the hash.
    std::string ToHtml() const;

    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr float& operator[](int channel) { return channel == 0 ? r : channel == 1 ? g : channel == 2 ? b : a; }
    constexpr float operator[](int channel) const { return channel == 0 ? r : channel == 1 ? g : channel == 2 ? b : a; }
    constexpr bool operator==(const Color&) const = default;
    constexpr Color operator+(Color c) const { return {r + c.r, g + c.g, b + c.b, a + c.a}; }
    constexpr Color operator-(Color c) const { return {r - c.r, g - c.g, b - c.b, a - c.a}; }
    constexpr Color operator*(Color c) const { return {r * c.r, g * c.g, b * c.b, a * c.a}; }
    constexpr Color operator*(float k) const { return {r * k, g * k, b * k, a * k}; }

    static constexpr Color LerpUnclamped(Color from, Color to, float t) { return from + (to - from) * t; }
    static constexpr Color Lerp(Color from, Color to, float t) { return LerpUnclamped(from, to, Math::Clamp01(t)); }
};

inline constexpr Color Color::white{1, 1, 1, 1}, Color::black{0, 0, 0, 1}, Color::clear{0, 0, 0, 0},
    Color::gray{.5f, .5f, .5f, 1}, Color::red{1, 0, 0, 1}, Color::green{0, 1, 0, 1}, Color::blue{0, 0, 1, 1},
    Color::yellow{1, 1, 0, 1}, Color::cyan{0, 1, 1, 1}, Color::magenta{1, 0, 1, 1};

/// A colour with 8 bits to a channel, as vertices store it. Converts to and from `Color`.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;

    constexpr Color32() = default;
    constexpr Color32(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) : r(red), g(green), b(blue), a(alpha) {}
    constexpr Color32(Color color) : r(ToByte(color.r)), g(ToByte(color.g)), b(ToByte(color.b)), a(ToByte(color.a)) {}
    constexpr operator Color() const { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
    constexpr bool operator==(const Color32&) const = default;

private:
    static constexpr uint8_t ToByte(float channel) {
        return channel > 0 ? static_cast<uint8_t>(Math::Clamp01(channel) * 255 + .5f) : 0;
    }
};

/// An axis-aligned rectangle given by its lower left corner and its size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    static constexpr Rect FromMinMax(Vector2 min, Vector2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
    /// The common area, of zero size when there is none.
    static constexpr Rect Intersection(const Rect& a, const Rect& b) {
        const Vector2 min = Vector2::Max(a.min(), b.min());
        return FromMinMax(min, Vector2::Max(min, Vector2::Min(a.max(), b.max())));
    }

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 min() const { return {x, y}; }
    constexpr Vector2 max() const { return {xMax(), yMax()}; }
    constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }

    /// The lower and left edges are inside; the upper and right ones are not.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < xMax() && p.y >= y && p.y < yMax(); }
    constexpr bool Overlaps(const Rect& b) const {
        return b.xMax() > x && b.x < xMax() && b.yMax() > y && b.y < yMax();
    }
    constexpr bool operator==(const Rect&) const = default;
};

/// A half-line. Distances along it are measured in lengths of `direction`, which is normally a unit vector.
struct Ray {
    Vector3 origin;
    Vector3 direction = Vector3::forward;

    constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// An axis-aligned box given by its centre and its whole size.
struct Bounds {
    Vector3 center;
    Vector3 size;

    static constexpr Bounds FromMinMax(Vector3 min, Vector3 max) { return {(min + max) / 2, max - min}; }

    constexpr Vector3 extents() const { return size / 2; }
    constexpr Vector3 min() const { return center - extents(); }
    constexpr Vector3 max() const { return center + extents(); }

    /// The faces count as inside.
    bool Contains(Vector3 point) const;
    bool Intersects(const Bounds& other) const;
    /// The distance at which the ray enters; 0 when it starts inside.
    std::optional<float> IntersectRay(const Ray& ray) const;
    void Encapsulate(Vector3 point);
    void Encapsulate(const Bounds& other);
    /// The smallest axis-aligned box around this one after the transformation.
    Bounds Transformed(const Matrix4& matrix) const;
    constexpr bool operator==(const Bounds&) const = default;
};

/// How a value travels from one key to the next. `Tangents` follows the keys' slopes; `Step` jumps on arrival.
enum class Ease { Tangents, Linear, Step, In, Out, InOut, InCubic, OutCubic, InBack, OutBack, OutElastic, OutBounce };

/// Maps progress from 0 to 1 through an easing.
float ApplyEase(Ease ease, float t);

/// One point of a `Curve`. `ease` shapes the stretch that arrives at this key.
struct Keyframe {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;
    Ease ease = Ease::Tangents;

    constexpr bool operator==(const Keyframe&) const = default;
};

/// A function of one number drawn through keys in rising time. It holds its end values, and is 0 without keys.
struct Curve {
    std::vector<Keyframe> keys;

    static Curve Constant(float value);
    static Curve Linear(float startTime, float startValue, float endTime, float endValue);
    static Curve EaseInOut(float startTime, float startValue, float endTime, float endValue);

    float Evaluate(float time) const;
    /// The time of the last key.
    float duration() const { return keys.empty() ? 0 : keys.back().time; }
    bool operator==(const Curve&) const = default;
};

struct GradientColorKey {
    Color color;
    float time = 0;

    constexpr bool operator==(const GradientColorKey&) const = default;
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;

    constexpr bool operator==(const GradientAlphaKey&) const = default;
};

/// A colour ramp over 0 to 1 with separate keys, in rising time, for colour and alpha. Opaque white without keys.
struct Gradient {
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;

    Color Evaluate(float time) const;
    bool operator==(const Gradient&) const = default;
};

}  // namespace Engine
