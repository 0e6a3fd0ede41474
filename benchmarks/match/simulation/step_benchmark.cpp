/*
 * Measures how fast the match simulation steps on a full board without player input. One shop
 * carries 10 lasting effects and another 40, and the results are given as speed against real time,
 * as the ratio between the two, and as allocations in one step. Each shop warms up in its
 * constructor, and its steps then carry one state forward.
 */
#include "support/bench/measure.h"
#include "support/match/test_shop.h"

namespace {

using namespace Qev::Qaz::Game::Simulation;

// One simulation step covers the same time as a frame of the headless match.
constexpr int32_t StepMS = Testing::HeadlessMatch::FrameMS;

/// One of each way in which an effect can keep running. None of them changes the board.
constexpr std::string_view LastingEffects = R"(
_timed: !EffectRef {executionWorldPhase: 45}
_aura: !SearchWaresEffectRef {like: _timed, searchRelationship: All, childEffect: !DummyEffectRef {}, canStack: true}
lasting: !SetEffectRef
  effectRefs:
    - !PeriodicEffectRef {like: _timed, interval: 1000000000, periods: 0, effectRef: !DummyEffectRef {}}
    - !TriggerEffectRef {like: _timed, duration: -1, triggers: [!MergeAdjasentSlotTriggerRef {}], effectRef: !DummyEffectRef {}}
    - !AuraOnWaresInAreaEffectRef {like: _aura, duration: -1, slots: [1, 0, -1, 0, 0, 1, 0, -1]}
    - !ModifyCustomerTipsMultiplerEffectRef {like: _timed, duration: -1, bonusPercent: grade / 10}
    - !ImmunityEffectRef {like: _timed, duration: -1, resistChance: 50, queryTags: [harm]}
bun: {like: _bun, spawnEffectRef: lasting, tags: [harmful]}
)";

/// A full 5 x 6 board with three customers who wait without end, and five running effects on each of some wares.
class BusyShop {
public:
    // Five effects go on each enchanted ware, so 10 effects make 2 buns and 40 make 8. The
    // division drops a remainder, so pass multiples of five.
    explicit BusyShop(int32_t effectCount) : _setup(MakeSetup(effectCount / 5)), _match(_setup) {
        _state = _match.simulation().initialWorldStateFactory->Create(_setup.seed);
        // Fifteen simulated seconds pass before anything is timed. Only then is each customer's
        // threshold raised to the maximum, so that it isn't reached however many steps the
        // benchmark runs.
        for (int32_t i = 0; i < 15000 / StepMS; ++i) Step();
        for (CustomerSlotState& place : _state->customerSlots) place.thresholdTime = FixedPoint::MaxValue();
    }

    void Step() { _match.simulation().worldSimulation->AdvanceWorldState(_state, StepMS, _noInputs); }

    double NanosecondsPerStep() {
        return Bench::NanosecondsPerIteration([this](benchmark::State& state) {
            for (auto _ : state) Step();
        });
    }

private:
    static Testing::MatchSetup MakeSetup(int32_t enchantedWares) {
        std::string wares;
        std::string slots;
        for (int32_t i = 0; i < 30; ++i) {
            wares += i < enchantedWares ? "bun, " : "apple, ";
            // Ware i goes to slot (i + 6) % 30: ware 0 to slot 6, ware 24 to slot 0. Each of the
            // 30 slots is named once, which fills the board.
            slots += std::to_string((i + 6) % 30) + ", ";
        }
        auto setup = Testing::MakeShopSetup(
            std::string(LastingEffects) + "mission: {like: _mission, spawners: [oven], concreteWareRefs: [" + wares +
            "], concreteWareSlotIds: [" + slots + "], conditions: [!MissionConditionSellWaresRef {amount: 3}]}");
        setup.level = Testing::MakeGridLevel(5, 6, 3);
        return setup;
    }

    // Declared before the match, which is constructed from it.
    Testing::MatchSetup _setup;
    Testing::HeadlessMatch _match;
    std::shared_ptr<WorldState> _state;
    const FrameInputs _noInputs{nullptr};
};

}  // namespace

MEASUREMENT(SimulationStep, "sim.") {
    BusyShop shop(10);
    const double step = shop.NanosecondsPerStep();
    const double heavyStep = BusyShop(40).NanosecondsPerStep();
    // Simulated nanoseconds over measured ones: a 20 ms step that took 10,000 ns would give 2000.
    Bench::Report("sim.realtime", StepMS * 1e6 / step, "x");
    Bench::Report("sim.realtime_4x_effects", StepMS * 1e6 / heavyStep, "x");
    Bench::Report("sim.cost_of_4x_effects", heavyStep / step, "x");
    Bench::Report("sim.idle_step_allocations", static_cast<double>(Bench::CountAllocations([&] { shop.Step(); })),
                  "count");
}
