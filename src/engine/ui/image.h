#pragma once

#include <memory>

#include "engine/ui/graphic.h"

namespace Engine {

class Sprite;

/// The edge from which a partly filled image grows, or the way in which it sweeps round from the top.
enum class ImageFill { None, Left, Right, Bottom, Top, Clockwise, CounterClockwise };

/// Draws a sprite, sliced when it has a border; without a sprite, a plain rectangle.
class Image : public Graphic, public IRaycastFilter {
public:
    const std::shared_ptr<Sprite>& sprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    bool preserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool preserve);
    ImageFill fill() const { return _fill; }
    void SetFill(ImageFill fill);
    float fillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);
    /// The pointer passes through pixels that are less opaque than this.
    float alphaHitThreshold() const { return _alphaHitThreshold; }
    void SetAlphaHitThreshold(float threshold) { _alphaHitThreshold = threshold; }

    /// Gives the rectangle the size of the sprite.
    void SetNativeSize();

    std::shared_ptr<Texture> mainTexture() const override;
    bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* camera) const override;

protected:
    void PopulateMesh(MeshBuilder& mesh) override;

private:
    friend struct UiTypes;

    float UnitsPerPixel() const;
    Rect DrawnRect() const;
    bool isSliced() const;
    void AddWholePicture(MeshBuilder& mesh, const Rect& rect, const Rect& uv) const;

    std::shared_ptr<Sprite> _sprite;
    bool _preserveAspect = false;
    bool _tiled = false;
    bool _fillCenter = true;
    float _borderScale = 1;
    ImageFill _fill = ImageFill::None;
    float _fillAmount = 1;
    float _alphaHitThreshold = 0;
};

/// Draws a part of a whole texture, such as a camera's picture.
class RawImage : public Graphic {
public:
    const std::shared_ptr<Texture>& texture() const { return _texture; }
    void SetTexture(std::shared_ptr<Texture> texture);
    const Rect& uvRect() const { return _uvRect; }
    void SetUvRect(const Rect& uvRect);

    std::shared_ptr<Texture> mainTexture() const override;

protected:
    void PopulateMesh(MeshBuilder& mesh) override;

private:
    friend struct UiTypes;

    std::shared_ptr<Texture> _texture;
    Rect _uvRect{0, 0, 1, 1};
};

}  // namespace Engine
