/*
 * Tests flares by drawing small coloured quads and reading single pixels where they should or
 * should not be. AddFlare creates a source, and the renderer groups sources by atlas, so the tests
 * remove, move and regroup them between two pictures to see that each stays tied to its own place.
 * Mistakes in the set-up are read from the list of complaints.
 */
#include "graphics/flares/flares.h"

#include "graphics/flares/registration.h"
#include "support/pictures/picture_fixture.h"

namespace Vyx::Ubn {
namespace {

using namespace Engine;
using Testing::ColorsMatch;

/// One world unit is one pixel, with the origin at the bottom left.
class Flares : public Testing::PictureTest {
protected:
    Flares() {
        // Registration comes before the scene text, which names FlareRenderer as a component.
        RegisterFlareTypes();
        renderer = app.Build(R"(
position: [100, 100, -10]
Camera: {orthographicSize: 100, farClipPlane: 100}
PostProcessConfiguration: {}
PostProcessManager: {composeShader: Lumaro/Post Effect/Compose, captureDepth: true}
FlareRenderer: {}
)")
                       .GetComponent<FlareRenderer>();
    }

    static std::shared_ptr<FlareAtlasTexture> WhiteAtlas() {
        auto atlas = std::make_shared<FlareAtlasTexture>();
        atlas->texture = Texture::White();
        return atlas;
    }

    static FlareSetup& AddFlare(std::shared_ptr<FlareAtlasTexture> atlas, Vector3 position, Color tint) {
        SceneObject& object = SceneObject::Create("Flare");
        // Kept inactive until atlas, items and tint are set: a FlareSetup that wakes without an
        // atlas complains and disables itself.
        object.SetActive(false);
        object.transform().SetPosition(position);
        auto& flare = object.AddComponent<FlareSetup>();
        flare.SetAtlas(std::move(atlas));
        flare.SetItems({{.quadWidth = 2, .quadHeight = 2, .rotation = 45}});
        flare.dynamicData.tint = tint;
        object.SetActive(true);
        return flare;
    }

    FlareRenderer* renderer = nullptr;
};

TEST_F(Flares, ALeavingSourceOrAtlasGivesItsPlaceToTheLastOne) {
    const auto first = WhiteAtlas(), second = WhiteAtlas(), third = WhiteAtlas(), fourth = WhiteAtlas();
    std::vector<const FlareSetup*> sources;
    for (int i = 0; i < 4; ++i) sources.push_back(&AddFlare(first, {20.f + 40 * i, 100}, Color::red));
    const FlareSetup& lonely = AddFlare(second, {100, 40}, Color::green);
    const FlareSetup& blue = AddFlare(third, {100, 160}, Color::blue);
    const FlareSetup& last = AddFlare(fourth, {100, 180}, Color::blue);
    Picture();

    // The second of four sources on the first atlas leaves, so the fourth moves into its slot and
    // the order becomes 0, 3, 2.
    sources[1]->sceneObject().SetActive(false);
    // The only source of the second atlas leaves, so the atlas goes too. The last atlas takes its
    // slot, which puts last ahead of blue.
    lonely.sceneObject().SetActive(false);
    EXPECT_THAT(renderer->Sources(), testing::ElementsAre(sources[0], sources[3], sources[2], &last, &blue));
    const Bitmap picture = Picture();
    // The sources stood at 20, 60, 100 and 140; just the one at 60 is gone. A wrong index after
    // the move would darken a neighbour instead.
    for (const int x : {20, 100, 140}) EXPECT_TRUE(ColorsMatch(picture.At(x, 100), Color::red)) << x;
    EXPECT_TRUE(ColorsMatch(picture.At(60, 100), Color::black));
    EXPECT_TRUE(ColorsMatch(picture.At(100, 40), Color::black));
    for (const int y : {160, 180}) EXPECT_TRUE(ColorsMatch(picture.At(100, y), Color::blue)) << y;
}

TEST_F(Flares, OfTwoAtlasesStayOnTheirSourcesWhenTheLookupGrows) {
    const auto first = WhiteAtlas(), second = WhiteAtlas();
    AddFlare(first, {20, 180}, Color::red);
    FlareSetup& green = AddFlare(first, {60, 180}, Color::green);
    Picture();
    // Brings the total to 40 sources after a picture was already drawn with two.
    for (int i = 0; i < 38; ++i) AddFlare(second, {5.f + 5 * i, 10.f + 4 * i}, Color::blue);
    // Moved only after the growth, so the change has to find the flare's place again in the
    // enlarged lookup.
    green.transform().SetPosition({100, 180});

    const Bitmap picture = Picture();
    EXPECT_TRUE(ColorsMatch(picture.At(20, 180), Color::red));
    EXPECT_TRUE(ColorsMatch(picture.At(60, 180), Color::black));
    EXPECT_TRUE(ColorsMatch(picture.At(100, 180), Color::green));
    for (int i = 0; i < 38; ++i) EXPECT_TRUE(ColorsMatch(picture.At(5 + 5 * i, 10 + 4 * i), Color::blue)) << i;

    // The flare changes groups but looks the same, so the picture may not differ by a single
    // pixel.
    green.SetAtlas(second);
    EXPECT_EQ(Difference(Picture(), picture), 0);
    EXPECT_THAT(complaints, testing::IsEmpty());
}

TEST_F(Flares, FadeBehindTheScene) {
    app.Build(
        "{position: [100, 100, 0], scale: 100, MeshRenderer: {mesh: Quad, material: {shader: Ubn/World, colors: "
        "{_Color: black}}}}");
    // The black square lies at depth 0. One unit before it the flare is full, five units behind it
    // is half faded, and at twenty nothing is left.
    AddFlare(WhiteAtlas(), {80, 100, -1}, Color::white);
    AddFlare(WhiteAtlas(), {100, 100, 5}, Color::white);
    AddFlare(WhiteAtlas(), {120, 100, 20}, Color::white);
    const Bitmap picture = Picture();
    EXPECT_TRUE(ColorsMatch(picture.At(80, 100), Color::white));
    EXPECT_TRUE(ColorsMatch(picture.At(100, 100), Color::gray));
    EXPECT_TRUE(ColorsMatch(picture.At(120, 100), Color::black));
}

TEST_F(Flares, MistakesAreLogged) {
    FlareAtlasTexture atlas;
    atlas.splitType = FlareAtlasTexture::SplitType::ThreeByThree;
    // Chunk 4 is the middle cell of nine, spanning one third to two thirds both ways; corner 1 is
    // its left edge at the upper bound.
    EXPECT_EQ(atlas.GetChunkUVs(4)[1], (Vector2{1 / 3.f, 2 / 3.f}));
    // Chunks count from 0 to 8, so 9 is refused with a complaint and zero coordinates.
    EXPECT_EQ(atlas.GetChunkUVs(9)[2], Vector2::zero);
    EXPECT_FALSE(app.Build("FlareSetup: {}").GetComponent<FlareSetup>()->enabled());
    EXPECT_FALSE(app.Build("FlareRenderer: {}").GetComponent<FlareRenderer>()->enabled());
    EXPECT_THAT(complaints, testing::ElementsAre(testing::HasSubstr("(9 out of 9)"), testing::HasSubstr("no atlas"),
                                                 testing::HasSubstr("requires PostProcessManager")));
}

}  // namespace
}  // namespace Vyx::Ubn
