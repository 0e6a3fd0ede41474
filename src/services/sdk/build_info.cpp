/*
 * Gives the build's tag from a text resource, and its id and version from the engine's application
 * data.
 */
#include "services/sdk/build_info.h"

#include "base/text.h"
#include "engine/assets/resources.h"
#include "engine/device/application.h"

namespace Qev::Qaz {

const std::string& BuildInfo::buildTag() {
    static std::string tag;
    // Trimming drops the line break that a text file often ends in.
    if (tag.empty()) tag = Base::Trim(Engine::Resources::LoadText("build_tag").value_or("NOT_TAGGED"));
    return tag;
}

std::string BuildInfo::bundleId() { return std::string(Engine::Application::Identifier); }

std::string BuildInfo::bundleVersion() { return std::string(Engine::Application::Version); }

}  // namespace Qev::Qaz
