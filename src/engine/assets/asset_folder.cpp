/*
 * Turns a resource path into a file below one root. `Locate` refuses paths that leave the root,
 * then tries the fixed folders, and only when YAML is wanted falls back on `FindByPathEnd`, which
 * scans a list of templates that is made once and kept until `Forget`.
 */
#include "engine/assets/asset_folder.h"

#include <algorithm>

#include "base/errors.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;

const std::string YamlExtension = ".yaml";
const std::string TemplateFolder = "templates";

bool IsFile(const fs::path& path) {
    std::error_code ignored;
    return fs::is_regular_file(path, ignored);
}

}  // namespace

void RequireInsideRoot(std::string_view path) {
    const fs::path parts(path);
    // The test is made on whole path parts: "a..b" passes, while "a/../b" is refused although it
    // would end up inside.
    if (parts.is_absolute() || path.find('\0') != path.npos ||
        std::ranges::find(parts, fs::path("..")) != parts.end()) {
        throw Base::ArgumentException("The resource path '" + std::string(path) + "' leaves the asset root", "path");
    }
}

std::vector<std::string> ListFiles(const fs::path& root, std::string_view folder, std::string_view extension) {
    std::vector<std::string> paths;
    // With an error code, a missing folder gives an empty listing instead of an exception.
    std::error_code missingFolder;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder, missingFolder)) {
        if (entry.is_directory() || entry.path().extension() != extension) continue;
        paths.push_back(entry.path().lexically_relative(root).replace_extension().generic_string());
    }
    std::ranges::sort(paths);
    return paths;
}

std::optional<fs::path> AssetFolder::Locate(std::string_view path, const std::vector<std::string>& extensions) {
    RequireInsideRoot(path);
    const std::string name(path);
    // All extensions are tried in one folder before the next folder, so the folder's order
    // outweighs the extension's.
    for (const fs::path& folder : {_folder, _folder / TemplateFolder, _folder / "art", _folder / "sounds"}) {
        for (const std::string& extension : extensions) {
            if (fs::path file = folder / (name + extension); IsFile(file)) return file;
        }
    }
    return std::ranges::find(extensions, YamlExtension) != extensions.end() ? FindByPathEnd(path) : std::nullopt;
}

std::optional<fs::path> AssetFolder::FindByPathEnd(std::string_view path) {
    if (!_templates) _templates = ListFiles(_folder, TemplateFolder, YamlExtension);
    // The slash makes whole names match: "Shop" fits "templates/ui/Shop" but not
    // "templates/ui/PetShop".
    const std::string ending = "/" + std::string(path);
    const std::string* match = nullptr;
    for (const std::string& candidate : *_templates) {
        if (!candidate.ends_with(ending)) continue;
        if (match)
            throw Base::InvalidDataException("'" + std::string(path) + "' may be " + *match + " or " + candidate);
        match = &candidate;
    }
    return match ? std::optional(_folder / (*match + YamlExtension)) : std::nullopt;
}

}  // namespace Engine
