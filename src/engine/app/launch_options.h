#pragma once

#include "engine/scene/math.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

namespace Engine {

/// What the command line asks for.
struct LaunchOptions {
    std::filesystem::path dataFolder;
    std::filesystem::path propertiesFile;
    std::optional<Vector2Int> windowSize;
    bool showHelp = false;
    bool showVersion = false;

    /// Takes the arguments after the program's name. Throws `ArgumentException` with a line for the user.
    static LaunchOptions Parse(std::span<const char* const> arguments);
    static std::string_view Usage();
};

}  // namespace Engine
