#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/disposable.h"
#include "engine/ui/mesh_builder.h"
#include "engine/ui/ui_component.h"

namespace Engine {

class Material;
class Sprite;
class Texture;

/// Something that a canvas draws: by default a rectangle of its colour. The mesh is kept until it is marked dirty.
class Graphic : public UiComponent {
public:
    Color color() const { return _color; }
    void SetColor(Color color);
    /// Null is the default material.
    const std::shared_ptr<Material>& material() const { return _material; }
    void SetMaterial(std::shared_ptr<Material> material);
    /// The material's texture, else plain white.
    virtual std::shared_ptr<Texture> mainTexture() const;
    bool raycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool isTarget);
    /// Whether the rectangle lay wholly outside its masks when the canvas was last painted.
    bool isCulled() const { return _isCulled; }

    /// Multiplies the mesh's colours without rebuilding it.
    Color tint() const { return _tint; }
    /// Moves the tint to `target`, leaving its alpha alone unless `useAlpha` is set. Buttons tint through this.
    virtual void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);

    virtual void SetVerticesDirty();
    virtual void SetMaterialDirty();
    void SetLayoutDirty();
    void SetAllDirty();
    /// The listener is called for each such mark while the graphic is active.
    Base::Disposable AddVerticesDirtyListener(std::function<void()> listener);
    Base::Disposable AddMaterialDirtyListener(std::function<void()> listener);

    /// The mesh with its effects applied, rebuilt first if it is dirty.
    const MeshBuilder& mesh();

    bool takesHits() const override { return _raycastTarget; }
    void OnAnimated() override { SetAllDirty(); }

    Graphic() = default;

protected:
    explicit Graphic(bool raycastTarget) : _raycastTarget(raycastTarget) {}

    /// Fills an empty mesh, in the local space of the rectangle.
    virtual void PopulateMesh(MeshBuilder& mesh);
    void NotifyVerticesDirty() const;
    void NotifyMaterialDirty() const;

    void OnEnabled() override;
    void OnDisabled() override;
    void OnRectSizeChanged() override;

private:
    friend struct UiTypes;
    friend class CanvasPainter;
    struct Listeners;

    Listeners& listeners();
    void RebuildMesh();
    void SetTint(Color tint);

    Color _color = Color::white;
    std::shared_ptr<Material> _material;
    bool _raycastTarget = true;

    Color _tint = Color::white;
    Base::SerialDisposable _fade;
    std::shared_ptr<Listeners> _listeners;
    MeshBuilder _mesh;
    /// The atlas sprites that the mesh and the texture were taken from, and the placement of sprites then.
    std::vector<const Sprite*> _sprites;
    uint64_t _builtGeneration = 0;
    Rect _meshBounds;
    /// The rectangle that the mesh was built for; a pivot can move it without a change of size.
    Rect _builtFor;
    bool _isMeshDirty = true;
    bool _isCulled = false;
};

/// Rewrites the mesh of the graphic on the same object each time that it is rebuilt.
class MeshEffect : public Component {
public:
    virtual void ModifyMesh(MeshBuilder& mesh) = 0;

    void OnAnimated() override { SetGraphicDirty(); }

protected:
    void SetGraphicDirty() const;

    void OnEnabled() override { SetGraphicDirty(); }
    void OnDisabled() override { SetGraphicDirty(); }
};

}  // namespace Engine
