/*
 * Finds, loads and caches assets, YAML documents and templates for the whole process. An asset is
 * asked of the providers, then of the cache, then of the loaders, and is at last read as YAML
 * through an `AssetReader`. Templates have a cache of their own, keyed by file. Changing the roots
 * empties every cache, and so does the shutdown of the stage that was running when something was
 * loaded.
 */
#include "engine/assets/library.h"

#include "base/errors.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;

const std::string YamlExtension = ".yaml";

// Without a '/' or '#' the search gives `npos`, which wraps to 0 when one is added, so the path
// comes back whole.
std::string LastSegment(const std::string& path) { return path.substr(path.find_last_of("/#") + 1); }

}  // namespace

Library::Library() { _roots.emplace_back(Resources::DefaultRoot()); }

Library& Library::Instance() {
    // Never destroyed: by the time statics are, the devices that assets live on are gone.
    static Library& library = *new Library();
    return library;
}

Base::Disposable Library::Mount(fs::path folder) {
    // Cached paths may lead to other files once the roots differ, so everything goes both here and
    // when the handle is disposed of.
    UnloadAll();
    // The newest root is searched first and can thus replace files of the older ones.
    _roots.emplace_front(std::move(folder));
    return Base::Disposable::Create([this, root = _roots.begin()] {
        _roots.erase(root);
        UnloadAll();
    });
}

void Library::AddLoader(const Base::Type& type, std::vector<std::string> extensions, AssetLoader loader) {
    // Registering the same type with the same extensions again replaces the loader instead of
    // adding a second one.
    std::erase_if(_loaders, [&](const Loader& other) { return other.type == &type && other.extensions == extensions; });
    _loaders.push_back({&type, std::move(extensions), std::move(loader)});
}

Base::Disposable Library::AddProvider(const Base::Type& type, Resources::AssetProvider provider) {
    _providers.push_front({&type, std::move(provider)});
    return Base::Disposable::Create([this, entry = _providers.begin()] { _providers.erase(entry); });
}

void Library::UnloadAll() {
    // These entries point into `_templates`, so they go first.
    _templatesByPath.clear();
    // The exchange empties the member before the old content is destroyed, so a destructor that
    // reaches the library finds an empty map.
    std::exchange(_templates, {});
    std::exchange(_assets, {});
    _documents.clear();
    for (AssetFolder& root : _roots) root.Forget();
}

int Library::UnloadUnusedAssets() {
    int released = 0;
    // Letting an asset go may leave the last holder of another one, which the next pass finds.
    for (int passReleased = -1; passReleased != 0; released += passReleased) {
        passReleased =
            static_cast<int>(std::erase_if(_assets, [](const auto& entry) { return entry.second.use_count() == 1; }));
    }
    return released;
}

void Library::UnloadWithStage() {
    // One hook per stage is enough. The hook resets the flag, so the next stage gets its own.
    if (!Stage::Exists() || std::exchange(_unloadsWithStage, true)) return;
    Stage::Current().OnShutdown([this] {
        _unloadsWithStage = false;
        UnloadAll();
    });
}

std::optional<ResourceFile> Library::Locate(std::string_view path, const std::vector<std::string>& extensions) {
    for (AssetFolder& root : _roots) {
        if (std::optional<fs::path> file = root.Locate(path, extensions))
            return ResourceFile{std::string(path), std::move(*file)};
    }
    return std::nullopt;
}

std::vector<std::string> Library::List(std::string_view folder, std::string_view extension) const {
    RequireInsideRoot(folder);
    // The set sorts the paths and drops those that several roots share.
    std::set<std::string> paths;
    for (const AssetFolder& root : _roots) {
        for (std::string& path : ListFiles(root.folder(), folder, extension)) paths.insert(std::move(path));
    }
    return {paths.begin(), paths.end()};
}

std::shared_ptr<Asset> Library::LoadAsset(const std::string& path, const Base::Type& type) {
    // Providers are asked every time, even for a cached path, and what they return is not cached.
    for (const Provider& provider : _providers) {
        if (auto asset = provider.type == &type ? provider.provide(path) : nullptr) return asset;
    }
    const AssetKey key{path, type.fullName()};
    if (const auto cached = _assets.find(key); cached != _assets.end()) return cached->second;

    // The key is present while its load is still running further up the call stack, as when an
    // asset includes itself. It is removed on failure too, or a second attempt would be mistaken
    // for such a loop.
    if (!_assetsBeingRead.insert(key).second) throw Base::InvalidDataException("'" + path + "' refers to itself");
    std::shared_ptr<Asset> asset;
    try {
        asset = ReadAsset(path, type);
    } catch (...) {
        _assetsBeingRead.erase(key);
        throw;
    }
    _assetsBeingRead.erase(key);
    if (asset) _assets.emplace(key, asset);
    UnloadWithStage();
    return asset;
}

std::shared_ptr<Asset> Library::ReadAsset(const std::string& path, const Base::Type& type) {
    // A copy is walked, so a loader may register others while it runs.
    for (const Loader& loader : std::vector(_loaders)) {
        const auto file = loader.type == &type ? Locate(path, loader.extensions) : std::nullopt;
        if (!file) continue;
        const std::shared_ptr<Asset> asset = loader.load(*file);
        if (asset && asset->name().empty()) asset->SetName(LastSegment(path));
        // The first loader whose file exists has the last word: if it returns null, neither other
        // loaders nor YAML are tried.
        return asset;
    }
    return ReadYamlAsset(path, type);
}

std::shared_ptr<Asset> Library::ReadYamlAsset(const std::string& path, const Base::Type& type) {
    // "icons#gold" reads the entry "gold" of the document "icons" and names the asset "gold".
    const size_t mark = path.find('#');
    const Base::Yaml::Node* node = LoadDocument(path.substr(0, mark));
    if (node && mark != path.npos) node = node->Find(path.substr(mark + 1));
    return node ? AssetReader().ReadAsset(*node, type, LastSegment(path)) : nullptr;
}

const Base::Yaml::Node* Library::LoadDocument(const std::string& path) {
    auto entry = _documents.find(path);
    if (entry == _documents.end()) {
        const std::optional<ResourceFile> file = Locate(path, {YamlExtension});
        // A missing file is remembered as an empty entry and not looked for again until
        // `UnloadAll`.
        entry = _documents.emplace(path, file ? std::optional(Base::Yaml::ParseFile(file->file)) : std::nullopt).first;
    }
    return entry->second ? &*entry->second : nullptr;
}

const Base::Yaml::Node* Library::palette() { return LoadDocument("palette"); }

const Template* Library::LoadTemplate(const std::string& path) {
    if (const auto cached = _templatesByPath.find(path); cached != _templatesByPath.end()) return cached->second;
    const std::optional<ResourceFile> file = Locate(path, {YamlExtension});
    if (!file) return nullptr;

    // Keyed by file, so two paths to one file share a template. The entry exists before the build
    // starts, so a template that is asked for during its own build gets the unfinished one instead
    // of building without end.
    const auto [entry, isNew] = _templates.try_emplace(file->file);
    try {
        if (isNew) TemplateBuilder::Build(Base::Yaml::ParseFile(file->file), file->file.stem(), entry->second);
    } catch (...) {
        _templates.erase(entry);
        throw;
    }
    // An unfinished template is not noted by path: its build may still throw and erase it, which
    // would leave a dangling pointer here.
    if (entry->second.isComplete) _templatesByPath.emplace(path, &entry->second);
    UnloadWithStage();
    return &entry->second;
}

}  // namespace Engine
