/*
 * Finds templates by path and lends pooled instances of them as slot and ware views. The
 * preallocator fills the same kind of pool beforehand, keyed by the template, so later calls to
 * Create can take what it stocked. A missing template is an error when a view is borrowed, but not
 * while stocking.
 */
#include "match/presentation/board/view_factories.h"

#include "content/records/records.h"
#include "foundation/resources/resource_manager.h"

namespace Qev::Qaz::Game::Views {

SceneObject& RequireTemplate(std::string_view path) {
    SceneObject* original = ResourceManager::LoadTemplate(path);
    if (!original) Engine::Resources::ThrowMissing(path);
    return *original;
}

Pooled<WareSlotView> WareSlotViewFactory::Create() const {
    return Borrow<WareSlotView>(_sceneObjectPool,
                                RequireTemplate(Base::Deref(_configRef.gameplayConfig).slotPrefabPath));
}

Pooled<WareView> WareViewFactory::Create(const WareRef& wareRef) const {
    return Borrow<WareView>(_sceneObjectPool, RequireTemplate(wareRef.prefabPath));
}

GameplayViewPreallocator::GameplayViewPreallocator(std::shared_ptr<ISceneObjectPool> pool, const LevelData& levelData,
                                                   const GameConfigRef* gameConfigRef,
                                                   std::shared_ptr<Reference::IReference> reference)
    : _sceneObjectPool(std::move(pool)),
      _slotCount(levelData.buildingPoints.size()),
      _gameConfigRef(Base::Deref(gameConfigRef)),
      _reference(std::move(reference)) {}

void GameplayViewPreallocator::Preallocate() {
    Stock(Base::Deref(_gameConfigRef.gameplayConfig).slotPrefabPath);
    // Wares that share a template are stocked once. With 20 building points and 3 distinct ware
    // templates, the pool gets 60 ware instances besides the 20 slots.
    Base::Set<std::string> wareTemplates;
    for (const WareRef* ware : _reference->GetAll<WareRef>()) {
        if (!ware->gameplayIcon.empty()) ResourceManager::LoadSprite(ware->gameplayIcon);
        wareTemplates.Add(ware->prefabPath);
    }
    for (const std::string& path : wareTemplates) Stock(path);
}

void GameplayViewPreallocator::Stock(const std::string& templatePath) {
    // An empty path is sorted out before the lookup, as content may leave it blank.
    const SceneObject* original = templatePath.empty() ? nullptr : ResourceManager::LoadTemplate(templatePath);
    if (!original) return;
    for (size_t i = 0; i < _slotCount; ++i) _sceneObjectPool->Push(*original, Engine::Instantiate(*original));
}

}  // namespace Qev::Qaz::Game::Views
