#pragma once

#include "match/presentation/names.h"

/// The objects that show the effects of a match. They read the world and never change it.
namespace Qev::Jub::Game::Vfx {

using namespace Qaz::Game::Views;

/// One behaviour of an effect's object. It sits on the root of a template under "VFX/", and holds all the state of one
/// showing; its controller serves every component of its kind.
class VfxView : public Engine::Component {
public:
    bool deactivating = false;
    bool deactivated = false;
};

/// A behaviour that acts once, at the start or at the end of the effect.
class OnceVfxView : public VfxView {
public:
    enum class When { OnActivate, OnDeactivate };

    When when = When::OnActivate;
};

/// Drives the components of one kind. `entityId` is the effect's instance id.
class IVfxController {
public:
    virtual ~IVfxController() = default;

    virtual void Activate(const IReadOnlyWorld& world, int64_t entityId, VfxView& view) = 0;
    virtual void Update(const IReadOnlyWorld& world, int64_t entityId, VfxView& view) = 0;
    /// The first call starts the component's finishing, by which time the effect may have left the world. True once
    /// it has finished.
    virtual bool DeactivateAsync(VfxView& view, int64_t entityId) = 0;
    /// Ends the showing now.
    virtual void Deactivate(VfxView& view, int64_t entityId) = 0;
};

/// The base of the controller for components of class `T`.
template <std::derived_from<VfxView> T>
class VfxController : public IVfxController {
public:
    using View = T;

    void Activate(const IReadOnlyWorld& world, int64_t entityId, VfxView& view) final {
        view.deactivating = view.deactivated = false;
        OnActivate(world, *world.state().effects.At(entityId), Typed(view));
    }
    void Update(const IReadOnlyWorld& world, int64_t entityId, VfxView& view) final {
        OnUpdate(world, *world.state().effects.At(entityId), Typed(view));
    }
    bool DeactivateAsync(VfxView& view, int64_t entityId) final {
        if (!std::exchange(view.deactivating, true)) view.StartRoutine(Finish(&Typed(view), entityId));
        return view.deactivated;
    }
    void Deactivate(VfxView& view, int64_t entityId) final { OnDeactivate(Typed(view), entityId); }

protected:
    virtual void OnActivate(const IReadOnlyWorld& world, const IEffectState& effect, T& view) {}
    virtual void OnUpdate(const IReadOnlyWorld& world, const IEffectState& effect, T& view) {}
    virtual void OnDeactivateAsyncCoreBegin(T& view) {}
    /// What is still to be shown after the effect has ended; empty for nothing. A routine holds the view by handle.
    virtual Engine::Routine DeactivateAsyncCore(Handle<T> view, int64_t entityId) { return {}; }
    virtual void OnDeactivate(T& view, int64_t entityId) {}

private:
    static T& Typed(VfxView& view) {
        if (auto* typed = dynamic_cast<T*>(&view)) return *typed;
        throw Base::InvalidCastException();
    }

    /// Runs as a routine of `view`, and so ends with it.
    Engine::Routine Finish(Handle<T> view, int64_t entityId) {
        OnDeactivateAsyncCoreBegin(*view);
        if (Engine::Routine core = DeactivateAsyncCore(view, entityId)) co_yield std::move(core);
        view->deactivated = true;
        OnDeactivate(*view, entityId);
    }
};

/// The base of the controller for components that act once.
template <std::derived_from<OnceVfxView> T>
class OnceVfxController : public VfxController<T> {
protected:
    virtual void TriggerOnce(T& view) = 0;

private:
    void OnActivate(const IReadOnlyWorld&, const IEffectState&, T& view) final {
        if (view.when == OnceVfxView::When::OnActivate) TriggerOnce(view);
    }
    void OnDeactivateAsyncCoreBegin(T& view) final {
        if (view.when == OnceVfxView::When::OnDeactivate) TriggerOnce(view);
    }
};

}  // namespace Qev::Jub::Game::Vfx
