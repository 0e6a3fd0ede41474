/*
 * Moves, shows and sounds the visual effects of a match, with one controller class for each kind
 * of effect view. A controller reads the simulation's effect state and writes to the view:
 * OnActivate sets the start, OnUpdate follows the state, DeactivateAsyncCore plays what remains
 * once the effect has ended, and OnDeactivate gives back or forgets what was held for it.
 * MakeVfxControllers creates a single controller per view type, so state that belongs to one
 * effect lies in its view or in a map keyed by the effect's id.
 */
#include "match/presentation/vfx/vfx_controllers.h"

#include "base/format.h"
#include "engine/particles/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "foundation/pooling/scene_object_pool.h"
#include "match/presentation/board/view_controller_collection.h"
#include "match/presentation/board/ware_slots.h"
#include "match/presentation/sound/sound_manager.h"
#include "match/presentation/vfx/vfx_components.h"
#include "match/simulation/state/effect_kinds.h"

namespace Qev::Jub::Game::Vfx {
namespace {

using Engine::NextFrame;
using Engine::Routine;
using Engine::WaitSeconds;

float FrameTime() { return Base::FrameLoop::Current().deltaTime(); }

// Turns a template attached to the wrong kind of effect into an exception that names the effect,
// instead of a null further on.
template <class Kind>
const Kind& Require(const IEffectState& effect) {
    if (const auto* typed = dynamic_cast<const Kind*>(&effect)) return *typed;
    throw Base::InvalidCastException(
        Base::Format("Effect {0} is of the wrong kind for its visual effect.", effect.baseEffectRef().id.ToString()));
}

/// A controller that knows the services of its match.
template <class Controller>
class Served : public Controller {
public:
    explicit Served(VfxServices services) : _services(std::move(services)) {}

protected:
    std::shared_ptr<IViewController> FindView(int32_t entityId) const {
        return _services.viewControllers->Find(entityId);
    }
    // Callers must allow for null, since a target may have no view at the moment. An effect that
    // is not on a player throws.
    std::shared_ptr<IViewController> FindTarget(const IEffectState& effect) const {
        return FindView(Require<IEffectOnPlayer>(effect).targetId);
    }
    // The handle is emptied as the object goes to the pool, so the view cannot keep pointing at
    // something that is lent out again.
    void GiveBack(Handle<SceneObject>& instance) const { _services.pool->Return(std::exchange(instance, {}).get()); }

    VfxServices _services;
};

class VfxController_FollowTargetPosition final : public Served<VfxController<Vfx_FollowTargetPosition>> {
    using Served::Served;

    // A target that is gone before it was ever followed must not leave the object where its last user did.
    void OnActivate(const IReadOnlyWorld& world, const IEffectState& effect, View& view) override {
        const UnitState* target = world.TryGetUnit(Require<IEffectOnPlayer>(effect).targetId);
        if (target) view.transform().SetPosition(target->position.To<Vector3>());
    }

    void OnUpdate(const IReadOnlyWorld&, const IEffectState& effect, View& view) override {
        // Once the target's view is gone, the object stays where it last was.
        if (const auto target = FindTarget(effect)) view.transform().SetPosition(target->position());
    }
};

class VfxController_FollowTargetHighlighted final : public Served<VfxController<Vfx_FollowTargetHighlighted>> {
    using Served::Served;

    void OnUpdate(const IReadOnlyWorld&, const IEffectState& effect, View& view) override {
        const auto target = FindTarget(effect);
        // Without a target view the highlight is switched off, not left as it was.
        SetAllHighlighted(view.highlightViews, target && target->isHighlighted());
    }
};

class VfxController_PlaySound final : public Served<OnceVfxController<Vfx_PlaySound>> {
    using Served::Served;

