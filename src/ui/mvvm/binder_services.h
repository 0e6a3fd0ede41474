#pragma once

// What the application gives the binder for its views to use.

#include <string>

#include "base/collections.h"
#include "base/rx/subject.h"
#include "engine/scene/scene_object.h"
#include "ui/mvvm/sound/ui_sound.h"

namespace Vyx::RxMvvm {

/// Takes the breadcrumbs of the bind components: what was bound, and what was clicked.
class IMvvmLogger {
public:
    virtual ~IMvvmLogger() = default;
    virtual void Info(const std::string& message) = 0;
    virtual void Info(const std::string& prefix, const Base::Member& method) = 0;
    virtual void Info(const std::string& prefix, const std::vector<std::exception_ptr>& exceptions) = 0;
};

/// Values that views register under a marker text, for other views to find.
template <class T>
class ITypedBinderMarkedCollection {
public:
    virtual ~ITypedBinderMarkedCollection() = default;
    /// An empty value if the marker is empty or unknown.
    virtual T TryGet(const std::string& marker) const = 0;
    /// Throws if the marker is unknown.
    virtual T Get(const std::string& marker) const = 0;
    /// The first registration of a marker wins.
    virtual bool TryAdd(const std::string& marker, T value) = 0;
    virtual void Remove(const std::string& marker) = 0;
};

template <class T>
class TypedBinderMarkedCollection : public virtual ITypedBinderMarkedCollection<T> {
public:
    T TryGet(const std::string& marker) const override {
        return marker.empty() ? T{} : _collection.GetValueOrDefault(marker);
    }
    T Get(const std::string& marker) const override { return _collection.At(marker); }
    bool TryAdd(const std::string& marker, T value) override { return _collection.TryAdd(marker, std::move(value)); }
    void Remove(const std::string& marker) override { _collection.Remove(marker); }

private:
    Base::Map<std::string, T> _collection;
};

/// A request for a named interface effect. Its completion carries the very same object.
struct VfxData {
    std::string eventName;
    Engine::Handle<Engine::SceneObject> origin;
};

/// One flight of particles between two markers.
struct VFXParticleEvt {
    std::string destination;
    std::string source;
    /// The resource path of the particles' sprite, or empty.
    std::string texture;
};

/// The places that effects fly between, and the channel over which effects are asked for.
class IVfxTransformCollection : public virtual ITypedBinderMarkedCollection<Engine::Handle<Engine::RectTransform>> {
public:
    virtual Rx::Subject<std::shared_ptr<VfxData>> triggerVfx() const = 0;
    virtual Rx::Subject<std::shared_ptr<VfxData>> onVfxComplete() const = 0;
};

class VfxTransformCollection final : public TypedBinderMarkedCollection<Engine::Handle<Engine::RectTransform>>,
                                     public IVfxTransformCollection {
public:
    Rx::Subject<std::shared_ptr<VfxData>> triggerVfx() const override { return _triggerVfx; }
    Rx::Subject<std::shared_ptr<VfxData>> onVfxComplete() const override { return _onVfxComplete; }

private:
    Rx::Subject<std::shared_ptr<VfxData>> _triggerVfx;
    Rx::Subject<std::shared_ptr<VfxData>> _onVfxComplete;
};

}  // namespace Vyx::RxMvvm
