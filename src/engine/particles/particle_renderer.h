#pragma once

#include "engine/render/renderer.h"

namespace Engine {

/// Draws the particles of the system on its object in the world, one quad each.
class ParticleRenderer : public Renderer {
public:
    /// Null draws plain squares.
    std::shared_ptr<Sprite> sprite;
    /// Shifts each quad by this share of its size.
    Vector3 pivot;
    /// Above 0, quads point along their motion and are longer by this many seconds of it.
    float stretch = 0;

    Bounds bounds() const override;
    Bounds localBounds() const override;
    void Draw(DrawList& list) override;

private:
    std::vector<Vertex> _vertices;
    std::vector<uint32_t> _indices;
};

}  // namespace Engine
