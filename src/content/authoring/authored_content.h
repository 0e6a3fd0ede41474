#pragma once

#include "base/yaml/node.h"
#include "content/database/format/bytes.h"
#include "content/database/reference.h"

#include <filesystem>

namespace Content {

/// The records of some YAML documents, together with where each was written. docs/content.md has the format.
/// Making one raises `Base::Yaml::Error` at the first mistake, naming file, line, record and field.
class AuthoredContent {
public:
    /// With `replacesRepeatedIds`, a record of a later document takes the place of an earlier one of the same id.
    explicit AuthoredContent(const std::vector<Base::Yaml::Node>& documents, bool replacesRepeatedIds = false);

    /// Parses every ".yaml" file below a folder, in the order of their paths.
    static std::vector<Base::Yaml::Node> ReadFolder(const std::filesystem::path& folder);

    /// The records as written: their post-load hooks have not run.
    const Qev::Reference::IReference& records() const { return *_records; }
    /// "file:line" of a field, or of its record when the field is not written.
    std::string LocationOf(const Qev::Reference::EntityRef& record, std::string_view field) const;

    /// The content file, with the records in id order, so that equal content gives equal bytes.
    Qev::Reference::Bytes Compile() const;

private:
    std::unique_ptr<Qev::Reference::Reference> _records;
    Base::Map<const Qev::Reference::EntityRef*, Base::Yaml::Node> _sources;
};

}  // namespace Content
