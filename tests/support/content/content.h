#pragma once

#include "content/database/reference.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace Testing {

/// Compiles YAML records and loads the result as the game does, hooks included. A record of a later text replaces an
/// earlier one of the same id. The compiler's checks of fields run, and a mistake throws with every line that they
/// report ("text1:3: bun.sellingPrice: the formula is not given 'tier'"). A fixture needs only the fields that its test
/// reads, so a required field may be left out; the checks of whole missions, quests and regions, and of assets, are the
/// compiler's alone.
///
///     const auto content = LoadContent("bun: !WareRef {tier: 1, category: {id: bread, wares: [bun]}}");
std::shared_ptr<Qev::Reference::Reference> LoadContent(std::initializer_list<std::string_view> yamlTexts);
std::shared_ptr<Qev::Reference::Reference> LoadContent(std::string_view yaml);

/// While one lives, `LoadContent` skips the compiler's checks: for a test of how the game meets records that they
/// refuse, as a content file made elsewhere can hold them.
class UncheckedContent {
public:
    UncheckedContent();
    ~UncheckedContent();
    UncheckedContent(const UncheckedContent&) = delete;
    UncheckedContent& operator=(const UncheckedContent&) = delete;

private:
    bool _wasChecked;
};

/// The sources of the shipped content, to which a test adds records of its own.
std::string ShippedRecords();

}  // namespace Testing
