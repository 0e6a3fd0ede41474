/*
 * Turns a sprite or a raw texture into quads. Image first finds the rectangle it draws in, then
 * lays the picture out sliced, tiled or plain, and last crops it to a straight fill; a sweeping
 * fill takes a path of its own. Hit testing goes the other way, from a screen point back to a
 * place in the picture, so it has to follow the same layout rules as the mesh.
 */
#include "engine/ui/image.h"

#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"

namespace Engine {
namespace {

Rect UvRect(Vector4 corners) { return Rect::FromMinMax({corners.x, corners.y}, {corners.z, corners.w}); }

/// The share of a rectangle that a straight fill shows.
Rect FilledPart(Rect rect, ImageFill fill, float amount) {
    // A width of 200 at amount .25 hides 150. Left keeps x and becomes 50 wide; Right also moves x
    // by 150, so that its right edge stays in place.
    const Vector2 hidden = rect.size() * (1 - amount);
    if (fill == ImageFill::Left || fill == ImageFill::Right) rect.width -= hidden.x;
    if (fill == ImageFill::Bottom || fill == ImageFill::Top) rect.height -= hidden.y;
    if (fill == ImageFill::Right) rect.x += hidden.x;
    if (fill == ImageFill::Top) rect.y += hidden.y;
    return rect;
}

/// Where a distance into a sliced length falls in the picture, as a fraction of it.
float SlicedFraction(float distance, float length, float pictureLength, float startBorder, float endBorder) {
    // Borders keep their size and the middle stretches. With a picture 30 long, borders of 10 and
    // a length of 100, distance 5 gives 5/30, distance 95 gives 25/30, and distance 50 lies
    // halfway between the borders, which is 15/30.
    if (distance < startBorder) return distance / pictureLength;
    if (distance > length - endBorder) return 1 - (length - distance) / pictureLength;
    const float along = Math::InverseLerp(startBorder, length - endBorder, distance);
    return Math::Lerp(startBorder, pictureLength - endBorder, along) / pictureLength;
}

}  // namespace

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
    // A new sprite can change the preferred size and the texture as well as the mesh, so
    // everything is marked.
    if (Assign(_sprite, std::move(sprite))) SetAllDirty();
}

void Image::SetPreserveAspect(bool preserve) {
    if (Assign(_preserveAspect, preserve)) SetVerticesDirty();
}

void Image::SetFill(ImageFill fill) {
    if (Assign(_fill, fill)) SetVerticesDirty();
}

void Image::SetFillAmount(float amount) {
    // Written so that NaN fails the comparison and becomes 0, like a negative amount.
    if (Assign(_fillAmount, amount > 0 ? std::min(amount, 1.f) : 0)) SetVerticesDirty();
}

void Image::SetNativeSize() {
    if (!_sprite) return;
    const Vector2 size = _sprite->size() * UnitsPerPixel();
    transform().SetSizeWithCurrentAnchors(Axis::Horizontal, size.x);
    transform().SetSizeWithCurrentAnchors(Axis::Vertical, size.y);
}

std::shared_ptr<Texture> Image::mainTexture() const { return _sprite ? _sprite->texture() : Graphic::mainTexture(); }

bool Image::IsRaycastLocationValid(Vector2 screenPoint, const Camera* camera) const {
    if (_alphaHitThreshold <= 0 || !_sprite) return true;
    const auto point = RectUtility::ScreenToLocalPoint(transform(), screenPoint, camera);
    const Rect rect = DrawnRect();
    // The empty margins left by a preserved aspect let the pointer through.
    if (!point || !rect.Contains(*point)) return false;

    const Vector2 offset = *point - rect.min();
    const Vector2 picture = _sprite->size() * (UnitsPerPixel() * _borderScale);
    // With zero borders SlicedFraction comes down to distance / length, which suits a plain quad.
    const Vector4 border = isSliced() ? _sprite->border() * (UnitsPerPixel() * _borderScale) : Vector4::zero;
    Vector2 fraction;
    for (int axis = 0; axis < 2; ++axis) {
        // Tiles repeat: 250 into a picture of 100 is 2.5 tiles, so the fraction is .5.
        fraction[axis] =
            _tiled ? Math::Repeat(offset[axis] / picture[axis], 1)
                   : SlicedFraction(offset[axis], rect.size()[axis], picture[axis], border[axis], border[axis + 2]);
    }
    return _sprite->AlphaAt(fraction) >= _alphaHitThreshold;
}

