/*
 * Computes the less trivial parts of the engine's geometry, colours and animation curves.
 * Quaternion products and conversions, projections and matrix inversion go through GLM: values
 * pass through `ToGlm`, are worked on there and come back through `FromGlm`. Degenerate input gets
 * a fixed neutral answer, such as a zero vector or an identity rotation, and callers test for it
 * with exact comparison. Curves and gradients share one key search, `BlendKeys`, and differ only
 * in how they blend the two keys it finds. No state is kept between calls; `SmoothDamp` leaves its
 * velocity with the caller.
 */
#include "engine/scene/math.h"

#include <charconv>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>

namespace Engine {
namespace {

constexpr float ShortestDirection = 1e-5f;

glm::vec3 ToGlm(Vector3 v) { return {v.x, v.y, v.z}; }
// GLM's constructor takes w first, while `Quaternion` stores it last.
glm::quat ToGlm(Quaternion q) { return {q.w, q.x, q.y, q.z}; }
glm::mat4 ToGlm(const Matrix4& matrix) { return glm::make_mat4(matrix.m); }
Quaternion FromGlm(glm::quat q) { return {q.x, q.y, q.z, q.w}; }

// Both sides store sixteen floats column by column, so a plain copy needs no transposing.
Matrix4 FromGlm(const glm::mat4& matrix) {
    Matrix4 result;
    std::memcpy(result.m, glm::value_ptr(matrix), sizeof result.m);
    return result;
}

// Returns exactly zero, not a tiny or non-finite vector, when the length is at or below the
// threshold or is NaN. `AngleAxis` and `LookRotation` rely on this when they compare with
// `Vector3::zero`.
template <class Vector>
Vector Normalized(Vector vector) {
    const float length = vector.magnitude();
    return length > ShortestDirection ? vector / length : Vector{};
}

template <class Vector>
Vector Approach(Vector current, Vector target, float maxDistance) {
    const float distance = (target - current).magnitude();
    // The test for a zero distance matters when `maxDistance` is negative: it prevents 0 / 0 at
    // the target. Otherwise a negative distance moves away from the target.
    return distance <= maxDistance || distance == 0 ? target : current + (target - current) / distance * maxDistance;
}

// Takes the digits without a hash. Up to four digits means one per channel, more means two, so
// lengths such as 0, 5 and 7 fail the size check. With three channels alpha keeps its default of
// 1.
std::optional<Color> ParseHexColor(std::string_view digits) {
    const size_t width = digits.size() <= 4 ? 1 : 2;
    if (digits.size() != 3 * width && digits.size() != 4 * width) return std::nullopt;
    Color color;
    for (size_t channel = 0; channel < digits.size() / width; ++channel) {
        const char* first = digits.data() + channel * width;
        unsigned level = 0;
        // Parsing stops at the first character that is not a hex digit, so "1g" ends one short of
        // `width` and is refused.
        if (std::from_chars(first, first + width, level, 16).ptr != first + width) return std::nullopt;
        // Dividing by the largest level makes "f" and "ff" both exactly 1.
        color[static_cast<int>(channel)] = static_cast<float>(level) / (width == 1 ? 15.f : 255.f);
    }
    return color;
}

// Four parabolas of equal steepness that meet at height 1. Since 7.5625 is 2.75 squared, the
// second arc, half a unit of 1 / 2.75 to either side of its centre, rises by .25 from its floor of
// .75.
float Bounce(float t) {
    constexpr float Steepness = 7.5625f;
    constexpr float Span = 2.75f;
    const auto arc = [t](float centre, float floor) { return Steepness * (t - centre) * (t - centre) + floor; };
    if (t < 1 / Span) return arc(0, 0);
    if (t < 2 / Span) return arc(1.5f / Span, .75f);
    if (t < 2.5f / Span) return arc(2.25f / Span, .9375f);
    return arc(2.625f / Span, .984375f);
}

// Tangents are slopes per unit of time, so they are scaled by the span to match `t`, which runs
// from 0 to 1. At t = .5 this gives the mean of the values plus span / 8 times the difference of
// the tangents, out minus in.
float Hermite(const Keyframe& from, const Keyframe& to, float t) {
    const float span = to.time - from.time;
    const float t2 = t * t;
    const float t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * from.value + (t3 - 2 * t2 + t) * span * from.outTangent +
           (3 * t2 - 2 * t3) * to.value + (t3 - t2) * span * to.inTangent;
}

/// Calls `blend` with the keys on either side of `time` and the progress between them.
template <class Key, class Blend>
auto BlendKeys(const std::vector<Key>& keys, float time, Blend blend) {
    // `keys` must not be empty. The negated comparison also sends a NaN time to the first key.
    if (!(time > keys.front().time)) return blend(keys.front(), keys.front(), 0.f);
    for (size_t i = 1; i < keys.size(); ++i) {
        // The strict comparison lets the later of two keys with equal times win: with keys at 0,
        // 1, 1 and 2, time 1 starts the stretch from the third key.
        if (time < keys[i].time)
            return blend(keys[i - 1], keys[i], Math::InverseLerp(keys[i - 1].time, keys[i].time, time));
    }
    return blend(keys.back(), keys.back(), 0.f);
}

}  // namespace

// The tolerance grows with the larger operand. The tiny floor is what makes 0 equal to 0, since
// the comparison is strict.
bool Math::Approximately(float a, float b) {
    return std::abs(b - a) <
           std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 8 * std::numeric_limits<float>::denorm_min());
}