    void TriggerOnce(View& view) override { Vyx::SoundManager::PlaySound(_services.soundManager.get(), view.sfxName); }
};

class VfxController_SetWorldPosition final : public VfxController<Vfx_SetWorldPosition> {
    void OnUpdate(const IReadOnlyWorld&, const IEffectState& effect, View& view) override {
        const IEffectInWorld* placed = effect.inWorld();
        if (!placed) {
            throw Base::Exception(Base::Format("Effect {0} of type {1} does not implement IEffectInWorld",
                                               effect.baseEffectRef().id.ToString(), ClassNameOf(effect)));
        }
        view.transform().SetPosition(placed->pos.To<Vector3>());
    }
};

class VfxController_ShowProgressTimer final : public VfxController<Vfx_ShowProgressTimer> {
    void OnUpdate(const IReadOnlyWorld&, const IEffectState& effect, View& view) override {
        const auto& periodic = Require<PersistentOnTargetEffect>(effect);
        const FixedPoint elapsed = periodic.elapsedTime;
        const FixedPoint interval = periodic.interval;
        // With an elapsed time of 7, an interval of 3 and a period count of 2, progress is (7 - 6)
        // / 3, a third. The interval must not be zero, since it divides here and below.
        const FixedPoint progress = (elapsed - FixedPoint(periodic.period) * interval) / interval;
        // Here the period is counted from the time itself: 7 / 3 is cut down to 2, which leaves 1
        // second into the period and 2 to go. At exactly 6 a new period begins, and the countdown
        // shows 3.
        const FixedPoint intoPeriod = elapsed - FixedPoint((elapsed / interval).ToInt32()) * interval;
        const int32_t secondsLeft = Base::CeilToInt((interval - intoPeriod).ToDouble());
        Engine::Invoke(view.onProgress, progress.ToFloat());
        Engine::Invoke(view.countDown, std::to_string(secondsLeft));
        Engine::Invoke(view.onProgressUnclamped, (elapsed / interval).ToFloat());
    }
};

class VfxController_SpawnChild final : public Served<OnceVfxController<Vfx_SpawnChild>> {
    using Served::Served;

    void TriggerOnce(View& view) override {
        view.effect = &_services.pool->Get(*view.effectTemplate);
        view.effect->transform().SetParent(&view.transform());
        view.effect->transform().SetLocalPosition(Vector3::zero);
    }

    Routine DeactivateAsyncCore(Handle<View> view, int64_t) override { co_yield WaitSeconds{view->destroyDelay}; }

    void OnDeactivate(View& view, int64_t) override { GiveBack(view.effect); }
};

class VfxController_Line final : public Served<VfxController<Vfx_Line>> {
    using Served::Served;

    void OnUpdate(const IReadOnlyWorld&, const IEffectState& effect, View& view) override {
        const auto& copying = Require<ReproduceWareEffect>(effect);
        const auto original = FindView(copying.targetId);
        const auto copy = FindView(copying.resultId);
        // Cleared first, so that a missing original or copy leaves no line from the frame before.
        view.line->positions.clear();
        if (!original || !copy) return;
        view.line->positions = {{original->position().xy(), view.pointsZ}, {copy->position().xy(), view.pointsZ}};
    }

    // The line is made transparent when it is created, so this fade is what lets it be seen. With
    // a `destroyDelay` of 0.5 and frames of 0.25 the curve is read at 0.5 and 1; a longer last
    // frame reads it beyond 1. A delay of zero skips the loop, and with it the division.
    Routine DeactivateAsyncCore(Handle<View> view, int64_t) override {
        for (float delay = 0; delay < view->destroyDelay;) {
            delay += FrameTime();
            view->SetAlpha(view->alphaCurve.Evaluate(delay / view->destroyDelay));
            co_yield NextFrame{};
        }
    }
};

class VfxController_LightUp final : public Served<VfxController<Vfx_LightUp>> {
    using Served::Served;

