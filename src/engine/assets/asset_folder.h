#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// One root of the game's files, searched as `Resources` searches each mounted root: a path as it stands, then below
/// "templates/", "art/" and "sounds/", and a YAML file below "templates/" also by the end of its path.
class AssetFolder {
public:
    explicit AssetFolder(std::filesystem::path folder) : _folder(std::move(folder)) {}

    const std::filesystem::path& folder() const { return _folder; }

    /// The first existing file for `path` with one of `extensions` ("" takes the path as it stands). An end of a path
    /// that fits several templates is an `InvalidDataException`. A path that would leave the root is an argument error.
    std::optional<std::filesystem::path> Locate(std::string_view path, const std::vector<std::string>& extensions);
    /// Forgets the files listed so far, for a folder whose content has changed.
    void Forget() { _templates.reset(); }

private:
    std::optional<std::filesystem::path> FindByPathEnd(std::string_view path);

    std::filesystem::path _folder;
    /// The extension-less paths of the YAML files below "templates/", listed on first need.
    std::optional<std::vector<std::string>> _templates;
};

/// Throws an `ArgumentException` for an absolute path or one that climbs out of its root.
void RequireInsideRoot(std::string_view path);

/// The extension-less paths, relative to `root`, of the files with that extension below a folder, sorted.
std::vector<std::string> ListFiles(const std::filesystem::path& root, std::string_view folder,
                                   std::string_view extension);

}  // namespace Engine
