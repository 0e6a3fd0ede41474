/*
 * Turns the paths in content records into engine resource paths and loads assets by them. Sprites
 * have two more sources: the registered atlases, searched by bare file name, and plain textures.
 * The atlases and their name index are one static state shared by all callers; the index is built
 * at the first lookup and dropped when the atlases are replaced.
 */
#include "foundation/resources/resource_manager.h"

#include <optional>

#include "base/collections.h"
#include "base/reflection/describe.h"
#include "base/text.h"
#include "engine/device/console.h"

namespace Qev::Qaz {
namespace {

using SpritesByName = Base::Map<std::string, std::shared_ptr<Engine::Sprite>>;

struct Atlases {
    std::vector<std::shared_ptr<SpriteAtlas>> list;
    // No value means not built yet; an empty map means built, with no sprites found.
    std::optional<SpritesByName> spritesFromAtlases;
};

Atlases& RegisteredAtlases() {
    static Atlases atlases;
    return atlases;
}

std::shared_ptr<Engine::Sprite> FindInAtlases(const std::string& name) {
    auto& [atlases, sprites] = RegisteredAtlases();
    if (!sprites) {
        sprites.emplace();
        for (const auto& atlas : atlases) {
            for (const auto& sprite : Base::Deref(atlas).sprites) {
                // A sprite named "coin(Clone)" is filed under "coin", the name that `LoadSprite`
                // looks for.
                sprites->Set(Base::Replace(Base::Deref(sprite).name(), "(Clone)", ""), sprite);
            }
        }
    }
    return sprites->GetValueOrDefault(name);
}

/// From the last dot of the last segment; empty if there is none or nothing follows it.
std::string ExtensionOf(const std::string& path) {
    // Searching for either character stops at the last slash, so the dot in "v1.2/coin" is not
    // taken for an extension.
    const size_t dot = path.find_last_of("./");
    return dot == std::string::npos || path[dot] != '.' || dot + 1 == path.size() ? "" : path.substr(dot);
}

std::string BareFileName(std::string_view file) {
    // Without a separator `npos + 1` wraps to 0 and the whole name is kept; "Icons/coin.png" gives
    // "coin".
    const std::string name(file.substr(file.find_last_of("/\\") + 1));
    return name.substr(0, name.rfind('.'));
}

}  // namespace

const std::vector<std::shared_ptr<SpriteAtlas>>& ResourceManager::atlases() { return RegisteredAtlases().list; }

void ResourceManager::SetAtlases(std::vector<std::shared_ptr<SpriteAtlas>> atlases) {
    // The index goes together with the list, or lookups would still return sprites of the old
    // atlases. Changing an atlas's own `sprites` after the first lookup does not refresh it.
    RegisteredAtlases() = {std::move(atlases), std::nullopt};
}

Engine::SceneObject* ResourceManager::LoadTemplate(std::string_view file) {
    return Engine::Resources::LoadTemplate(ResourcePath(file));
}

std::shared_ptr<Engine::Texture2D> ResourceManager::LoadTexture(std::string_view file) {
    return LoadAsset<Engine::Texture2D>(file);
}

// For "Icons/coin.png" this tries the sprite asset "Icons/coin", then the atlas sprite "coin",
// then the texture "Icons/coin". The last way makes a new sprite and logs a warning at each call,
// as nothing is cached here.
std::shared_ptr<Engine::Sprite> ResourceManager::LoadSprite(std::string_view file) {
    if (auto sprite = LoadAsset<Engine::Sprite>(file)) return sprite;
    if (auto sprite = FindInAtlases(BareFileName(file))) return sprite;
    const auto texture = LoadTexture(file);
    if (!texture) return nullptr;
    Engine::Console::LogWarning("LoadSprite file: " + std::string(file) + " converted to Sprite");
    return MakeSpriteFromTexture(texture);
}

std::shared_ptr<Engine::Sprite> ResourceManager::MakeSpriteFromTexture(
    const std::shared_ptr<Engine::Texture>& texture) {
    const Engine::Texture& whole = Base::Deref(texture);
    // Covers the whole texture, from its origin to its full width and height.
    const Engine::Rect rect{0, 0, static_cast<float>(whole.width()), static_cast<float>(whole.height())};
    return std::make_shared<Engine::Sprite>(texture, rect);
}

std::string ResourceManager::FixPathForResourceLoader(std::string_view file) {
    constexpr std::string_view kRoot = "Resources/";
    // Slashes are unified first, because the root is searched for with a forward slash.
    std::string path = Base::Replace(file, "\\", "/");
    // In "Assets/Resources/Icons/coin.png" the root starts at 7 and is 10 long, so 17 characters
    // go and "Icons/coin.png" remains. A path without the root is kept whole.
    if (const size_t root = path.find(kRoot); root != std::string::npos) path.erase(0, root + kRoot.size());
    const std::string extension = ExtensionOf(path);
    return extension.empty() ? path : Base::Replace(path, extension, "");
}

std::string ResourceManager::ResourcePath(std::string_view file) {
    // Both `LoadAsset` and `LoadTemplate` pass through here, so an empty path throws before the
    // engine is asked.
    if (file.empty()) throw Base::ArgumentNullException("file");
    return FixPathForResourceLoader(file);
}

void RegisterResourceManagerTypes() { DESCRIBE_CLASS("Qev.Qaz", SpriteAtlas).FIELDS(sprites); }

}  // namespace Qev::Qaz
