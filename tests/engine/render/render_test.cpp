/*
 * Builds small scenes on a 100 x 100 screen and compares the colours of chosen pixels with what
 * the scene must show. The fixture supplies the driver, one camera and helpers that put a
 * component on an object of its own; a test changes a property and then asks for a pixel, which
 * takes a new screenshot. Other checks read draw statistics, reported errors, exceptions, and weak
 * pointers that tell whether a texture is still alive. The sprite atlas is shared between tests,
 * so a test that counts its pages must allow for what earlier ones left there.
 */
#include "engine/assets/resources.h"
#include "engine/render/canvas_mesh.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "support/driver/app_driver.h"
#include "support/stage/stage_fixture.h"

#include <gmock/gmock.h>
#include <malloc.h>

#include <set>

namespace Engine {
namespace {

using Testing::ColorsMatch;
using testing::HasSubstr;
using testing::ThrowsMessage;

/// The largest picture that the atlas takes.
constexpr int LargestSquare = 640;

// One pixel is one world unit, so the default square reaches 10 units to each side of its
// position.
std::shared_ptr<Sprite> Square(Color color, int side = 20) {
    return Sprite::Create(Bitmap(side, side, color), {.pixelsPerUnit = 1});
}

std::shared_ptr<Material> MaterialOf(const std::string& directives, const std::string& fragment) {
    const std::string source =
        directives + "\n@vertex\nvoid main() { gl_Position = uModelViewProjection * inPosition; }\n@fragment\n" +
        fragment;
    return std::make_shared<Material>(std::make_shared<Shader>(source, "test.shader"));
}

/// A 100 x 100 screen on which a world unit is a pixel and the world's origin is the middle.
class Rendering : public testing::Test {
protected:
    // An orthographic size of 50 is half the height of the view, so 100 units fill 100 pixels. The
    // camera looks along positive z from -1000, so a smaller z is nearer to it.
    Rendering() {
        app.SetDrawing(true);
        camera.orthographicSize = 50;
        camera.transform().SetPosition({0, 0, -1000});
    }

    // Each call makes an object of its own, so moving, disabling or destroying one thing leaves
    // the others alone.
    template <class T>
    T& Add(Vector3 position = {}) {
        SceneObject& object = SceneObject::Create("Thing");
        object.transform().SetPosition(position);
        return object.AddComponent<T>();
    }

    SpriteRenderer& Show(std::shared_ptr<Sprite> sprite, Vector3 position = {}) {
        auto& renderer = Add<SpriteRenderer>(position);
        renderer.sprite = std::move(sprite);
        return renderer;
    }

    // The mesh is scaled by 20, so the cube covers 10 pixels to each side of its position.
    MeshRenderer& ShowCube(std::shared_ptr<Material> material, Vector3 position = {}) {
        auto& renderer = Add<MeshRenderer>(position);
        renderer.transform().SetLocalScale(Vector3::one * 20);
        renderer.mesh = Mesh::Cube();
        renderer.material = std::move(material);
        return renderer;
    }

    // Counts from the middle of the screen, so x and y run from -50 to 49. Each call takes its own
    // screenshot, and a property set between two calls therefore shows in the second.
    Color ColorAt(int x, int y) { return app.Screenshot().At(50 + x, 50 + y); }

