/*
 * Turns the effects of each new world into pooled scene objects. A filtered dictionary makes one
 * entry per effect; Update loads, activates and refreshes the entries in use, then polls the
 * retired ones. Retired entries wait in a list of their own, because their components may still be
 * finishing after the effect has left the world, and their objects go back to the pool from there.
 */
#include "match/presentation/vfx/visual_effects.h"

#include "base/format.h"
#include "content/records/effects/effects.h"
#include "engine/assets/resources.h"
#include "foundation/pooling/scene_object_pool.h"

namespace Qev::Jub::Game::Vfx {

SceneObject& VfxTemplateLoader::Load(const EffectRef& effectRef) const {
    const std::string id = effectRef.id.ToString();
    if (effectRef.vfxName.empty()) throw Base::Exception("Empty vfxName in effect " + id);
    const std::string path = "VFX/" + effectRef.vfxName;
    if (SceneObject* original = Engine::Resources::LoadTemplate(path)) return *original;
    throw Base::FileNotFoundException(Base::Format("Couldn't load the template '{0}' of effect {1}", path, id));
}

VisualEffectsViewController::VisualEffectsViewController(const WorldProperty& world,
                                                         std::shared_ptr<IVfxTemplateLoader> templateLoader,
                                                         std::shared_ptr<VfxControllerMap> controllers,
                                                         std::shared_ptr<ISceneObjectPool> pool,
                                                         int32_t selfPlayerIndex)
    : _templateLoader(std::move(templateLoader)), _controllers(std::move(controllers)), _pool(std::move(pool)) {
    _active = Add(Vyx::RxMvvm::ToManagedReactiveDictionary(
        world.Select([](const WorldPtr& current) { return &current->state().effects; }),
        [selfPlayerIndex](const auto& item) {
            // A finished effect still passes this filter while the world holds it, so the update
            // callback below has to retire its entry.
            const IEffectState& effect = *item.second;
            return !effect.baseEffectRef().vfxName.empty() && effect.isStarted && effect.IsVisible(selfPlayerIndex);
        },
        [](const auto& item) { return item.first; },
        [](const auto& item) { return std::make_shared<Entry>(item.first); },
        [this](const EntryPtr& entry, const auto& item) {
            if (item.second->isFinished) Retire(entry);
            return entry;
        },
        [this](const EntryPtr& entry) { Retire(entry); }));
    world.Subscribe([this](const WorldPtr& current) { Update(*current); }).AddTo(*this);
    OnDispose([this] { DeactivateAll(); });
}

void VisualEffectsViewController::Retire(const EntryPtr& entry) {
    // An entry can come here twice, first when its effect finishes and again when it leaves the
    // dictionary. The flag queues it once, so its object is not returned to the pool twice.
    if (!std::exchange(entry->inactive, true)) _inactive.push_back(entry);
}

void VisualEffectsViewController::Update(const IReadOnlyWorld& world) {
    for (const auto& [id, entry] : _active->entries()) {
        // An effect that finished before its first update still gets one pass, which gives the
        // entry its object and views before the loop below ends it.
        if (!entry->inactive || !entry->initialized) UpdateEntry(world, *entry);
    }
    // Runs backwards, so removing entry i leaves the indices still to be visited unchanged.
    for (int i = Base::Count(_inactive) - 1; i >= 0; --i) {
        if (TryDeactivateEntry(*_inactive[i])) Base::RemoveAt(_inactive, i);
    }
}

void VisualEffectsViewController::UpdateEntry(const IReadOnlyWorld& world, Entry& entry) {
    // True on the first call for an entry only; that pass runs both Activate and Update on every
    // component.
    const bool isActivating = !std::exchange(entry.initialized, true);
    if (isActivating) {
        const EffectRef& record = world.state().effects.At(entry.entityId)->baseEffectRef();
        entry.sceneObject = &_pool->Get(_templateLoader->Load(record));
        std::ranges::copy(entry.sceneObject->GetComponents<VfxView>(), std::back_inserter(entry.views));
    }
    for (const auto& view : entry.views) {
        const auto controller = _controllers->Visit(*view);
        if (isActivating) controller->Activate(world, entry.entityId, *view);
        controller->Update(world, entry.entityId, *view);
    }
}

bool VisualEffectsViewController::TryDeactivateEntry(const Entry& entry) {
    // `&=` does not short-circuit, so all components start finishing in the same pass; `&&` would
    // hold back those after the first unfinished one. With no components the object is returned at
    // once.
    bool hasFinished = true;
    for (const auto& view : entry.views)
        hasFinished &= _controllers->Visit(*view)->DeactivateAsync(*view, entry.entityId);
    if (hasFinished) _pool->Return(entry.sceneObject.get());
    return hasFinished;
}

void VisualEffectsViewController::DeactivateAll() {
    // Ends the waiting entries without polling their routines. The list is emptied first, and
    // views whose handle is no longer set are skipped.
    for (const EntryPtr& entry : std::exchange(_inactive, {})) {
        for (const auto& view : entry->views) {
            if (view) _controllers->Visit(*view)->Deactivate(*view, entry->entityId);
        }
        _pool->Return(entry->sceneObject.get());
    }
}

}  // namespace Qev::Jub::Game::Vfx
