#pragma once

#include "match/presentation/vfx/vfx_controllers.h"
#include "ui/collections/managed_dictionary.h"

namespace Qev::Jub::Game::Vfx {

class IVfxTemplateLoader {
public:
    virtual ~IVfxTemplateLoader() = default;

    /// Throws when the record names no template, or one that does not exist.
    virtual SceneObject& Load(const EffectRef& effectRef) const = 0;
};

/// Finds the template "VFX/<vfxName>".
class VfxTemplateLoader final : public IVfxTemplateLoader {
public:
    SceneObject& Load(const EffectRef& effectRef) const override;
};

/// Gives each running effect that names a visual effect an object from the pool, and takes it back once the effect has
/// ended and every component has finished.
class VisualEffectsViewController final : public Qaz::WithCompositeDisposable {
public:
    VisualEffectsViewController(const WorldProperty& world, std::shared_ptr<IVfxTemplateLoader> templateLoader,
                                std::shared_ptr<VfxControllerMap> controllers, std::shared_ptr<ISceneObjectPool> pool,
                                int32_t selfPlayerIndex);

private:
    struct Entry {
        int64_t entityId = 0;
        Handle<SceneObject> sceneObject;
        std::vector<Handle<VfxView>> views;
        bool initialized = false;
        bool inactive = false;
    };
    using EntryPtr = std::shared_ptr<Entry>;

    void Retire(const EntryPtr& entry);
    void Update(const IReadOnlyWorld& world);
    void UpdateEntry(const IReadOnlyWorld& world, Entry& entry);
    bool TryDeactivateEntry(const Entry& entry);
    void DeactivateAll();

    std::shared_ptr<IVfxTemplateLoader> _templateLoader;
    std::shared_ptr<VfxControllerMap> _controllers;
    std::shared_ptr<ISceneObjectPool> _pool;
    Vyx::RxMvvm::ManagedDictionaryPtr<int64_t, EntryPtr> _active;
    std::vector<EntryPtr> _inactive;
};

}  // namespace Qev::Jub::Game::Vfx
