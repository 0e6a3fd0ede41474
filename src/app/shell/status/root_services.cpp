/*
 * Turns the device's locale and platform, and the views' breadcrumbs, into plain strings.
 */
#include "app/shell/status/root_services.h"

#include "base/reflection/type.h"
#include "engine/device/application.h"

namespace Qev::Qaz {

std::string PlatformInfo::GetLocale() const {
    const Vyx::Localization::Locale& locale = _localization->locale();
    // Language "zh" with script "Hans" gives "zh-Hans"; without a script it is "zh" alone.
    return locale.script().empty() ? locale.language() : locale.language() + "-" + locale.script();
}

std::string PlatformInfo::GetPlatform() const {
    constexpr std::pair<std::string_view, const char*> known[] = {
        {"Android", "android"}, {"iOS", "ios"}, {"macOS", "mac"}, {"Windows", "win"}};
    for (const auto& [platform, text] : known) {
        if (platform == Engine::Application::PlatformName) return text;
    }
    // A platform outside the table is no error and gives an empty string.
    return {};
}

void MvvmCrashReporter::Info(const std::string& prefix, const Base::Member& method) {
    // Both overloads only build text and end in the one-string Info, which does the logging.
    Info(prefix + " " + method.declaringType().fullName() + "." + method.name());
}

void MvvmCrashReporter::Info(const std::string& prefix, const std::vector<std::exception_ptr>& exceptions) {
    std::string text = prefix + "\n";
    for (const std::exception_ptr& error : exceptions)
        text += Base::MessageOf(error) + "\n" + Base::OriginOf(error) + "\n";
    Info(text);
}

}  // namespace Qev::Qaz
