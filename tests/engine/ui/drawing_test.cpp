/*
 * Compares what the UI draws with what the pointer hits, mainly by reading single pixels from
 * screenshots. The tests cover masks, groups and sorting, pictures that are read late or lose
 * their place in the atlas, partly filled images, transparent pixels and labels. Screenshots and
 * hit tests take the same coordinates, counted from the bottom left, so one point can be used for
 * both. The last test builds its own canvas and looks for a button by its colour at several window
 * shapes.
 */
#include "canvas_fixture.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "support/stage/stage_fixture.h"

namespace Engine {
namespace {

using Testing::ColorsMatch;
using UiDrawing = CanvasTest;

TEST_F(UiDrawing, MasksGroupsAndSortingDecideBothWhatIsSeenAndWhatIsHit) {
    // Later siblings lie on top. Lifted has a sorted canvas of its own, which takes it out of the
    // window's mask and puts it above Cover, though Cover comes later.
    Show(R"(
        /Back: {Image: {color: "#0000ff"}}
        /Window:
          rect: bottom-left 100 100
          RectMask: {}
          /Cut: {rect: bottom-left 200 50, Image: {color: "#ff0000"}}
          /Lifted: {rect: bottom-left 200 40 at 0 60, Canvas: {overrideSorting: true, sortingOrder: 1},
                    Image: {color: "#00ff00"}}
        /Cover: {rect: bottom-left 50 100, Image: {color: "#ffffff"}}
        /Ghost: {rect: top 400 50, CanvasGroup: {alpha: 0.5, blocksRaycasts: false}, /Inner: {Image: {color: "#ff0000"}}}
        /Clear: {rect: 50 50, CanvasGroup: {alpha: 0}, Image: {}}
        /Hidden: {rect: right 50 50, Canvas: {enabled: false}, Image: {}}
    )");
    const struct {
        int x, y;
        Color color;
        const char* hit;
    } cases[] = {
        {75, 25, Color::red, "Cut"},      {150, 25, Color::blue, "Back"},    {25, 25, Color::white, "Cover"},
        {25, 80, Color::green, "Lifted"}, {150, 80, Color::green, "Lifted"}, {200, 375, {.5f, 0, .5f}, "Back"},
        {200, 200, Color::blue, "Clear"}, {375, 200, Color::blue, "Back"},
    };
    const Bitmap picture = app.Screenshot();
    for (const auto& [x, y, color, hit] : cases) {
        SCOPED_TRACE(Base::Format("at {0}, {1}", x, y));
        EXPECT_TRUE(ColorsMatch(picture.At(x, y), color));
        EXPECT_EQ(HitAt(static_cast<float>(x), static_cast<float>(y)), hit);
    }
}

TEST_F(UiDrawing, AnImageBeyondTheEdgeOfTheScreenIsNotDrawnAndItsPictureNotRead) {
    Testing::TemporaryAssets assets;
    std::filesystem::create_directories(assets.root() / "art/test");
    Bitmap(800, 800, Color::green).SavePng(assets.root() / "art/test/wall.png");
    // As wide as the canvas and moved by its full width, the image begins exactly where the screen
    // ends.
    const Image& wall = *Show("{rect: 400 400 at 400 0, Image: {sprite: test/wall}}").GetComponent<Image>();
    // A cast to a reference throws if the texture is of another kind, so a wrong setup can't pass
    // unnoticed.
    const auto& picture = dynamic_cast<const Texture2D&>(*wall.sprite()->texture());
    app.Screenshot();
    EXPECT_FALSE(picture.isLoaded());

    // The image now covers x from 300 on, so 350 shows it and 250 doesn't.
    wall.transform().SetAnchoredPosition({300, 0});
    EXPECT_TRUE(ColorsMatch(app.Screenshot().At(350, 200), Color::green));
    EXPECT_TRUE(ColorsMatch(app.Screenshot().At(250, 200), Color::black));
    EXPECT_TRUE(picture.isLoaded());
}

TEST_F(UiDrawing, AnImageWhosePictureLostItsPlaceInTheAtlasWhileHiddenDrawsItAgainAndOneOnScreenKeepsItsPlace) {
    Testing::TemporaryAssets assets;
    std::filesystem::create_directories(assets.root() / "art/test");
    Bitmap(600, 600, Color::green).SavePng(assets.root() / "art/test/kept.png");
    Bitmap(600, 600, Color::red).SavePng(assets.root() / "art/test/away.png");
    const Image& kept = *Show("{rect: bottom-left 100 100, Image: {sprite: test/kept}}").GetComponent<Image>();
    SceneObject& away = Show("{rect: bottom-left 100 100 at 200 0, Image: {sprite: test/away}}");
    const std::shared_ptr<Sprite> awaySprite = away.GetComponent<Image>()->sprite();
    const std::shared_ptr<Texture> keptPage = kept.sprite()->texture();
    // Copies of both places, to be compared after the atlas has been refilled.
    const Rect keptPlace = kept.sprite()->rect(), awayPlace = awaySprite->rect();
    // A bare pointer, used for comparison only, so that it doesn't become one more owner of the
    // page.
    const Texture* awayPage = awaySprite->texture().get();
    // Long frames keep the many advances of 31 seconds in the loop below cheap.
    app.frameLength = std::chrono::seconds(1);
    away.SetActive(false);

    // Pictures that are loaded and then left unused, until one of them is put where the hidden one was.
    std::vector<std::shared_ptr<Sprite>> others;
    // Where a picture lands is up to the atlas, so the loop goes on until one covers the hidden
    // picture's place on the same page, and gives up after 40.
    for (int index = 0; index < 40; ++index) {
        app.Advance(std::chrono::seconds(31));
        const std::string name = "test/other_" + std::to_string(index);
        Bitmap(600, 600, Color::blue).SavePng(assets.root() / ("art/" + name + ".png"));
        others.push_back(Sprite::Find(name));
        if (others.back()->texture().get() == awayPage && others.back()->rect().Overlaps(awayPlace)) break;
    }
    // Without an overlap nothing has been displaced, and the checks below would prove nothing.
    ASSERT_TRUE(others.back()->rect().Overlaps(awayPlace));
    // Kept has been on screen all the time, so it must neither lose its picture nor move to
    // another page or place.
    EXPECT_TRUE(ColorsMatch(app.Screenshot().At(50, 50), Color::green));
    EXPECT_EQ(kept.sprite()->texture(), keptPage);
    EXPECT_EQ(kept.sprite()->rect(), keptPlace);

    // Showing the object again has to bring its own picture back, not the blue one that now lies
    // in its old place.
    away.SetActive(true);
    const Bitmap picture = app.Screenshot();
    EXPECT_TRUE(ColorsMatch(picture.At(250, 50), Color::red));
    EXPECT_TRUE(ColorsMatch(picture.At(50, 50), Color::green));
}

TEST_F(UiDrawing, APartlyFilledImageGrowsFromItsEdge) {
    // The black image behind the bar makes unfilled parts dark in the red channel, which is what
    // the loop below reads.
    Image& image = *Show(R"({Image: {color: "#000000"}, /Bar: {Image: {fillAmount: 0.4}}})")
                        .transform()
                        .GetChild(0)
                        .GetComponent<Image>();
    // Lit or not: upper left, upper right, lower left, lower right.
    const std::pair<ImageFill, std::string> cases[] = {
        {ImageFill::Left, "x.x."}, {ImageFill::Right, ".x.x"},     {ImageFill::Bottom, "..xx"},
        {ImageFill::Top, "xx.."},  {ImageFill::Clockwise, ".x.x"}, {ImageFill::CounterClockwise, "x.x."}};
    for (const auto& [fill, expected] : cases) {
        image.SetFill(fill);
        const Bitmap picture = app.Screenshot();
        std::string lit;
        // The upper row comes first, to match the order of the expected letters.
        for (const int y : {300, 100}) {
            for (const int x : {100, 300}) lit += picture.At(x, y).r > 128 ? 'x' : '.';
        }
        EXPECT_EQ(lit, expected) << static_cast<int>(fill);
    }
}

TEST_F(UiDrawing, TransparentPixelsLetThePointerThroughOnlyWhenAskedTo) {
    Image& image = *Show("{name: Disc, Image: {sprite: ui/circle}}").GetComponent<Image>();
    image.SetPreserveAspect(true);
    // The corner of the circle's picture is transparent, but without a threshold the whole
    // rectangle takes the pointer.
    EXPECT_EQ(HitAt(5, 5), "Disc");
    image.SetAlphaHitThreshold(.5f);
    EXPECT_EQ(HitAt(5, 5), "nothing");
    EXPECT_EQ(HitAt(200, 200), "Disc");
}

TEST_F(UiDrawing, ALabelShrinksIntoItsRectangleAndOnlyARichOneReadsTags) {
    Show(R"(
        /Plain: {rect: 100 40, Label: {text: "<b>Fresh bread</b>", minFontSize: 4}}
        /Rich: {RichLabel: {text: "<b>Fresh bread</b>"}}
    )");
    const TextLayout& plain = app.Find<Label>("Plain").textLayout();
    EXPECT_LT(plain.fontSize, 40);
    EXPECT_LE(plain.size.x, 100);
    EXPECT_LE(plain.size.y, 40);
    // The plain label shows its tags as text, and "<b>" and "</b>" are 3 + 4 = 7 glyphs more.
    EXPECT_EQ(plain.glyphs.size() - app.Find<Label>("Rich").textLayout().glyphs.size(), 7u);
}

// Starts without the canvas of 400 x 400, as the test builds its own and changes the window's
// size.
class WholeScreen : public Testing::AppTest {};

TEST_F(WholeScreen, ATapLandsOnWhatIsDrawnAtAnyWindowShapeWithOrWithoutACamera) {
    // The camera stands away from the origin and has an unusual size, so a canvas that ignored
    // either would be drawn in the wrong place.
    const SceneObject& scene = app.Build(R"(
        /Eye: {position: [3, 2, -1000], Camera: {orthographicSize: 7}}
        /Screen:
          Canvas: {}
          CanvasScaler: {}
          /Dialog:
            rect: 900 0
            Image: {sprite: ui/panel}
            Column: {padding: 60, spacing: 30}
            SizeFitter: {height: true}
            /Story: {RichLabel: {fontSize: 52, color: "#4a2c2a",
                                 text: "The <b>oven</b> is warm, and the <color=#c03020>first customers</color> are here."}}
            /List:
              rect: 0 500
              ScrollView: {}
              /Content:
                rect: top 100% 0
                Column: {spacing: 20}
                SizeFitter: {height: true}
                /One: &row {rect: 0 200, Image: {sprite: ui/inset}, Button: {}}
                /Two: *row
                /Three: *row
            /Footer:
              Row: {spacing: 40}
              /Price: {Label: {text: "120", fontSize: 60, color: "#4a2c2a"}}
              /Ok: {rect: 300 120, Image: {color: "#00ff00"}, Button: {}}
    )");
    int clicks = 0;
    app.Find<Button>("Ok").onClick().Subscribe([&] { ++clicks; });
    // The cast gives both entries the same type, which the braced list needs; a bare nullptr
    // wouldn't compile here.
    for (Camera* camera : {static_cast<Camera*>(nullptr), scene.GetComponentInChildren<Camera>()}) {
        app.Find<Canvas>("Screen").SetWorldCamera(camera);
        for (const Vector2Int size : {Vector2Int{270, 585}, Vector2Int{640, 360}}) {
            app.Resize(size.x, size.y);
            app.Advance(Base::TimeSpan::FromSeconds(.2));
            const Bitmap picture = app.Screenshot();
            // Pure green marks the Ok button. Rows are stored from the bottom up, so the first
            // match is its lower left corner.
            const auto green = std::ranges::find(picture.pixels, Color32(Color::green));
            // Must come before the position is worked out, as the end iterator would give a point
            // outside the picture.
            ASSERT_NE(green, picture.pixels.end());
            const int corner = static_cast<int>(green - picture.pixels.begin());
            // Turns the index back into a column and a row: in a picture 270 wide, 13600 is column
            // 100 of row 50.
            const Vector2 drawnAt{static_cast<float>(corner % size.x), static_cast<float>(corner / size.x)};
            clicks = 0;
            // Two pixels inside the corner must click and two pixels outside must not, so the area
            // that reacts matches the drawn one closely.
            app.Tap(drawnAt + Vector2{2, 2});
            EXPECT_EQ(clicks, 1);
            app.Tap(drawnAt - Vector2{2, 2});
            EXPECT_EQ(clicks, 1);
        }
    }
}

}  // namespace
}  // namespace Engine
