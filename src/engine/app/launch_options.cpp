/*
 * Turns the command-line words into a LaunchOptions in one pass from left to right, so a repeated
 * option keeps its last value. Sizes go through ParseSize, which checks each side with ParseSide.
 * An argument that does not fit throws ArgumentException at once, so no partly filled result gets
 * out. Whether the named files and folders exist is not looked at here.
 */
#include "engine/app/launch_options.h"

#include "base/errors.h"

#include <charconv>

namespace Engine {
namespace {

constexpr int MinSide = 120;
constexpr int MaxSide = 8192;

// The number must fill the whole text: "800px" stops at the p and is refused, as are an empty text
// and a number too large for an int.
std::optional<int> ParseSide(std::string_view text) {
    int side = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), side);
    const bool isValid = error == std::errc{} && end == text.data() + text.size() && side >= MinSide && side <= MaxSide;
    return isValid ? std::optional(side) : std::nullopt;
}

Vector2Int ParseSize(std::string_view text) {
    // In "1280x720" the cross is at 4, which gives 1280 and 720. In "800x600x2" the second side is
    // "600x2", which ParseSide refuses.
    const size_t cross = text.find('x');
    const auto width = ParseSide(text.substr(0, cross));
    const auto height = cross == std::string_view::npos ? std::nullopt : ParseSide(text.substr(cross + 1));
    if (width && height) return {*width, *height};
    throw Base::ArgumentException("--size needs WIDTHxHEIGHT, each from " + std::to_string(MinSide) + " to " +
                                  std::to_string(MaxSide) + ", not \"" + std::string(text) + "\"");
}

}  // namespace

LaunchOptions LaunchOptions::Parse(std::span<const char* const> arguments) {
    LaunchOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        const std::string name(argument.substr(0, argument.find('=')));
        // Call it at most once for an option, since the detached form moves `i` on to the next
        // argument. For "--size=800x600" the name has 6 characters, so the text starts at 7.
        const auto value = [&] {
            const bool isAttached = name.size() < argument.size();
            const std::string_view text = isAttached               ? argument.substr(name.size() + 1)
                                          : ++i < arguments.size() ? arguments[i]
                                                                   : "";
            if (text.empty()) throw Base::ArgumentException(name + " needs a value");
            return text;
        };
        if (name == "--data-dir")
            options.dataFolder = value();
        else if (name == "--properties")
            options.propertiesFile = value();
        else if (name == "--size")
            options.windowSize = ParseSize(value());
        else if (argument == "--help" || argument == "-h")
            options.showHelp = true;
        else if (argument == "--version")
            options.showVersion = true;
        else
            throw Base::ArgumentException("unknown option \"" + std::string(argument) + "\"");
    }
    return options;
}

std::string_view LaunchOptions::Usage() {
    return R"(Usage: tillhouse [options]

  --data-dir DIR     keep saves, preferences and the cache under DIR
  --size WxH         open the window at this size
  --properties FILE  read the run-time properties from FILE instead of the packed ones
  --help             show this text
  --version          show the version
)";
}

}  // namespace Engine
