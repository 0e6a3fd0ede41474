#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/disposable.h"
#include "base/reflection/value.h"
#include "engine/scene/asset.h"
#include "engine/scene/stage.h"

namespace Engine {

/// The file that a resource path was found at.
struct ResourceFile {
    /// The path that was asked for, without extension.
    std::string path;
    std::filesystem::path file;

    std::string ReadAll() const;
};

/// Makes an asset from its file, or throws. The result is cached by path and type.
using AssetLoader = std::function<std::shared_ptr<Asset>(const ResourceFile&)>;

/// The files that come with the game, by extension-less path and type. See docs/templates.md.
///
/// A path is tried in each mounted root, newest first and the game's own last: as it stands, then below "templates/",
/// "art/" and "sounds/". A YAML file anywhere below "templates/" is also found by the end of its path, and
/// "File#entry" is one entry of a YAML file that holds several assets. A path that would leave its root is an argument
/// error. A missing resource gives null; a malformed one throws `InvalidDataException` with file, line and field.
namespace Resources {

/// "../share/tillhouse" from the folder of the executable.
const std::filesystem::path& DefaultRoot();
/// Adds a root until the result is disposed. Both steps empty the cache.
Base::Disposable Mount(std::filesystem::path root);
/// Forgets everything loaded: templates are destroyed, and other assets live on while they are held. This also
/// happens when the stage is destroyed.
void UnloadAll();

/// Forgets the loaded assets that nothing outside the cache holds any more (textures, meshes, sounds, clips and the
/// rest), and then those that only they held. A later load reads the file again. Templates stay, with what they hold.
/// Returns how many were let go.
int UnloadUnusedAssets();

/// The first existing file for `path` with one of `extensions` (such as ".png"; "" takes the path as it stands).
std::optional<ResourceFile> Locate(std::string_view path, const std::vector<std::string>& extensions);
/// The content of a file. The extension may be left out if it is ".txt", ".json", ".xml", ".html" or ".bytes".
std::optional<std::string> LoadText(std::string_view path);
/// The file that `LoadText` would read.
std::optional<ResourceFile> LocateText(std::string_view path);
/// The paths of the files with that extension below a folder, at any depth, sorted.
std::vector<std::string> List(std::string_view folder, std::string_view extension);

/// Says how files with these extensions become assets of `type`. A type may have several loaders; after them, or
/// without any, a ".yaml" file is read into its reflected fields.
void RegisterLoader(const Base::Type& type, std::vector<std::string> extensions, AssetLoader loader);
template <std::derived_from<Asset> T>
void RegisterLoader(std::vector<std::string> extensions, AssetLoader loader) {
    RegisterLoader(Base::TypeOf<T>(), std::move(extensions), std::move(loader));
}

/// Makes assets of `type` that have no file of their own, such as built-in ones or those of a downloaded bundle. It
/// is asked before the files are, and gives null for a path that is not its own.
using AssetProvider = std::function<std::shared_ptr<Asset>(const std::string& path)>;
Base::Disposable AddProvider(const Base::Type& type, AssetProvider provider);

std::shared_ptr<Asset> LoadAsset(std::string_view path, const Base::Type& type);
template <std::derived_from<Asset> T>
std::shared_ptr<T> Load(std::string_view path) {
    return std::dynamic_pointer_cast<T>(LoadAsset(path, Base::TypeOf<T>()));
}

/// The never-active tree of a template, to give to `Instantiate`. The file is parsed once.
SceneObject* LoadTemplate(std::string_view path);

[[noreturn]] void ThrowMissing(std::string_view path);

/// Like `Load`, but a missing resource is a `FileNotFoundException`.
template <std::derived_from<Asset> T>
std::shared_ptr<T> Require(std::string_view path) {
    auto asset = Load<T>(path);
    if (!asset) ThrowMissing(path);
    return asset;
}

/// Loads a template, which must exist, and clones it.
SceneObject& Instantiate(std::string_view path, Transform* parent = nullptr);

}  // namespace Resources

/// Builds a template from text. `name` names the root and stands for the file in errors.
std::shared_ptr<SceneObject> ParseTemplate(std::string_view yaml, std::string name = "Template");
/// Builds a data asset from text.
std::shared_ptr<Asset> ParseAsset(std::string_view yaml, const Base::Type& type, std::string name = "Asset");

/// Adds "scenes/<name>.yaml", which must exist, to the current stage.
std::shared_ptr<Scene> LoadScene(std::string_view name, SceneLoadMode mode = SceneLoadMode::Additive);

}  // namespace Engine
