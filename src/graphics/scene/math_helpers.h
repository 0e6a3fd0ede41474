#pragma once

#include <cmath>
#include <concepts>

#include "engine/render/camera.h"

/// Vector and matrix operations for the graphics code, written result first. The result may be one of the operands.
namespace Vyx::Ubn::MATH {

/// Shorter vectors have no direction.
inline constexpr float EPSILON = 1e-5f;

template <class V>
concept Vector =
    std::same_as<V, Engine::Vector2> || std::same_as<V, Engine::Vector3> || std::same_as<V, Engine::Vector4>;

template <Vector V>
constexpr float DOT(V a, V b) {
    return V::Dot(a, b);
}

constexpr void CROSS(Engine::Vector3& lval, Engine::Vector3 a, Engine::Vector3 b) {
    lval = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

/// Zero for a vector no longer than `EPSILON`.
template <Vector V>
void NORMALIZE(V& lval, V v) {
    const float length = std::sqrt(DOT(v, v));
    lval = length > EPSILON ? v * (1 / length) : V{};
}

template <Vector V>
constexpr void ADD(V& lval, V a, V b) {
    lval = a + b;
}

template <Vector V>
constexpr void SUB(V& lval, V a, V b) {
    lval = a - b;
}

template <Vector V>
constexpr void MUL(V& lval, float s, V v) {
    lval = v * s;
}

/// The point through the whole matrix, divided by its w.
void MUL_POINT(Engine::Vector3& lval, const Engine::Matrix4& m, Engine::Vector3 p);
/// The point through the upper three rows only, as for an affine matrix.
constexpr void MUL_POINT_3x4(Engine::Vector3& lval, const Engine::Matrix4& m, Engine::Vector3 p) {
    lval = m.MultiplyPoint(p);
}
/// The direction through the upper left 3 x 3, without the translation.
constexpr void MUL_VECTOR(Engine::Vector3& lval, const Engine::Matrix4& m, Engine::Vector3 v) {
    lval = m.MultiplyVector(v);
}
void MUL(Engine::Vector4& lval, const Engine::Matrix4& m, Engine::Vector4 v);

/// The product of two affine matrices: the upper three rows are multiplied as such, and the bottom row is (0, 0, 0, 1)
/// whatever the operands' bottom rows hold.
void MUL_3x4(Engine::Matrix4& lval, const Engine::Matrix4& a, const Engine::Matrix4& b);
void MUL(Engine::Matrix4& lval, const Engine::Matrix4& a, const Engine::Matrix4& b);

/// The translation.
constexpr void XTR(Engine::Vector3& lval, const Engine::Matrix4& m) { lval = {m(0, 3), m(1, 3), m(2, 3)}; }
/// The rotation of a matrix without scale, read from its trace, with w of at least 0. A half turn leaves nothing to
/// divide by.
void XTR(Engine::Quaternion& lval, const Engine::Matrix4& m);
/// A rotation and then a translation, without scale.
void TRS(Engine::Matrix4& lval, Engine::Vector3 t, Engine::Quaternion q);

/// Takes normalized device coordinates, from -1 to 1 on each axis, to the world that the camera sees.
void NDC_TO_WORLD(Engine::Matrix4& lval, const Engine::Camera& camera);

}  // namespace Vyx::Ubn::MATH
