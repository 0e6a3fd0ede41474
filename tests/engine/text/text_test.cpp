/*
 * Checks how text is broken into lines, sized, tagged and mapped to carets, and how an outlined
 * letter looks on screen. LayOut builds a layout in a given rectangle, and WidthOf and LinesOf
 * reduce that to a width or to the pieces of text on each line. Line widths for wrapping are
 * largely measured with WidthOf instead of written as numbers, so the cases follow the font's own
 * metrics. Offsets into text count UTF-8 bytes. The last test renders through an app driver and
 * counts pixels.
 */
#include "engine/render/camera.h"
#include "engine/text/font.h"
#include "engine/text/text_renderer.h"
#include "support/driver/app_driver.h"

#include <gmock/gmock.h>

#include <limits>

namespace Engine {
namespace {

using testing::ElementsAre;

constexpr float Unlimited = std::numeric_limits<float>::infinity();

TextLayout LayOut(std::string_view text, const TextStyle& style = {}, const Rect& rect = {0, 0, 1000, 1000}) {
    TextLayout layout;
    layout.Build(text, style, rect);
    return layout;
}

float WidthOf(std::string_view text, const TextStyle& style = {}) {
    // An infinite width keeps wrapping out of the measurement.
    return TextLayout::Measure(text, style, Unlimited).x;
}

std::vector<std::string> LinesOf(std::string_view text, float width, const TextStyle& style = {}) {
    std::vector<std::string> lines;
    // The loop binds to a member of the temporary layout, which keeps the whole layout alive until
    // the loop ends.
    for (const TextLine& line : LayOut(text, style, {0, 0, width, 1000}).lines) {
        lines.emplace_back(text.substr(line.textBegin, line.textEnd - line.textBegin));
    }
    return lines;
}

TEST(TextLayout, WrapsAtBlanksAndHyphensAndSplitsOnlyWordsThatCannotFit) {
    // The blank at the break stays with the first line and may hang over its end, as the width is
    // that of "fresh warm" without it.
    EXPECT_THAT(LinesOf("fresh warm bread", WidthOf("fresh warm")), ElementsAre("fresh warm ", "bread"));
    EXPECT_THAT(LinesOf("half-baked", WidthOf("half-bake")), ElementsAre("half-", "baked"));
    EXPECT_THAT(LinesOf("pay 12 345 now", WidthOf("pay 12 3")), ElementsAre("pay ", "12 345 ", "now"));
    // The long word first moves to a line of its own and is split there, three letters and then
    // two.
    EXPECT_THAT(LinesOf("a mmmmm", WidthOf("mmm")), ElementsAre("a ", "mmm", "mm"));
    EXPECT_THAT(LinesOf("one\n\ntwo\n", 1000), ElementsAre("one", "", "two", ""));
    // Even with no width a line takes one character, so the layout always gets on.
    EXPECT_THAT(LinesOf("ab", 0), ElementsAre("a", "b"));
    EXPECT_THAT(LinesOf("", 100), ElementsAre(""));
}

TEST(TextLayout, KernsAlignsAndFallsBackOnAnotherFont) {
    EXPECT_LT(WidthOf("AV"), WidthOf("A") + WidthOf("V") - .1f);
    // The line is copied out because the layout it belongs to is gone after this statement.
    const TextLine line = LayOut("Tip  ", {.alignment = TextAlignment::LowerRight}, {10, 20, 300, 200}).lines[0];
    // The rectangle ends at 10 + 300 = 310. The trailing blanks don't count, so the "p" touches
    // that edge.
    EXPECT_NEAR(line.left + WidthOf("Tip"), 310, .01f);
    EXPECT_NEAR(line.bottom, 20, .01f);
    EXPECT_NE(&Font::Default()->FaceFor(U'Ж', false), &Font::Default()->face());
}

TEST(TextLayout, ShrinksToTheLargestSizeThatKeepsWordsWhole) {
    const TextStyle style{.fontSize = 80, .shrinkToFit = true, .minFontSize = 20};
    // The width of the word at size 50, so shrinking from 80 has to stop close to 50.
    const float width = WidthOf("Patisserie", {.fontSize = 50});
    const TextLayout layout = LayOut("Patisserie", style, {0, 0, width, 1000});
    EXPECT_EQ(layout.lines.size(), 1u);
    EXPECT_NEAR(layout.fontSize, 50, 1);
    EXPECT_EQ(LayOut("Pie", style, {0, 0, width, 1000}).fontSize, 80);
    // Nothing fits into 5 x 5, and the size stops at its minimum instead of going on down.
    EXPECT_EQ(LayOut("Patisserie", style, {0, 0, 5, 5}).fontSize, 20);
}

TEST(TextLayout, WhenAskedAWordTooLongForALineLosesItsMiddleAndAPathBreaksAfterItsSlashes) {
    const TextStyle shortening{.fontSize = 36, .shrinkToFit = true, .shortenLongWords = true};
    const float width = WidthOf("mmmmmmmmmm", shortening);
    // The long word begins at offset 4 with "m", the 60 letters fill 5 to 64, and "n" stands at
    // 65. Finding 4 and 65 among the glyphs shows that both ends were kept.
    const std::string text = "see m" + std::string(60, 'w') + "n here";
    const TextLayout layout = LayOut(text, shortening, {0, 0, width, 1000});
    EXPECT_EQ(layout.fontSize, 36);
    for (const TextLine& line : layout.lines) EXPECT_LE(line.width, width + .01f);
    std::vector<int> drawn;
    for (const TextGlyph& glyph : layout.glyphs) drawn.push_back(glyph.textOffset);
    EXPECT_THAT(drawn, testing::AllOf(testing::Contains(4), testing::Contains(65)));
    // Exactly one ellipsis is drawn. It is recognised by its advance.
    EXPECT_EQ(std::ranges::count_if(layout.glyphs,
                                    [](const TextGlyph& glyph) {
                                        return std::abs(glyph.advance - WidthOf("…", {.fontSize = 36})) < .01f;
                                    }),
              1);
    // Without the option the same text is made to fit by a smaller font size.
    EXPECT_LT(LayOut(text, {.fontSize = 36, .shrinkToFit = true}, {0, 0, width, 1000}).fontSize, 36);

    EXPECT_THAT(LinesOf("/tmp/cache/bread", WidthOf("/tmp/cache/b"), shortening), ElementsAre("/tmp/cache/", "bread"));
    EXPECT_THAT(LinesOf("/tmp/cache/bread", WidthOf("/tmp/cache/b")), ElementsAre("/tmp/cache/b", "read"));
    // A slash inside a fraction is no place to break, although "a 3/" would fit.
    EXPECT_THAT(LinesOf("a 3/4 b", WidthOf("a 3/"), shortening), ElementsAre("a ", "3/4 ", "b"));
    // An option is typed as it stands.
    EXPECT_THAT(LinesOf("use --data-dir", WidthOf("use --data-")), ElementsAre("use ", "--data-dir"));
}

TEST(TextLayout, AnEllipsisStaysInsideTheRectangle) {
    // The ellipsis has to work both when lines wrap and the height runs out and when a single line
    // is too wide.
    for (const bool wrap : {true, false}) {
        const TextLayout layout =
            LayOut("a long line of many words", {.wrap = wrap, .overflow = TextOverflow::Ellipsis}, {0, 0, 150, 50});
        ASSERT_EQ(layout.lines.size(), 1u);
        EXPECT_LE(layout.size.x, 150);
        EXPECT_NEAR(layout.glyphs.back().advance, WidthOf("…"), .01f);
    }
}

TEST(TextLayout, ReadsTagsInEitherCaseAndShowsMalformedOnesAsText) {
    const TextStyle style{.font = Font::Load("fonts/Quicksand-Medium"), .fontSize = 40, .color = {1, 1, 1, .5f}};
    const TextLayout colored = LayOut("<COLOR=#ff0000>a<color=\"blue\">b</color>c</Color>d", style);
    std::vector<Color32> colors;
    for (const TextGlyph& glyph : colored.glyphs) colors.push_back(colored.vertices[glyph.firstVertex].color);
    // A tag replaces the colour but keeps the style's alpha, where .5 becomes 128. Closing the
    // inner tag returns to red, closing the outer one to the style's white.
    EXPECT_THAT(colors, ElementsAre(Color32(255, 0, 0, 128), Color32(0, 0, 255, 128), Color32(255, 0, 0, 128),
                                    Color32(255, 255, 255, 128)));

    EXPECT_NEAR(WidthOf("<size=50%>mm</size>", style), WidthOf("mm", style) / 2, .01f);
    // A plain number is an absolute size, twice the style's 40, and an unclosed tag holds to the
    // end.
    EXPECT_NEAR(WidthOf("<size=80>mm", style), WidthOf("mm", style) * 2, .01f);
    EXPECT_GT(WidthOf("<b>mm</b>", style), WidthOf("mm", style));
    for (const std::string_view text :
         {"1 < 2 > 0", "<b", "</b>", "<color=nope>", "<size=0>", "<size=nan>", "<i>", "<>"}) {
        // These texts are ASCII and blanks have glyphs too, so one glyph per byte means that
        // nothing was taken for a tag.
        EXPECT_EQ(LayOut(text).glyphs.size(), text.size()) << text;
    }
    EXPECT_EQ(LayOut("<b>x</b>", {.richText = false}).glyphs.size(), 8u);
}

TEST(TextLayout, APileOfMarksStopsAFewAboveItsCharacter) {
    const auto top = [](std::string_view text) {
        float highest = -Unlimited;
        for (const Vertex& vertex : LayOut(text).vertices) highest = std::max(highest, vertex.position.y);
        return highest;
    };
    const std::string fourMarks = "A\u0301\u0308\u0301\u0308";
    std::string pile = "A";
    // The marks alternate as in fourMarks, so the pile starts with the same four and must come out
    // just as high.
    for (int mark = 0; mark < 200; ++mark) pile += mark % 2 == 0 ? "\u0301" : "\u0308";
    EXPECT_GT(top(fourMarks), top("A\u0301"));
    EXPECT_EQ(top(pile), top(fourMarks));
    // The count of marks starts afresh at the next letter, so the B keeps its own.
    EXPECT_EQ(LayOut(pile + "B\u0301").glyphs.size(), LayOut(fourMarks + "B\u0301").glyphs.size());
}

TEST(TextLayout, CaretsAndPointsMapToEachOther) {
    const TextLayout layout = LayOut("né\nok");
    // Offset 2 is left out because it falls inside the two bytes of "é".
    for (const int offset : {0, 1, 3, 4, 5, 6}) EXPECT_EQ(layout.OffsetAt(layout.CaretAt(offset).center()), offset);
    EXPECT_LT(layout.CaretAt(4).y, layout.CaretAt(3).y);
}

TEST(TextRenderer, DrawsASharpFaceInsideItsOutlineAtAnyScale) {
    Testing::AppDriver app(200, 200);
    // An orthographic size of 100 is half the height, so 200 units cover 200 pixels and one unit
    // is one pixel.
    app.Build("{position: [0, 0, -10], Camera: {orthographicSize: 100, backgroundColor: blue}}");
    SceneObject& text = app.Build("TextRenderer: {text: I, fontSize: 20, outlineWidth: 2, outlineColor: red}");
    for (const float scale : {2.f, 8.f}) {
        text.transform().SetLocalScale(Vector3::one * scale);
        const Bitmap picture = app.Screenshot();
        int face = 0, outline = 0, blurred = 0;
        for (int x = 0; x < picture.width; ++x) {
            const Color pixel = picture.At(x, 100);
            if (pixel == Color::white)
                ++face;
            else if (pixel == Color::red)
                ++outline;
            else if (pixel != Color::blue)
                ++blurred;
        }
        EXPECT_GT(face, scale);
        // The row crosses the outline on both sides of the letter: 2 + 2 units, which is 8 pixels
        // at scale 2 and 32 at scale 8.
        EXPECT_NEAR(outline, 4 * scale, 3);
        // The limit doesn't grow with the scale, so edges that blur when enlarged would fail at 8.
        EXPECT_LE(blurred, 5);
    }
}

}  // namespace
}  // namespace Engine
