/*
 * Checks on screens of many shapes that the tutorial's speech bubble, its tap hint, the gauges and
 * the booster shelf keep out of each other's way and inside the window. A test starts a match
 * once, sets a lesson's template through the hub, then resizes the window step by step and lets
 * time or frames pass before it measures. Measurements are screen rectangles from AppDriver with y
 * growing upwards, compared through Overlap or edge by edge.
 */
#include "content/records/records.h"
#include "engine/assets/resources.h"
#include "engine/ui/label.h"
#include "hud_fixture.h"
#include "ui/lists/children_list.h"

namespace Testing {
namespace {

// The comparisons are strict, so rectangles that merely share an edge do not overlap: with x from
// 0 to 10 and from 10 to 20, the second test asks 10 < 10 and fails.
bool Overlap(const Engine::Rect& one, const Engine::Rect& other) {
    return one.xMin() < other.xMax() && other.xMin() < one.xMax() && one.yMin() < other.yMax() &&
           other.yMin() < one.yMax();
}

/// Windows from the smallest phone to a wide monitor.
constexpr std::pair<int, int> Windows[] = {{360, 640},  {540, 1170}, {768, 1024},  {1024, 768},
                                           {1280, 800}, {1280, 720}, {1920, 1080}, {3840, 1080}};

/// What the HUD shows over the board, on screens of every shape.
class LessonsLayout : public HudTest {};

TEST_F(LessonsLayout, ANoticeAndItsTapHintCoverNoCellOfTheBoard) {
    StartEmpty("bakery_02");
    for (const char* notice : {"Order", "ChargeStart"}) {
        hub()->SetTutorialMessageTemplate(notice);
        for (const auto& [width, height] : Windows) {
            app.Resize(width, height);
            // Time has to pass after the resize, both for the new layout and for the hint, which
            // comes up only some time after its notice.
            app.Advance(3s);
            Shot(Base::Format("notice-{0}-{1}x{2}", notice, width, height));
            const Engine::Rect hint = AppDriver::ScreenRectOf(app.WaitFor("TapHint"));
            const Engine::Rect speech = AppDriver::ScreenRectOf(app.Find("Speech"));
            EXPECT_TRUE(hint.xMin() >= speech.xMin() && hint.xMax() <= speech.xMax() && hint.yMin() >= speech.yMin() &&
                        hint.yMax() <= speech.yMax())
                << notice << " at " << width << "x" << height << ": the hint lies outside its bubble";
            const auto& cells = app.Find<Vyx::RxMvvm::ChildrenList>("Slots");
            // Without this the loop below would pass on a board that has no cells at all.
            ASSERT_GT(cells.ChildrenCount(), 0);
            for (int index = 0; index < cells.ChildrenCount(); ++index) {
                const Engine::Rect cell = AppDriver::ScreenRectOf(*cells.ChildAt(index));
                EXPECT_FALSE(Overlap(hint, cell))
                    << notice << " at " << width << "x" << height << " covers cell " << index;
                // Beside the board on a wide screen, the whole bubble too.
                if (width > height) {
                    // On an upright window only the hint must clear the cells, and the bubble may
                    // lie over them. So 1024x768 is checked here while 768x1024 is not.
                    EXPECT_FALSE(Overlap(speech, cell))
                        << notice << " at " << width << "x" << height << " covers cell " << index;
                }
            }
        }
        hub()->SetTutorialMessageTemplate("");
        app.Frames(2);
    }
}

TEST_F(LessonsLayout, ALessonAtTheBottomLeavesTheBasketAndTheChargesInSight) {
    StartEmpty("bakery_05");
    for (const char* lesson : {"Merge", "Order", "Goals"}) {
        hub()->SetTutorialMessageTemplate(lesson);
        for (const auto& [width, height] : Windows) {
            app.Resize(width, height);
            app.Advance(3s);
            Shot(Base::Format("lesson-{0}-{1}x{2}", lesson, width, height));
            const Engine::Rect speech = AppDriver::ScreenRectOf(app.WaitFor("Speech"));
            // Makes sure that the charges are on the screen for this mission, since a hidden gauge
            // would make the comparison below worthless.
            ASSERT_TRUE(app.IsShown("Charges"));
            for (const char* gauge : {"NextDelivery", "Charges"}) {
                EXPECT_FALSE(Overlap(speech, AppDriver::ScreenRectOf(app.Find(gauge))))
                    << lesson << " at " << width << "x" << height << " covers " << gauge << " at "
                    << AppDriver::ScreenRectOf(app.Find(gauge)).yMin() << " to "
                    << AppDriver::ScreenRectOf(app.Find(gauge)).yMax() << " from below, up to " << speech.yMax();
            }
            const auto& cells = app.Find<Vyx::RxMvvm::ChildrenList>("Slots");
            for (int index = 0; index < cells.ChildrenCount(); ++index) {
                EXPECT_FALSE(Overlap(speech, AppDriver::ScreenRectOf(*cells.ChildAt(index))))
                    << lesson << " at " << width << "x" << height << " covers cell " << index;
            }
        }
        hub()->SetTutorialMessageTemplate("");
        app.Frames(2);
    }
}

TEST_F(LessonsLayout, TheBoostersAndTheGaugesLieWhollyInTheWindow) {
    Parameters parameters = ParametersOf("bakery_05");
    // The stock goes into the parameters before Start, as the shelf is built from what the match
    // begins with. The count of two gives each booster a stock badge to measure.
    for (const char* booster : {"cookie", "mirror", "shuffler", "broom", "potion"}) {
        parameters.simulationParameters.players[0].consumables.Set(
            &Get<Vyx::Portable::Reference::ConsumableRef>(booster), 2);
    }
    Start(parameters);
    // The first element names the pair type and the plain braces after it take that type. This
    // list has its own shapes, among them a phone on its side at 640x360.
    for (const auto& [width, height] : {std::pair{360, 640}, {540, 1170}, {640, 360}, {1280, 720}, {1920, 1080}}) {
        app.Resize(width, height);
        app.Advance(1s);
        Shot(Base::Format("boosters-{0}x{1}", width, height));
        const auto& shelf = app.Find<Vyx::RxMvvm::ChildrenList>("Shelf/Buttons");
        // Five boosters were stocked above, so another count means that the loop below would
        // measure the wrong buttons.
        ASSERT_EQ(shelf.ChildrenCount(), 5);
        std::vector<const Engine::SceneObject*> shown = {&app.Find("NextDelivery"), &app.Find("Top/Pause")};
        for (int index = 0; index < shelf.ChildrenCount(); ++index) {
            // The badge is measured apart from its button, because the rectangle of a parent says
            // nothing about a child that sticks out of it.
            shown.push_back(shelf.ChildAt(index));
            shown.push_back(&Base::Deref(shelf.ChildAt(index)->transform().Find("Stock")).sceneObject());
        }
        for (const Engine::SceneObject* object : shown) {
            const Engine::Rect drawn = AppDriver::ScreenRectOf(*object);
            // Half a pixel of slack absorbs rounding in the layout: in a window 360 wide a right
            // edge at 360.4 passes and one at 361 fails.
            EXPECT_TRUE(drawn.xMin() >= -.5f && drawn.yMin() >= -.5f && drawn.xMax() <= width + .5f &&
                        drawn.yMax() <= height + .5f)
                << object->name() << " at " << width << "x" << height << " lies at " << drawn.xMin() << ", "
                << drawn.yMin() << " to " << drawn.xMax() << ", " << drawn.yMax();
        }
    }
}

// Aunt Marigold's words stand whole in her bubble, neither over its rim nor over its "Tap to continue".
TEST_F(LessonsLayout, EveryLessonsWordsFitTheirBubble) {
    StartEmpty("bakery_02");
    constexpr std::string_view folder = "templates/";
    for (const std::string& path : Engine::Resources::List("templates/Tutorials", ".yaml")) {
        // The shapes that the lessons take have no words of their own.
        if (Engine::Resources::LoadText(path + ".yaml").value_or("").find("RichTextBind: {id:") == std::string::npos)
            continue;
        // Cuts the folders off to get the name that the hub expects. Both prefixes are 10
        // characters long, so "templates/Tutorials/Order" loses its first 20 and leaves "Order".
        const std::string lesson = path.substr(folder.size() + std::string_view("Tutorials/").size());
        hub()->SetTutorialMessageTemplate(lesson);
        for (const auto& [width, height] : Windows) {
            app.Resize(width, height);
            app.Frames(3);
            const Engine::SceneObject& line = app.Find("Speech/Line");
            // Both heights are in the label's own units, so they can be compared without scaling
            // to the screen. A preferred height above the box means that the text needs more lines
            // than fit.
            EXPECT_LE(app.Find<Engine::Label>("Speech/Line").preferredHeight(), line.transform().rect().height)
                << lesson << " at " << width << "x" << height;
        }
        hub()->SetTutorialMessageTemplate("");
        app.Frames(2);
    }
}

// Below or beside the board, a notice's "Tap to continue" comes after a moment below the words, never over them: the
// words stand in the middle of their box, as tall as their lines, and clear of the bubble's rim.
TEST_F(LessonsLayout, ANoticesWordsStandClearOfItsTapHintAndItsRim) {
    StartEmpty("bakery_02");
    constexpr std::string_view folder = "templates/";
    // Counts the measured combinations, so that a path filter that matches nothing cannot let the
    // test pass.
    int checked = 0;
    for (const std::string& path : Engine::Resources::List("templates/Tutorials", ".yaml")) {
        if (path.find("/Goal") == std::string::npos) continue;
        const std::string lesson = path.substr(folder.size() + std::string_view("Tutorials/").size());
        hub()->SetTutorialMessageTemplate(lesson);
        for (const auto& [width, height] : Windows) {
            app.Resize(width, height);
            // Waits for the hint itself instead of a fixed time, as a hidden hint has no
            // meaningful place. After a resize it may already be there, and then the wait ends
            // early.
            ASSERT_TRUE(app.AdvanceUntil([] { return AppDriver::IsShown("TapHint"); }, 3s)) << lesson;
            Shot(Base::Format("notice-words-{0}-{1}x{2}", lesson, width, height));
            const Engine::SceneObject& line = app.Find("Speech/Line");
            const Engine::Rect box = AppDriver::ScreenRectOf(line);
            // Turns the text's height from label units into pixels by the ratio of the drawn box
            // to the local one: 60 units in a box of 120 that is drawn 240 pixels high give 60 *
            // 240 / 120 = 120 pixels.
            const float tall =
                app.Find<Engine::Label>("Speech/Line").preferredHeight() * box.height / line.transform().rect().height;
            // The words are taken as centred in their box, half of the spare height below them: a
            // box from y 100 with height 240 and words 120 tall gives words from 160 to 280. A
            // label aligned otherwise would need another formula.
            const Engine::Rect words{box.x, box.y + (box.height - tall) / 2, box.width, tall};
            const Engine::Rect hint = AppDriver::ScreenRectOf(app.Find("TapHint"));
            EXPECT_FALSE(Overlap(words, hint))
                << lesson << " at " << width << "x" << height << ": the words reach down to " << words.yMin()
                << ", the tap hint up to " << hint.yMax();
            const Engine::SceneObject& speech = app.Find("Speech");
            const Engine::Rect frame = AppDriver::ScreenRectOf(speech);
            // The rim is 20 units of the bubble, scaled to pixels by its width: a bubble 600 units
            // wide that is drawn 300 pixels wide has a rim of 10 pixels.
            const float rim = 20 * frame.width / speech.transform().rect().width;
            EXPECT_TRUE(words.yMax() <= frame.yMax() - rim && words.yMin() >= frame.yMin() + rim)
                << lesson << " at " << width << "x" << height << ": the words run from " << words.yMin() << " to "
                << words.yMax() << " in a bubble from " << frame.yMin() << " to " << frame.yMax();
            ++checked;
        }
        hub()->SetTutorialMessageTemplate("");
        app.Frames(2);
    }
    // There are eight windows, so this asks for at least nine goal lessons.
    EXPECT_GE(checked, 9 * 8);
}

}  // namespace
}  // namespace Testing
