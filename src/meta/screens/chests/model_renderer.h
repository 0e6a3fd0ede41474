#pragma once

#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_object.h"
#include "foundation/resources/resource_manager.h"
#include "meta/screens/items/names.h"

namespace Qev::Qaz::UI::Meta {

/// How a model is posed, lit and photographed.
class ModelRendererProperties final : public Engine::Asset {
public:
    /// In pixels, on a screen that is 1024 high.
    int width = 512;
    int height = 512;
    float fovCamera = 60;
    std::string layerName = "ModelRenderer";
    Engine::Quaternion orientationCamera;
    Engine::Quaternion orientationModel;
    Engine::Color colorBgCamera = Engine::Color::clear;
    Engine::Vector3 positionCamera;
    Engine::Vector3 positionModel;
    Engine::Vector3 scaleModel = Engine::Vector3::one;
    Engine::Handle<Engine::SceneObject> subModel;
    Engine::Vector3 positionSubModel;
    Engine::Vector3 scaleSubModel = Engine::Vector3::one;
    Engine::Quaternion orientationSubModel;
    Engine::Quaternion orientationLight;
};

/// The directional light of the "model" shader. It shines along its object's +z.
class ModelLight final : public Engine::Component {
public:
    Engine::Color color = Engine::Color::white;

    void Aim(Engine::Quaternion rotation) const;
};

using ModelLights = std::vector<Engine::Handle<ModelLight>>;

/// Draws a model into a texture in every frame.
class IModelRenderer {
public:
    virtual ~IModelRenderer() = default;

    virtual std::shared_ptr<Engine::RenderTexture> GetTexture() const = 0;
    /// Does nothing unless the settings name one.
    virtual void SpawnSubModel() = 0;
};

/// Stands a model before a camera of its own, out of sight of those in other slots. It owns the model.
class ModelRenderer final : public WithCompositeDisposable, public IModelRenderer {
public:
    /// Null `properties` are the default ones.
    ModelRenderer(std::shared_ptr<ModelRendererProperties> properties, Engine::SceneObject& model,
                  Engine::Transform& parent, ModelLights lights, int slot);

    std::shared_ptr<Engine::RenderTexture> GetTexture() const override { return _texture; }
    void SpawnSubModel() override;

    /// For tuning: copies the live poses back into the settings.
    void UpdateValues() const;
    /// For tuning: the size of the box around the model and the world's origin.
    Engine::Vector3 GetModelBound() const;

private:
    void CreateTexture();
    void CreateCamera();
    void Place(Engine::SceneObject& object, Engine::Vector3 position, Engine::Quaternion rotation,
               Engine::Vector3 scale) const;

    std::shared_ptr<ModelRendererProperties> _properties;
    Engine::Handle<Engine::SceneObject> _root;
    Engine::Handle<Engine::SceneObject> _model;
    Engine::Handle<Engine::SceneObject> _subModel;
    Engine::Handle<Engine::Camera> _camera;
    ModelLights _lights;
    std::shared_ptr<Engine::RenderTexture> _texture;
    int _layer;
};

}  // namespace Qev::Qaz::UI::Meta
