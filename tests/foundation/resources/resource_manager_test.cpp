/*
 * Tests how a sprite is found by its path and how paths are cleaned up before the lookup.
 * Providers answer only for listed paths, so each path leaves a different set of candidates to
 * choose from.
 */
#include "foundation/resources/resource_manager.h"

#include <gmock/gmock.h>

#include "engine/device/console.h"
#include "support/stage/stage_fixture.h"

namespace Qev::Qaz {
namespace {

using Engine::Sprite;
using Engine::Texture2D;

class LoadingSprites : public Testing::StageTest {
protected:
    // The atlases are set statically and would otherwise reach the next test.
    void TearDown() override { ResourceManager::SetAtlases({}); }

    template <class T>
    void Provide(std::vector<std::string> paths, std::shared_ptr<T> asset) {
        // Captures by copy, because the provider is called after Provide has returned.
        Engine::Resources::AddProvider(Base::TypeOf<T>(), [=](const std::string& path) {
            return std::ranges::count(paths, path) > 0 ? asset : nullptr;
        }).AddTo(owned);
    }

    Base::CompositeDisposable owned;
};

TEST_F(LoadingSprites, PrefersASpriteThenAnAtlasEntryThenATexture) {
    const auto texture = std::make_shared<Texture2D>(8, 4);
    const auto own = ResourceManager::MakeSpriteFromTexture(texture);
    const auto atlas = std::make_shared<SpriteAtlas>();
    // The second name carries a suffix that the lookup must disregard, since the path asks for
    // plain gem.
    for (const char* name : {"coin", "gem(Clone)"})
        atlas->sprites.emplace_back(ResourceManager::MakeSpriteFromTexture(texture))->SetName(name);
    ResourceManager::SetAtlases({atlas});
    Provide({"Icons/coin"}, own);
    Provide({"Icons/coin", "Icons/gem", "Icons/star"}, texture);
    std::vector<std::string> warnings;
    Engine::Console::OnEntry([&](const Engine::ConsoleEntry& entry) {
        warnings.push_back(entry.message);
    }).AddTo(owned);

    // Sprite, atlas entry and texture all fit coin, and the sprite wins. Gem has the last two,
    // star only the texture.
    EXPECT_EQ(ResourceManager::LoadSprite("Assets/Resources/Icons/coin.png"), own);
    EXPECT_EQ(ResourceManager::LoadSprite("Icons/gem.png"), atlas->sprites[1]);
    EXPECT_EQ(ResourceManager::LoadSprite("Icons/star")->size(), Engine::Vector2(8, 4));
    EXPECT_EQ(ResourceManager::LoadSprite("Icons/none"), nullptr);
    EXPECT_THAT(warnings, testing::ElementsAre("LoadSprite file: Icons/star converted to Sprite"));
    EXPECT_THROW(ResourceManager::LoadSprite(""), Base::ArgumentNullException);
}

TEST(ResourcePaths, LoseTheirRootAndEveryOccurrenceOfTheExtension) {
    // Everything up to the Resources folder goes, and both endings with it.
    EXPECT_EQ(ResourceManager::FixPathForResourceLoader("UI\\Resources\\Icons\\x.png.png"), "Icons/x");
    // The dot belongs to a folder name, so nothing is cut.
    EXPECT_EQ(ResourceManager::FixPathForResourceLoader("v1.2/star"), "v1.2/star");
}

}  // namespace
}  // namespace Qev::Qaz