    void OnUpdate(const IReadOnlyWorld&, const IEffectState& effect, View& view) override {
        const auto& periodic = Require<PersistentOnTargetEffect>(effect);
        // How far the effect is into the last `effectTime` of its interval: at 9 of 10 seconds
        // with an `effectTime` of 3 it is 9 - 10 + 3 = 2, and the curves are read at 2 / 3. At 5
        // seconds the sum is negative and becomes 0, which means no flashing yet.
        const float lit = std::max(periodic.elapsedTime.ToFloat() - periodic.interval.ToFloat() + view.effectTime, 0.f);
        float ratio = 1;
        if (Engine::Math::Approximately(lit, 0)) {
            view.ResetTime();
        } else {
            ratio = view.UpdateTime(lit / view.effectTime);
        }
        if (const auto ware = std::dynamic_pointer_cast<WareViewController>(FindTarget(effect))) {
            ware->wareView().SetLightUpRatio(ratio);
        }
    }

    Routine DeactivateAsyncCore(Handle<View>, int64_t) override { co_yield Engine::EndOfFrame{}; }
};

class VfxController_MoveTargetToCaster final : public VfxController<Vfx_MoveTargetToCaster> {
    struct EffectData {
        FVector2 src;
        FVector2 dst;
        /// The travel time.
        FixedPoint delay;
    };

    // The journey is fixed now, since either unit may be gone from the world when the effect ends.
    // A distance of 6 at a speed of 3 takes 2 seconds. If one of the two is missing already,
    // nothing is stored and no journey follows.
    void OnActivate(const IReadOnlyWorld& world, const IEffectState& effect, View& view) override {
        const UnitState* target = effect.onPlayer() ? world.TryGetUnit(effect.onPlayer()->targetId) : nullptr;
        const UnitState* caster = world.TryGetUnit(effect.casterId);
        if (!target || !caster) return;
        view.transform().SetPosition(target->position.To<Vector3>());
        const FixedPoint distance = FVector2::Distance(target->position, caster->position);
        _dataCaches.Add(effect.instanceId,
                        {target->position, caster->position, distance / FixedPoint(view.travelSpeed)});
    }

    Routine DeactivateAsyncCore(Handle<View> view, int64_t entityId) override {
        const EffectData* travel = _dataCaches.Find(entityId);
        return travel ? Travel(view, *travel) : Routine();
    }

    // `travel` is taken by value: the routine runs over many frames, and must not hang on the map
    // entry that OnDeactivate removes.
    static Routine Travel(Handle<View> view, EffectData travel) {
        for (FixedPoint elapsed; elapsed < travel.delay;) {
            // Capped at the travel time, so the last step lands on the caster's stored place and
            // not beyond. With no distance the loop is skipped, and the line after it sets the
            // place.
            elapsed = FixedPoint::Min(elapsed + FixedPoint(FrameTime()), travel.delay);
            view->transform().SetPosition(FVector2::Lerp(travel.src, travel.dst, elapsed / travel.delay).To<Vector3>());
            co_yield NextFrame{};
        }
        view->transform().SetPosition(travel.dst.To<Vector3>());
    }

    void OnDeactivate(View&, int64_t entityId) override { _dataCaches.Remove(entityId); }

    Base::Map<int64_t, EffectData> _dataCaches;
};

class VfxController_TransitionFromSource final : public VfxController<Vfx_TransitionFromSource> {
    void OnActivate(const IReadOnlyWorld&, const IEffectState& effect, View& view) override {
        // Until the target is seen for the first time, start and goal are the same place, and the
        // object rests at the source.
        view.lastSeenTargetPos = Require<PersistentOnTargetEffect>(effect).sourcePos.To<Vector3>();
    }

    void OnUpdate(const IReadOnlyWorld& world, const IEffectState& effect, View& view) override {
        const auto& periodic = Require<PersistentOnTargetEffect>(effect);
        // A target that has left the world keeps its last known place as the goal.
        if (const UnitState* target = world.TryGetUnit(periodic.targetId)) {
            view.lastSeenTargetPos = target->position.To<Vector3>();
        }
        const float progress = (periodic.elapsedTime / periodic.interval).ToFloat();
        view.transform().SetPosition(Vector3::Lerp(periodic.sourcePos.To<Vector3>(), view.lastSeenTargetPos, progress));
    }
};

class VfxController_ParticleSystem final : public VfxController<Vfx_ParticleSystem> {
    static auto SystemsOf(const View& view) { return view.GetComponentsInChildren<Engine::ParticleSystem>(true); }

