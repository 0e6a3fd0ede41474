/*
 * Turns sprites into small generated meshes: a plain quad, a nine-slice, a radial fill or a row of
 * digits. Setters only mark the mesh dirty, and the late update then clears the shared vertex, uv
 * and index buffers, lets FillMesh of the subclass refill them and hands the result to the mesh
 * renderer. A change in the placement of atlas sprites also forces a rebuild, since the uvs in the
 * mesh depend on it. FillMesh can therefore count on empty buffers, and must leave one uv per
 * vertex.
 */
#include "graphics/sprites/sprite_meshes.h"

#include "base/reflection/describe.h"
#include "engine/render/mesh.h"
#include "engine/render/registration.h"
#include "engine/render/sprite.h"
#include "graphics/common/colors.h"
#include "graphics/sprites/registration.h"

namespace Vyx::Ubn {

using namespace Engine;

namespace {

constexpr auto Namespace = "Vyx.Ubn";

// Positive angles turn counterclockwise. The sine and cosine are passed in, not the angle.
Vector3 Rotate(Vector2 v, float sin, float cos) { return {v.x * cos - v.y * sin, v.x * sin + v.y * cos, 0}; }

}  // namespace

void BaseCustomMeshRenderer::SetColor(Color color) {
    // The comparison is with the last colour accepted, so a slow fade still gets through once its
    // small steps add up.
    if (AreClose(color, _color)) return;
    _color = color;
    SetDirty();
}

void BaseCustomMeshRenderer::OnCreated() { _meshRenderer = &sceneObject().GetOrAddComponent<MeshRenderer>(); }

void BaseCustomMeshRenderer::OnLateUpdate() {
    if (_builtGeneration != Sprite::placementGeneration()) _dirty = true;
    // The flag is cleared before the build, so a SetDirty during it holds for the next frame. An
    // unchanged mesh still reports its sprites as used.
    if (!std::exchange(_dirty, false)) return Sprite::MarkUsed(_sprites);
    _vertices.clear();
    _uvs.clear();
    _tris.clear();
    _sprites.clear();
    // While it is in scope, this gathers the sprites that FillMesh uses, so the list has to be
    // emptied before it.
    const Sprite::UseCollector collector(_sprites);
    FillMesh();

    if (!_generatedMesh) _generatedMesh = std::make_shared<Mesh>();
    _generatedMesh->Clear();
    _generatedMesh->SetVertices(_vertices);
    _generatedMesh->SetUvs(0, _uvs);
    _generatedMesh->SetIndices(_tris);
    _generatedMesh->SetColors(std::vector<Color32>(_vertices.size(), _color));

    const std::shared_ptr<Texture> texture = mainTexture();
    _builtGeneration = Sprite::placementGeneration();
    _meshRenderer->mesh = _generatedMesh;
    _meshRenderer->texture = texture ? texture : Texture::White();
    // The order reaches the renderer only here, which is why changing it marks the mesh dirty.
    _meshRenderer->sortingOrder = _sortingOrder;
}

// Expects three or four corners, listed in order around the edge. With `first` at 4 and eight
// vertices, it adds 4, 5, 6 and 6, 7, 4.
void BaseCustomMeshRenderer::ClosePolygon(size_t first) {
    const auto b = static_cast<uint32_t>(first);
    _tris.insert(_tris.end(), {b, b + 1, b + 2});
    if (_vertices.size() - first == 4) _tris.insert(_tris.end(), {b + 2, b + 3, b});
}

void BaseCustomMeshRenderer::AddSprite(const Sprite& sprite, float scale, float offsetX) {
    const size_t first = _vertices.size();
    for (const Vector2 vertex : sprite.vertices()) _vertices.emplace_back(vertex.x * scale + offsetX, vertex.y * scale);
    for (const Vector2 uv : sprite.uv()) _uvs.push_back(uv);
    ClosePolygon(first);
}

void SimpleSpriteRenderer::SetFillAmount(float amount) {
    // The comparison also turns NaN into 0, as it is false for NaN.
    _fillAmount = amount > 0 ? Math::Clamp01(amount) : 0;
    // A radial mesh changes only by whole degrees: going from 0.5 to 0.501 still cuts 180, so
    // nothing is rebuilt.
    if (_mode == SpriteMode::Radial360Filled && CutDegrees() != _cuttedDegrees) SetDirty();
}

std::shared_ptr<Texture> SimpleSpriteRenderer::mainTexture() const { return _sprite ? _sprite->texture() : nullptr; }

void SimpleSpriteRenderer::FillMesh() {
    switch (_mode) {
        case SpriteMode::Simple: return FillSimple();
        case SpriteMode::Sliced: return FillSliced();
        case SpriteMode::Radial360Filled: return FillRadial();
    }
}

void SimpleSpriteRenderer::FillSimple() {
    if (_sprite) return AddSprite(*_sprite, 1, 0);
    // Without a sprite, a quad of one unit around the origin takes its place.
    _vertices = {{-.5f, -.5f}, {.5f, -.5f}, {.5f, .5f}, {-.5f, .5f}};
    _uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    ClosePolygon(0);
}

void SimpleSpriteRenderer::FillSliced() {
    Vector2 size{_slicedWidth, _slicedHeight};
    Vector4 margins, border, outer, inner;
    if (_sprite) {
        const float pixelsPerUnit = _sprite->pixelsPerUnit();
        size = size * _sprite->size() / pixelsPerUnit;
        margins = _sprite->margins() / pixelsPerUnit;
        border = _sprite->border() / pixelsPerUnit;
        outer = _sprite->outerUv();
        inner = _sprite->innerUv();
    }
    const Vector2 min = Vector2{margins.x, margins.y} - size / 2;
    const Vector2 max = size / 2 - Vector2{margins.z, margins.w};
    // Borders keep their size while the middle stretches. A sprite 100 pixels wide at 100 pixels
    // per unit, with borders of 10 and a sliced width of 2, gets its vertical lines at -1, -0.9,
    // 0.9 and 1.
    const Vector2 lines[] = {min, min + Vector2{border.x, border.y}, max - Vector2{border.z, border.w}, max};
    const Vector2 uvs[] = {{outer.x, outer.y}, {inner.x, inner.y}, {inner.z, inner.w}, {outer.z, outer.w}};

    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row) {
            // Cells share no vertices, so each is closed as a polygon of its own; the corners go
            // around the cell, as ClosePolygon needs.
            const size_t first = _vertices.size();
            for (const Vector2Int corner : {Vector2Int{0, 0}, {0, 1}, {1, 1}, {1, 0}}) {
                _vertices.emplace_back(lines[column + corner.x].x, lines[row + corner.y].y);
                _uvs.push_back({uvs[column + corner.x].x, uvs[row + corner.y].y});
            }
            ClosePolygon(first);
        }
    }
}