float Math::MoveTowards(float current, float target, float maxDelta) {
    return std::abs(target - current) <= maxDelta ? target : current + Sign(target - current) * maxDelta;
}

// `floor` rounds down, so negative values wrap upwards: -30 with length 360 gives 330. Rounding
// can make a tiny negative value land on `length` itself, so the upper end is not strictly
// excluded.
float Math::Repeat(float value, float length) {
    return length > 0 ? Clamp(value - std::floor(value / length) * length, 0, length) : 0;
}

// Folds a sawtooth of twice the length: 7 with length 5 gives 5 - |7 - 5| = 3.
float Math::PingPong(float value, float length) { return length - std::abs(Repeat(value, length * 2) - length); }

float Math::SmoothStep(float from, float to, float t) { return LerpUnclamped(from, to, ApplyEase(Ease::InOut, t)); }

// From 10 to 350 the wrapped difference is 340, which becomes -20; exactly 180 stays positive.
float Math::DeltaAngle(float from, float to) {
    const float delta = Repeat(to - from, 360);
    return delta > 180 ? delta - 360 : delta;
}

// Evaluates the exact solution of the spring for the time step, so large steps stay stable. From 0
// to 10 at rest, with a smooth time of 1 and a step of .5, omega is 2, the offset shrinks from -10
// to about -7.36, and the result is about 2.64.
float Math::SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    const float omega = 2 / std::max(smoothTime, 1e-4f);
    const float decay = std::exp(-omega * deltaTime);
    const float offset = current - target;
    const float push = (velocity + omega * offset) * deltaTime;
    velocity = (velocity - omega * push) * decay;
    const float nextOffset = (offset + push) * decay;
    // A change of sign means the target was passed; the value then stops there and drops its
    // velocity.
    if (offset * nextOffset >= 0) return target + nextOffset;
    velocity = 0;
    return target;
}

Vector2 Vector2::normalized() const { return Normalized(*this); }
Vector3 Vector3::normalized() const { return Normalized(*this); }

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistance) {
    return Approach(current, target, maxDistance);
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistance) {
    return Approach(current, target, maxDistance);
}

// The cross and dot products carry the same factor of both lengths, so the inputs need not be unit
// vectors. From right to up gives 90.
float Vector2::SignedAngle(Vector2 from, Vector2 to) {
    return std::atan2(from.x * to.y - from.y * to.x, Dot(from, to)) * Math::RadiansToDegrees;
}

Vector3 Vector3::ClampMagnitude(Vector3 vector, float maxLength) {
    return vector.magnitude() > maxLength ? vector.normalized() * maxLength : vector;
}

// `atan2` stays accurate for nearly parallel vectors and needs no clamping, unlike an arc cosine.
// The result is from 0 to 180.
float Vector3::Angle(Vector3 from, Vector3 to) {
    return std::atan2(Cross(from, to).magnitude(), Dot(from, to)) * Math::RadiansToDegrees;
}

