#include "support/content/content.h"

#include <filesystem>

#include "base/file.h"
#include "content/authoring/authored_content.h"

namespace Testing {

std::shared_ptr<Qev::Reference::Reference> LoadContent(std::initializer_list<std::string_view> yamlTexts) {
    std::vector<Base::Yaml::Node> documents;
    for (const std::string_view yaml : yamlTexts)
        documents.push_back(Base::Yaml::Parse(yaml, Base::Format("text{0}", documents.size() + 1)));
    return Qev::Reference::Reference::CreateFromBytes(Content::AuthoredContent(documents, true).Compile(), true);
}

std::shared_ptr<Qev::Reference::Reference> LoadContent(std::string_view yaml) { return LoadContent({yaml}); }

std::string ShippedRecords() {
    std::string records;
    for (const auto& file : std::filesystem::recursive_directory_iterator(TILLHOUSE_CONTENT_SOURCES)) {
        if (file.path().extension() == ".yaml") records += Base::File::ReadAllText(file.path()) + "\n";
    }
    return records;
}

}  // namespace Testing
