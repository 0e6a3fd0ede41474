#pragma once

#include <set>

#include "meta/screens/chests/model_renderer.h"

namespace Qev::Qaz::UI::Meta {

/// A 3D model that a screen shows as a picture. Disposing it takes the model away.
class IModelUI : public virtual Base::IDisposable {
public:
    virtual std::shared_ptr<IModelRenderer> modelRenderer() const = 0;
};

/// Each operation sets the animator trigger of its name.
class IChestModelUI : public IModelUI {
public:
    virtual void StartIdle() = 0;
    virtual void StartIdlePopup() = 0;
    virtual void StartLocked() = 0;
    virtual void StartReadyToOpen() = 0;
    virtual void StartUnlocking() = 0;
    virtual void DoAddingNew() = 0;
    virtual void StartOpening() = 0;
    virtual void DoSharing() = 0;
    virtual void StartOpened() = 0;
};

using ChestModelPtr = std::shared_ptr<IChestModelUI>;
using TexturePtr = std::shared_ptr<Engine::Texture>;

/// The place off the screen where models are drawn.
class IModelUICollection {
public:
    virtual ~IModelUICollection() = default;

    /// `scheme` is the path of the render settings; empty takes those beside the model. The caller owns the model.
    virtual ChestModelPtr CreateChestUIModel(const ChestRef& chestRef, const std::string& scheme) = 0;
};

using ModelCollectionPtr = std::shared_ptr<IModelUICollection>;

/// Gives each model the lowest free slot, and keeps the lights on while there is any.
class ModelUICollection final : public WithCompositeDisposable, public IModelUICollection {
public:
    explicit ModelUICollection(std::string_view rootUrl);

    ChestModelPtr CreateChestUIModel(const ChestRef& chestRef, const std::string& scheme) override;

private:
    int GetFreeSlot();
    void Remove(int slot);
    void SwitchLights() const;

    Engine::Handle<Engine::SceneObject> _root;
    ModelLights _lights;
    std::set<int> _usedSlots;
};

/// The path of the render settings beside a chest's model, such as "Chests/wooden_Open.asset" for the state "_Open".
std::string RenderSettingsPath(const ChestRef& chestRef, std::string_view state = "");

}  // namespace Qev::Qaz::UI::Meta
