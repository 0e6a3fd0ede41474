#pragma once

// What a player can see of the whole application, and where they would put their finger.

#include "foundation/di/container.h"
#include "support/bot/bot.h"
#include "support/driver/app_driver.h"

namespace Engine {
class Button;
}

namespace Testing::Screen {

/// The buttons that a tap in their middle would press.
std::vector<Engine::Button*> ReachableButtons();
/// The names of those buttons and of the open dialogs, for the message of a failure.
std::string Describe();
bool ShowsAnError();

/// The scope of the running match, or null.
std::shared_ptr<Vyx::DI::IScope> Match();
// These need a match.
const Sim::IReadOnlyWorld& World();
Spot Slot(int32_t slotId);
Spot Customer(int32_t place);
/// Nothing while the bar does not show it.
std::optional<Spot> Consumable(int32_t index);

/// What the guide of a tutorial shows: a drag, or a tap where there is no `to`.
struct Gesture {
    Spot from;
    std::optional<Spot> to;
};
/// The gesture that the HUD's guide shows now, if any.
std::optional<Gesture> Guide();

}  // namespace Testing::Screen