int SimpleSpriteRenderer::CutDegrees() const {
    // A fill of 0.25 cuts 270 degrees, or 90 when inverse.
    return static_cast<int>(std::nearbyint((_inverse ? _fillAmount : 1 - _fillAmount) * 360));
}

void SimpleSpriteRenderer::FillRadial() {
    // Stored before the quadrants are added, since AddQuadrant reads it, and kept for
    // SetFillAmount to compare with.
    _cuttedDegrees = CutDegrees();
    // The width serves for both directions, so the filled shape is square.
    const float side = _sprite ? _sprite->size().x / _sprite->pixelsPerUnit() : 1;
    for (const int end : {90, 180, 270, 360}) AddQuadrant(end, side);

    const Vector4 uv = _sprite ? _sprite->outerUv() : Vector4{0, 0, 1, 1};
    for (const Vector3& vertex : _vertices) {
        // Positions from -side / 2 to side / 2 map onto the sprite's uv range, so a cut edge crops
        // the picture without squeezing it.
        _uvs.push_back({Math::Lerp(uv.x, uv.z, vertex.x / side + .5f), Math::Lerp(uv.y, uv.w, vertex.y / side + .5f)});
    }
}

// Adds what the cut leaves of the quadrant that ends at `endDegrees`. Degrees start at six o'clock
// and, for a clockwise fill, run counterclockwise, so the cut eats from the far end of the fill. A
// cut of 135 leaves nothing of the first quadrant, 45 degrees of the second and all of the other
// two.
void SimpleSpriteRenderer::AddQuadrant(int endDegrees, float side) {
    const int kept = std::min(endDegrees - _cuttedDegrees, 90);
    if (kept <= 0) return;

    const float sign = _clockwise ? 1.f : -1.f, half = side / 2;
    // The shape is laid out from twelve o'clock and then turned into place. For 360 the turn is
    // 180 degrees, which puts a clockwise quarter fill at the lower left.
    const float turn = sign * static_cast<float>(endDegrees - 180) * Math::DegreesToRadians;
    const auto add = [&](float x, float y) {
        _vertices.push_back(Rotate({sign * x, y}, std::sin(turn), std::cos(turn)));
    };
    const auto reach = [half](int degrees) {
        return half * std::tan(static_cast<float>(degrees) * Math::DegreesToRadians);
    };

    const size_t first = _vertices.size();
    add(0, 0);
    add(0, half);
    // Up to 45 degrees the cut edge meets the top side, and a triangle is enough. Beyond that the
    // corner is included and the edge meets the right or left side: at 60 kept, tan 30 puts it
    // about 0.58 of `half` up.
    if (kept <= 45) {
        add(reach(kept), half);
    } else {
        add(half, half);
        add(half, reach(90 - kept));
    }
    ClosePolygon(first);
}

