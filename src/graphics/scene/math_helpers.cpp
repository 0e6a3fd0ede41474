/*
 * Implements the matrix helpers, most of them direct calls to `Engine::Matrix4`; the affine
 * product and the quaternion extraction do their own arithmetic.
 */
#include "graphics/scene/math_helpers.h"

namespace Vyx::Ubn::MATH {

using Engine::Matrix4;

void MUL_POINT(Engine::Vector3& lval, const Matrix4& m, Engine::Vector3 p) { lval = m.ProjectPoint(p); }

void MUL(Engine::Vector4& lval, const Matrix4& m, Engine::Vector4 v) { lval = m * v; }

void MUL_3x4(Matrix4& lval, const Matrix4& a, const Matrix4& b) {
    // `lval` may be `a` or `b`, so the result is held apart until both have been read.
    Matrix4 product;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            // The bottom row of `b` counts as (0, 0, 0, 1), so `a(row, 3)` enters the last column
            // alone.
            float sum = column == 3 ? a(row, 3) : 0;
            for (int k = 0; k < 3; ++k) sum += a(row, k) * b(k, column);
            product(row, column) = sum;
        }
    }
    lval = product;
}

void MUL(Matrix4& lval, const Matrix4& a, const Matrix4& b) { lval = a * b; }

void XTR(Engine::Quaternion& lval, const Matrix4& m) {
    // The diagonal's sum plus 1 is 4w²: a quarter turn about z has 0, 0, 1 there, so w = sqrt(2) /
    // 2.
    const float w = std::sqrt(1 + m(0, 0) + m(1, 1) + m(2, 2)) * 0.5f;
    lval = {(m(2, 1) - m(1, 2)) / (4 * w), (m(0, 2) - m(2, 0)) / (4 * w), (m(1, 0) - m(0, 1)) / (4 * w), w};
}

void TRS(Matrix4& lval, Engine::Vector3 t, Engine::Quaternion q) { lval = Matrix4::TRS(t, q, Engine::Vector3::one); }

void NDC_TO_WORLD(Matrix4& lval, const Engine::Camera& camera) {
    MUL(lval, camera.cameraToWorldMatrix(), camera.projectionMatrix().inverse());
}

}  // namespace Vyx::Ubn::MATH