// In a product the rightmost rotation acts first, so the order of the factors matters. A turn
// about z alone skips the two products.
Quaternion Quaternion::Euler(Vector3 degrees) {
    const Quaternion roll = AngleAxis(degrees.z, Vector3::forward);
    if (degrees.x == 0 && degrees.y == 0) return roll;
    return AngleAxis(degrees.y, Vector3::up) * AngleAxis(degrees.x, Vector3::right) * roll;
}

// A quaternion holds half the angle: 90 degrees about z gives z and w of about .707. An axis
// without direction gives the identity.
Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    if (axis.normalized() == Vector3::zero) return {};
    const float half = degrees * Math::DegreesToRadians / 2;
    const Vector3 scaled = axis.normalized() * std::sin(half);
    return {scaled.x, scaled.y, scaled.z, std::cos(half)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    forward = forward.normalized();
    if (forward == Vector3::zero) return {};
    Vector3 right = Vector3::Cross(up, forward).normalized();
    // `up` is parallel to `forward` or has no length, so another helper axis is used. The .9 limit
    // picks one that cannot be parallel to `forward` too.
    if (right == Vector3::zero) {
        right = Vector3::Cross(std::abs(forward.z) < .9f ? Vector3::forward : Vector3::up, forward).normalized();
    }
    // The up column is derived again from the other two, because the `up` passed in need not be
    // perpendicular to `forward`.
    return FromGlm(glm::quat_cast(glm::mat3(ToGlm(right), ToGlm(Vector3::Cross(forward, right)), ToGlm(forward))));
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return FromGlm(glm::slerp(ToGlm(a), ToGlm(b), Math::Clamp01(t)));
}

Vector3 Quaternion::eulerAngles() const {
    const Matrix4 matrix = Matrix4::Rotate(*this);
    // Rounding can push the element slightly beyond 1, where `asin` would return NaN.
    const float sine = Math::Clamp(-matrix(1, 2), -1, 1);
    // These elements follow from the order of turns in `Euler`; changing one means changing the
    // other. Near the poles y takes up the whole turn: (90, 50, 20) comes back as about (90, 30,
    // 0).
    Vector3 angles(std::asin(sine), std::atan2(matrix(0, 2), matrix(2, 2)), std::atan2(matrix(1, 0), matrix(1, 1)));
    // Looking straight up or down, the turns about y and z are the same turn.
    if (std::abs(sine) > .99999f) angles = {angles.x, std::atan2(-matrix(2, 0), matrix(0, 0)), 0};
    for (int axis = 0; axis < 3; ++axis) angles[axis] = std::fmod(angles[axis] * Math::RadiansToDegrees + 360, 360.f);
    return angles;
}

Quaternion Quaternion::operator*(Quaternion b) const { return FromGlm(ToGlm(*this) * ToGlm(b)); }

Vector3 Quaternion::operator*(Vector3 vector) const {
    const glm::vec3 turned = ToGlm(*this) * ToGlm(vector);
    return {turned.x, turned.y, turned.z};
}

// Scaling the columns of the rotation makes the scale act before it; the translation acts last.
Matrix4 Matrix4::TRS(Vector3 translation, Quaternion rotation, Vector3 scale) {
    Matrix4 result = rotation == Quaternion::identity ? Matrix4{} : FromGlm(glm::mat4_cast(ToGlm(rotation)));
    for (int row = 0; row < 3; ++row) {
        result.m[row] *= scale.x;
        result.m[4 + row] *= scale.y;
        result.m[8 + row] *= scale.z;
        result.m[12 + row] = translation[row];
    }
    return result;
}

Matrix4 Matrix4::Ortho(float left, float right, float bottom, float top, float nearPlane, float farPlane) {
    return FromGlm(glm::orthoLH_NO(left, right, bottom, top, nearPlane, farPlane));
}

Matrix4 Matrix4::Perspective(float verticalDegrees, float aspect, float nearPlane, float farPlane) {
    return FromGlm(glm::perspectiveLH_NO(verticalDegrees * Math::DegreesToRadians, aspect, nearPlane, farPlane));
}

