/*
 * Photographs a model with a camera of its own into a texture whose size follows the screen's
 * height. The constructor makes a root, the texture and the camera, places the model, aims the
 * lights and then moves the root to its slot. Camera, model and sub-model all hang from that root,
 * so destroying it on disposal takes them away together. The settings object is the source of the
 * poses and can also receive them back.
 */
#include "meta/screens/chests/model_renderer.h"

#include "engine/input/screen.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/scene/layers.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using namespace Engine;

// Measured along x, so slot 3 stands at 600. Models on the same layer are kept out of each other's
// pictures by this distance, which is far more than the 25 that a camera sees.
constexpr float SlotSpacing = 200;
constexpr float FarClipPlane = 25;
constexpr float DefaultFieldOfView = 60;
constexpr float ReferenceScreenHeight = 1024;
constexpr float MinTextureScale = .8f;
constexpr int DepthBits = 16;

void ReadPose(const Transform& from, Vector3& position, Quaternion& rotation) {
    position = from.localPosition();
    rotation = from.localRotation();
}

}  // namespace

void ModelLight::Aim(Quaternion rotation) const {
    transform().SetRotation(rotation);
    // The light shines along +z but the shader is given the direction towards it, hence the minus:
    // an unrotated light yields (0, 0, -1).
    const Vector3 toLight = -transform().forward();
    Shader::globals().SetVector("_ModelLightDirection", {toLight.x, toLight.y, toLight.z, 0});
    Shader::globals().SetColor("_ModelLightColor", color);
}

ModelRenderer::ModelRenderer(std::shared_ptr<ModelRendererProperties> properties, SceneObject& model, Transform& parent,
                             ModelLights lights, int slot)
    : _properties(properties ? std::move(properties) : std::make_shared<ModelRendererProperties>()),
      _root(&SceneObject::Create("root", &parent)),
      _model(&model),
      _lights(std::move(lights)),
      _layer(NameToLayer(_properties->layerName)) {
    Add(Base::Disposable::Create([root = _root] { Destroy(root); }));
    CreateTexture();
    CreateCamera();
    Place(model, _properties->positionModel, _properties->orientationModel, _properties->scaleModel);
    for (const Handle<ModelLight>& light : _lights) {
        light->sceneObject().SetActive(true);
        light->Aim(_properties->orientationLight);
    }
    // This is a world position, so the slot does not depend on where the parent stands. The
    // children have local poses and move along.
    _root->transform().SetPosition({SlotSpacing * static_cast<float>(slot), 0, 0});
}

void ModelRenderer::CreateTexture() {
    // The scale has a floor of 0.8. A width of 512 becomes 1024 on a screen 2048 high; at 768 the
    // ratio 0.75 is raised to 0.8, and 409.6 is cut to 409.
    const float scale = std::max(MinTextureScale, static_cast<float>(Screen::height()) / ReferenceScreenHeight);
    const auto scaled = [scale](int size) { return static_cast<int>(static_cast<float>(size) * scale); };
    _texture = std::make_shared<RenderTexture>(scaled(_properties->width), scaled(_properties->height), DepthBits);
    Add(Base::Disposable::Create([texture = _texture] { texture->Release(); }));
}

void ModelRenderer::CreateCamera() {
    if (_properties->fovCamera <= 0) _properties->fovCamera = DefaultFieldOfView;
    _camera = &SceneObject::Create("Camera", &_root->transform()).AddComponent<Camera>();
    _camera->orthographic = false;
    _camera->fieldOfView = _properties->fovCamera;
    _camera->farClipPlane = FarClipPlane;
    _camera->backgroundColor = _properties->colorBgCamera;
    _camera->cullingMask = LayerMask::Only(_layer);
    _camera->targetTexture = _texture;
    Place(_camera->sceneObject(), _properties->positionCamera, _properties->orientationCamera, Vector3::one);
}

// Poses are relative to the root, so the parent is set before them. The layer must reach all
// descendants, because the camera draws that layer alone.
void ModelRenderer::Place(SceneObject& object, Vector3 position, Quaternion rotation, Vector3 scale) const {
    Transform& pose = object.transform();
    pose.SetParent(&_root->transform(), false);
    pose.SetLocalPosition(position);
    pose.SetLocalRotation(rotation);
    pose.SetLocalScale(scale);
    object.SetLayerRecursively(_layer);
}

void ModelRenderer::SpawnSubModel() {
    if (!_properties->subModel) return;
    _subModel = &Instantiate(*_properties->subModel, &_root->transform());
    Place(*_subModel, _properties->positionSubModel, _properties->orientationSubModel, _properties->scaleSubModel);
}

// Camera and models are read in local space, as Place wrote them, but the light in world space, as
// Aim wrote it. The first light stands for all, since the constructor aims them alike.
void ModelRenderer::UpdateValues() const {
    ModelRendererProperties& settings = *_properties;
    settings.fovCamera = _camera->fieldOfView;
    settings.colorBgCamera = _camera->backgroundColor;
    ReadPose(_camera->transform(), settings.positionCamera, settings.orientationCamera);
    ReadPose(_model->transform(), settings.positionModel, settings.orientationModel);
    settings.scaleModel = _model->transform().localScale();
    if (!_lights.empty()) settings.orientationLight = _lights.front()->transform().rotation();
    if (!_subModel) return;
    ReadPose(_subModel->transform(), settings.positionSubModel, settings.orientationSubModel);
    settings.scaleSubModel = _subModel->transform().localScale();
}

Vector3 ModelRenderer::GetModelBound() const {
    Bounds box;
    for (const Renderer* part : _model->GetComponentsInChildren<Renderer>()) box.Encapsulate(part->bounds());
    const Vector3 scale = _model->transform().lossyScale();
    return box.size * std::max({scale.x, scale.y, scale.z});
}

}  // namespace Qev::Qaz::UI::Meta
