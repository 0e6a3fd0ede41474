#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/records/effects/effects.h"
#include "content/records/shop_records.h"
#include "match/simulation/effects/casting.h"
#include "support/match/test_shop.h"

namespace Qev::Qaz::Game::Simulation {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::UnorderedElementsAre;
using Mode = CustomerBehaviourMode;

/// The message of the error that an action throws; empty when it throws none.
inline std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Base::Exception& error) {
        return error.message();
    }
    return {};
}

/// A match in the test shop, on a 4 x 4 board whose slot ids run from 0 in reading order.
class ShopTest : public testing::Test {
protected:
    /// A step falls just short of 25 ms in fixed point, so a second takes one step more than this.
    static constexpr int32_t Second = 40;

    void Start(std::string_view overrides = {}) { StartWith(Testing::MakeShopSetup(overrides)); }

    void StartWith(Testing::MatchSetup matchSetup) {
        match.reset();
        setup = std::move(matchSetup);
        match = std::make_unique<Testing::HeadlessMatch>(setup);
    }

    /// Starts with nothing spawning and nobody coming in.
    void StartQuiet(std::string_view overrides = {}) {
        Start(overrides);
        Quieten();
    }

    void Quieten() {
        state().customerQueueActive = false;
        for (WareSpawnerState& spawner : player().spawners) spawner.spawnerEnabled = false;
    }

    IWorld& world() { return match->world(); }
    WorldState& state() { return world().state(); }
    PlayerState& player() { return world().GetPlayer(0); }
    GameStatisticsForPlayer& statistics() { return *player().statistics; }
    CustomerSlotState& place(int32_t index = 0) { return world().GetCustomerSlot(index); }
    IGameplayController& controller() { return match->controller(); }

    template <class TRef = WareRef>
    const TRef* Ref(const char* id) const {
        return &setup.content->Get<TRef>(id);
    }

    void Step(int32_t frames = 1) { match->Step(frames); }
    /// Steps until the commands given so far have acted.
    void Flush() { Step(2); }

    void StepUntil(const std::function<bool()>& condition) {
        for (int32_t frame = 0; !condition(); ++frame) {
            if (frame > 300 * Second) throw std::runtime_error("The condition never came true");
            Step();
        }
    }

    /// Lets the next customers in and steps until the last of them waits.
    void Seat(int32_t customers = 1) {
        state().customerQueueActive = true;
        StepUntil([&] { return place(customers - 1).customerBehaviorMode == Mode::AwaitingService; });
        state().customerQueueActive = false;
    }

    /// Returns the id of the new ware.
    int32_t Put(int32_t slotId, const char* ware, const char* quality = "common") {
        return world().CreateWareInSlot(0, slotId, Ref(ware), Ref<WareQualityRef>(quality), {}).id;
    }

    /// The record of a slot's ware, with its quality unless that is common; "-" for none.
    std::string WareIn(int32_t slotId) {
        const auto& ware = world().GetSlot(slotId).wareState;
        if (!ware) return "-";
        const std::string& quality = ware->wareQualityRef->id.ToString();
        return (quality == "common" ? "" : quality + " ") + ware->wareRef->id.ToString();
    }

    int32_t CountWares(const std::string& name) {
        return static_cast<int32_t>(
            std::ranges::count_if(setup.level.buildingPoints, [&](auto& slot) { return WareIn(slot.id) == name; }));
    }

    /// Casts on a unit, by default as the player. The effect starts in the next step.
    void Cast(const char* effect, int32_t targetId, std::optional<int32_t> casterId = {}) {
        const auto* record = Ref<EffectRef>(effect);
        const auto context = CreateCastContext(record, casterId.value_or(player().unitId), 0, EffectTrigger::None, 0);
        ResolveEffectOnTarget(world(), record, targetId, {}, {}, context);
    }

    void CastAndStep(const char* effect, int32_t targetId, std::optional<int32_t> casterId = {}) {
        Cast(effect, targetId, casterId);
        Step();
    }

    /// How many unfinished effects of a record a unit carries.
    int32_t Carried(int32_t unitId, const char* effect) {
        return static_cast<int32_t>(std::ranges::count_if(world().GetUnit(unitId).effects, [&](const auto& running) {
            return !running->isFinished && &running->baseEffectRef() == Ref<EffectRef>(effect);
        }));
    }

    template <class TEvent>
    std::vector<const TEvent*> Events() {
        std::vector<const TEvent*> found;
        for (const auto& [id, event] : state().events) {
            if (const auto* typed = dynamic_cast<const TEvent*>(event.get())) found.push_back(typed);
        }
        return found;
    }

    Testing::MatchSetup setup;
    std::unique_ptr<Testing::HeadlessMatch> match;
};

}  // namespace Qev::Qaz::Game::Simulation
