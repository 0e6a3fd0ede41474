/*
 * Keeps the mesh, colour and tint of something a canvas draws, and says when it has to be drawn
 * again. Setters mark what changed, ask for a repaint and notify listeners; the mesh itself is
 * built later, when mesh() is read. A rebuild fills the mesh, lets the effects on the same object
 * alter it and then records what it was built from. Tint changes skip all this and just repaint.
 */
#include "engine/ui/graphic.h"

#include "base/frame_loop.h"
#include "base/rx/subject.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"

namespace Engine {
namespace {

// Starts from the first vertex rather than from zero, so a mesh away from the origin does not get
// bounds that reach back to it.
Rect BoundsOf(const MeshBuilder& mesh) {
    if (mesh.vertices.empty()) return {};
    Vector2 min = mesh.vertices.front().position.xy();
    Vector2 max = min;
    for (const Vertex& vertex : mesh.vertices) {
        min = Vector2::Min(min, vertex.position.xy());
        max = Vector2::Max(max, vertex.position.xy());
    }
    return Rect::FromMinMax(min, max);
}

}  // namespace

struct Graphic::Listeners {
    Rx::Subject<> verticesDirty;
    Rx::Subject<> materialDirty;
};

void Graphic::SetColor(Color color) {
    if (Assign(_color, color)) SetVerticesDirty();
}

void Graphic::SetMaterial(std::shared_ptr<Material> material) {
    if (Assign(_material, std::move(material))) SetMaterialDirty();
}

std::shared_ptr<Texture> Graphic::mainTexture() const {
    std::shared_ptr<Texture> texture = _material ? _material->mainTexture() : nullptr;
    return texture ? texture : Texture::White();
}

void Graphic::SetRaycastTarget(bool isTarget) {
    if (Assign(_raycastTarget, isTarget)) Repaint();
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
    // A running fade is stopped first, or both would write the tint in the same frame.
    _fade.Clear();
    if (!useAlpha) target.a = _tint.a;
    if (duration <= 0 || target == _tint || !isActiveAndEnabled()) return SetTint(target);

    Base::FrameLoop& loop = Base::FrameLoop::Current();
    // The start colour is captured once, so progress is linear: .05 s into a .2 s fade the tint is
    // a quarter of the way. The last step sets the exact target, however far the frame overshoots.
    _fade.Set(loop.Subscribe(Base::FramePhase::Animation, [=, this, &loop, from = _tint, elapsed = 0.f]() mutable {
        elapsed += ignoreTimeScale ? loop.unscaledDeltaTime() : loop.deltaTime();
        if (isDestroyed()) return _fade.Clear();
        SetTint(elapsed < duration ? Color::Lerp(from, target, elapsed / duration) : target);
        if (elapsed >= duration) _fade.Clear();
    }));
}

void Graphic::SetTint(Color tint) {
    if (Assign(_tint, tint)) Repaint();
}

void Graphic::SetVerticesDirty() {
    // The mark is kept even while inactive, though repaint and listeners wait for an active
    // graphic.
    _isMeshDirty = true;
    if (isActiveAndEnabled()) Repaint();
    NotifyVerticesDirty();
}

void Graphic::SetMaterialDirty() {
    if (isActiveAndEnabled()) Repaint();
    NotifyMaterialDirty();
}

void Graphic::SetLayoutDirty() { Layout::MarkDirty(transform()); }

void Graphic::SetAllDirty() {
    SetLayoutDirty();
    SetVerticesDirty();
    SetMaterialDirty();
}

Base::Disposable Graphic::AddVerticesDirtyListener(std::function<void()> listener) {
    return listeners().verticesDirty.Subscribe(std::move(listener));
}

Base::Disposable Graphic::AddMaterialDirtyListener(std::function<void()> listener) {
    return listeners().materialDirty.Subscribe(std::move(listener));
}

Graphic::Listeners& Graphic::listeners() {
    if (!_listeners) _listeners = std::make_shared<Listeners>();
    return *_listeners;
}

void Graphic::NotifyVerticesDirty() const {
    if (_listeners && isActiveAndEnabled()) _listeners->verticesDirty.OnNext();
}

void Graphic::NotifyMaterialDirty() const {
    if (_listeners && isActiveAndEnabled()) _listeners->materialDirty.OnNext();
}

const MeshBuilder& Graphic::mesh() {
    // Besides the mark, a moved rectangle or a new placement of sprites makes the kept positions
    // or texture coordinates stale.
    if (_isMeshDirty || _builtFor != transform().rect() || _builtGeneration != Sprite::placementGeneration()) {
        Base::FrameLoop::Current().RunGuarded([this] { RebuildMesh(); });
    }
    return _mesh;
}

void Graphic::RebuildMesh() {
    ++CanvasStatistics::Current().meshRebuilds;
    // Cleared before the mesh is filled, so that a mark made meanwhile leads to another rebuild.
    _isMeshDirty = false;
    _builtFor = transform().rect();
    _mesh.Clear();
    _sprites.clear();
    const Sprite::UseCollector collector(_sprites);
    PopulateMesh(_mesh);
    // Effects run in component order, each on the result of the one before.
    for (Component* component : sceneObject().components()) {
        auto* effect = component->enabled() ? dynamic_cast<MeshEffect*>(component) : nullptr;
        if (effect) effect->ModifyMesh(_mesh);
    }
    // Called while the collector is in scope, so that the texture's sprite is recorded too; the
    // result is not needed.
    mainTexture();
    // Read last, because a sprite placed during this rebuild would otherwise count as a change and
    // cause another one.
    _builtGeneration = Sprite::placementGeneration();
    _meshBounds = BoundsOf(_mesh);
}

void Graphic::PopulateMesh(MeshBuilder& mesh) { mesh.AddQuad(transform().rect(), _color, {0, 0, 1, 1}); }

void Graphic::OnEnabled() {
    UiComponent::OnEnabled();
    SetAllDirty();
}

void Graphic::OnDisabled() {
    UiComponent::OnDisabled();
    SetLayoutDirty();
}

void Graphic::OnRectSizeChanged() { SetVerticesDirty(); }

void MeshEffect::SetGraphicDirty() const {
    if (Graphic* graphic = GetComponent<Graphic>()) graphic->SetVerticesDirty();
}

}  // namespace Engine
