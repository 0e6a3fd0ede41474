/*
 * Colours, bends and builds UI meshes vertex by vertex. The gradient effects and the text skew
 * alter a mesh that is handed to them, whereas Segment fills its own and answers pointer tests
 * with the same half axes and angles. Positions are in the graphic's local space, around its
 * pivot. Changed skew settings are noticed by comparison in the late update, which marks the
 * graphic dirty so that its mesh is made again.
 */
#include "ui/toolkit/mesh_effects.h"

#include <numbers>

#include "base/errors.h"
#include "engine/ui/label.h"

using Engine::Color32;
using Engine::MeshBuilder;
using Engine::Vector2;
using Engine::Vertex;
namespace Math = Engine::Math;

namespace {

constexpr double RadiansPerDegree = std::numbers::pi / 180;

/// Rounds half to even.
Color32 ToBytes(Engine::Color color) {
    // Clamping comes first because a channel above 1 would not fit a byte. A channel of .5 gives
    // 127.5 and so 128.
    const auto byte = [](float channel) { return static_cast<uint8_t>(std::lrint(Math::Clamp01(channel) * 255)); };
    return {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
}

Color32 Blend(Color32 from, Color32 to, float share) {
    // The cast cuts the fraction off: halfway from 0 to 255 is 127.5 and becomes 127.
    const auto channel = [share](uint8_t a, uint8_t b) { return static_cast<uint8_t>(Math::Lerp(a, b, share)); };
    return {channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b), channel(from.a, to.a)};
}

void ApplyGradient(MeshBuilder& mesh, bool horizontal, Color32 bottom, Color32 top) {
    // An empty mesh has no lowest or highest vertex, and minmax must not be given an empty range.
    if (mesh.indices.empty()) return;
    const auto coordinate = [horizontal](const Vertex& vertex) { return vertex.position[horizontal ? 0 : 1]; };
    const auto [lowest, highest] = std::ranges::minmax(mesh.vertices, {}, coordinate);
    for (Vertex& vertex : mesh.vertices) {
        // The old vertex colour is replaced, alpha included. With vertices from y 10 to y 30, one
        // at 20 gets a share of .5.
        vertex.color =
            Blend(bottom, top, Math::InverseLerp(coordinate(lowest), coordinate(highest), coordinate(vertex)));
    }
}

/// Below 1 inside the ellipse with these half axes, and above 1 outside.
double EllipseLevel(Vector2 point, Vector2 halfAxes) {
    // With half axes 50 and 25, the point (30, 20) gives .36 + .64 = 1 and lies on the ellipse.
    const double x = static_cast<double>(point.x) / halfAxes.x;
    const double y = static_cast<double>(point.y) / halfAxes.y;
    return x * x + y * y;
}

}  // namespace

void GradientMeshEffect::ModifyMesh(MeshBuilder& mesh) { ApplyGradient(mesh, horizontal, bottomColor, topColor); }

void AnimatableGradientMeshEffect::ModifyMesh(MeshBuilder& mesh) {
    // The colours are turned into bytes once, before the blend, so equal colours give the same
    // gradient as in GradientMeshEffect.
    ApplyGradient(mesh, horizontal, ToBytes(bottomColor), ToBytes(topColor));
}

namespace Vyx::RichText {

void RichTextSkewedText::ModifyMesh(MeshBuilder& mesh) {
    // Noted on each rebuild, so that OnLateUpdate stops asking for a new mesh once this one
    // matches the fields.
    _applied = {angle, offsetCoeffX, offsetCoeffY};
    const Engine::TextLayout& layout = Base::Deref(GetComponent<Engine::Label>()).textLayout();
    for (const Engine::TextGlyph& glyph : layout.glyphs) {
        // The glyph's face comes last; its outline and its shadow lie one layer before it each.
        for (int first = glyph.firstVertex; first >= 0; first -= layout.layerStride) {
            // With a stride of 40 and a face at vertex 84, the quads at 84, 44 and 4 are skewed. A
            // negative firstVertex skips the glyph.
            Skew(std::span(mesh.vertices).subspan(static_cast<size_t>(first), 4), glyph.baseline);
        }
    }
}

void RichTextSkewedText::OnLateUpdate() {
    const bool isUnchanged = Math::Approximately(_applied.x, angle) && Math::Approximately(_applied.y, offsetCoeffX) &&
                             Math::Approximately(_applied.z, offsetCoeffY);
    if (!isUnchanged) SetGraphicDirty();
}

void RichTextSkewedText::Skew(std::span<Vertex> quad, float baseline) const {
    const float slant = std::tan(angle * Math::DegreesToRadians);
    // The baseline stays in place: at 45 degrees a corner 10 above it moves 10 to the right.
    for (Vertex& corner : quad) corner.position.x += slant * (corner.position.y - baseline);
    const float middle = (quad[0].position.x + quad[2].position.x) / 2;
    // A coefficient of 1 puts the pivot at 0. With .25 and a middle of 40 it lies at x 30.
    const Engine::Vector3 pivot((1 - offsetCoeffX) * middle, (1 - offsetCoeffY) * baseline);
    const auto turn = Engine::Quaternion::Euler(0, 0, angle);
    for (Vertex& corner : quad) corner.position = pivot + turn * (corner.position - pivot);
}

}  // namespace Vyx::RichText

namespace Vyx::RxMvvm {

std::shared_ptr<Engine::Texture> Segment::mainTexture() const { return _texture ? _texture : Graphic::mainTexture(); }

bool Segment::IsRaycastLocationValid(Vector2 screenPoint, const Engine::Camera* camera) const {
    const auto point = Engine::RectUtility::ScreenToLocalPoint(transform(), screenPoint, camera);
    if (!point) return false;
    const Vector2 outer = transform().rect().size() / 2;
    // atan2 yields degrees from -180 to 180, the range in which the start and end are compared.
    const double degrees = std::atan2(static_cast<double>(point->y), static_cast<double>(point->x)) / RadiansPerDegree;
    // Both rims belong to the band. In a square of side 100 with width 10, the point (45, 0) has
    // level .81 for the outer rim and about 1.27 for the inner, so it is on the band.
    const bool isInHole = EllipseLevel(*point, outer - Vector2::one * _width) < 1;
    return EllipseLevel(*point, outer) <= 1 && !isInHole && degrees >= _startDegrees && degrees <= _endDegrees;
}

void Segment::PopulateMesh(MeshBuilder& mesh) {
    const Vector2 outer = transform().rect().size() / 2;
    const Vector2 inner = outer - Vector2::one * _width;
    const Color32 bytes = ToBytes(color());
    const auto addCorner = [&](int step, bool isOuter) {
        // From -180 to 180 in 32 steps, step 8 is a quarter of the way, at -90 degrees, with a u
        // of .75. With a count of 0 or less the loop below never runs, so nothing is divided by
        // zero.
        const double along = static_cast<double>(step) / _nSegments;
        const double angle = (_startDegrees + (double{_endDegrees} - _startDegrees) * along) * RadiansPerDegree;
        const Vector2 direction{static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
        mesh.AddVertex(direction * (isOuter ? outer : inner), bytes,
                       {static_cast<float>(1 - along), isOuter ? 1.f : 0});
    };
    for (int step = 0; step < _nSegments; ++step) {
        // The corners go round the quad, from the inner rim out, along and back in. Neighbouring
        // quads repeat their shared corners instead of reusing vertices.
        addCorner(step, false);
        addCorner(step, true);
        addCorner(step + 1, true);
        addCorner(step + 1, false);
        mesh.CloseQuad();
    }
}

}  // namespace Vyx::RxMvvm