const Sprite* SpritesCounter::FindDigit(int digit) const {
    return digit < std::ssize(_digits) ? _digits[digit].get() : nullptr;
}

std::shared_ptr<Texture> SpritesCounter::mainTexture() const {
    const Sprite* zero = FindDigit(0);
    return zero ? zero->texture() : nullptr;
}

void SpritesCounter::FillMesh() {
    float offset = 0;
    int rest = _count;
    // Digits come out from the last to the first, each placed to the left of the one before. The
    // loop runs at least once, so a count of 0 still draws a zero.
    do {
        if (const Sprite* digit = FindDigit(rest % 10)) {
            const float width = digit->size().x / digit->pixelsPerUnit() * _scale;
            AddSprite(*digit, _scale, offset - width / 2);
            offset -= width;
        }
        offset -= _spacing;
    } while ((rest /= 10) > 0);

    if (_alignment == Alignment::AlignRight) return;
    // `offset` is now negative. Two digits one unit wide, without spacing, span -2 to 0; centring
    // adds 1 and left alignment adds 2.
    for (Vector3& vertex : _vertices) vertex.x -= _alignment == Alignment::AlignCenter ? offset / 2 : offset;
}

void BaseCustomMeshRenderer::Describe() {
    DESCRIBE_CLASS(Namespace, BaseCustomMeshRenderer)
        .Property("sortingOrder", &Self::sortingOrder, &Self::SetSortingOrder)
        .Property("color", &Self::color, &Self::SetColor);
}

void SimpleSpriteRenderer::Describe() {
    DESCRIBE_ENUM(Namespace, SpriteMode).CONSTANTS(Simple, Sliced, Radial360Filled);
    // Values written through the properties pass the setters, which clamp the fill amount and mark
    // the mesh dirty; the two plain fields bypass them.
    DESCRIBE_CLASS(Namespace, SimpleSpriteRenderer)
        .Property("sprite", &Self::sprite, &Self::SetSprite)
        .Property("mode", &Self::mode, &Self::SetMode)
        .Property("slicedWidth", &Self::slicedWidth, &Self::SetSlicedWidth)
        .Property("slicedHeight", &Self::slicedHeight, &Self::SetSlicedHeight)
        .Property("fillAmount", &Self::fillAmount, &Self::SetFillAmount)
        .FIELDS(_clockwise, _inverse);
}

void SpritesCounter::Describe() {
    DESCRIBE_ENUM("Vyx.Ubn.SpritesCounter+", Alignment).CONSTANTS(AlignLeft, AlignCenter, AlignRight);
    DESCRIBE_CLASS(Namespace, SpritesCounter)
        .Property("count", &Self::count, &Self::SetCount)
        .Property("alignment", &Self::alignment, &Self::SetAlignment)
        .FIELDS(_digits, _scale, _spacing);
}

void RegisterSpriteMeshTypes() {
    // Base types go before the ones derived from them, whose descriptions leave out the order and
    // colour.
    RegisterRenderTypes();
    BaseCustomMeshRenderer::Describe();
    SimpleSpriteRenderer::Describe();
    SpritesCounter::Describe();
}

}  // namespace Vyx::Ubn
