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

/// A dialog in either layer that is not on its way out. It asks the player something unless it holds a lesson's words
/// or lock screen.
struct Dialog {
    Engine::SceneObject* view;
    bool asks;
};
/// The dialogs up, the background layer's first, each layer oldest first.
std::vector<Dialog> Dialogs();
/// The words of the dialog's ribbon, or where it has none, the name of its view.
std::string QuestionOf(const Engine::SceneObject& dialog);

/// Whether the overlay, a hint or a tooltip, is drawn over what the dialog shows, where both show something. It takes
/// pictures, each of which runs a frame.
bool IsDrawnOver(AppDriver& app, const Engine::SceneObject& dialog, Engine::SceneObject& overlay);

/// The cells of the board on the screen.
std::vector<Engine::Rect> Cells();
/// Whether nothing that the object or its descendants draw, or that takes a pointer, lies over a cell. What flies
/// onto the board or points at it is left out.
testing::AssertionResult IsOffTheCells(const Engine::SceneObject& root, const std::vector<Engine::Rect>& cells);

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
