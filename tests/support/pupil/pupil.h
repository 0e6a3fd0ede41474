#pragma once

// A player who does, with real touches, what the tutorials of the running match tell them.

#include "support/driver/app_driver.h"

namespace Testing {

/// The template of the message that is up. Empty for none, also outside a match.
std::string TutorialMessage();
/// Drags as the guide shows, or else taps, until the message has gone. False if it stays.
bool ObeyTutorial(AppDriver& app);
/// Obeys message after message, until none has come for `patience`, and names them.
std::vector<std::string> FollowTutorials(AppDriver& app, Base::TimeSpan patience = Base::TimeSpan::FromSeconds(8));

}  // namespace Testing
