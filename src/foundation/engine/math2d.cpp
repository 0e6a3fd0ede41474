#include "foundation/engine/math2d.h"

#include <cmath>
#include <limits>

#include "base/errors.h"

namespace Qev::Utils {
namespace {

bool IsApproximatelyZero(float value) { return std::abs(value) < 8 * std::numeric_limits<float>::denorm_min(); }

bool IsWithinSegment(float position) { return position >= 0 && position <= 1; }

}  // namespace

Matrix2x2 Matrix2x2::inverse() const {
    if (IsApproximatelyZero(determinant())) throw Base::Exception("check for determinant before taking the inverse");
    Matrix2x2 result = Matrix2x2(_bottom.y, -_top.y, -_bottom.x, _top.x) * (1 / determinant());
    result.Invalidate();
    return result;
}

void Matrix2x2::Invalidate() {
    for (float* element : {&_top.x, &_top.y, &_bottom.x, &_bottom.y}) {
        if (IsApproximatelyZero(*element)) *element = 0;
    }
}

int Math2D::SegmentTest(Vector2 a, Vector2 b, Vector2 c, Vector2 d, float& t, float& tau) {
    const Matrix2x2 directions(b - a, c - d);
    if (IsApproximatelyZero(directions.determinant())) return -1;
    const Vector2 solution = (c - a) * directions.inverse();
    t = solution.x;
    tau = solution.y;
    return IsWithinSegment(t) && IsWithinSegment(tau) ? 1 : 0;
}

bool Math2D::PolygonTest(std::span<const Vector2> polygon, Vector2 a, Vector2 b) {
    std::array<float, 2> sigma{};
    size_t crossings = 0;
    for (size_t i = 1; i < polygon.size() && crossings < sigma.size(); ++i) {
        float t = 0;
        float tau = 0;
        // An edge's end is left out, so that a corner counts once.
        if (SegmentTest(a, b, polygon[i - 1], polygon[i], t, tau) >= 0 && tau >= 0 && tau < 1) sigma[crossings++] = t;
    }
    if (crossings < sigma.size()) return false;
    const Matrix2x2 inside = Table(a, b, sigma, b - a);
    return !IsApproximatelyZero(Vector2::Distance(inside.top(), inside.bottom()));
}

Matrix2x2 Math2D::Table(Vector2 a, Vector2 b, std::array<float, 2> sigma, Vector2 v) {
    const auto clipped = [&](float position) {
        if (position < 0) return a;
        return position > 1 ? b : a + v * position;
    };
    auto [first, second] = sigma;
    if (first > second && !(IsWithinSegment(first) && IsWithinSegment(second))) std::swap(first, second);
    return {clipped(first), clipped(second)};
}

}  // namespace Qev::Utils