Matrix4 Matrix4::inverse() const {
    const glm::mat4 matrix = ToGlm(*this);
    // Only a determinant of exactly zero is caught; a nearly singular matrix is still inverted and
    // can give huge values.
    return FromGlm(glm::determinant(matrix) == 0 ? glm::mat4(0) : glm::inverse(matrix));
}

Matrix4 Matrix4::transposed() const { return FromGlm(glm::transpose(ToGlm(*this))); }

Vector3 Matrix4::ProjectPoint(Vector3 point) const {
    const Vector4 projected = *this * Vector4{point.x, point.y, point.z, 1};
    return projected.w == 0 ? Vector3{} : projected.xyz() / projected.w;
}

// Each column of the product is this matrix applied to the same column of `b`, so `b` acts first
// on a vector.
Matrix4 Matrix4::operator*(const Matrix4& b) const {
    Matrix4 product;
    for (int column = 0; column < 16; column += 4) {
        for (int row = 0; row < 4; ++row) {
            product.m[column + row] = m[row] * b.m[column] + m[4 + row] * b.m[column + 1] +
                                      m[8 + row] * b.m[column + 2] + m[12 + row] * b.m[column + 3];
        }
    }
    return product;
}

Vector4 Matrix4::operator*(Vector4 v) const {
    Vector4 product;
    for (int row = 0; row < 4; ++row)
        product[row] = m[row] * v.x + m[4 + row] * v.y + m[8 + row] * v.z + m[12 + row] * v.w;
    return product;
}

std::optional<Color> Color::ParseHtml(std::string_view text) {
    // Digits here have no hash and go through the same parser as "#" text; "clear" needs four to
    // set its alpha to 0.
    static constexpr std::pair<std::string_view, std::string_view> Names[] = {
        {"aqua", "0ff"},      {"black", "000"},        {"blue", "00f"},      {"brown", "a52a2a"},  {"clear", "0000"},
        {"cyan", "0ff"},      {"darkblue", "0000a0"},  {"fuchsia", "f0f"},   {"gray", "808080"},   {"green", "008000"},
        {"grey", "808080"},   {"lightblue", "add8e6"}, {"lime", "0f0"},      {"magenta", "f0f"},   {"maroon", "800000"},
        {"navy", "000080"},   {"olive", "808000"},     {"orange", "ffa500"}, {"purple", "800080"}, {"red", "f00"},
        {"silver", "c0c0c0"}, {"teal", "008080"},      {"white", "fff"},     {"yellow", "ff0"}};
    if (text.starts_with('#')) return ParseHexColor(text.substr(1));
    // The table must stay in lower case, since only the given text may match in either case.
    const auto sameLetter = [](char given, char lower) { return given == lower || given == lower - 'a' + 'A'; };
    for (const auto& [name, digits] : Names) {
        if (std::equal(text.begin(), text.end(), name.begin(), name.end(), sameLetter)) return ParseHexColor(digits);
    }
    return std::nullopt;
}

std::string Color::ToHtml() const {
    constexpr std::string_view Digits = "0123456789ABCDEF";
    // The conversion clamps and rounds each channel, so both table indices stay within 0 to 15; .5
    // becomes 128, written "80".
    const Color32 bytes = *this;
    std::string text;
    for (uint8_t level : {bytes.r, bytes.g, bytes.b, bytes.a}) text += {Digits[level / 16], Digits[level % 16]};
    return text;
}

bool Bounds::Contains(Vector3 point) const { return Intersects({point, {}}); }

bool Bounds::Intersects(const Bounds& other) const {
    for (int axis = 0; axis < 3; ++axis) {
        // Touching faces count as meeting, and the negated form makes any NaN a miss.
        if (!(min()[axis] <= other.max()[axis] && max()[axis] >= other.min()[axis])) return false;
    }
    return true;
}

