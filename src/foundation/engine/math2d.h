#pragma once

#include <array>
#include <span>

#include "engine/scene/math.h"

namespace Qev::Utils {

/// A matrix of two rows.
class Matrix2x2 {
public:
    Matrix2x2(float a, float b, float c, float d) : _top{a, b}, _bottom{c, d} {}
    Matrix2x2(Engine::Vector2 top, Engine::Vector2 bottom) : _top(top), _bottom(bottom) {}

    Engine::Vector2 top() const { return _top; }
    Engine::Vector2 bottom() const { return _bottom; }
    float determinant() const { return _top.x * _bottom.y - _top.y * _bottom.x; }
    /// Throws for a singular matrix.
    Matrix2x2 inverse() const;
    /// Makes each element that is all but zero exactly zero.
    void Invalidate();

    Matrix2x2 operator*(float factor) const { return {_top * factor, _bottom * factor}; }
    friend Engine::Vector2 operator*(Engine::Vector2 row, const Matrix2x2& matrix) {
        return matrix._top * row.x + matrix._bottom * row.y;
    }

private:
    Engine::Vector2 _top;
    Engine::Vector2 _bottom;
};

/// Crossings of segments in the plane.
struct Math2D {
    using Vector2 = Engine::Vector2;

    /// Solves a + t (b - a) = c + tau (d - c). Gives 1 if the segments cross, 0 if only their lines do, and -1, with
    /// nothing written, if they are parallel.
    static int SegmentTest(Vector2 a, Vector2 b, Vector2 c, Vector2 d, float& t, float& tau);
    /// Whether some of the segment from a to b lies between the first two crossings of its line with the polyline,
    /// whose last point is not joined to its first.
    static bool PolygonTest(std::span<const Vector2> polygon, Vector2 a, Vector2 b);
    /// The ends of the part of the segment that lies between two positions along v = b - a.
    static Matrix2x2 Table(Vector2 a, Vector2 b, std::array<float, 2> sigma, Vector2 v);
};

}  // namespace Qev::Utils