void Image::PopulateMesh(MeshBuilder& mesh) {
    const Rect rect = DrawnRect();
    const Rect uv = _sprite ? UvRect(_sprite->outerUv()) : Rect{0, 0, 1, 1};
    const float amount = Math::Clamp01(_fillAmount);
    if (_fill == ImageFill::Clockwise || _fill == ImageFill::CounterClockwise) {
        // The sweep starts at 90 degrees, the top, and negative angles run clockwise: amount .25
        // covers -90 degrees, from the top to the right. Borders and tiling are not applied here.
        return mesh.AddSector(rect, 90, amount * (_fill == ImageFill::Clockwise ? -360.f : 360.f), color(), uv);
    }
    AddWholePicture(mesh, rect, uv);
    // Cropping finished quads cuts slices and tiles off at the edge instead of squeezing them into
    // the smaller part.
    if (_fill != ImageFill::None && amount < 1) mesh.CropQuads(FilledPart(rect, _fill, amount));
}

void Image::AddWholePicture(MeshBuilder& mesh, const Rect& rect, const Rect& uv) const {
    if (isSliced()) {
        const Vector4 border = _sprite->border() * (UnitsPerPixel() * _borderScale);
        mesh.AddSlicedQuad(rect, border, color(), uv, UvRect(_sprite->innerUv()), _fillCenter);
    } else if (_sprite && _tiled) {
        mesh.AddTiles(rect, _sprite->size() * (UnitsPerPixel() * _borderScale), color(), uv);
    } else {
        mesh.AddQuad(rect, color(), uv);
    }
}

float Image::UnitsPerPixel() const {
    const Canvas* owner = canvas();
    // Needs a sprite, so callers check for one first. At 100 reference pixels and a sprite of 50
    // per unit, a pixel is 2 units wide.
    return (owner ? owner->referencePixelsPerUnit() : 100) / _sprite->pixelsPerUnit();
}

bool Image::isSliced() const { return _sprite && _sprite->hasBorder() && !_preserveAspect && !_tiled; }

Rect Image::DrawnRect() const {
    const Rect& rect = transform().rect();
    if (!_sprite || !_preserveAspect) return rect;
    // A 50 x 50 sprite in a 200 x 100 rectangle has scales 4 and 2; the smaller gives 100 x 100. A
    // pivot of .5 then puts half of the spare 100 on the left.
    const Vector2 scale = rect.size() / _sprite->size();
    const Vector2 size = _sprite->size() * std::min(scale.x, scale.y);
    const Vector2 corner = rect.min() + (rect.size() - size) * transform().pivot();
    return Rect::FromMinMax(corner, corner + size);
}

void RawImage::SetTexture(std::shared_ptr<Texture> texture) {
    if (!Assign(_texture, std::move(texture))) return;
    // The mesh depends on the texture too, since without texture and material it stays empty.
    SetVerticesDirty();
    SetMaterialDirty();
}

void RawImage::SetUvRect(const Rect& uvRect) {
    if (Assign(_uvRect, uvRect)) SetVerticesDirty();
}

std::shared_ptr<Texture> RawImage::mainTexture() const { return _texture ? _texture : Graphic::mainTexture(); }

void RawImage::PopulateMesh(MeshBuilder& mesh) {
    // A picture that has not arrived yet should not flash white.
    if (_texture || material()) mesh.AddQuad(transform().rect(), color(), _uvRect);
}

}  // namespace Engine
