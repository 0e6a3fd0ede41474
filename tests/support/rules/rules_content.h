#pragma once

#include <string_view>

namespace Testing {

/// The YAML of a small shop that has one of everything the rules read. Many tests count on its numbers, so add what
/// yours needs through `RulesTest::NewPlayer` rather than here.
std::string_view RulesContent();

/// Appended to it, leaves exactly one daily slot, which always holds the record "the_quest". Define that record, with
/// a weight.
std::string_view OnlyTheQuest();

}  // namespace Testing
