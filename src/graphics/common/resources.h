#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/camera.h"
#include "engine/render/material.h"

// What the effects need to make and give up their own materials, cameras and textures.
namespace Vyx::Ubn {

std::shared_ptr<Engine::Material> MakeMaterial(std::string_view shader, std::string name);

/// A camera on a new object, which draws only when it is asked to.
Engine::Camera& MakeHiddenCamera(std::string name);

/// Destroys the component's object at once, unless it is gone already.
void DestroyObjectOf(Engine::Component* component);

/// Whether the device can draw depth into a texture of its own, which captured depth and shadow maps need.
bool DepthRenderTexturesSupported();

/// Null when the device refuses it.
std::shared_ptr<Engine::RenderTexture> MakeRenderTexture(std::string name,
                                                         const Engine::RenderTextureDescriptor& descriptor);

/// Makes the screen the target if the texture was.
void StopDrawingInto(const Engine::RenderTexture* texture);

/// Frees the texture on the device, though materials may still name it, and empties the slot.
void DestroyRenderTexture(std::shared_ptr<Engine::RenderTexture>& slot);

/// Makes the texture the target and clears its colour and depth.
void ClearTexture(std::shared_ptr<Engine::RenderTexture> texture, Engine::Color color);

void SetGlobalKeyword(Engine::PropertyId keyword, bool enabled);

}  // namespace Vyx::Ubn