    void OnActivate(const IReadOnlyWorld&, const IEffectState&, View& view) override {
        for (Engine::ParticleSystem* system : SystemsOf(view)) system->Play();
    }

    Routine DeactivateAsyncCore(Handle<View> view, int64_t) override {
        for (Engine::ParticleSystem* system : SystemsOf(*view)) system->Stop();
        if (view->destroyDelay > 0) co_yield WaitSeconds{view->destroyDelay};
    }
};

/// Shows nothing while the HUD has no charge indicators to start from.
class VfxController_ChargedMerge final : public Served<VfxController<Vfx_ChargedMerge>> {
    using Served::Served;

    static constexpr float ContinuationSeconds = 2;

    const std::vector<Vector2>& indicators() const { return _services.hudModel->characterIndicatorScreenPositions(); }

    void Show(View& view, const SceneObject& original, Vector3 position) const {
        view.instance = &_services.pool->Get(original);
        view.instance->transform().SetPosition(position);
    }

    void OnActivate(const IReadOnlyWorld&, const IEffectState&, View& view) override {
        if (indicators().empty()) return;
        // Picks the middle indicator: index 1 of three, index 2 of four.
        view.startPos = _services.camera->ScreenToWorldPoint(indicators()[indicators().size() / 2]);
        Show(view, *view.effectPrototype, view.startPos);
    }

    Routine DeactivateAsyncCore(Handle<View> view, int64_t) override {
        // An empty `instance` means that the HUD had no indicators at activation. Then, or if they
        // have gone since, there is no flight.
        return view->instance && !indicators().empty() ? Fly(view) : Routine();
    }

    Routine Fly(Handle<View> view) {
        for (float timeLeft = view->duration; timeLeft > 0;) {
            timeLeft -= FrameTime();
            // The goal is read in every frame, so the spark follows a view that moves. The start
            // takes over the goal's depth, which keeps the flight in one plane.
            const Vector3 goal = view->transform().position();
            const Vector3 start(view->startPos.xy(), goal.z);
            view->instance->transform().SetPosition(Vector3::Lerp(start, goal, 1 - timeLeft / view->duration));
            co_yield NextFrame{};
        }
        // On this way out the spark is still in `instance`, and OnDeactivate gives it back.
        if (indicators().empty()) co_return;
        // The spark must go back before Show overwrites `instance`, or the view would lose its
        // hold on it and could not return it.
        GiveBack(view->instance);
        Show(*view, *view->continuationEffect, view->transform().position());
        co_yield WaitSeconds{ContinuationSeconds};
    }

    void OnDeactivate(View& view, int64_t) override { GiveBack(view.instance); }
};

using Registry = FuncVisitor<VfxView, std::shared_ptr<IVfxController>>;

template <class Controller, class... Arguments>
void AddController(Registry& registry, const Arguments&... arguments) {
    registry.Register<typename Controller::View>(std::make_shared<Controller>(arguments...));
}

}  // namespace

// A new kind of view needs its line here. The services go just to the controllers derived from
// Served, whose constructor takes them.
std::shared_ptr<VfxControllerMap> MakeVfxControllers(const VfxServices& services) {
    const auto registry = std::make_shared<Registry>();
    AddController<VfxController_FollowTargetPosition>(*registry, services);
    AddController<VfxController_FollowTargetHighlighted>(*registry, services);
    AddController<VfxController_PlaySound>(*registry, services);
    AddController<VfxController_SetWorldPosition>(*registry);
    AddController<VfxController_ShowProgressTimer>(*registry);
    AddController<VfxController_SpawnChild>(*registry, services);
    AddController<VfxController_Line>(*registry, services);
    AddController<VfxController_LightUp>(*registry, services);
    AddController<VfxController_MoveTargetToCaster>(*registry);
    AddController<VfxController_TransitionFromSource>(*registry);
    AddController<VfxController_ParticleSystem>(*registry);
    AddController<VfxController_ChargedMerge>(*registry, services);
    return registry;
}

}  // namespace Qev::Jub::Game::Vfx