    // Declared before the camera because members are built in order, and adding the camera creates
    // a scene object, for which the app must already be there.
    Testing::AppDriver app{100, 100};
    Camera& camera = Add<Camera>();
};

TEST_F(Rendering, WhereNoCameraPaintsTheWholeScreenTheFrameStartsBlack) {
    Show(Square(Color::green));
    camera.backgroundColor = Color::red;
    EXPECT_TRUE(ColorsMatch(ColorAt(-40, -40), Color::red));
    // Neither mode paints a background. The picture taken just before was red at this pixel, so a
    // frame that kept old colours would show red instead of black.
    for (const CameraClearMode mode : {CameraClearMode::Depth, CameraClearMode::Nothing}) {
        camera.clearMode = mode;
        EXPECT_EQ(ColorAt(-40, -40), Color::black) << "nothing of the frame before stays";
        EXPECT_TRUE(ColorsMatch(ColorAt(0, 0), Color::green));
    }
    camera.clearMode = CameraClearMode::SolidColor;
    // The camera keeps the left half, pixels 0 to 49. The first check reads pixel 90, outside it,
    // and the second pixel 10, inside.
    camera.rect = {0, 0, .5f, 1};
    EXPECT_EQ(ColorAt(40, 0), Color::black) << "a camera that covers part of the screen leaves the rest black";
    EXPECT_TRUE(ColorsMatch(ColorAt(-40, 0), Color::red));
}

TEST_F(Rendering, SpritesDrawBySortingOrderThenFromFarToNearInOneCall) {
    // The nearest is added first, so drawing in the order of creation would leave green on top.
    // Only sorting by distance gives red.
    auto& nearest = Show(Square(Color::red), {0, 0, -5});
    auto& farthest = Show(Square(Color::green), {0, 0, 5});
    Show(Square(Color::blue), {30, 30});
    EXPECT_TRUE(ColorsMatch(ColorAt(0, 0), Color::red));
    EXPECT_TRUE(ColorsMatch(ColorAt(30, 30), Color::blue));
    EXPECT_EQ(Graphics::statistics().drawCalls, 1);

    // Sorting order outranks distance: the farther sprite now covers the nearer one.
    farthest.sortingOrder = 1;
    EXPECT_TRUE(ColorsMatch(ColorAt(0, 0), Color::green));
    // The mask keeps only layer 0, so green disappears altogether and half-transparent red blends
    // with the black background to half red.
    farthest.sceneObject().SetLayer(5);
    camera.cullingMask = LayerMask::Only(0);
    nearest.color = {1, 1, 1, .5f};
    EXPECT_TRUE(ColorsMatch(ColorAt(0, 0), {.5f, 0, 0}));
}

TEST_F(Rendering, AShrunkenSpriteHasNoFringeFromItsClearPixelsOrItsNeighbours) {
    // The first 31 rows are white and the rest is clear black. Over a white background the whole
    // screen should be white, so any darker pixel comes from the clear half's black or from a
    // neighbour in the atlas.
    Bitmap halfClear(62, 62, {0, 0, 0, 0});
    for (int i = 0; i < 62 * 31; ++i) halfClear.pixels[i] = Color::white;
    // Red pictures are made just before and just after the tested one, as candidates for the
    // places beside it. Red has no green in it, so a leak lowers the green channel that is checked
    // below.
    Square(Color::red, 62);
    auto& renderer = Show(Sprite::Create(halfClear, {.pixelsPerUnit = 1}), {.3f, .3f});
    Square(Color::red, 62);
    camera.backgroundColor = Color::white;
    for (const float scale : {1.3f, .5f, .21f, .1f}) {
        renderer.transform().SetLocalScale(Vector3::one * scale);
        for (const Color32 pixel : app.Screenshot().pixels) ASSERT_GE(pixel.g, 252) << "at scale " << scale;
    }
}

TEST_F(Rendering, ATextureThatKeepsNoPixelsReadsAndTakesThemOnTheDevice) {
    const auto texture = std::make_shared<Texture2D>(8, 8, TextureFormat::RGBA8, 3);
    texture->keepsPixels = false;
    // Fills the lower left quarter only. At .2 pixels per unit the 8 pixels span 40 units, 5 for
    // each, so (-10, -10) on the screen falls in this quarter and (10, 10) in the untouched upper
    // right one.
    texture->SetBlock(0, 0, 4, 4, Bitmap(4, 4, Color::red).pixels.data());
    const auto picture = std::make_shared<Sprite>(texture, Rect{0, 0, 8, 8}, SpriteSettings{.pixelsPerUnit = .2f});
    Show(picture);
    EXPECT_TRUE(ColorsMatch(ColorAt(-10, -10), Color::red));
    EXPECT_TRUE(ColorsMatch(ColorAt(10, 10), Color::black));

    // Drawn once, the pixels are the device's: read back, and changed only there.
    EXPECT_EQ(texture->GetPixel(1, 2), Color::red);
    EXPECT_EQ(texture->GetPixel(6, 5), Color::clear);
    texture->SetBlock(4, 4, 4, 4, Bitmap(4, 4, Color::blue).pixels.data());
    EXPECT_EQ(texture->GetPixel(6, 5), Color::blue);
    EXPECT_TRUE(ColorsMatch(ColorAt(10, 10), Color::blue));
    EXPECT_EQ(texture->GetPixel(6, 5), Color::blue);
    // Positions are fractions of the picture: (.1, .9) lies in the upper left quarter, which was
    // never written, and (.9, .9) in the one that has just turned blue.
    EXPECT_EQ(picture->AlphaAt({.1f, .9f}), 0);
    EXPECT_EQ(picture->AlphaAt({.9f, .9f}), 1);

    const Color32 one = Color::green;
    // Pixel (5, 0) lies inside the texture and is still refused; the blocks accepted above start
    // at multiples of 4. Neither this nor the refused resize may disturb the picture, which is
    // drawn once more afterwards.
    EXPECT_THROW(texture->SetBlock(5, 0, 1, 1, &one), Base::ArgumentException);
    EXPECT_THROW(texture->Resize(16, 16), Base::InvalidOperationException);
    EXPECT_TRUE(ColorsMatch(ColorAt(-10, 10), Color::black));
}

// The sanitizers bring an allocator of their own, which has no such threshold.
#if !__has_feature(address_sanitizer) && !__has_feature(thread_sanitizer)
TEST_F(Rendering, PixelsGivenToTheDeviceLeaveNoRoomInTheHeapForLaterLargeBlocks) {
    // Four bytes a pixel make this 4 MiB. When glibc frees a block that was mapped on its own, it
    // raises its mapping threshold to that block's size, and later blocks below it come from the
    // heap, where freed room may linger.
    const auto texture = std::make_shared<Texture2D>(1024, 1024, TextureFormat::RGBA8, 1);
    texture->keepsPixels = false;
    Show(std::make_shared<Sprite>(texture, Rect{0, 0, 1024, 1024}, SpriteSettings{.pixelsPerUnit = 10}));
    app.Screenshot();

    // A block of a quarter of that size is still mapped of its own, and so goes back to the system when freed.
    const size_t mappedBefore = mallinfo2().hblks;
    // 1 MiB, a quarter of the texture's pixels. Had their release raised the threshold to 4 MiB,
    // this block would come from the heap and the count of mapped blocks would not grow.
    const std::vector<uint8_t> block(1 << 20, 1);
    EXPECT_EQ(mallinfo2().hblks, mappedBefore + 1);
    EXPECT_EQ(block.back(), 1);
}
#endif

TEST_F(Rendering, ALargePictureIsReadFromItsFileOnlyOnceItIsInViewOrItsAlphaIsAskedFor) {
    Testing::TemporaryAssets assets;
    // 800 pixels is wider than the atlas takes, so the picture gets a texture of its own. Its left
    // half is clear and its right half red.
    Bitmap halfClear(800, 40, Color::clear);
    for (int x = 400; x < 800; ++x) {
        for (int y = 0; y < 40; ++y) halfClear.At(x, y) = Color::red;
    }
    std::filesystem::create_directories(assets.root() / "art");
    halfClear.SavePng(assets.root() / "art/banner.png");
    const auto banner = Sprite::Find("art/banner");
    const auto texture = Texture2D::Find("art/banner");
    const auto& file = dynamic_cast<const Texture2D&>(*banner->texture());

    // Beside the view, below it and behind the camera, 80 x 4 pixels.
    auto& renderer = Show(banner);
    renderer.transform().SetLocalScale(Vector3::one * 10);
    // Each place only just misses the view. At x 91 the left edge is at 51, at y -53 the top edge
    // is at -51, and z -1500 lies behind the camera at -1000.
    for (const Vector3 outside : {Vector3{91, 0, 0}, {0, -53, 0}, {0, 0, -1500}}) {
        renderer.transform().SetPosition(outside);
        app.Screenshot();
    }
    EXPECT_FALSE(file.isLoaded());
    // The sprite's texture and the one found by name are separate objects, each loaded on its own
    // account, so both are checked.
    EXPECT_FALSE(texture->isLoaded());

    // Asking for alpha is enough to read the file, though the picture is still out of view. The
    // two points are at pixel columns 200 and 600, one in each half.
    EXPECT_EQ(banner->AlphaAt({.25f, .5f}), 0);
    EXPECT_EQ(banner->AlphaAt({.75f, .5f}), 1);
    EXPECT_TRUE(file.isLoaded());
    // The picture now spans -60 to 20 with its middle at -20, so the two pixels lie 5 units to
    // either side of the line between clear and red.
    renderer.transform().SetPosition({-20, 0, 0});
    EXPECT_TRUE(ColorsMatch(ColorAt(-25, 0), Color::black));
    EXPECT_TRUE(ColorsMatch(ColorAt(-15, 0), Color::red));

    Show(std::make_shared<Sprite>(texture, Rect{0, 0, 800, 40}), {20, 30}).transform().SetLocalScale(Vector3::one * 10);
    EXPECT_TRUE(ColorsMatch(ColorAt(25, 30), Color::red));
    EXPECT_TRUE(texture->isLoaded());
}

TEST_F(Rendering, APictureOfAFileThatIsNotDrawnForHalfAMinuteGivesBackItsMemoryUntilItIsDrawnAgain) {
    Testing::TemporaryAssets assets;
    std::filesystem::create_directories(assets.root() / "art");
    Bitmap(800, 40, Color::red).SavePng(assets.root() / "art/banner.png");
    const auto banner = Sprite::Find("art/banner");
    const auto& file = dynamic_cast<const Texture2D&>(*banner->texture());
    const auto changed = Texture2D::Find("art/banner");
    // These pixels exist only in memory. Giving the texture up would lose them, as its file is
    // wholly red, which is why this one has to stay loaded below.
    changed->SetBlock(0, 0, 160, 40, Bitmap(160, 40, Color::blue).pixels.data());
    auto& renderer = Show(banner, {0, 10});
    // The picture spans -10 to 70 and its first 160 columns are 16 units wide, so blue ends at 6
    // and the pixel at -2 lies within it.
    auto& other = Show(std::make_shared<Sprite>(changed, Rect{0, 0, 800, 40}), {30, -10});
    for (SpriteRenderer* shown : {&renderer, &other}) shown->transform().SetLocalScale(Vector3::one * 10);
    EXPECT_TRUE(ColorsMatch(ColorAt(0, 10), Color::red));
    EXPECT_TRUE(ColorsMatch(ColorAt(-2, -10), Color::blue));

    renderer.SetEnabled(false);
    other.SetEnabled(false);
    // 29 seconds stay short of the half minute and 2 more pass it, which pins the limit from both
    // sides.
    app.Advance(std::chrono::seconds(29));
    EXPECT_TRUE(file.isLoaded());
    app.Advance(std::chrono::seconds(2));
    EXPECT_FALSE(file.isLoaded());
    EXPECT_TRUE(changed->isLoaded());

    renderer.SetEnabled(true);
    other.SetEnabled(true);
    EXPECT_TRUE(ColorsMatch(ColorAt(0, 10), Color::red));
    EXPECT_TRUE(ColorsMatch(ColorAt(-2, -10), Color::blue));
    EXPECT_TRUE(file.isLoaded());
}

TEST_F(Rendering, APictureBeyondTheFirstAtlasPageGoesOnAHalfAsTallOneAndDrawsTheSame) {
    // Holding the texture keeps the page's address from being reused, so the comparison in the
    // loop cannot mistake a new page for this one.
    const std::shared_ptr<Texture> first = Square(Color::red)->texture();
    std::vector<std::shared_ptr<Sprite>> held;
    std::shared_ptr<Sprite> spilled;
    // The pictures are held so that none gives back its place. The bound of 20 ends the loop if no
    // second page ever comes, and the assertion after it then fails.
    for (int i = 0; i < 20 && !spilled; ++i) {
        held.push_back(Square(Color::blue, 640));
        if (held.back()->texture() != first) spilled = held.back();
    }
    ASSERT_TRUE(spilled);
    EXPECT_EQ(spilled->texture()->height() * 2, spilled->texture()->width());
    // A tenth of 640 is 64 units, 32 to each side: 30 is still inside the picture and 34 is
    // outside.
    Show(spilled).transform().SetLocalScale(Vector3::one / 10);
    EXPECT_TRUE(ColorsMatch(ColorAt(0, 0), Color::blue));
    EXPECT_TRUE(ColorsMatch(ColorAt(30, 30), Color::blue));
    EXPECT_TRUE(ColorsMatch(ColorAt(34, 34), Color::black));
}

TEST_F(Rendering, ThePlaceOfASmallPictureUnusedForHalfAMinuteGoesToTheNextAndItIsReadAgainWhenItIsNextDrawn) {
    Testing::TemporaryAssets assets;
    std::filesystem::create_directories(assets.root() / "art");
    constexpr int Count = 40;
    // Distinct colours, none of them black or white.
    auto colorOf = [](int index) {
        // The base 4 digits of the code are the three channels. Index 0 gives code 1 and (1/3, 0,
        // 0); index 39 gives code 40 and (0, 2/3, 2/3). Black would need code 0 and white code 63,
        // which 1 to 40 never reach.
        const int code = index + 1;
        return Color{static_cast<float>(code % 4) / 3, static_cast<float>(code / 4 % 4) / 3,
                     static_cast<float>(code / 16 % 4) / 3};
    };
    for (int index = 0; index < Count; ++index) {
        Bitmap(600, 600, colorOf(index)).SavePng(assets.root() / ("art/picture_" + std::to_string(index) + ".png"));
    }
    Bitmap(600, 600, Color::white).SavePng(assets.root() / "art/kept.png");
    const auto kept = Sprite::Find("art/kept");
    // Drawn in every frame of the test, so its place must never be handed on. A picture written
    // over it would also show at (30, 30).
    Show(kept, {30, 30});
    const std::shared_ptr<Texture> keptPage = kept->texture();
    const Rect keptPlace = kept->rect();
    app.frameLength = std::chrono::seconds(1);

    std::set<const Texture*> pages;
    auto& shown = Show(nullptr);
    for (int index = 0; index < Count; ++index) {
        shown.sprite = Sprite::Find("art/picture_" + std::to_string(index));
        pages.insert(shown.sprite->texture().get());
        EXPECT_TRUE(ColorsMatch(ColorAt(0, 0), colorOf(index))) << index;
        shown.sprite = nullptr;
        // 31 seconds undrawn take the picture past the half minute, so that its place is free for
        // the next one.
        app.Advance(std::chrono::seconds(31));
    }
    // Without reuse the 40 pictures would need 40 places of 600 x 600 at once. Two pages suffice
    // only if places are handed on.
    EXPECT_LE(pages.size(), 2u);
    EXPECT_TRUE(ColorsMatch(ColorAt(30, 30), Color::white));
    EXPECT_EQ(kept->texture(), keptPage);
    EXPECT_EQ(kept->rect(), keptPlace);

    // Each was given up, and comes back with its own pixels.
    for (const int index : {0, 1, Count / 2}) {
        shown.sprite = Sprite::Find("art/picture_" + std::to_string(index));
        EXPECT_TRUE(ColorsMatch(ColorAt(0, 0), colorOf(index))) << index;
    }
    EXPECT_TRUE(ColorsMatch(ColorAt(30, 30), Color::white));
}

TEST_F(Rendering, APictureWhoseFileChangedItsSizeBeforeItWasReadAgainIsRefusedAndKeepsItsMeasure) {
    Testing::TemporaryAssets assets;
    std::filesystem::create_directories(assets.root() / "art");
    const std::filesystem::path file = assets.root() / "art/grows.png";
    Bitmap(600, 600, Color::red).SavePng(file);
    // The test holds this sprite to the end, so the sprite itself outlives its place in the atlas
    // and has to go back to its file for the pixels.
    const auto grows = Sprite::Read(file);
    app.frameLength = std::chrono::seconds(1);
    auto& shown = Show(grows);
    app.Frames(1);
    // Others take its place while it is not drawn, and its file is rewritten larger meanwhile.
    for (int index = 0; index < 40; ++index) {
        const std::filesystem::path other = assets.root() / ("art/other_" + std::to_string(index) + ".png");
        Bitmap(600, 600, Color::blue).SavePng(other);
        shown.sprite = Sprite::Find("art/other_" + std::to_string(index));
        app.Advance(std::chrono::seconds(31));
    }
    shown.sprite = nullptr;
    Bitmap(1000, 1000, Color::green).SavePng(file);

    // Asking for the texture is what reads the file again. A picture of 1000 x 1000 does not match
    // the 600 x 600 first measured, and the error names the file.
    EXPECT_THAT([&] { grows->texture(); }, testing::ThrowsMessage<Base::InvalidDataException>(testing::HasSubstr(
                                               "grows.png has changed its size since it was first read")));
    EXPECT_EQ(grows->size(), Vector2(600, 600));
}

TEST_F(Rendering, AnAtlasPageGivesBackItsMemoryWhenItsLastPictureGoesOrNoneOfItsPicturesIsUsedForHalfAMinute) {
    Testing::TemporaryAssets assets;
    std::filesystem::create_directories(assets.root() / "art");
    app.frameLength = std::chrono::seconds(1);
    // Pictures are added until one opens a page, which then holds it alone.
    const auto fillUntilAPageOpens = [](const std::function<std::shared_ptr<Sprite>(int)>& make) {
        std::vector<std::shared_ptr<Sprite>> added;
        // The count from before the first picture is kept while the condition reads the current
        // one anew, so the last sprite in the result is the one that opened the page. The caller
        // must hold the result, or the pictures go.
        for (const int pages = Sprite::atlasPageCount(); Sprite::atlasPageCount() == pages;) {
            added.push_back(make(static_cast<int>(added.size())));
        }
        return added;
    };

    // A picture that is not of a file keeps its place.
    const auto kept = Square(Color::white, LargestSquare);
    // Pages are watched through weak pointers, since a shared one would itself keep the texture
    // alive.
    const std::weak_ptr<Texture> ofKept = kept->texture();
    std::vector<std::shared_ptr<Sprite>> squares =
        fillUntilAPageOpens([](int) { return Square(Color::blue, LargestSquare); });
    const std::weak_ptr<Texture> ofSquare = squares.back()->texture();
    const int pagesWithSquare = Sprite::atlasPageCount();
    // The last square was alone on its page, so dropping its only owner empties that page. One
    // frame is run before the page is checked.
    squares.pop_back();
    app.Frames(1);
    EXPECT_TRUE(ofSquare.expired());
    EXPECT_EQ(Sprite::atlasPageCount(), pagesWithSquare - 1);

    auto& shown = Show(nullptr);
    const auto colorOf = [](int index) { return Color{static_cast<float>(index % 3) / 2, .5f, 1}; };
    const std::vector<std::shared_ptr<Sprite>> pictures = fillUntilAPageOpens([&](int index) {
        const std::string path = "art/picture_" + std::to_string(index);
        Bitmap(600, 600, colorOf(index)).SavePng(assets.root() / (path + ".png"));
        shown.sprite = Sprite::Find(path);
        EXPECT_TRUE(ColorsMatch(ColorAt(0, 0), colorOf(index))) << index;
        return shown.sprite;
    });
    const std::weak_ptr<Texture> ofPicture = pictures.back()->texture();
    const Color lastColor = colorOf(static_cast<int>(pictures.size()) - 1);
    // The sprites are still held in the vector, so this page can go only because its pictures are
    // unused, not because they are gone.
    shown.sprite = nullptr;
    app.Advance(std::chrono::seconds(29));
    EXPECT_FALSE(ofPicture.expired());
    app.Advance(std::chrono::seconds(2));
    EXPECT_TRUE(ofPicture.expired());

    // This picture was never drawn at all, yet it stays: it has no file from which its pixels
    // could be read again.
    EXPECT_FALSE(ofKept.expired());
    EXPECT_EQ(kept->texture(), ofKept.lock());

    // The picture comes back from its file.
    shown.sprite = pictures.back();
    EXPECT_TRUE(ColorsMatch(ColorAt(0, 0), lastColor));
}

// As when the player moves on to another shop: the pictures of the last one are no longer drawn, and those of the new
// one opened a page because the room that the old ones leave is not yet given back.
TEST_F(Rendering, ALaterAtlasPageHandsItsPicturesToTheEarlierPagesOnceTheyHaveRoomAndGoes) {
    Testing::TemporaryAssets assets;
    std::filesystem::create_directories(assets.root() / "art");
    app.frameLength = std::chrono::seconds(1);
    const auto colorOf = [](int index) { return Color{static_cast<float>(index % 3) / 2, .5f, 1}; };
    // What earlier tests left in the atlas, on clocks of their own, gives its room up.
    app.Advance(std::chrono::hours(1));
    ASSERT_EQ(Sprite::atlasPageCount(), 0);
    // Pictures are drawn, one more at each frame, until one opens a second page.
    std::vector<SpriteRenderer*> shown;
    // Each picture gets a renderer that stays in the scene, so all of them are drawn in every
    // frame and none gives up its place before the second page opens.
    while (Sprite::atlasPageCount() < 2) {
        const std::string path = "art/picture_" + std::to_string(shown.size());
        Bitmap(600, 600, colorOf(static_cast<int>(shown.size()))).SavePng(assets.root() / (path + ".png"));
        shown.push_back(&Show(Sprite::Find(path)));
        app.Frames(1);
    }
    const int pages = Sprite::atlasPageCount();
    // Holding both sprites here keeps them alive when their renderers let go of them below.
    const std::shared_ptr<Sprite> first = shown.front()->sprite, last = shown.back()->sprite;
    const std::shared_ptr<Texture> firstPage = first->texture();
    const Rect firstPlace = first->rect();
    const std::weak_ptr<Texture> lastPage = last->texture();
    ASSERT_NE(lastPage.lock().get(), firstPage.get());

    // While every picture is drawn, there is no room for the last one elsewhere; when one is no longer drawn there is,
    // but the first page would be left so full that the next new picture opened a page again.
    app.Advance(std::chrono::seconds(40));
    EXPECT_EQ(last->texture().get(), lastPage.lock().get());
    // One free place on the first page would be enough for the last picture, but 40 seconds later
    // it must still be where it was.
    shown[1]->sprite = nullptr;
    app.Advance(std::chrono::seconds(40));
    EXPECT_EQ(last->texture().get(), lastPage.lock().get());

    // The others are no longer drawn, but for the first, beside it; they may come back for half a minute.
    for (SpriteRenderer* renderer : shown) renderer->sprite = nullptr;
    Show(last);
    Show(first, {30, 30});
    // 25 seconds are within the half minute, so the places of the undrawn pictures are still
    // theirs. The 7 that follow make 32 and free them.
    app.Advance(std::chrono::seconds(25));
    EXPECT_EQ(last->texture().get(), lastPage.lock().get());

    app.Advance(std::chrono::seconds(7));
    EXPECT_TRUE(ColorsMatch(ColorAt(0, 0), colorOf(static_cast<int>(shown.size()) - 1)));
    EXPECT_TRUE(ColorsMatch(ColorAt(30, 30), colorOf(0)));
    EXPECT_EQ(last->texture().get(), firstPage.get());
    EXPECT_EQ(first->texture().get(), firstPage.get());
    // The picture that was on the first page all along does not move; only the one from the later
    // page gets a new place.
    EXPECT_EQ(first->rect(), firstPlace);
    EXPECT_TRUE(lastPage.expired());
    EXPECT_LT(Sprite::atlasPageCount(), pages);
}

TEST_F(Rendering, ASlicedSpriteKeepsItsBorderAndAFlippedOneTurnsAboutItsPivot) {
    Bitmap framed(12, 12, Color::red);
    // Paints the 4 x 4 pixels from (4, 4) to (7, 7). The border of 5 leaves pixels 5 and 6 as the
    // stretched middle, so the middle is green all over.
    for (int i = 0; i < 16; ++i) framed.At(4 + i % 4, 4 + i / 4) = Color::green;
    auto& renderer = Show(Sprite::Create(framed, {.border = {5, 5, 5, 5}, .pixelsPerUnit = 1, .pivot = {0, .5f}}));
    renderer.drawMode = SpriteDrawMode::Sliced;
    renderer.size = {40, 80};
    // The pivot is the middle of the left edge, so the flipped picture spans x -40 to 0. (-38, 0)
    // is 2 units inside, in the red border. (-33, 33) is 7 units from both edges, just past the
    // border; evenly stretched, that spot would still be red.
    renderer.flipX = true;
    EXPECT_TRUE(ColorsMatch(ColorAt(-38, 0), Color::red));
    EXPECT_TRUE(ColorsMatch(ColorAt(-33, 33), Color::green));
    EXPECT_TRUE(ColorsMatch(ColorAt(2, 0), Color::black));
    EXPECT_EQ(renderer.bounds(), (Bounds{{-20, 0}, {40, 80}}));
}

TEST_F(Rendering, AMaskShowsOrHidesTheRenderersThatAskForIt) {
    // The mask covers 5 units to each side and the sprite 20, so (10, 0) lies on the sprite but
    // outside the mask.
    Add<SpriteMask>().sprite = Square(Color::white, 10);
    auto& renderer = Show(Square(Color::red, 40));
    renderer.maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
    EXPECT_TRUE(ColorsMatch(ColorAt(0, 0), Color::red));
    EXPECT_TRUE(ColorsMatch(ColorAt(10, 0), Color::black));
    renderer.maskInteraction = SpriteMaskInteraction::VisibleOutsideMask;
    EXPECT_TRUE(ColorsMatch(ColorAt(0, 0), Color::black));
    EXPECT_TRUE(ColorsMatch(ColorAt(10, 0), Color::red));
}

TEST_F(Rendering, ALineFollowsItsPointsAndFadesByItsAlphaKeys) {
    auto& line = Add<LineRenderer>();
    line.positions = {{-40, 20}, {0, 20}, {40, 20}};
    line.startWidth = line.endWidth = 10;
    // The line goes from opaque to clear, so halfway along white is half-transparent and gives
    // gray over black. Its width of 10 covers y 15 to 25, which leaves 27 outside.
    line.colorGradient.alphaKeys = {{1, 0}, {0, 1}};
    EXPECT_TRUE(ColorsMatch(ColorAt(-39, 23), Color::white));
    EXPECT_TRUE(ColorsMatch(ColorAt(0, 17), Color::gray));
    EXPECT_TRUE(ColorsMatch(ColorAt(0, 27), Color::black));
}

TEST_F(Rendering, ScreenConversionsAgreeWithWhatIsDrawn) {
    // A camera on the right half of the screen, moved and turned about all three axes, catches a
    // conversion that leaves out the viewport or the rotation.
    camera.rect = {.5f, 0, .5f, 1};
    camera.transform().SetPosition({3, 4, -100});
    camera.transform().SetRotation(Quaternion::Euler(5, -3, 20));
    const Vector3 place{8, -12, 10};
    Show(Square(Color::red, 8), place);
    for (const bool orthographic : {true, false}) {
        camera.orthographic = orthographic;
        const Vector3 onScreen = camera.WorldToScreenPoint(place);
        EXPECT_TRUE(
            ColorsMatch(app.Screenshot().At(static_cast<int>(onScreen.x), static_cast<int>(onScreen.y)), Color::red));
        // The point on the screen keeps its depth in z, so it can be turned back into the same
        // place in the world.
        EXPECT_LT(Vector3::Distance(camera.ScreenToWorldPoint(onScreen), place), .01f);
        EXPECT_TRUE((Bounds{place, Vector3::one * .1f}).IntersectRay(camera.ScreenPointToRay(onScreen.xy())));
    }
}

TEST_F(Rendering, UniformsComeFromTheRendererThenTheMaterialThenTheGlobalsThenTheShader) {
    // The sources are set from the weakest to the strongest, and each must override the one before
    // it: the shader's default is red, the globals green, the material blue and the renderer
    // yellow.
    auto& cube = ShowCube(MaterialOf("@default _Tint 1 0 0 1\n@keywords INVERT", R"(
        uniform vec4 _Tint;
        void main() {
            outColor = _Tint;
        #ifdef INVERT
            outColor.rgb = 1.0 - outColor.rgb;
        #endif
        })"));
    EXPECT_TRUE(ColorsMatch(ColorAt(0, 0), Color::red));
    Shader::globals().SetColor("_Tint", Color::green);
    EXPECT_TRUE(ColorsMatch(ColorAt(0, 0), Color::green));
    cube.material->SetColor("_Tint", Color::blue);
    EXPECT_TRUE(ColorsMatch(ColorAt(0, 0), Color::blue));
    cube.properties.SetColor("_Tint", Color::yellow);
    EXPECT_TRUE(ColorsMatch(ColorAt(0, 0), Color::yellow));
    // The renderer's yellow still applies and is now inverted: red and green go to 0 and blue to
    // 1.
    cube.material->EnableKeyword("INVERT");
    EXPECT_TRUE(ColorsMatch(ColorAt(0, 0), Color::blue));
}

TEST_F(Rendering, ShaderMistakesNameTheFileAndTheLine) {
    EXPECT_THAT([] { MaterialOf("\n@cull Sideways", ""); },
                ThrowsMessage<Base::InvalidDataException>(HasSubstr("test.shader:2")));
    const auto broken = MaterialOf("", "void main() { outColor = nothing; }");
    EXPECT_THAT([&] { Graphics::SetPass(*broken); },
                ThrowsMessage<Base::InvalidDataException>(testing::AllOf(HasSubstr("test.shader"), HasSubstr(":5("))));
}

TEST_F(Rendering, CamerasShareATargetAndItsDepth) {
    const auto solid = [](const char* color) {
        return MaterialOf("@depthTest LEqual\n@depthWrite On\n@cull Back",
                          std::string("void main() { outColor = vec4(") + color + "); }");
    };
    for (const int samples : {1, 4}) {
        const auto target =
            std::make_shared<RenderTexture>(RenderTextureDescriptor{64, 64, TextureFormat::RGBA8, 16, samples});
        camera.targetTexture = target;
        // With one sample the cameras share a depth texture of its own; with four none is given.
        camera.targetDepth =
            samples == 1 ? std::make_shared<RenderTexture>(64, 64, 0, TextureFormat::Depth24) : nullptr;
        camera.cullingMask = LayerMask::Only(0);
        Camera& second = Add<Camera>();
        second.CopyFrom(camera);
        second.depth = 1;
        // The second camera draws after the first and clears nothing, so it needs both the colours
        // and the depth that the first one left.
        second.clearMode = CameraClearMode::Nothing;
        second.cullingMask = LayerMask::Only(1);
        ShowCube(solid("1, 0, 0, 1"));
        ShowCube(solid("0, 1, 0, 1"), {10, 0, 50}).sceneObject().SetLayer(1);
        app.Frames();
        // 100 units on 64 pixels put column 35 near x 5, where both cubes lie. The green one is
        // drawn later but is 50 units farther, so red stays only if the depth is shared. Column 42
        // is near x 16, where only green reaches.
        EXPECT_TRUE(ColorsMatch(target->ReadPixels().At(35, 32), Color::red));
        EXPECT_TRUE(ColorsMatch(target->ReadPixels().At(42, 32), Color::green));

        Graphics::Blit(*target, nullptr);
        EXPECT_TRUE(ColorsMatch(Graphics::ReadScreen().At(50, 50), Color::red));
    }
    EXPECT_FALSE(RenderTexture(Texture::maxSize() + 1, 4).Create());
}

TEST_F(Rendering, AReplacementShaderDrawsOnlyRenderersWithAMatchingTag) {
    ShowCube(MaterialOf("@tag Shadow Caster", "void main() { outColor = vec4(1); }"));
    Show(Square(Color::red), {30, 0});
    const auto replacement = MaterialOf("@tag Shadow Caster", "void main() { outColor = vec4(0, 0, 1, 1); }");
    // The tag named Shadow has the same value in the cube's shader and in the replacement, so the
    // cube turns from white to blue. The sprite at pixel 80 has no such tag and is left out.
    camera.RenderWithShader(*replacement->shader(), "Shadow");
    EXPECT_TRUE(ColorsMatch(Graphics::ReadScreen().At(50, 50), Color::blue));
    EXPECT_TRUE(ColorsMatch(Graphics::ReadScreen().At(80, 50), Color::black));
}

TEST_F(Rendering, ACubemapSampledInADirectionShowsWhatLayThere) {
    // Directions into a cubemap start at the camera, so it moves to the origin and a cube's
    // position is also the direction to it.
    camera.transform().SetPosition({});
    const auto cubemap =
        std::make_shared<RenderTexture>(RenderTextureDescriptor{.width = 64, .height = 64, .cubemap = true});
    const auto sampler =
        MaterialOf("", "uniform samplerCube _Sky; uniform vec3 _Way; void main() { outColor = texture(_Sky, _Way); }");
    sampler->SetTexture("_Sky", cubemap);
    auto& cube = ShowCube(MaterialOf("@cull Back", "void main() { outColor = vec4(1); }"));
    // The largest component picks a different one of the six faces each time. The other two are
    // unequal and not zero, so a face that is mirrored or turned would miss the cube.
    for (const Vector3 way :
         {Vector3{100, 50, 30}, {-100, 50, 30}, {50, 100, 30}, {50, -100, 30}, {50, 30, 100}, {50, 30, -100}}) {
        cube.transform().SetPosition(way);
        ASSERT_TRUE(camera.RenderToCubemap(cubemap));
        sampler->SetVector("_Way", {way.x, way.y, way.z});
        // The sampler ignores the white source and looks in one direction for every pixel, so any
        // pixel of the screen will do for the check.
        Graphics::Blit(*Texture::White(), nullptr, sampler.get());
        EXPECT_TRUE(ColorsMatch(Graphics::ReadScreen().At(0, 0), Color::white))
            << way.x << ' ' << way.y << ' ' << way.z;
    }
}

TEST_F(Rendering, ACanvasJoinsBatchesOnlyWhereTheOrderCannotShowAndIsUploadedOnce) {
    CanvasMesh canvas;
    const auto red = std::make_shared<Texture2D>(Bitmap(1, 1, Color::red));
    const auto add = [&](Rect area, const CanvasStyle& style) {
        // The corners run round the rectangle from its minimum, and the two triangles share the
        // diagonal between corners 0 and 2.
        const Vertex corners[] = {
            {area.min()}, {{area.xMin(), area.yMax()}}, {area.max()}, {{area.xMax(), area.yMin()}}};
        canvas.Add(corners, std::array<uint32_t, 6>{0, 1, 2, 2, 3, 0}, style);
    };
    for (const float x : {0.f, 30.f, 60.f}) {
        add({x, 0, 20, 20}, {});
        add({x, 0, 10, 10}, {red});
    }
    // The pairs lie apart, so the three plain rectangles can join one batch and the three red ones
    // another, although they were added in turns.
    EXPECT_EQ(canvas.batchCount(), 2);
    // This one lies on the first red rectangle. Joined to the earlier plain batch it would be
    // drawn beneath the red, and pixel (2, 2) would not be white.
    add({0, 0, 5, 5}, {});
    add({0, 50, 100, 50}, {.texture = red, .clip = Rect{20, 60, 10, 10}});

    const Bitmap picture = app.Screenshot();
    EXPECT_TRUE(ColorsMatch(picture.At(2, 2), Color::white));
    EXPECT_TRUE(ColorsMatch(picture.At(67, 7), Color::red));
    // The clip covers x 20 to 29, so column 20 is the first inside it and column 30 the first
    // outside.
    EXPECT_TRUE(ColorsMatch(picture.At(20, 69), Color::red));
    EXPECT_TRUE(ColorsMatch(picture.At(30, 69), Color::black));
    app.Frames();
    EXPECT_EQ(Graphics::statistics().uploads, 0);
}

TEST_F(Rendering, AMeshWithAStrayIndexIsReportedAndNotDrawn) {
    auto& renderer = Add<MeshRenderer>();
    renderer.mesh = std::make_shared<Mesh>();
    renderer.mesh->SetVertices({{0, 0}, {0, 9}, {9, 0}});
    // Three vertices allow indices 0 to 2, so 3 is the first that is out of range.
    renderer.mesh->SetIndices({0, 1, 3});
    app.Frames();
    EXPECT_THAT(app.TakeErrors(), testing::ElementsAre(HasSubstr("out of range")));
}

TEST_F(Rendering, TemplatesNameSpritesMeshesAndMaterials) {
    SceneObject& object = app.Build(R"(
scale: 20
MeshRenderer: {mesh: Quad, material: {shader: additive, colors: {_Color: red}}}
/Button: {active: false, SpriteRenderer: {sprite: ui/button_green}}
)");
    camera.backgroundColor = Color::blue;
    // The additive material adds its red to the blue background, which makes magenta.
    EXPECT_TRUE(ColorsMatch(ColorAt(0, 0), Color::magenta));
    // The button is inactive, and the argument lets the search include inactive objects.
    const auto sprite = object.GetComponentInChildren<SpriteRenderer>(true)->sprite;
    EXPECT_EQ(sprite, Sprite::Load("art/ui/button_green"));
    EXPECT_TRUE(sprite->hasBorder());
    EXPECT_EQ(sprite->AlphaAt({0, 0}), 0);
    EXPECT_EQ(sprite->AlphaAt({.5f, .5f}), 1);
    EXPECT_EQ(Sprite::Find("art/ui/nothing"), nullptr);
}

TEST_F(Rendering, APictureWithATextureOfItsOwnGoesWhenNothingShowsItAndAPackedOneStays) {
    std::weak_ptr<Sprite> room = Sprite::Load("art/shops/bakery_room");
    std::weak_ptr<Texture> wall = room.lock()->texture();
    const std::weak_ptr<Sprite> button = Sprite::Load("art/ui/button_green");
    ASSERT_FALSE(room.lock()->isPacked());
    ASSERT_TRUE(button.lock()->isPacked());

    // The renderer now holds the picture, so the first unloading must leave it alone.
    SpriteRenderer& shown = Show(room.lock());
    Resources::UnloadUnusedAssets();
    EXPECT_FALSE(room.expired());
    // A frame is run after the destruction and before the second unloading, by when nothing shows
    // the picture any more.
    Destroy(&shown.sceneObject());
    app.Frames();
    Resources::UnloadUnusedAssets();
    EXPECT_TRUE(room.expired());
    EXPECT_TRUE(wall.expired());
    EXPECT_FALSE(button.expired());
    EXPECT_EQ(Sprite::Load("art/ui/button_green"), button.lock());
}

}  // namespace
}  // namespace Engine
