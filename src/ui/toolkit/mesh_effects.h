#pragma once

#include <memory>
#include <span>

#include "engine/ui/graphic.h"

/// Recolours the graphic on its object with a gradient over its whole extent.
class GradientMeshEffect final : public Engine::MeshEffect {
public:
    /// The top colour is then on the right.
    bool horizontal = false;
    Engine::Color32 topColor{255, 255, 255, 255};
    Engine::Color32 bottomColor{0, 0, 0, 255};

    void ModifyMesh(Engine::MeshBuilder& mesh) override;
};

/// The same with colours that a clip can animate.
class AnimatableGradientMeshEffect final : public Engine::MeshEffect {
public:
    bool horizontal = false;
    Engine::Color topColor = Engine::Color::white;
    Engine::Color bottomColor = Engine::Color::black;

    void ModifyMesh(Engine::MeshBuilder& mesh) override;
};

namespace Vyx::RichText {

/// Slants each character of the label on its object, and turns it by the same angle.
class RichTextSkewedText final : public Engine::MeshEffect {
public:
    float angle = 0;
    /// At 1 the characters turn about the label's pivot, at 0 each about the middle of its baseline.
    float offsetCoeffX = 1;
    float offsetCoeffY = 1;

    void ModifyMesh(Engine::MeshBuilder& mesh) override;

protected:
    void OnLateUpdate() override;

private:
    void Skew(std::span<Engine::Vertex> quad, float baseline) const;

    /// The angle and the coefficients that the mesh was made with.
    Engine::Vector3 _applied;
};

}  // namespace Vyx::RichText

namespace Vyx::RxMvvm {

/// A band along an arc of the ellipse around its pivot. It takes the pointer only on the band.
class Segment final : public Engine::Graphic, public Engine::IRaycastFilter {
public:
    /// The number of quads.
    int nSegments() const { return _nSegments; }
    void SetNSegments(int count) { Change(_nSegments, count); }
    /// Counter-clockwise from the +x axis. Only the part between -180 and 180 can be hit.
    float startDegrees() const { return _startDegrees; }
    void SetStartDegrees(float degrees) { Change(_startDegrees, degrees); }
    float endDegrees() const { return _endDegrees; }
    void SetEndDegrees(float degrees) { Change(_endDegrees, degrees); }
    /// Inward from the ellipse.
    float width() const { return _width; }
    void SetWidth(float width) { Change(_width, width); }
    const std::shared_ptr<Engine::Texture>& texture() const { return _texture; }
    void SetTexture(std::shared_ptr<Engine::Texture> texture) { Change(_texture, std::move(texture)); }

    std::shared_ptr<Engine::Texture> mainTexture() const override;
    bool IsRaycastLocationValid(Engine::Vector2 screenPoint, const Engine::Camera* camera) const override;

protected:
    void PopulateMesh(Engine::MeshBuilder& mesh) override;

private:
    template <class T>
    void Change(T& field, T value) {
        if (Assign(field, std::move(value))) SetAllDirty();
    }

    int _nSegments = 32;
    float _startDegrees = -180;
    float _endDegrees = 180;
    float _width = 10;
    std::shared_ptr<Engine::Texture> _texture;
};

}  // namespace Vyx::RxMvvm
