#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/collections.h"
#include "base/disposable.h"
#include "engine/scene/asset.h"
#include "engine/scene/scene_object.h"

namespace Qev::Pooling {

/// How the instances of a template came and went.
struct TemplateUseStatistics {
    int32_t prewarmCreateCount = 0;
    int32_t runtimeCreateCount = 0;
    int32_t runtimeFetchCount = 0;
    int32_t returnCount = 0;

    bool operator==(const TemplateUseStatistics&) const = default;
};

/// Is told of each event of a pool, by the template's name.
class ISceneObjectPoolStatisticsCollector {
public:
    virtual ~ISceneObjectPoolStatisticsCollector() = default;
    virtual void RegisterFetch(const std::string& templateName) = 0;
    virtual void RegisterCreate(const std::string& templateName) = 0;
    virtual void RegisterReturn(const std::string& templateName) = 0;
    virtual void RegisterPush(const std::string& templateName) = 0;
};

/// Reads what was collected.
class IObjectPoolingStatisticsReporter {
public:
    virtual ~IObjectPoolingStatisticsReporter() = default;
    /// The sum over the templates whose name contains `key`.
    virtual TemplateUseStatistics GetStatistics(std::string_view key = {}) const = 0;
    virtual std::vector<std::string> UsedTemplates() const = 0;
};

/// Counts the events of a pool for each template name.
class SceneObjectPoolStatisticsCollector final : public ISceneObjectPoolStatisticsCollector,
                                                 public IObjectPoolingStatisticsReporter {
public:
    void RegisterFetch(const std::string& templateName) override { ++_counts[templateName].runtimeFetchCount; }
    void RegisterCreate(const std::string& templateName) override { ++_counts[templateName].runtimeCreateCount; }
    void RegisterReturn(const std::string& templateName) override { ++_counts[templateName].returnCount; }
    void RegisterPush(const std::string& templateName) override { ++_counts[templateName].prewarmCreateCount; }

    TemplateUseStatistics GetStatistics(std::string_view key = {}) const override;
    std::vector<std::string> UsedTemplates() const override { return _counts.Keys(); }

    /// Counts one more for `name`; a name not yet in `counts` starts at 1.
    static void Increment(Base::Map<std::string, int32_t>& counts, const std::string& name) { ++counts[name]; }

private:
    Base::Map<std::string, TemplateUseStatistics> _counts;
};

/// Reuses clones of templates, last in, first out. It activates and deactivates them, but never moves or resets one.
class ISceneObjectPool {
public:
    virtual ~ISceneObjectPool() = default;

    virtual Engine::SceneObject& Get(const Engine::SceneObject& original) = 0;
    /// Takes in an instance that was made in advance.
    virtual void Push(const Engine::SceneObject& original, Engine::SceneObject& instance) = 0;
    /// Give an instance back once for each time it was taken. A missing one is ignored.
    virtual void Return(Engine::SceneObject* instance) = 0;

    /// The instance's component; null if it has none.
    template <class T>
    T* Get(const Engine::SceneObject& original) {
        return Get(original).GetComponent<T>();
    }
    void Return(const Engine::Component* component) { Return(component ? &component->sceneObject() : nullptr); }
};

/// The pool of one match.
class SceneObjectPool final : public ISceneObjectPool, public virtual Base::IDisposable {
public:
    explicit SceneObjectPool(std::shared_ptr<ISceneObjectPoolStatisticsCollector> statisticsCollector);

    using ISceneObjectPool::Get;
    using ISceneObjectPool::Return;
    Engine::SceneObject& Get(const Engine::SceneObject& original) override;
    void Push(const Engine::SceneObject& original, Engine::SceneObject& instance) override;
    void Return(Engine::SceneObject* instance) override;

    /// Destroys the idle instances, and from now on each one that comes back.
    void Dispose() override;

private:
    using ObjectKey = const Engine::SceneObject*;

    // The maps are keyed by address, which a new object can inherit from a destroyed one. The handles tell them apart.
    struct Shelf {
        Engine::Handle<const Engine::SceneObject> original;
        std::string templateName;
        std::vector<Engine::Handle<Engine::SceneObject>> idle;
    };
    struct Origin {
        Engine::Handle<Engine::SceneObject> instance;
        std::shared_ptr<Shelf> shelf;
    };

    std::shared_ptr<Shelf> ShelfOf(const Engine::SceneObject& original);
    std::shared_ptr<Shelf> HomeOf(const Engine::SceneObject& instance) const;

    Base::Map<ObjectKey, std::shared_ptr<Shelf>> _templateToPool;
    Base::Map<ObjectKey, Origin> _instanceToTemplate;
    std::shared_ptr<ISceneObjectPoolStatisticsCollector> _statisticsCollector;
    bool _isDisposed = false;
};

/// An asset that lists how many instances of which templates to make in advance.
class SceneObjectPoolPreset final : public Engine::Asset {
public:
    struct Entry {
        Engine::Handle<Engine::SceneObject> original;
        int32_t count = 0;
    };

    std::vector<Entry> entries;
};

void RegisterPoolingTypes();

}  // namespace Qev::Pooling
