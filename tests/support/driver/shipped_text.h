#pragma once

#include <string>
#include <string_view>

namespace Testing {

/// The English text that the game comes with for a text id, as a label shows it. A test that compares what is on the
/// screen with it checks which text is shown, and goes on passing when the wording changes. Throws for an unknown id.
std::string ShippedText(std::string_view id);

}  // namespace Testing
