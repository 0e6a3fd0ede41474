#include "foundation/pooling/scene_object_pool.h"

#include "base/reflection/describe.h"
#include "base/text.h"

namespace Qev::Pooling {

using Engine::SceneObject;

TemplateUseStatistics SceneObjectPoolStatisticsCollector::GetStatistics(std::string_view key) const {
    TemplateUseStatistics sum;
    for (const auto& [name, counts] : _counts) {
        if (!Base::Contains(name, key)) continue;
        sum.prewarmCreateCount += counts.prewarmCreateCount;
        sum.runtimeCreateCount += counts.runtimeCreateCount;
        sum.runtimeFetchCount += counts.runtimeFetchCount;
        sum.returnCount += counts.returnCount;
    }
    return sum;
}

SceneObjectPool::SceneObjectPool(std::shared_ptr<ISceneObjectPoolStatisticsCollector> statisticsCollector)
    : _statisticsCollector(std::move(statisticsCollector)) {
    if (!_statisticsCollector) throw Base::ArgumentNullException("statisticsCollector");
}

SceneObject& SceneObjectPool::Get(const SceneObject& original) {
    const auto shelf = ShelfOf(original);
    _statisticsCollector->RegisterFetch(shelf->templateName);
    while (!shelf->idle.empty()) {
        SceneObject* reused = shelf->idle.back();
        shelf->idle.pop_back();
        // An idle instance goes down with its parent or its scene.
        if (!reused) continue;
        reused->SetActive(true);
        return *reused;
    }
    _statisticsCollector->RegisterCreate(shelf->templateName);
    SceneObject& clone = Engine::Instantiate(original);
    _instanceToTemplate.Set(&clone, {&clone, shelf});
    return clone;
}

void SceneObjectPool::Push(const SceneObject& original, SceneObject& instance) {
    if (HomeOf(instance)) throw Base::InvalidOperationException("Instance is already is pool");
    const auto shelf = ShelfOf(original);
    instance.SetActive(false);
    _instanceToTemplate.Set(&instance, {&instance, shelf});
    _statisticsCollector->RegisterPush(shelf->templateName);
    shelf->idle.emplace_back(&instance);
}

void SceneObjectPool::Return(SceneObject* instance) {
    if (!instance || instance->isDestroyed()) return;
    if (_isDisposed) return Engine::Destroy(instance);
    const auto shelf = HomeOf(*instance);
    if (!shelf) throw Base::InvalidOperationException("Cannot return instance that was not instantiated by this pool");
    _statisticsCollector->RegisterReturn(shelf->templateName);
    shelf->idle.emplace_back(instance);
    instance->SetActive(false);
}

void SceneObjectPool::Dispose() {
    if (std::exchange(_isDisposed, true)) return;
    for (const auto& shelf : _templateToPool.Values()) {
        for (SceneObject* instance : shelf->idle) Engine::Destroy(instance);
    }
    _templateToPool.Clear();
    _instanceToTemplate.Clear();
}

std::shared_ptr<SceneObjectPool::Shelf> SceneObjectPool::ShelfOf(const SceneObject& original) {
    std::shared_ptr<Shelf>& shelf = _templateToPool[&original];
    if (!shelf || !shelf->original) shelf = std::make_shared<Shelf>(Shelf{&original, original.name()});
    return shelf;
}

std::shared_ptr<SceneObjectPool::Shelf> SceneObjectPool::HomeOf(const SceneObject& instance) const {
    const Origin* origin = _instanceToTemplate.Find(&instance);
    return origin && origin->instance ? origin->shelf : nullptr;
}

void RegisterPoolingTypes() {
    DESCRIBE_STRUCT("Qev.Pooling.SceneObjectPoolPreset+", SceneObjectPoolPreset::Entry)
        .Field("template", &Self::original)
        .FIELDS(count);
    DESCRIBE_CLASS("Qev.Pooling", SceneObjectPoolPreset).FIELDS(entries);
}

}  // namespace Qev::Pooling
