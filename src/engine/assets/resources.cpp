/*
 * Most calls here hand over to the one `Library` instance, which keeps the loaded assets, roots,
 * loaders and providers, while this code holds no state beyond the default root. On top of that it
 * adds convenience: text lookup by a fixed list of extensions, and turning a missing template into
 * an exception for callers that cannot go on without it. Parsing from a string goes straight to
 * the builder or reader, so its result is not entered in the library by this code.
 */
#include "engine/assets/resources.h"

#include "base/file.h"
#include "engine/assets/library.h"

namespace Engine {

std::string ResourceFile::ReadAll() const { return Base::File::ReadAllText(file); }

namespace Resources {

const std::filesystem::path& DefaultRoot() {
    // Worked out on the first call and kept. An executable at /opt/game/bin/app gives
    // /opt/game/share/tillhouse: one parent drops the file name, the next drops "bin". The link in
    // /proc exists on Linux; where it cannot be read, `read_symlink` throws.
    static const std::filesystem::path root =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "share" / "tillhouse";
    return root;
}

Base::Disposable Mount(std::filesystem::path root) { return Library::Instance().Mount(std::move(root)); }

void UnloadAll() { Library::Instance().UnloadAll(); }
int UnloadUnusedAssets() { return Library::Instance().UnloadUnusedAssets(); }

std::optional<ResourceFile> Locate(std::string_view path, const std::vector<std::string>& extensions) {
    return Library::Instance().Locate(path, extensions);
}

std::optional<std::string> LoadText(std::string_view path) {
    const std::optional<ResourceFile> file = LocateText(path);
    return file ? std::optional(file->ReadAll()) : std::nullopt;
}

std::optional<ResourceFile> LocateText(std::string_view path) {
    // The empty extension comes first, so a path that already names its file in full is preferred
    // to one with ".txt" added.
    return Locate(path, {"", ".txt", ".json", ".xml", ".html", ".bytes"});
}

std::vector<std::string> List(std::string_view folder, std::string_view extension) {
    return Library::Instance().List(folder, extension);
}

void RegisterLoader(const Base::Type& type, std::vector<std::string> extensions, AssetLoader loader) {
    Library::Instance().AddLoader(type, std::move(extensions), std::move(loader));
}

Base::Disposable AddProvider(const Base::Type& type, AssetProvider provider) {
    return Library::Instance().AddProvider(type, std::move(provider));
}

std::shared_ptr<Asset> LoadAsset(std::string_view path, const Base::Type& type) {
    return Library::Instance().LoadAsset(std::string(path), type);
}

SceneObject* LoadTemplate(std::string_view path) {
    const Template* loaded = Library::Instance().LoadTemplate(std::string(path));
    // A template without a root is still being built and has got no further than its own include.
    // Reaching it here means that the included template leads back to it, so there is no object to
    // return yet. Once the root exists, a reference is fine even while fields are still being
    // read.
    if (loaded && !loaded->root) throw Base::InvalidDataException("'" + std::string(path) + "' refers to itself");
    return loaded ? loaded->root.get() : nullptr;
}

void ThrowMissing(std::string_view path) {
    throw Base::FileNotFoundException("There is no resource '" + std::string(path) + "'");
}

SceneObject& Instantiate(std::string_view path, Transform* parent) {
    const SceneObject* original = LoadTemplate(path);
    if (!original) ThrowMissing(path);
    return Engine::Instantiate(*original, parent);
}

}  // namespace Resources

std::shared_ptr<SceneObject> ParseTemplate(std::string_view yaml, std::string name) {
    Template result;
    // The parsed document is a temporary that lives until `Build` returns, which is long enough
    // for the node pointers the builder keeps. The exposed names are dropped with `result`; the
    // shared root alone survives.
    TemplateBuilder::Build(Base::Yaml::Parse(yaml, name), name, result);
    return result.root;
}

std::shared_ptr<Asset> ParseAsset(std::string_view yaml, const Base::Type& type, std::string name) {
    return AssetReader().ReadAsset(Base::Yaml::Parse(yaml, name), type, name);
}

std::shared_ptr<Scene> LoadScene(std::string_view name, SceneLoadMode mode) {
    const std::string path = "scenes/" + std::string(name);
    // The name "farm" loads "scenes/farm". The stage gets the template's own tree as content, and
    // the check for null has to come before that.
    const SceneObject* content = Resources::LoadTemplate(path);
    if (!content) Resources::ThrowMissing(path);
    return Stage::Current().AddScene(std::string(name), content, mode);
}

}  // namespace Engine
