/*
 * Stands chest models under one shared scene object and gives each a renderer and its animator
 * triggers. Creating a model loads its render settings, instantiates its template, takes a slot
 * and builds the renderer there. Disposing the model disposes its renderer, which returns the slot
 * and lets the lights go out once no slot is taken.
 */
#include "meta/screens/chests/model_collection.h"

#include "base/text.h"
#include "content/records/records.h"
#include "engine/animation/animator.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using Engine::Animator;
using Engine::Handle;

// Owns the renderer through Add, so disposing this object also runs the slot release that
// CreateChestUIModel attaches to the renderer.
class ChestModelUI final : public WithCompositeDisposable, public IChestModelUI {
public:
    ChestModelUI(Animator* animator, std::shared_ptr<ModelRenderer> renderer)
        : _animator(animator), _renderer(Add(std::move(renderer))) {}

    std::shared_ptr<IModelRenderer> modelRenderer() const override { return _renderer; }
    void StartIdle() override { _animator->SetTrigger("idle"); }
    void StartIdlePopup() override { _animator->SetTrigger("idlePopup"); }
    void StartLocked() override { _animator->SetTrigger("locked"); }
    void StartReadyToOpen() override { _animator->SetTrigger("readyToOpen"); }
    void StartUnlocking() override { _animator->SetTrigger("unlocking"); }
    void DoAddingNew() override { _animator->SetTrigger("addingNew"); }
    void StartOpening() override { _animator->SetTrigger("opening"); }
    void DoSharing() override { _animator->SetTrigger("sharing"); }
    void StartOpened() override { _animator->SetTrigger("opened"); }

private:
    Handle<Animator> _animator;
    std::shared_ptr<ModelRenderer> _renderer;
};

Engine::SceneObject& InstantiateAt(std::string_view path) {
    return Engine::Instantiate(Base::Deref(ResourceManager::LoadTemplate(path)));
}

/// The file keeps ".asset" in its name, which tells it from the model's template.
std::shared_ptr<ModelRendererProperties> LoadRenderProperties(std::string_view path) {
    return Engine::Resources::Load<ModelRendererProperties>(ResourceManager::FixPathForResourceLoader(path) + ".asset");
}

}  // namespace

ModelUICollection::ModelUICollection(std::string_view rootUrl) : _root(&InstantiateAt(rootUrl)) {
    for (ModelLight* light : _root->GetComponentsInChildren<ModelLight>(true)) _lights.emplace_back(light);
    // No slot is taken yet, so this keeps the lights off until a model needs them.
    SwitchLights();
    Add(Base::Disposable::Create([root = _root] { Engine::Destroy(root); }));
}

ChestModelPtr ModelUICollection::CreateChestUIModel(const ChestRef& chestRef, const std::string& scheme) {
    const auto settings = LoadRenderProperties(scheme.empty() ? RenderSettingsPath(chestRef) : scheme);
    Engine::SceneObject& model = InstantiateAt(chestRef.uiModel);
    // Taking a slot does not switch the lights on; the constructor of the renderer below does.
    const int slot = GetFreeSlot();
    auto renderer = std::make_shared<ModelRenderer>(settings, model, _root->transform(), _lights, slot);
    // The closure holds a strong reference, so the collection lives on while a renderer still has
    // a slot to return.
    renderer->Add(Base::Disposable::Create([self = SharedFrom(this), slot] { self->Remove(slot); }));
    return std::make_shared<ChestModelUI>(model.GetComponentInChildren<Animator>(true), std::move(renderer));
}

int ModelUICollection::GetFreeSlot() {
    // insert reports false for a taken slot. With 0 and 2 in use, 0 fails, then 1 succeeds and is
    // thereby reserved.
    int slot = 0;
    while (!_usedSlots.insert(slot).second) ++slot;
    return slot;
}

void ModelUICollection::Remove(int slot) {
    _usedSlots.erase(slot);
    SwitchLights();
}

void ModelUICollection::SwitchLights() const {
    for (const Handle<ModelLight>& light : _lights) {
        if (light) light->sceneObject().SetActive(!_usedSlots.empty());
    }
}

std::string RenderSettingsPath(const ChestRef& chestRef, std::string_view state) {
    return Base::Replace(chestRef.uiModel, ".prefab", "").append(state).append(".asset");
}

}  // namespace Qev::Qaz::UI::Meta
