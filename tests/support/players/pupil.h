#pragma once

// A player who does, with real touches, what the tutorials of the running match tell them.

#include "support/driver/app_driver.h"

namespace Testing {

/// The template of the message that is up. Empty for none, also outside a match.
std::string TutorialMessage();
/// Drags as the guide shows, or else taps the message on, until it has gone. False if it stays.
bool ObeyTutorial(AppDriver& app);

}  // namespace Testing
