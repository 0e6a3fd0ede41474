/*
 * Counts what `UnloadUnusedAssets` releases while a chain of assets, from tray to pastry to glaze,
 * is held in turn by a test's pointer, a scene object and a template.
 */
#include <gtest/gtest.h>

#include "base/reflection/describe.h"
#include "support/stage/stage_fixture.h"

namespace Engine {
namespace {

struct Glaze : Asset {
    std::string colour;
};

struct Pastry : Asset {
    std::shared_ptr<Glaze> glaze;
};

struct Tray : Component {
    std::shared_ptr<Pastry> pastry;
};

class UnusedAssets : public Testing::StageTest {
protected:
    UnusedAssets() {
        DESCRIBE_CLASS("Test", Glaze).FIELDS(colour);
        DESCRIBE_CLASS("Test", Pastry).FIELDS(glaze);
        DESCRIBE_CLASS("Test", Tray).FIELDS(pastry);
        assets.Write("Conf/Glazes.yaml", "{Sugar: {colour: white}, Honey: {colour: gold}}");
        assets.Write("Conf/Pastries.yaml", "{Bun: {glaze: Conf/Glazes#Sugar}, Tart: {glaze: Conf/Glazes#Honey}}");
    }
};

TEST_F(UnusedAssets, GoOnlyWhenNothingHoldsThemAnyMore) {
    std::shared_ptr<Pastry> bun = Resources::Load<Pastry>("Conf/Pastries#Bun");
    // Weak pointers watch the assets without keeping them loaded.
    const std::weak_ptr<Glaze> sugar = bun->glaze;
    const std::weak_ptr<Pastry> tart = Resources::Load<Pastry>("Conf/Pastries#Tart");
    // No strong pointer to the tart is left in this test, so the loader itself must still be
    // holding it.
    ASSERT_FALSE(tart.expired());
    SceneObject& tray = Spawn("Tray: {pastry: Conf/Pastries#Tart}");

    EXPECT_EQ(Resources::UnloadUnusedAssets(), 0);
    EXPECT_EQ(Resources::Load<Pastry>("Conf/Pastries#Bun"), bun);

    // The tart stays, because the tray in the scene refers to it.
    bun.reset();
    // The bun goes, and with it the last holder of its glaze.
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 2);
    EXPECT_TRUE(sugar.expired());
    // Loads the glaze again and drops the pointer at once, which leaves one unused asset for the
    // last count.
    EXPECT_NE(Resources::Load<Glaze>("Conf/Glazes#Sugar"), nullptr);

    // A template is kept, and so is what it refers to.
    assets.Write("templates/Shelf.yaml", "Tray: {pastry: Conf/Pastries#Tart}");
    ASSERT_NE(Resources::LoadTemplate("Shelf"), nullptr);
    Destroy(&tray);
    // Lets the destruction take effect; from then on the template alone keeps the tart and its
    // glaze.
    loop.Frames();
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 1) << "only the reloaded sugar glaze";
    EXPECT_FALSE(tart.expired());
}

}  // namespace
}  // namespace Engine
