/*
 * Builds test content from YAML texts in memory: parses them, checks the fields unless an
 * `UncheckedContent` lives, compiles them and loads the bytes. It also gathers the shipped YAML
 * sources into one text.
 */
#include "support/content/content.h"

#include <filesystem>
#include <utility>

#include "base/file.h"
#include "base/text.h"
#include "content/authoring/checks.h"

namespace Testing {
namespace {

bool isChecked = true;

}  // namespace

// Remembers the former value instead of assuming true, so that nested guards keep the checks off
// until the outermost ends.
UncheckedContent::UncheckedContent() : _wasChecked(std::exchange(isChecked, false)) {}

UncheckedContent::~UncheckedContent() { isChecked = _wasChecked; }

std::shared_ptr<Qev::Reference::Reference> LoadContent(std::initializer_list<std::string_view> yamlTexts) {
    std::vector<Base::Yaml::Node> documents;
    for (const std::string_view yaml : yamlTexts)
        documents.push_back(Base::Yaml::Parse(yaml, Base::Format("text{0}", documents.size() + 1)));
    const Content::AuthoredContent content(documents, true);
    const Content::Problems problems = isChecked ? Content::CheckFields(content, false) : Content::Problems();
    if (!problems.empty()) throw Base::Exception("The content has mistakes:\n" + Base::Join("\n", problems));
    return Qev::Reference::Reference::CreateFromBytes(content.Compile(), true);
}

std::shared_ptr<Qev::Reference::Reference> LoadContent(std::string_view yaml) { return LoadContent({yaml}); }

std::string ShippedRecords() {
    std::string records;
    // The directory walk has no set order, so the order of files in the result may differ between
    // machines.
    for (const auto& file : std::filesystem::recursive_directory_iterator(TILLHOUSE_CONTENT_SOURCES)) {
        if (file.path().extension() == ".yaml") records += Base::File::ReadAllText(file.path()) + "\n";
    }
    return records;
}

}  // namespace Testing