// Narrows the stretch of the ray that lies between each pair of faces. From z = -5 along +z, a box
// from -1 to 1 is entered at 4 and left at 6. Starting `entry` at 0 rejects boxes behind the
// origin.
std::optional<float> Bounds::IntersectRay(const Ray& ray) const {
    float entry = 0;
    float exit = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        const float low = min()[axis] - ray.origin[axis];
        const float high = max()[axis] - ray.origin[axis];
        const float pace = ray.direction[axis];
        // A ray parallel to these faces never crosses them, so it misses or the axis sets no
        // limit; dividing could give 0 / 0.
        if (pace == 0) {
            if (low > 0 || high < 0) return std::nullopt;
            continue;
        }
        entry = std::max(entry, std::min(low / pace, high / pace));
        exit = std::min(exit, std::max(low / pace, high / pace));
    }
    return entry <= exit ? std::optional(entry) : std::nullopt;
}

// A default box is a point at the origin and would keep the origin inside, so start from a box on
// the first point.
void Bounds::Encapsulate(Vector3 point) { *this = FromMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point)); }

void Bounds::Encapsulate(const Bounds& other) {
    Encapsulate(other.min());
    Encapsulate(other.max());
}

// Adds up the absolute share of each side, which avoids transforming eight corners. A unit cube
// turned 45 degrees about z becomes about 1.414 wide. The matrix must be affine.
Bounds Bounds::Transformed(const Matrix4& matrix) const {
    Bounds result{matrix.MultiplyPoint(center), {}};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) result.size[row] += std::abs(matrix(row, column) * size[column]);
    }
    return result;
}

float ApplyEase(Ease ease, float t) {
    constexpr float Overshoot = 1.70158f;
    // Pins both ends, which the elastic formula needs: at 1 it would give about 1.0005. NaN counts
    // as 0.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::Step: return 0;
        case Ease::In: return t * t;
        // The Out forms mirror their In forms: at .25 this is 1 - .75 * .75 = .4375.
        case Ease::Out: return 1 - ApplyEase(Ease::In, 1 - t);
        // Without keys there are no slopes to follow, so `Tangents` uses the shape that flat
        // tangents would give.
        case Ease::Tangents:
        case Ease::InOut: return t * t * (3 - 2 * t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - ApplyEase(Ease::InCubic, 1 - t);
        // Dips below 0 on the way, to about -.088 at t = .5, so results must be blended without
        // clamping.
        case Ease::InBack: return t * t * ((Overshoot + 1) * t - Overshoot);
        case Ease::OutBack: return 1 - ApplyEase(Ease::InBack, 1 - t);
        case Ease::OutElastic: return std::exp2(-10 * t) * std::sin((t * 10 - .75f) * 2 * Math::Pi / 3) + 1;
        case Ease::OutBounce: return Bounce(t);
    }
    return t;
}

Curve Curve::Constant(float value) { return {{{0, value}}}; }

Curve Curve::Linear(float startTime, float startValue, float endTime, float endValue) {
    // The easing sits on the second key because a key shapes the stretch that arrives at it.
    return {{{startTime, startValue}, {.time = endTime, .value = endValue, .ease = Ease::Linear}}};
}

Curve Curve::EaseInOut(float startTime, float startValue, float endTime, float endValue) {
    // Both keys keep zero tangents, so the Hermite blend starts and ends flat.
    return {{{startTime, startValue}, {endTime, endValue}}};
}

float Curve::Evaluate(float time) const {
    // `BlendKeys` reads the first key at once, so the empty case must be handled before it.
    if (keys.empty()) return 0;
    return BlendKeys(keys, time, [](const Keyframe& from, const Keyframe& to, float t) {
        return to.ease == Ease::Tangents ? Hermite(from, to, t)
                                         : Math::LerpUnclamped(from.value, to.value, ApplyEase(to.ease, t));
    });
}

Color Gradient::Evaluate(float time) const {
    const auto blendColors = [](const auto& from, const auto& to, float t) {
        return Color::Lerp(from.color, to.color, t);
    };
    const auto blendAlphas = [](const auto& from, const auto& to, float t) {
        return Math::Lerp(from.alpha, to.alpha, t);
    };
    const Color color = colorKeys.empty() ? Color::white : BlendKeys(colorKeys, time, blendColors);
    // The alpha keys replace whatever alpha the colour keys carry.
    return color.WithAlpha(alphaKeys.empty() ? 1 : BlendKeys(alphaKeys, time, blendAlphas));
}

}  // namespace Engine
