#pragma once

#include "content/authoring/authored_content.h"

namespace Content {

/// Lines of the form "file:line: record.field: what is wrong".
using Problems = std::vector<std::string>;

/// Finds what would load but then fail, hang or mislead in the game: missing fields, bad formulas, ids that name
/// nothing, links that disagree, endless recursion, and missions or quests that cannot be played.
Problems CheckRecords(const AuthoredContent& content);
/// The same for records read from a content file, such as one that a server serves. Problems begin with the record.
Problems CheckRecords(const Qev::Reference::IReference& records);

/// Only the checks of each field by itself: required fields, formulas, the records that fields name, amounts and
/// recursion. Without `checksPresence` a required field may be left out, as a few records written for a test need only
/// the fields that it reads.
Problems CheckFields(const AuthoredContent& content, bool checksPresence = true);

struct MissingResources {
    /// Pictures, sounds, data files and English texts.
    Problems assets;
    Problems templatesAndScenes;
};

/// Finds the resources and the localization ids that records name and the baked assets lack.
MissingResources CheckResources(const AuthoredContent& content, const std::filesystem::path& assetRoot);

}  // namespace Content
