/*
 * Renders the surroundings of an object into a cubemap and hands it to the material of the
 * object's renderer. Enabling creates a hidden camera, with a star cube under it if there is a
 * material for one, and captures at once. `Capture` uses that camera, so it can be called only
 * while the component is enabled.
 */
#include "graphics/scene/starfield.h"

#include <bit>

#include "engine/render/mesh.h"
#include "graphics/common/resources.h"

namespace Vyx::Ubn {

using namespace Engine;

void GenerateStarfield::OnEnabled() {
    _camera = &MakeHiddenCamera(name() + " __Starfield__");
    if (starfield) {
        SceneObject& cube = SceneObject::Create("Cube", &_camera->transform());
        // The bit width is the highest set bit's number plus 1: mask 0b100100 gives 6, so layer 5.
        // An empty mask gives 0, which is raised to 1 for layer 0.
        cube.SetLayer(std::max(static_cast<int>(std::bit_width(cullingMask.bits)), 1) - 1);
        _starCube = &cube.AddComponent<MeshRenderer>();
        _starCube->mesh = Mesh::Cube();
        _starCube->material = starfield;
    }
    constexpr int AllButDown = 0b110111;
    Capture(AllButDown);
}

void GenerateStarfield::OnDisabled() {
    DestroyObjectOf(_camera);
    DestroyRenderTexture(_cubemap);
    Publish();
}

void GenerateStarfield::Publish() const {
    const auto* renderer = GetComponent<Renderer>();
    if (renderer && renderer->material) renderer->material->SetTexture(cubemapProperty, _cubemap);
}

void GenerateStarfield::Capture(int faceMask) {
    const int size = static_cast<int>(cubemapSize);
    if (!_cubemap || _cubemap->width() != size) {
        DestroyRenderTexture(_cubemap);
        _cubemap = MakeRenderTexture(name() + " __Starfield__",
                                     {.width = size, .height = size, .depthBits = 16, .cubemap = true});
        Publish();
    }
    if (!_cubemap) return;

    // The corrected planes are written back to the public fields too, near before far, since far
    // is held to at least near.
    _camera->nearClipPlane = nearClipPlane = std::max(nearClipPlane, 0.01f);
    _camera->farClipPlane = farClipPlane = std::max(farClipPlane, nearClipPlane);
    _camera->cullingMask = cullingMask;
    _camera->backgroundColor = backgroundColor;
    _camera->transform().SetPosition(transform().position());
    if (_starCube) {
        // The cube must clear the near plane: with a mesh of side 1 and near at 0.2, its side is
        // 0.44 and its faces lie 0.22 away.
        _starCube->transform().SetLocalScale(Vector3::one * (2.2f * nearClipPlane));
        _starCube->SetEnabled(true);
    }
    _camera->RenderToCubemap(_cubemap, faceMask);
    // No other camera should see the cube.
    if (_starCube) _starCube->SetEnabled(false);
}

}  // namespace Vyx::Ubn
