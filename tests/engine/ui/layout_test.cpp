/*
 * Builds small scenes from YAML text and checks where layout puts their objects. One table covers
 * rows, columns, grids and aspect fitting by comparing whole boxes. The other tests share one card
 * whose height follows its text and price rows, and they measure heights or compare rebuild
 * counters. Each change to a card is followed by app.Frames or a forced canvas update before the
 * next check.
 */
#include "canvas_fixture.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout_components.h"

namespace Engine {
namespace {

using UiLayout = CanvasTest;

// Boxes read x, y, width, height from the top-left corner of a 400 by 400 area. In the first case
// the row needs 100 + 20 + 60 = 180, so A starts at (400 - 180) / 2 = 110 and B at 230. B's height
// of 0 is stretched to 400.
TEST_F(UiLayout, GroupsPlaceTheirChildren) {
    const struct {
        const char* yaml;
        const char* a;
        const char* b;
    } cases[] = {
        {"{Row: {spacing: 20}, /A: {rect: 100 50}, /B: {rect: 60 0}}", "110 175 100 50", "230 0 60 400"},
        {"{Column: {padding: [1, 2, 3, 4], alignment: LowerRight, reverse: true}, /A: {rect: 100 50}, /B: {rect: 0 "
         "30}}",
         "297 346 100 50", "1 316 396 30"},
        {"{Row: {expand: true}, /A: {}, /Fixed: {rect: 100 0}, /B: {}}", "0 0 150 400", "250 0 150 400"},
        {"{Row: {}, /A: {LayoutElement: {flexibleWidth: 1}}, /B: {LayoutElement: {flexibleWidth: 3}}}", "0 0 100 400",
         "100 0 300 400"},
        {"{Row: {}, /A: {LayoutElement: {minWidth: 100, preferredWidth: 600}}, /B: {rect: 150 0}}", "0 0 250 400",
         "250 0 150 400"},
        {"{Row: {}, /A: {rect: top-left 10 10, LayoutElement: {ignoreLayout: true}}, /Off: {rect: 50 50, active: "
         "false},"
         " /B: {rect: 20 20}}",
         "0 0 10 10", "190 190 20 20"},
        {"{Grid: {cellSize: [150, 50], spacing: [20, 10]}, /X: {}, /A: {}, /B: {}}", "210 0 150 50", "40 60 150 50"},
        {"{Grid: {columns: 2, alignLastRow: true}, /A: {}, /X: {}, /B: {}}", "100 0 100 100", "150 100 100 100"},
        {"{Grid: {rows: 2, alignment: UpperLeft}, /X: {}, /A: {}, /B: {}}", "0 100 100 100", "100 0 100 100"},
        {"{Grid: {cellSize: [150, 0], spacing: [20, 10], expand: true}, /A: {LayoutElement: {preferredHeight: 30}},"
         " /X: {rect: 0 80}, /B: {LayoutElement: {preferredHeight: 40}}}",
         "0 0 190 30", "0 90 190 40"},
        {"{/A: {AspectFitter: {ratio: 2}}, /B: {AspectFitter: {ratio: 2, mode: CoverParent}}}", "0 100 400 200",
         "-200 0 800 400"},
    };
    // In the first grid case two cells of 150 and a gap of 20 fill 320, so the row starts at 40
    // and A, the second cell, at 210. With expand, two cells share 400 - 20 and get 190 each.
    for (const auto& [yaml, a, b] : cases) {
        SCOPED_TRACE(yaml);
        SceneObject& root = Show(yaml);
        EXPECT_EQ(BoxOf("A"), a);
        EXPECT_EQ(BoxOf("B"), b);
        // The cases reuse the names A and B, so the old tree goes before the next is looked up.
        DestroyImmediate(&root);
    }
}

constexpr auto Card = R"(
    /Card:
      rect: top 200 0
      Column: {padding: 10, spacing: 5}
      SizeFitter: {height: true}
      /Text: {Label: {text: Bread, fontSize: 20}}
      /Prices:
        Column: {}
        /Coins: {rect: 40 30}
        /Gems: {rect: 40 30}
)";

TEST_F(UiLayout, AFittedCardFollowsItsNestedContentInTheSameFrame) {
    Show(Card);
    const auto heightOf = [&](const char* name) { return app.Find(name).transform().rect().height; };
    const float oneLine = heightOf("Text");
    // Padding 2 * 10, one gap of 5 and two price rows of 30 make 85.
    EXPECT_EQ(heightOf("Card"), 85 + oneLine);

    app.Find<Label>("Text").SetText("A loaf of bread that is much too long for one line");
    app.Find("Gems").SetActive(false);
    app.Find("Coins").transform().SetSizeDelta({40, 50});
    app.Frames();
    EXPECT_GT(heightOf("Text"), 2 * oneLine);
    // The inactive Gems takes no room and Coins is now 50 high: 20 + 5 + 50 = 75.
    EXPECT_EQ(heightOf("Card"), 75 + heightOf("Text"));
    EXPECT_EQ(app.Find<Label>("Text").textLayout().fontSize, 20) << "it got the room that it asked for";

    DestroyImmediate(&app.Find("Prices"));
    Canvas::ForceUpdateCanvases();
    // Without Prices there is no gap left, only the padding of 20.
    EXPECT_EQ(heightOf("Card"), 20 + heightOf("Text"));
}

TEST_F(UiLayout, ACloneOfALaidOutObjectStillAsksItsContent) {
    Show(Card);
    const SceneObject& original = app.Find("Card");
    const SceneObject& clone = Instantiate(original, canvas);
    clone.GetComponentInChildren<Label>()->SetText("One\nTwo");
    app.Frames();
    EXPECT_GT(clone.transform().rect().height, original.transform().rect().height + 15);
}

TEST_F(UiLayout, AnUnchangedCanvasDoesNoWorkAndAMoveRebuildsNoMesh) {
    Show(Card);
    app.Frames(2);
    // The counters are read once the first frames have settled the layout; setting the same text
    // again must not raise them.
    const CanvasStatistics settled = CanvasStatistics::Current();
    app.Find<Label>("Text").SetText("Bread");
    app.Frames(5);
    EXPECT_EQ(CanvasStatistics::Current(), settled);

    app.Find("Card").transform().SetAnchoredPosition({5, 5});
    app.Frames(5);
    EXPECT_EQ(CanvasStatistics::Current(),
              (CanvasStatistics{settled.layoutRebuilds, settled.meshRebuilds, settled.repaints + 1}));
}

}  // namespace
}  // namespace Engine
