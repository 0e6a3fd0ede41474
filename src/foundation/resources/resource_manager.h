#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.h"
#include "engine/assets/resources.h"
#include "engine/render/sprite.h"

namespace Qev::Qaz {

/// A set of sprites that are found by their names alone.
class SpriteAtlas : public Engine::Asset {
public:
    std::vector<std::shared_ptr<Engine::Sprite>> sprites;
};

/// Loads the game's own assets by the paths that content records hold. A missing asset gives null, and an empty path
/// is an `ArgumentNullException`.
class ResourceManager {
public:
    static const std::vector<std::shared_ptr<SpriteAtlas>>& atlases();
    /// Of sprites with the same name, the last one counts.
    static void SetAtlases(std::vector<std::shared_ptr<SpriteAtlas>> atlases);

    template <class T>
    static std::shared_ptr<T> LoadAsset(std::string_view file) {
        return Engine::Resources::Load<T>(ResourcePath(file));
    }
    /// The template to give to `Instantiate`.
    static Engine::SceneObject* LoadTemplate(std::string_view file);
    static std::shared_ptr<Engine::Texture2D> LoadTexture(std::string_view file);
    /// A sprite asset, else the atlas sprite with the file's name, else a sprite made of a texture.
    static std::shared_ptr<Engine::Sprite> LoadSprite(std::string_view file);
    static std::shared_ptr<Engine::Sprite> MakeSpriteFromTexture(const std::shared_ptr<Engine::Texture>& texture);

    /// "Assets/Resources/Icons/coin.png" becomes "Icons/coin".
    static std::string FixPathForResourceLoader(std::string_view file);

private:
    static std::string ResourcePath(std::string_view file);
};

/// Marks a field that an editor shows as a slider with two handles.
struct MinMaxSliderAttribute {
    float min = 0;
    float max = 1;
};

void RegisterResourceManagerTypes();

}  // namespace Qev::Qaz
