#pragma once

#include "foundation/pooling/scene_object_pool.h"
#include "match/presentation/board/ware_views.h"

namespace Qev::Qaz::Game::Views {

/// The template at a path that content names. Throws when there is none.
SceneObject& RequireTemplate(std::string_view path);

/// Takes an instance of `original` from the pool. Its root must carry a `T`.
template <class T>
Pooled<T> Borrow(const std::shared_ptr<ISceneObjectPool>& pool, const SceneObject& original) {
    const Handle instance(&pool->Get(original));
    return {&Base::Deref(instance->GetComponent<T>()),
            Base::Disposable::Create([pool, instance] { pool->Return(instance.get()); })};
}

/// Lends the views of board slots.
class WareSlotViewFactory final : public Base::Object {
public:
    WareSlotViewFactory(std::shared_ptr<ISceneObjectPool> pool, const GameConfigRef* configRef)
        : _sceneObjectPool(std::move(pool)), _configRef(Base::Deref(configRef)) {}

    Pooled<WareSlotView> Create() const;

private:
    std::shared_ptr<ISceneObjectPool> _sceneObjectPool;
    const GameConfigRef& _configRef;
};

/// Lends the views of wares.
class WareViewFactory final : public Base::Object {
public:
    explicit WareViewFactory(std::shared_ptr<ISceneObjectPool> pool) : _sceneObjectPool(std::move(pool)) {}

    Pooled<WareView> Create(const WareRef& wareRef) const;

private:
    std::shared_ptr<ISceneObjectPool> _sceneObjectPool;
};

class IGameplayViewPreallocator {
public:
    virtual ~IGameplayViewPreallocator() = default;

    virtual void Preallocate() = 0;
};

/// Fills the pool with a full board of slots and of each ware template, and loads every ware's picture, so that play
/// does not stall for them. A missing template is skipped.
class GameplayViewPreallocator final : public IGameplayViewPreallocator {
public:
    GameplayViewPreallocator(std::shared_ptr<ISceneObjectPool> pool, const LevelData& levelData,
                             const GameConfigRef* gameConfigRef, std::shared_ptr<Reference::IReference> reference);

    void Preallocate() override;

private:
    void Stock(const std::string& templatePath);

    std::shared_ptr<ISceneObjectPool> _sceneObjectPool;
    size_t _slotCount;
    const GameConfigRef& _gameConfigRef;
    std::shared_ptr<Reference::IReference> _reference;
};

}  // namespace Qev::Qaz::Game::Views
