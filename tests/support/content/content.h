#pragma once

#include "content/database/reference.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace Testing {

/// Compiles YAML records and loads the result as the game does, hooks included. The content checks are skipped, so a
/// fixture needs only the fields that its test reads. A record of a later text replaces an earlier one of the same id.
///
///     const auto content = LoadContent("bun: !WareRef {tier: 1, category: {id: bread, wares: [bun]}}");
std::shared_ptr<Qev::Reference::Reference> LoadContent(std::initializer_list<std::string_view> yamlTexts);
std::shared_ptr<Qev::Reference::Reference> LoadContent(std::string_view yaml);

/// The sources of the shipped content, to which a test adds records of its own.
std::string ShippedRecords();

}  // namespace Testing
