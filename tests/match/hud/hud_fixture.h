#pragma once

#include "match/hud/hud_view_model.h"
#include "meta/models/meta_model.h"
#include "support/play/play_fixture.h"

namespace Testing {

using namespace std::chrono_literals;
using namespace Qev::Qaz::Gameplay;

namespace Hud = Qev::Qaz::UI::Game;

/// A match with its HUD on the screen, and a customer to serve at the middle place.
class HudTest : public PlayTest {
protected:
    std::shared_ptr<Hud::HUDViewModel> hud() const {
        return std::dynamic_pointer_cast<Hud::HUDViewModel>(root->background().value());
    }
    static std::shared_ptr<IHudController> hub() { return Match<IHudController>(); }
    static int32_t HeldCoins() { return Match<IHudModel>()->GetCoinsInHold(0); }
    static std::string ShownCoins() { return AppDriver::TextOf("Coins/Amount"); }
    static CustomerSlotState& place() { return state().customerSlots[0]; }

    void AwaitCustomer() {
        ASSERT_TRUE(
            app.AdvanceUntil([] { return place().customerBehaviorMode == CustomerBehaviourMode::AwaitingService; }));
        app.Advance(400ms);
    }

    /// The second bakery with no consumable on the shelf but `count` cookies, and a customer waiting.
    void StartWithCookies(int count) {
        auto parameters = ParametersOf("bakery_02");
        auto& stock = parameters.simulationParameters.players[0].consumables;
        stock.Clear();
        stock.Set(&Get<ConsumableRef>("cookie"), count);
        StartEmpty(parameters);
        AwaitCustomer();
    }

    /// Puts the ordered ware on the board and drags it to the customer.
    void Serve(const char* quality = "common") {
        Put(place().buyingData->desiredItemsData[0].itemWareRef->id.ToString().c_str(), 0);
        state().slots.At(0)->wareState->wareQualityRef = &Get<WareQualityRef>(quality);
        app.Drag(Slot(0), Customer(0));
        Step();
    }

    /// Publishes an event as the simulation would.
    template <class T>
    void Raise(T event) {
        event.id = ++_lastEventId;
        event.timestampMS = state().timestampSimMS;
        state().events.Add(event.id, std::make_shared<T>(event));
        app.Frames(1);
    }

private:
    int32_t _lastEventId = 1'000'000;
};

}  // namespace Testing
