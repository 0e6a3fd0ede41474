#pragma once

#include "match/simulation/contract/func_visitor.h"
#include "match/simulation/simulator.h"

namespace Qev::Qaz::Game::Simulation {

/// What one kind of effect does at its start, in every pass in which it runs, and at its end.
class IEffectSimulator {
public:
    virtual ~IEffectSimulator() = default;

    virtual void OnStart(IWorld& world, IEffectState& effect) = 0;
    /// `dt` is the effect time added in this pass: 0 in every pass of a step but the first.
    virtual void OnUpdate(IWorld& world, IEffectState& effect, FixedPoint dt) = 0;
    virtual void OnFinish(IWorld& world, IEffectState& effect) = 0;
};

/// Hands the hooks their state as a `TState`. A kind overrides those that it needs; a passive kind needs none.
template <class TState>
class EffectSimulator : public IEffectSimulator {
public:
    using State = TState;

    void OnStart(IWorld& world, IEffectState& effect) final { Start(world, Typed(effect)); }
    void OnUpdate(IWorld& world, IEffectState& effect, FixedPoint) final { Update(world, Typed(effect)); }
    void OnFinish(IWorld& world, IEffectState& effect) final { Finish(world, Typed(effect)); }

private:
    virtual void Start(IWorld&, TState&) {}
    virtual void Update(IWorld&, TState&) {}
    virtual void Finish(IWorld&, TState&) {}

    static TState& Typed(IEffectState& effect) {
        if (typeid(effect) != typeid(TState)) throw Base::InvalidCastException();
        return static_cast<TState&>(effect);
    }
};

/// Finds the simulator of an effect state.
class IEffectSimulatorResolver {
public:
    virtual ~IEffectSimulatorResolver() = default;
    virtual IEffectSimulator& Resolve(const IEffectState& effect) const = 0;
};

/// Knows every kind of effect that a cast can make.
class EffectSimulatorResolver final : public IEffectSimulatorResolver {
public:
    EffectSimulatorResolver();

    IEffectSimulator& Resolve(const IEffectState& effect) const override { return *_map.Visit(effect); }

    template <class TSimulator, class... TArguments>
    void Add(TArguments... arguments) {
        _simulators.push_back(std::make_unique<TSimulator>(std::move(arguments)...));
        _map.Register<typename TSimulator::State>(_simulators.back().get());
    }

private:
    std::vector<std::unique_ptr<IEffectSimulator>> _simulators;
    FuncVisitor<IEffectState, IEffectSimulator*> _map;
};

/// Starts, advances, finishes and removes every effect of the world.
class Simulator_Effects final : public ISimulator {
public:
    static constexpr int32_t DELAY_BEFORE_REMOVE_MS = 200;
    /// Effects cast in a pass start in a further pass of the same step, up to this many.
    static constexpr int32_t MaxPasses = 12;

    explicit Simulator_Effects(std::shared_ptr<const IEffectSimulatorResolver> effectSimulatorResolver);

    void Simulate(IWorld& world, FixedPoint dt) override;

private:
    void RunPass(IWorld& world, FixedPoint dt);
    void Run(IWorld& world, IEffectState& effect, FixedPoint dt) const;

    std::shared_ptr<const IEffectSimulatorResolver> _effectSimulatorResolver;
    /// A pass walks this copy, because hooks add and remove effects.
    std::vector<std::shared_ptr<IEffectState>> _thisFrameEffects;
};

}  // namespace Qev::Qaz::Game::Simulation
