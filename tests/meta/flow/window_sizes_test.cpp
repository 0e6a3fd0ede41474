#include <map>
#include <set>

#include "backend/offline/offline_save_storage.h"
#include "content/database/reference.h"
#include "content/records/records.h"
#include "engine/input/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "foundation/json/json.h"
#include "foundation/preferences/local_client_prefs.h"
#include "match/play/hub/hud_hub.h"
#include "match/simulation/lockstep/gameplay_cheats.h"
#include "meta/flow/road.h"
#include "meta/tutorials/tutorial_model.h"
#include "rules/play_rules.h"
#include "support/driver/shipped_text.h"
#include "support/players/screen.h"
#include "ui/lists/children_list.h"

namespace Qev::Qaz::Meta {
namespace {

using namespace std::chrono_literals;
using Engine::Rect;
using Testing::AppDriver;

/// Phones and tablets held either way, from 9:21 to 3:4 and from 4:3 to 16:9, and desktop windows from 4:3 to 32:9.
constexpr std::pair<int, int> Windows[] = {{360, 640},   {540, 1170},  {540, 1260}, {768, 1024}, {1080, 1920},
                                           {640, 360},   {1024, 768},  {1280, 800}, {1280, 720}, {1300, 700},
                                           {1920, 1080}, {2560, 1080}, {3840, 1080}};

/// The height of the smallest letters that a player must read on a phone at arm's length.
constexpr float MinTextPixels = 11;

/// Whether all of the object is drawn inside the window.
testing::AssertionResult IsInWindow(const Engine::SceneObject& object, std::pair<int, int> window) {
    const Rect drawn = AppDriver::ScreenRectOf(object);
    constexpr float Slack = .5f;
    if (drawn.xMin() >= -Slack && drawn.yMin() >= -Slack && drawn.xMax() <= window.first + Slack &&
        drawn.yMax() <= window.second + Slack) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << object.name() << " lies at " << drawn.xMin() << ", " << drawn.yMin() << " to "
                                       << drawn.xMax() << ", " << drawn.yMax() << " in a window of " << window.first
                                       << "x" << window.second;
}

/// Whether the words of every label under the object keep a few pixels from the window's left and right edges.
testing::AssertionResult IsTextClearOfTheSides(const Engine::SceneObject& object, std::pair<int, int> window) {
    constexpr float Margin = 4;
    for (const Engine::Label* label : object.GetComponentsInChildren<Engine::Label>()) {
        const Rect own = label->transform().rect();
        if (label->text().empty() || own.width <= 0) continue;
        const Rect drawn = AppDriver::ScreenRectOf(label->sceneObject());
        const float words = std::min(label->preferredWidth(), own.width) * drawn.width / own.width;
        const float fraction = static_cast<float>(static_cast<int>(label->alignment()) % 3) / 2;
        const float left = drawn.xMin() + (drawn.width - words) * fraction;
        if (left < Margin || left + words > window.first - Margin) {
            return testing::AssertionFailure()
                   << label->sceneObject().name() << " \"" << label->text() << "\" runs from " << left << " to "
                   << left + words << " in a window of " << window.first;
        }
    }
    return testing::AssertionSuccess();
}

std::vector<const Engine::SceneObject*> ChildrenOf(std::string_view list) {
    std::vector<const Engine::SceneObject*> children;
    const auto& shown = AppDriver::Find<Vyx::RxMvvm::ChildrenList>(list);
    for (int index = 0; index < shown.ChildrenCount(); ++index) {
        if (const Engine::SceneObject* child = shown.ChildAt(index)) children.push_back(child);
    }
    return children;
}

/// The smallest text that a player sees under the object, as high in pixels as its letters are set.
struct SmallestText {
    float pixels = std::numeric_limits<float>::infinity();
    std::string text;
};

SmallestText SmallestTextUnder(const Engine::SceneObject& root, std::pair<int, int> window) {
    SmallestText smallest;
    for (Engine::Label* label : root.GetComponentsInChildren<Engine::Label>()) {
        const Engine::SceneObject& object = label->sceneObject();
        const float height = object.transform().rect().height;
        if (label->text().empty() || label->color().a < .5f || AppDriver::OpacityOf(object) < .5f || height <= 0) {
            continue;
        }
        const Rect drawn = AppDriver::ScreenRectOf(object);
        if (drawn.xMax() <= 0 || drawn.yMax() <= 0 || drawn.xMin() >= window.first || drawn.yMin() >= window.second) {
            continue;
        }
        const float pixels = label->textLayout().fontSize * drawn.height / height;
        if (pixels < smallest.pixels) smallest = {pixels, object.name() + " \"" + label->text() + "\""};
    }
    return smallest;
}

/// Whether the tooltip or bubble lies inside the safe area and keeps off every button of the screen: all but its
/// origin's, and those of a list whose items stand too close for one's tooltip to keep off the others.
testing::AssertionResult IsInSafeAreaOffTheButtons(std::string_view tooltip, const Engine::SceneObject& origin,
                                                   std::string_view screen, const Rect& safe,
                                                   const Engine::SceneObject* list = nullptr) {
    constexpr float Slack = .5f;
    const Rect drawn = AppDriver::ScreenRectOf(AppDriver::Find(tooltip));
    if (drawn.xMin() < safe.xMin() - Slack || drawn.yMin() < safe.yMin() - Slack ||
        drawn.xMax() > safe.xMax() + Slack || drawn.yMax() > safe.yMax() + Slack) {
        return testing::AssertionFailure() << tooltip << " lies at " << drawn.xMin() << ", " << drawn.yMin() << " to "
                                           << drawn.xMax() << ", " << drawn.yMax() << " outside the safe area";
    }
    for (const Engine::Button* button : AppDriver::Find(screen).GetComponentsInChildren<Engine::Button>()) {
        const Engine::SceneObject& object = button->sceneObject();
        if (object.transform().IsChildOf(origin.transform()) || AppDriver::OpacityOf(object) < .5f ||
            (list && object.transform().IsChildOf(list->transform()))) {
            continue;
        }
        const Rect common = Rect::Intersection(drawn, AppDriver::ScreenRectOf(object));
        if (common.width > 1 && common.height > 1) {
            return testing::AssertionFailure() << tooltip << " covers the button " << object.name();
        }
    }
    return testing::AssertionSuccess();
}

/// Whether the list shows the bar that says that it goes on past its view exactly when it does, inside the list and
/// beside its items, not over their edges.
testing::AssertionResult ShowsABarWhereItRunsOn(const std::string& list) {
    const Rect shown = AppDriver::ScreenRectOf(AppDriver::Find(list));
    const Rect content = AppDriver::ScreenRectOf(AppDriver::Find(list + "/Content"));
    const bool runsOn = content.height > shown.height + 1;
    if (AppDriver::IsShown(list + "/Bar") != runsOn) {
        return testing::AssertionFailure() << list << " is " << shown.height << " high and holds " << content.height
                                           << (runsOn ? ", but shows no bar" : ", but shows a bar");
    }
    if (!runsOn) return testing::AssertionSuccess();
    const Rect bar = AppDriver::ScreenRectOf(AppDriver::Find(list + "/Bar"));
    // The list shows nothing of its own beyond its edges.
    if (Rect::Intersection(bar, shown).width < bar.width / 2) {
        return testing::AssertionFailure() << list << "'s bar lies outside it, where it is not seen";
    }
    for (const Engine::RectTransform* item : AppDriver::Find(list + "/Content").transform().children()) {
        if (!item->sceneObject().activeInHierarchy()) continue;
        const Rect common = Rect::Intersection(bar, AppDriver::ScreenRectOf(item->sceneObject()));
        if (common.width > 1 && common.height > 1) {
            return testing::AssertionFailure() << list << "'s bar lies over the edge of " << item->sceneObject().name();
        }
    }
    return testing::AssertionSuccess();
}

/// A screen whose cut-outs and rounded corners take a little of each edge.
Rect SafeAreaOf(std::pair<int, int> window) {
    const float x = static_cast<float>(window.first) * .03f;
    const float y = static_cast<float>(window.second) * .03f;
    return {x, y, static_cast<float>(window.first) - 2 * x, static_cast<float>(window.second) - 2 * y};
}

/// What a player must see of a dialog whole: its frame, what stands out of the frame (its ribbon, its close button),
/// and every button that does not scroll.
std::vector<const Engine::SceneObject*> PartsOf(const std::string& dialog) {
    const Engine::SceneObject& frame = AppDriver::Find(dialog + "/Frame");
    std::vector<const Engine::SceneObject*> parts{&frame};
    for (const Engine::RectTransform* child : frame.transform().children()) {
        if (child->sceneObject().activeInHierarchy()) parts.push_back(&child->sceneObject());
    }
    for (const Engine::Button* button : frame.GetComponentsInChildren<Engine::Button>()) {
        const Engine::ScrollView* list = button->GetComponentInParent<Engine::ScrollView>();
        if (!list || !list->transform().IsChildOf(frame.transform())) parts.push_back(&button->sceneObject());
    }
    return parts;
}

class WindowSizes : public RoadTest {
protected:
    /// Resizes the window to each size in turn, and checks that each of the objects lies wholly inside it and that
    /// the text under the screen's root can be read.
    void ExpectInEveryWindow(const std::string& screen, const std::string& root, const std::vector<std::string>& paths,
                             const std::vector<std::string>& lists = {},
                             const std::vector<const Engine::SceneObject*>& parts = {}) {
        for (const auto& window : Windows) {
            app->Resize(window.first, window.second);
            Settle();
            Shot(Base::Format("{0}-{1}x{2}", screen, window.first, window.second));
            for (const std::string& path : paths) {
                EXPECT_TRUE(IsInWindow(app->Find(path), window)) << path;
                EXPECT_TRUE(IsTextClearOfTheSides(app->Find(path), window)) << path;
            }
            for (const std::string& list : lists) {
                for (const Engine::SceneObject* child : ChildrenOf(list)) EXPECT_TRUE(IsInWindow(*child, window));
            }
            for (const Engine::SceneObject* part : parts) EXPECT_TRUE(IsInWindow(*part, window)) << screen;
            const SmallestText smallest = SmallestTextUnder(app->Find(root), window);
            EXPECT_GE(smallest.pixels, MinTextPixels)
                << screen << " at " << window.first << "x" << window.second << ": " << smallest.text;
        }
    }

    /// Opens a dialog by a tap, checks it in every window, and closes it again by its close button.
    void ExpectDialogInEveryWindow(const std::string& screen, const std::string& dialog) {
        app->WaitFor(dialog);
        Settle();
        ExpectInEveryWindow(screen, dialog, {}, {}, PartsOf(dialog));
    }

    void CloseDialog(const std::string& dialog) {
        app->Tap(dialog + "/Frame/Close");
        Settle();
        EXPECT_FALSE(app->IsShown(dialog));
    }

    void OpenTheShop() {
        app->Tap("HomeTab");
        app->WaitFor("MissionInfo");
        Settle();
        app->Tap("StartPlace/Start");
        AwaitBoard();
    }

    /// What says that a tap goes on stands inside the bubble of the day's first lesson, clear of its frame.
    void ExpectLessonInEveryWindow() {
        ASSERT_TRUE(app->AdvanceUntil([] { return AppDriver::IsShown("TapHint"); }, 3s));
        for (const auto& window : Windows) {
            app->Resize(window.first, window.second);
            Settle();
            const Engine::SceneObject& bubble = app->Find("Speech");
            const Rect frame = AppDriver::ScreenRectOf(bubble);
            const float inset = 36 * frame.width / bubble.transform().rect().width;
            const Rect inside{frame.x + inset, frame.y + inset, frame.width - 2 * inset, frame.height - 2 * inset};
            const Rect drawn = AppDriver::ScreenRectOf(app->Find("TapHint"));
            EXPECT_TRUE(drawn.xMin() >= inside.xMin() && drawn.xMax() <= inside.xMax() &&
                        drawn.yMin() >= inside.yMin() && drawn.yMax() <= inside.yMax())
                << window.first << "x" << window.second;
        }
    }

    /// Sets the window's size and its safe area.
    Rect ResizeWithCutOuts(std::pair<int, int> window) {
        app->Resize(window.first, window.second);
        const Rect safe = SafeAreaOf(window);
        Engine::Screen::SetSafeArea(safe);
        Settle();
        return safe;
    }

    /// A tooltip, what shows it and what it explains.
    struct Tooltip {
        std::string_view name;
        const Engine::SceneObject& tapped;
        const Engine::SceneObject& origin;
        /// Where its buttons are.
        std::string_view screen;
        /// The list of which its origin is an item, if one tooltip may cover another item.
        const Engine::SceneObject* list = nullptr;
        /// Where a tap hides it; by default it is tapped itself, which lies over no button.
        std::string_view away = {};
    };

    /// Shows the tooltip by a tap, checks where it stands, and hides it by another.
    void ExpectInSafeAreaOffTheButtons(const Tooltip& tooltip, std::pair<int, int> window, const Rect& safe) {
        app->Tap(tooltip.tapped);
        Settle();
        EXPECT_TRUE(IsInSafeAreaOffTheButtons(tooltip.name, tooltip.origin, tooltip.screen, safe, tooltip.list))
            << tooltip.origin.name() << " at " << window.first << "x" << window.second;
        Shot(Base::Format("{0}-{1}x{2}", tooltip.name, window.first, window.second));
        app->Tap(app->Find(tooltip.away.empty() ? tooltip.name : tooltip.away));
        Settle();
        ASSERT_FALSE(app->IsShown(tooltip.name));
    }

    /// Opens the menu with the bakery's days won, all quests and customers of that far in, and no guide over its pages.
    void OpenPagesAfterWins() {
        OpenMenu();
        const auto rules = Resolve<Portable::IPlayRules>();
        const auto& bakery = rules->reference().Get<Gameplay::MissionRegionRef>("bakery");
        for (int win = 1; win <= 8; ++win) {
            rules->missions().GiveMissionRewards(rules->missions().GetNextMission(bakery));
            rules->gameState().regions.Set(bakery.id, win);
        }
        Jub::Meta::Protocol::OfflineSaveStorage(Resolve<JSON::IJSON>()).Save(rules->gameState());
        OpenMenu();
        ClearDialogs();
        // The guides that show each page for the first time would hold the screen.
        Resolve<UI::Meta::IMetaTutorialModel>()->SetEnabled(false);
        Settle();
    }

    /// The day's lessons come first.
    void SkipLessons() {
        while (app->AdvanceUntil([] { return AppDriver::IsShown("TapHint"); }, 3s)) {
            app->Tap("TapHint");
            Settle();
        }
    }
};

TEST_F(WindowSizes, EveryScreenOfTheMenuFitsAndReadsInEveryWindow) {
    OpenMenuAfterWins(4);
    // A regular's story comes first: its page and whoever speaks.
    app->WaitFor("StoryDialog");
    Settle();
    std::vector<const Engine::SceneObject*> story;
    for (const Engine::RectTransform* part : app->Find("StoryDialog/Stage").transform().children()) {
        if (AppDriver::OpacityOf(part->sceneObject()) > .5f) story.push_back(&part->sceneObject());
    }
    ExpectInEveryWindow("story", "StoryDialog", {"StoryDialog/Stage/Frame"}, {}, story);
    ClearDialogs();
    ExpectInEveryWindow("menu", "LandingScreen",
                        {"TopPanel/Player", "TopPanel/Lives", "TopPanel/Money", "TopPanel/Settings", "CustomersTab",
                         "QuestsTab", "RegionsTab", "HomeTab", "HomeTab/Play", "Controls/ShowUpgrades"});

    app->Tap("Controls/ShowUpgrades");
    ExpectDialogInEveryWindow("decor", "DecorUpgrades");
    CloseDialog("DecorUpgrades");
    app->Tap("TopPanel/Player");
    ExpectDialogInEveryWindow("profile", "PlayerInfoDialog");
    CloseDialog("PlayerInfoDialog");
    app->PressKey(Engine::Key::Escape);
    ExpectDialogInEveryWindow("quit", "GenericDialog");
    app->PressKey(Engine::Key::Escape);
    Settle();
    ASSERT_FALSE(app->IsShown("GenericDialog"));

    app->Tap("TopPanel/Settings");
    ExpectDialogInEveryWindow("settings", "SettingsMenu");
    // What the settings hold fills their frame: no wide part of it stands empty.
    for (const auto& window : Windows) {
        app->Resize(window.first, window.second);
        Settle();
        const auto area = [](const Rect& drawn) { return drawn.width * drawn.height; };
        std::optional<Rect> links;
        for (const Engine::RectTransform* link :
             app->Find("SettingsMenu/Frame/Body/Sheet/Pages").transform().children()) {
            if (!link->sceneObject().activeInHierarchy()) continue;
            const Rect drawn = AppDriver::ScreenRectOf(link->sceneObject());
            links = links ? Rect::FromMinMax(Engine::Vector2::Min(links->min(), drawn.min()),
                                             Engine::Vector2::Max(links->max(), drawn.max()))
                          : drawn;
        }
        const float filled =
            (area(AppDriver::ScreenRectOf(app->Find("SettingsMenu/Frame/Body/Sheet/Own"))) + area(Base::Deref(links))) /
            area(AppDriver::ScreenRectOf(app->Find("SettingsMenu/Frame/Body")));
        EXPECT_GT(filled, .75f) << window.first << "x" << window.second;
    }
    for (const auto& [link, dialog] : {std::pair{"About", "AboutPopup"}, std::pair{"Credits", "CreditsPopup"},
                                       std::pair{"Licences", "LicensePopup"}, std::pair{"Rename", "ChangeNamePopup"}}) {
        app->Tap(link);
        ExpectDialogInEveryWindow(link, dialog);
        CloseDialog(dialog);
    }
    CloseDialog("SettingsMenu");

    app->Tap("HomeTab");
    ExpectDialogInEveryWindow("day", "MissionInfo");
}

// A new shop's fanfare, once its reveal is over: its frame, and below it the word to tap on, clear of what the frame
// holds.
TEST_F(WindowSizes, ANewShopsFanfareAndItsWordToTapOnFitInEveryWindow) {
    OpenMenu();
    const auto rules = Resolve<Portable::IPlayRules>();
    const auto& bakery = rules->reference().Get<Gameplay::MissionRegionRef>("bakery");
    for (int win = 1; win <= bakery.missions.count(); ++win) {
        rules->missions().GiveMissionRewards(rules->missions().GetNextMission(bakery));
        rules->gameState().regions.Set(bakery.id, win);
    }
    Jub::Meta::Protocol::OfflineSaveStorage(Resolve<JSON::IJSON>()).Save(rules->gameState());
    OpenMenu();
    ASSERT_TRUE(app->AdvanceUntil(
        [&] {
            if (app->IsShown("StoryDialog")) app->Tap("StoryDialog");
            return app->IsShown("NewRegionUnlocked");
        },
        20s));
    app->Tap("NewRegionUnlocked/Skip");
    app->WaitFor("NewRegionUnlocked/Continue", 5s);
    app->Advance(1500ms);
    const char* const prompt = "NewRegionUnlocked/Frame/Prompt";
    for (const auto& window : Windows) {
        app->Resize(window.first, window.second);
        Settle();
        Shot(Base::Format("fanfare-{0}x{1}", window.first, window.second));
        for (const Engine::SceneObject* part : PartsOf("NewRegionUnlocked")) EXPECT_TRUE(IsInWindow(*part, window));
        EXPECT_TRUE(IsInWindow(app->Find(prompt), window));
        const Rect word = AppDriver::ScreenRectOf(app->Find(prompt));
        for (const Engine::RectTransform* part : app->Find("NewRegionUnlocked/Frame/Body").transform().children()) {
            if (!part->sceneObject().activeInHierarchy()) continue;
            EXPECT_FALSE(word.Overlaps(AppDriver::ScreenRectOf(part->sceneObject())))
                << "the word to tap on stands over " << part->sceneObject().name() << " at " << window.first << "x"
                << window.second;
        }
    }
}

TEST_F(WindowSizes, EveryScreenOfADayFitsAndReadsInEveryWindow) {
    OpenMenuAfterWins(4);
    ClearDialogs();
    OpenTheShop();
    ExpectLessonInEveryWindow();
    SkipLessons();
    ExpectInEveryWindow("match", "HUD", {"Top/Till", "Top/Queue", "Top/Pause", "Top/Goals", "Gauges/NextDelivery"},
                        {"Slots", "Shelf/Buttons", "Orders"});
    // The bars stand beside the world on a wide window, which is shown larger there: from the middle of its top row of
    // cells to that of its bottom row the board spans more than 3/8 of the window's height. The orders stay below the
    // top bar.
    for (const auto& window : Windows) {
        if (window.first <= window.second) continue;
        app->Resize(window.first, window.second);
        Settle();
        float low = std::numeric_limits<float>::infinity();
        float high = -low;
        for (const Engine::SceneObject* cell : ChildrenOf("Slots")) {
            low = std::min(low, AppDriver::ScreenRectOf(*cell).yMin());
            high = std::max(high, AppDriver::ScreenRectOf(*cell).yMax());
        }
        EXPECT_GT(high - low, window.second * 3.f / 8) << window.first << "x" << window.second;
        const float bar = AppDriver::ScreenRectOf(app->Find("Top/Beam")).yMin();
        for (const Engine::SceneObject* order : ChildrenOf("Orders")) {
            const Engine::RectTransform* paper = order->transform().FindDescendant("Paper");
            if (!paper || !paper->sceneObject().activeInHierarchy()) continue;
            EXPECT_LE(AppDriver::ScreenRectOf(paper->sceneObject()).yMax(), bar)
                << window.first << "x" << window.second;
        }
    }

    app->Tap("Top/Pause");
    ExpectDialogInEveryWindow("pause", "GameplaySettings");
    app->Tap("GameplaySettings/Frame/Body/Ways/Leave");
    ExpectDialogInEveryWindow("leave", "AbortMissionConfirmation");
    app->Tap("AbortMissionConfirmation/Frame/Body/Buttons/Stay");
    Settle();
    ASSERT_FALSE(app->IsShown("AbortMissionConfirmation"));
    if (app->IsShown("GameplaySettings")) CloseDialog("GameplaySettings");

    match()->Resolve<Game::Simulation::IGameplayCheats>()->WinRace();
    ExpectDialogInEveryWindow("win", "MissionWinDialog");
}

/// The windows of the board's test: all of the others, a 4:3 and a 5:4 desktop, and a tablet held upright.
std::vector<std::pair<int, int>> BoardWindows() {
    std::vector<std::pair<int, int>> windows(std::begin(Windows), std::end(Windows));
    windows.insert(windows.end(), {{1200, 900}, {1280, 1024}, {800, 1280}});
    return windows;
}

/// Whether the tooltip's tail, where it shows one, touches what it explains: a tooltip that stands apart from its
/// origin shows none, which would point at something else.
testing::AssertionResult PointsAtItsOrigin(std::string_view tooltip, const Engine::SceneObject& origin) {
    constexpr float Near = 4;
    const Rect explained = AppDriver::ScreenRectOf(origin);
    const Rect reach{explained.x - Near, explained.y - Near, explained.width + 2 * Near, explained.height + 2 * Near};
    for (const char* arrow : {"ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight"}) {
        const Engine::RectTransform* tail = AppDriver::Find(tooltip).transform().Find(arrow);
        if (!tail || !tail->sceneObject().activeInHierarchy()) continue;
        const Rect drawn = AppDriver::ScreenRectOf(tail->sceneObject());
        if (!drawn.Overlaps(reach)) {
            return testing::AssertionFailure()
                   << tooltip << "'s " << arrow << " at " << drawn.xMin() << ", " << drawn.yMin()
                   << " points away from " << origin.name() << " at " << explained.xMin() << ", " << explained.yMin();
        }
    }
    return testing::AssertionSuccess();
}

// Nothing of the HUD, nor a booster's tooltip, lies over a cell of the board, where a drag could hit it: for a day
// started in each window, and for one resized into it while it runs, which is laid out as the other.
TEST_F(WindowSizes, NothingOfTheHudLiesOverACellOfTheBoardInAnyWindow) {
    OpenMenuAfterWins(4);
    {
        Jub::Meta::Protocol::OfflineSaveStorage storage(Resolve<JSON::IJSON>());
        const auto state = storage.Load();
        const auto& reference = Resolve<Portable::IPlayRules>()->reference();
        // Every booster there is, so that the column of them is as long as it gets.
        for (const Gameplay::ConsumableRef* booster : reference.GetAll<Gameplay::ConsumableRef>()) {
            state->consumables.Set(booster->id, 3);
        }
        // A day is started and given up in every window.
        state->immortalityStamp = Base::UtcNow() + Base::TimeSpan::FromDays(30);
        storage.Save(*state);
    }
    OpenMenu();
    ClearDialogs();
    // The boosters' own lessons, which would hold the board, have been taken.
    for (const auto* lesson : Resolve<Portable::IPlayRules>()->reference().GetAll<Gameplay::ConsumableTutorialRef>()) {
        Resolve<ILocalClientPrefs>()->SetBool("passed_" + lesson->id.ToString(), true);
    }
    const std::vector<std::pair<int, int>> windows = BoardWindows();
    // Where the cells stood, by window.
    std::map<std::pair<int, int>, std::vector<Rect>> startedCells, resizedCells;
    const auto expectOffTheCells = [&](std::pair<int, int> window, std::string_view how, std::vector<Rect>& cells) {
        const std::string where = Base::Format("a day {0} {1}x{2}", how, window.first, window.second);
        Shot(Base::Format("board-{0}-{1}x{2}", how, window.first, window.second));
        cells = Testing::Screen::Cells();
        ASSERT_GT(cells.size(), 1u) << where;
        ASSERT_LT(cells.front().width, static_cast<float>(window.first)) << where;
        EXPECT_TRUE(Testing::Screen::IsOffTheCells(app->Find("HUD"), cells)) << where;
        const std::vector<const Engine::SceneObject*> boosters = ChildrenOf("Shelf/Buttons");
        ASSERT_EQ(boosters.size(), 5u) << where;
        for (size_t index = 0; index < boosters.size(); ++index) {
            app->Tap(Base::Deref(boosters[index]->transform().Find("About")).sceneObject());
            Settle();
            ASSERT_TRUE(app->IsShown("ConsumableTooltip")) << where;
            EXPECT_TRUE(Testing::Screen::IsOffTheCells(app->Find("ConsumableTooltip"), cells))
                << "the tooltip of booster " << index << ", in " << where;
            EXPECT_TRUE(PointsAtItsOrigin("ConsumableTooltip", *boosters[index]))
                << "the tooltip of booster " << index << ", in " << where;
            Shot(Base::Format("board-tooltip{0}-{1}-{2}x{3}", index, how, window.first, window.second));
            app->Tap("ConsumableTooltip");
            Settle();
        }
    };
    for (size_t index = 0; index < windows.size(); ++index) {
        const auto started = windows[index];
        const auto resized = windows[(index + 1) % windows.size()];
        app->Resize(started.first, started.second);
        Settle();
        app->Tap("HomeTab");
        app->WaitFor("MissionInfo");
        Settle();
        app->Tap("StartPlace/Start");
        AwaitBoard();
        SkipLessons();
        // The day must not end while the windows change.
        match()->Resolve<Game::Simulation::IGameplayCheats>()->ToggleTimerPause();
        Settle();
        expectOffTheCells(started, "started at", startedCells[started]);
        app->Resize(resized.first, resized.second);
        Settle();
        expectOffTheCells(resized, "resized into", resizedCells[resized]);
        Abandon();
        app->WaitFor("LandingScreen");
        Settle();
        ClearDialogs();
    }
    for (const auto& window : windows) {
        const std::vector<Rect>& started = startedCells.at(window);
        const std::vector<Rect>& resized = resizedCells.at(window);
        ASSERT_EQ(started.size(), resized.size());
        for (size_t cell = 0; cell < started.size(); ++cell) {
            EXPECT_NEAR(started[cell].x, resized[cell].x, 1) << window.first << "x" << window.second;
            EXPECT_NEAR(started[cell].y, resized[cell].y, 1) << window.first << "x" << window.second;
            EXPECT_NEAR(started[cell].width, resized[cell].width, 1) << window.first << "x" << window.second;
        }
    }
}

// The board takes the room that the HUD leaves at every aspect: beside the bars of a square or wide window it is as
// large as the column of the goals and gauges on its left and that of the boosters on its right let it be across, or
// the height from the top bar down lets it be; below the bars of a tall one, as the top bar and the gauges let it be.
TEST_F(WindowSizes, TheBoardTakesTheRoomThatTheHudLeavesAtEveryAspect) {
    OpenMenuAfterWins(4);
    ClearDialogs();
    OpenTheShop();
    SkipLessons();
    match()->Resolve<Game::Simulation::IGameplayCheats>()->ToggleTimerPause();
    // The least share of the window that the cells take together.
    const struct {
        std::pair<int, int> window;
        float share;
    } aspects[] = {{{1024, 768}, .21f},  {{1200, 900}, .21f},  {{1280, 1024}, .21f}, {{1366, 768}, .16f},
                   {{1920, 1080}, .16f}, {{2560, 1080}, .12f}, {{720, 1280}, .34f}};
    for (const auto& [window, share] : aspects) {
        app->Resize(window.first, window.second);
        Settle();
        Shot(Base::Format("share-{0}x{1}", window.first, window.second));
        const std::vector<Rect> cells = Testing::Screen::Cells();
        float area = 0;
        for (const Rect& cell : cells) area += cell.width * cell.height;
        const float taken = area / (static_cast<float>(window.first) * static_cast<float>(window.second));
        // The share is reported with the test's results, where a change of the layout shows as a change of figures.
        const std::string size = Base::Format("{0}x{1}", window.first, window.second);
        RecordProperty("board-share-" + size, Base::Format("{0:0.0%}", taken));
        EXPECT_GE(taken, share) << "the board takes " << taken * 100 << "% of " << size;
        EXPECT_TRUE(Testing::Screen::IsOffTheCells(app->Find("HUD"), cells)) << window.first << "x" << window.second;
    }
}

// In every window, here with cut-outs at its edges: the tooltips of the top bar, of a day's goal and of each booster,
// and the bubble that says why a booster was not used.
TEST_F(WindowSizes, EveryTooltipAndBubbleStaysInTheSafeAreaAndOffTheButtonsInEveryWindow) {
    OpenMenuAfterWins(4);
    ClearDialogs();
    for (const auto& window : Windows) {
        const Rect safe = ResizeWithCutOuts(window);
        for (const auto& [counter, tooltip] :
             {std::pair{"TopPanel/Money", "TopBarCurrencyTooltip"}, std::pair{"TopPanel/Lives", "LivesTooltip"}}) {
            const Engine::SceneObject& shown = app->Find(counter);
            ExpectInSafeAreaOffTheButtons({tooltip, shown, shown, "LandingScreen"}, window, safe);
        }
    }
    app->Tap("HomeTab");
    app->WaitFor("MissionInfo");
    Settle();
    for (const auto& window : Windows) {
        const Rect safe = ResizeWithCutOuts(window);
        // The goals stand close together: one's tooltip may cover another.
        const Engine::SceneObject& rows = app->Find("MissionInfo/Frame/Body/Goals/Rows");
        for (const Engine::SceneObject* goal : ChildrenOf("MissionInfo/Frame/Body/Goals/Rows")) {
            ExpectInSafeAreaOffTheButtons(
                {"MissionConditionTooltip", *goal, *goal, "MissionInfo", &rows, "MissionInfo/Frame/Body/Goals/Heading"},
                window, safe);
        }
    }

    const auto rules = Resolve<Portable::IPlayRules>();
    for (const char* booster : {"broom", "potion"}) {
        rules->gameState().consumables.Set(rules->reference().Get<Gameplay::ConsumableRef>(booster).id, 3);
    }
    app->Tap("StartPlace/Start");
    AwaitBoard();
    SkipLessons();
    // The day must not end while the windows change.
    match()->Resolve<Game::Simulation::IGameplayCheats>()->ToggleTimerPause();
    for (const auto& window : Windows) {
        const Rect safe = ResizeWithCutOuts(window);
        const std::vector<const Engine::SceneObject*> boosters = ChildrenOf("Shelf/Buttons");
        ASSERT_EQ(boosters.size(), 2u);
        for (const Engine::SceneObject* booster : boosters) {
            const Engine::SceneObject& about = Base::Deref(booster->transform().Find("About")).sceneObject();
            ExpectInSafeAreaOffTheButtons({"ConsumableTooltip", about, *booster, "HUD"}, window, safe);
        }
        // A broom with nothing to sweep is not used, and says so.
        app->Drag(Base::Deref(boosters.front()->transform().Find("Face")).sceneObject(), *ChildrenOf("Slots").front());
        Settle();
        ASSERT_TRUE(app->IsShown("ConsumableTooltip/Body/Refused"));
        EXPECT_TRUE(IsInSafeAreaOffTheButtons("ConsumableTooltip", *boosters.front(), "HUD", safe))
            << "refused at " << window.first << "x" << window.second;
        Shot(Base::Format("refused-{0}x{1}", window.first, window.second));
        app->Tap("ConsumableTooltip");
        Settle();
        ASSERT_FALSE(app->IsShown("ConsumableTooltip"));
    }
}

TEST_F(WindowSizes, EveryPageFitsAndReadsInEveryWindow) {
    OpenPagesAfterWins();
    // The first card of each list, or its top part where a card unfolds, stands whole in the list and clear of the
    // tab bar.
    const struct {
        const char* tab;
        const char* page;
        const char* list;
        const char* firstCard;
    } pages[] = {{"CustomersTab", "CustomersPage", "CustomersPage/Content/Body/Cards/Content", "Summary"},
                 {"QuestsTab", "Quests", "Quests/Content/Body/Cards/Content/Daily", ""},
                 {"RegionsTab", "RegionListPage", "RegionListPage/Content/Body/Cards/Content", ""}};
    for (const auto& [tab, page, list, firstCard] : pages) {
        app->Tap(tab);
        Settle();
        ClearDialogs();
        ExpectInEveryWindow(page, "LandingScreen", {});
        for (const auto& window : Windows) {
            app->Resize(window.first, window.second);
            Settle();
            const std::vector<const Engine::SceneObject*> cards = ChildrenOf(list);
            ASSERT_FALSE(cards.empty()) << page;
            const Engine::RectTransform* card = cards.front()->transform().Find(firstCard);
            const Rect drawn = AppDriver::ScreenRectOf(card ? card->sceneObject() : *cards.front());
            const Rect shown = AppDriver::ScreenRectOf(app->Find(std::string(page) + "/Content/Body/Cards"));
            const Rect tabs = AppDriver::ScreenRectOf(app->Find("HomeTab"));
            EXPECT_TRUE(drawn.yMin() >= shown.yMin() - .5f && drawn.yMax() <= shown.yMax() + .5f &&
                        drawn.xMin() >= shown.xMin() - .5f && drawn.xMax() <= shown.xMax() + .5f)
                << page << " at " << window.first << "x" << window.second;
            EXPECT_GE(shown.yMin(), tabs.yMax() - 1) << page << " at " << window.first << "x" << window.second;
            // A list that goes on past its view shows a bar that says so.
            EXPECT_TRUE(ShowsABarWhereItRunsOn(std::string(page) + "/Content/Body/Cards"))
                << window.first << "x" << window.second;
        }
    }
    // Where the day's quests take no more than two rows, as on a 16:9 screen, each stands whole on the page, buttons
    // and all: none is cut by the list's edge.
    app->Tap("QuestsTab");
    Settle();
    for (const auto& window : Windows) {
        app->Resize(window.first, window.second);
        Settle();
        // As the player finds the page on opening it: at its top.
        app->Scroll(app->Find("Quests/Content/Body/Cards"), 20);
        Settle();
        const Rect shown = AppDriver::ScreenRectOf(app->Find("Quests/Content/Body/Cards"));
        std::set<float> rows;
        for (const Engine::SceneObject* card : ChildrenOf("Quests/Content/Body/Cards/Content/Daily")) {
            rows.insert(std::round(AppDriver::ScreenRectOf(*card).yMin()));
        }
        if (rows.size() > 2) continue;
        for (const Engine::SceneObject* card : ChildrenOf("Quests/Content/Body/Cards/Content/Daily")) {
            const Rect drawn = AppDriver::ScreenRectOf(*card);
            EXPECT_TRUE(drawn.yMin() >= shown.yMin() - .5f && drawn.yMax() <= shown.yMax() + .5f)
                << "a quest's card is cut at " << window.first << "x" << window.second << ": it runs from "
                << drawn.yMin() << " to " << drawn.yMax() << " in a list from " << shown.yMin() << " to "
                << shown.yMax();
        }
    }
    // A shop's days, its decor and its takings stand side by side on its card, however narrow the grid makes it.
    app->Tap("RegionsTab");
    Settle();
    for (const auto& window : Windows) {
        app->Resize(window.first, window.second);
        Settle();
        const Engine::RectTransform& card =
            ChildrenOf("RegionListPage/Content/Body/Cards/Content").front()->transform();
        const char* parts[] = {"Open/Days", "Open/Decor", "Open/Takings"};
        for (size_t left = 0; left + 1 < std::size(parts); ++left) {
            const Rect one = AppDriver::ScreenRectOf(Base::Deref(card.Find(parts[left])).sceneObject());
            const Rect next = AppDriver::ScreenRectOf(Base::Deref(card.Find(parts[left + 1])).sceneObject());
            EXPECT_LE(one.xMax(), next.xMin())
                << parts[left] << " runs into " << parts[left + 1] << " at " << window.first << "x" << window.second;
        }
    }
}

// The customers page opens with a card unfolded: the card stands whole in the list, its gift and all, clear of the tab
// bar, in every window, here also in a 4:3 one and a small 16:9 one.
TEST_F(WindowSizes, TheCustomersPageOpensWithItsUnfoldedCardWhole) {
    OpenPagesAfterWins();
    std::vector<std::pair<int, int>> windows(std::begin(Windows), std::end(Windows));
    windows.insert(windows.end(), {{1200, 900}, {1600, 900}});
    const std::string list = "CustomersPage/Content/Body/Cards";
    for (const auto& window : windows) {
        app->Resize(window.first, window.second);
        Settle();
        app->Tap("QuestsTab");
        Settle();
        app->Tap("CustomersTab");
        Settle();
        ClearDialogs();
        Shot(Base::Format("customers-{0}x{1}", window.first, window.second));
        const Engine::SceneObject* unfolded = nullptr;
        for (const Engine::SceneObject* card : ChildrenOf(list + "/Content")) {
            if (Base::Deref(card->transform().Find("Details")).sceneObject().activeInHierarchy()) unfolded = card;
        }
        ASSERT_TRUE(unfolded) << window.first << "x" << window.second;
        const Rect shown = AppDriver::ScreenRectOf(app->Find(list));
        const Rect tabs = AppDriver::ScreenRectOf(app->Find("CustomersTab"));
        const Rect gift =
            AppDriver::ScreenRectOf(Base::Deref(unfolded->transform().Find("Details/Offer")).sceneObject());
        for (const Rect& part : {AppDriver::ScreenRectOf(*unfolded), gift}) {
            EXPECT_TRUE(part.yMin() >= shown.yMin() - .5f && part.yMax() <= shown.yMax() + .5f)
                << "the unfolded card runs from " << part.yMin() << " to " << part.yMax() << " in a list from "
                << shown.yMin() << " to " << shown.yMax() << " at " << window.first << "x" << window.second;
        }
        EXPECT_GE(gift.yMin(), tabs.yMax())
            << "the gift is under the tab bar at " << window.first << "x" << window.second;
    }
}

// Where the day's quests and the story's take a row each, as on a 21:9 screen, the page shows both rows whole, claim
// buttons and all, as it opens.
TEST_F(WindowSizes, TheQuestsOfTheDayAndOfTheStoryStandWholeWhereTheyTakeARowEach) {
    OpenPagesAfterWins();
    app->Tap("QuestsTab");
    Settle();
    ClearDialogs();
    const std::string list = "Quests/Content/Body/Cards";
    int checked = 0;
    for (const auto& window : Windows) {
        app->Resize(window.first, window.second);
        Settle();
        app->Scroll(app->Find(list), 20);
        Settle();
        std::vector<const Engine::SceneObject*> cards;
        bool aRowEach = true;
        for (const char* part : {"/Content/Daily", "/Content/Story"}) {
            std::set<float> rows;
            for (const Engine::SceneObject* card : ChildrenOf(list + part)) {
                cards.push_back(card);
                rows.insert(std::round(AppDriver::ScreenRectOf(*card).yMin()));
            }
            aRowEach = aRowEach && rows.size() == 1;
        }
        if (!aRowEach) continue;
        ++checked;
        const Rect shown = AppDriver::ScreenRectOf(app->Find(list));
        for (const Engine::SceneObject* card : cards) {
            const Rect drawn = AppDriver::ScreenRectOf(*card);
            EXPECT_TRUE(drawn.yMin() >= shown.yMin() - .5f && drawn.yMax() <= shown.yMax() + .5f)
                << "a quest's card is cut at " << window.first << "x" << window.second << ": it runs from "
                << drawn.yMin() << " to " << drawn.yMax() << " in a list from " << shown.yMin() << " to "
                << shown.yMax();
        }
    }
    EXPECT_GT(checked, 0) << "in no window do the quests take a row each";
}

/// Where the lessons are looked at: 4:3, 5:4, 16:9 twice, 21:9 and two phones held upright.
constexpr std::pair<int, int> SquareWideAndTall[] = {{1024, 768},  {1280, 1024}, {1366, 768}, {1920, 1080},
                                                     {2560, 1080}, {720, 1280},  {540, 960}};

/// What a lesson speaks of.
using Subjects = std::vector<const Engine::SceneObject*>;

/// Whether the hints on the screen cover none of what they speak of.
testing::AssertionResult HintsStandBeside(const Subjects& subjects) {
    for (const Rect& hint : Testing::HintBubbles()) {
        for (const Engine::SceneObject* subject : subjects) {
            const Rect drawn = AppDriver::ScreenRectOf(*subject);
            const Rect common = Rect::Intersection(hint, drawn);
            if (common.width > 1 && common.height > 1) {
                return testing::AssertionFailure()
                       << "a hint, from " << hint.yMin() << " to " << hint.yMax() << ", covers " << subject->name()
                       << " from " << drawn.yMin() << " to " << drawn.yMax();
            }
        }
    }
    return testing::AssertionSuccess();
}

/// The bubble and every part of it that is shown, such as the portrait that stands out over its rim.
std::vector<const Engine::SceneObject*> PartsShown(const Engine::SceneObject& bubble) {
    std::vector<const Engine::SceneObject*> parts{&bubble};
    for (size_t index = 0; index < parts.size(); ++index) {
        for (const Engine::RectTransform* child : parts[index]->transform().children()) {
            if (child->sceneObject().activeSelf()) parts.push_back(&child->sceneObject());
        }
    }
    return parts;
}

/// Whether the bubble at `path`, with all that is shown of it, covers none of what it speaks of.
testing::AssertionResult BubbleStandsBeside(const std::string& path, const Subjects& subjects) {
    for (const Engine::SceneObject* part : PartsShown(AppDriver::Find(path))) {
        const Rect bubble = AppDriver::ScreenRectOf(*part);
        for (const Engine::SceneObject* subject : subjects) {
            const Rect drawn = AppDriver::ScreenRectOf(*subject);
            const Rect common = Rect::Intersection(bubble, drawn);
            if (common.width > 1 && common.height > 1) {
                return testing::AssertionFailure()
                       << path << " (" << part->name() << "), from " << bubble.yMin() << " to " << bubble.yMax()
                       << ", covers " << subject->name() << " from " << drawn.yMin() << " to " << drawn.yMax();
            }
        }
    }
    return testing::AssertionSuccess();
}

/// Whether the "tap to continue" of the bubble at `path`, where it has one, keeps clear of its rim.
testing::AssertionResult TapHintClearOfTheRim(const std::string& path) {
    const Engine::SceneObject& bubble = AppDriver::Find(path);
    const Engine::RectTransform* tapHint = bubble.transform().Find("TapHint");
    if (!tapHint || !tapHint->sceneObject().activeInHierarchy()) return testing::AssertionSuccess();
    const Rect frame = AppDriver::ScreenRectOf(bubble);
    const float rim = 36 * frame.height / bubble.transform().rect().height;
    const Rect hint = AppDriver::ScreenRectOf(tapHint->sceneObject());
    if (hint.yMin() >= frame.yMin() + rim && hint.xMax() <= frame.xMax() - rim) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the tap hint of " << path << ", from " << hint.yMin() << " to "
                                       << hint.xMax() << ", is within " << rim << " of the rim, from " << frame.yMin()
                                       << " to " << frame.xMax();
}

/// Whether the bubble of the lesson covers none of what it speaks of.
testing::AssertionResult StandsBeside(const std::string& lesson, const Subjects& subjects) {
    return BubbleStandsBeside(lesson + "/Lifted/Bubble", subjects);
}

const Engine::SceneObject& PartOf(const Engine::SceneObject& card, std::string_view path) {
    return Base::Deref(card.transform().Find(path)).sceneObject();
}

/// The card of a list on whose descendant at `path` a lesson points.
const Engine::SceneObject& CardWith(std::string_view list, std::string_view path) {
    for (const Engine::SceneObject* card : ChildrenOf(list)) {
        const Engine::RectTransform* part = card->transform().Find(path);
        if (part && part->sceneObject().activeInHierarchy()) return *card;
    }
    throw Base::KeyNotFoundException(Base::Format("No card of {0} shows {1}.", list, path));
}

class LessonsInWindows : public WindowSizes, public testing::WithParamInterface<std::pair<int, int>> {
protected:
    void OpenAfter(const std::function<void(Portable::IPlayRules&)>& progress) {
        Open();
        const auto rules = Resolve<Portable::IPlayRules>();
        progress(*rules);
        Jub::Meta::Protocol::OfflineSaveStorage(Resolve<JSON::IJSON>()).Save(rules->gameState());
        Open();
    }

    /// Waits for the lesson, checks that its bubble leaves in sight what it speaks of, the top bar's lives, coins and
    /// gems, and the tabs where no dialog lies over them, unless it `mayCoverTheTabs`, and does as it asks.
    void Obey(const std::string& lesson, const std::string& target, const std::function<Subjects()>& subjects,
              bool mayCoverTheTabs = false) {
        app->WaitFor(lesson);
        Settle();
        Shot(Base::Format("lesson-{0}-{1}x{2}", lesson, windowWidth, windowHeight));
        EXPECT_TRUE(StandsBeside(lesson, subjects())) << windowWidth << "x" << windowHeight;
        EXPECT_TRUE(StandsBeside(lesson, TopBar())) << windowWidth << "x" << windowHeight;
        EXPECT_TRUE(TapHintClearOfTheRim(lesson + "/Lifted/Bubble")) << windowWidth << "x" << windowHeight;
        if (!mayCoverTheTabs && std::ranges::none_of(Testing::Screen::Dialogs(), &Testing::Screen::Dialog::asks)) {
            EXPECT_TRUE(StandsBeside(lesson, Tabs())) << windowWidth << "x" << windowHeight;
        }
        app->Tap(target);
    }
    Subjects TopBar() {
        Subjects parts;
        for (const char* part : {"Player", "Lives", "Money", "Settings"}) {
            parts.push_back(&app->Find(Base::Format("TopPanel/{0}", part)));
        }
        return parts;
    }
    Subjects Tabs() {
        Subjects tabs;
        for (const char* tab : {"CustomersTab", "QuestsTab", "RegionsTab", "HomeTab"}) tabs.push_back(&app->Find(tab));
        return tabs;
    }
    void Obey(const std::string& lesson, const std::string& target = "Highlight") {
        Obey(lesson, target, [&] { return Subjects{&app->Find(target)}; });
    }
};

void WinInTheBakery(Portable::IPlayRules& rules, int days) {
    const auto& bakery = rules.reference().Get<Gameplay::MissionRegionRef>("bakery");
    for (int win = rules.missions().GetWinsCountInRegion(bakery) + 1; win <= days; ++win) {
        rules.missions().GiveMissionRewards(rules.missions().GetNextMission(bakery));
        rules.gameState().regions.Set(bakery.id, win);
    }
    for (const auto* story : rules.reference().GetAll<Vyx::Portable::Reference::DialogRef>()) {
        if (story->dialogType == Vyx::Portable::Reference::DialogTypes::Meta)
            rules.gameState().dialogs.finished.push_back(story->id);
    }
}

// A lesson's words stand beside what they speak of, never over it: what it points at, the card of the decor to buy
// and then bought, the new clock once the decor list is closed, the quest to claim with its title and its bar, the
// takings with the name of their shop and their timer once they are collected, and the new shop with its name, its
// tallies and its takings. Nor do they cover the top bar.
TEST_P(LessonsInWindows, EveryLessonStandsBesideWhatItSpeaksOf) {
    std::tie(windowWidth, windowHeight) = GetParam();
    OpenAfter([](Portable::IPlayRules& rules) {
        WinInTheBakery(rules, 6);
        rules.gameState().quests.activeQuests.back()->questProgress = 100000;
    });
    // What the guide answers to a tap that it holds off stands beside her words.
    app->WaitFor("OpenDecor");
    Settle();
    app->Tap("TopPanel/Settings");
    app->Advance(300ms);
    ASSERT_EQ(Testing::NewestHint(), Testing::ShippedText("LID_GUIDE_FIRST"));
    EXPECT_TRUE(HintsStandBeside({&app->Find("OpenDecor/Lifted/Bubble")})) << windowWidth << "x" << windowHeight;
    Obey("OpenDecor");
    // The decor to buy, with its name, its stars and what it does, beside its price; then that decor, bought.
    const std::string decors = "DecorUpgrades/Frame/Body/Cards/Content";
    std::string bought;
    Obey("UpgradeDecor", "Highlight", [&] {
        const Engine::SceneObject& card = CardWith(decors, "Offer/Highlight");
        bought = AppDriver::TextOf(PartOf(card, "Texts/Name"));
        return Subjects{&app->Find("Highlight"), &card};
    });
    Obey("LeaveDecor", "Highlight", [&] {
        Subjects subjects{&app->Find("Highlight")};
        for (const Engine::SceneObject* card : ChildrenOf(decors)) {
            if (AppDriver::TextOf(PartOf(*card, "Texts/Name")) == bought) subjects.push_back(card);
        }
        EXPECT_EQ(subjects.size(), 2u) << bought;
        return subjects;
    });
    Obey("OpenQuests", "Highlight", [&] { return Subjects{&app->Find("Highlight"), &app->Find("decor_1")}; });
    const std::string quests = "Quests/Content/Body/Cards/Content/";
    // Besides the quest it points at, every other Claim in sight, such as the story's, is the player's to tap next.
    Obey("ClaimQuest", "Claim", [&] {
        const Engine::SceneObject& card = CardWith(quests + "Daily", "Prize/Claim");
        Subjects subjects{&PartOf(card, "Facts/Title"), &PartOf(card, "Facts/Progress")};
        for (const char* list : {"Daily", "Story"}) {
            for (const Engine::SceneObject* other : ChildrenOf(quests + list)) {
                const Engine::RectTransform* claim = other->transform().Find("Prize/Claim");
                if (claim && claim->sceneObject().activeInHierarchy()) subjects.push_back(&claim->sceneObject());
            }
        }
        EXPECT_GT(subjects.size(), 3u) << "no other quest to claim";
        return subjects;
    });
    Obey("OpenMap");
    const std::string shops = "RegionListPage/Content/Body/Cards/Content";
    Obey("ClaimTakings", "Highlight", [&] {
        return Subjects{&app->Find("Highlight"), &PartOf(CardWith(shops, "Open/Takings/Highlight"), "Name")};
    });
    Obey("TakingsReturn", "Continue", [&] { return Subjects{&app->Find("Takings/Wait")}; });

    OpenAfter([](Portable::IPlayRules& rules) { WinInTheBakery(rules, 12); });
    app->WaitFor("NewRegionUnlocked");
    for (int tap = 0; tap < 20 && app->IsShown("NewRegionUnlocked"); ++tap) {
        app->Tap("NewRegionUnlocked");
        Settle();
    }
    Obey("OpenMap");
    // A wide window is too short for the new shop's card and the bubble between the top bar and the tabs: there the
    // tabs, which the lesson holds shut, give way.
    Obey(
        "SelectRegion", "Hand",
        [&] {
            const Engine::SceneObject& card = CardWith(shops, "Hand");
            return Subjects{&PartOf(card, "Hand"),       &PartOf(card, "Name"),         &PartOf(card, "Open/Days"),
                            &PartOf(card, "Open/Decor"), &PartOf(card, "Open/Takings"), &card};
        },
        windowWidth > windowHeight);
}

// The cookie's lesson in a day leaves in sight every customer's order, the one it points at among them, and the cookie
// on the shelf.
TEST_F(WindowSizes, TheCookieLessonLeavesEveryOrderAndTheCookieInSight) {
    OpenMenu();
    const auto rules = Resolve<Portable::IPlayRules>();
    rules->inventory().Apply({{"cookie", 2}});
    Jub::Meta::Protocol::OfflineSaveStorage(Resolve<JSON::IJSON>()).Save(rules->gameState());
    OpenMenu();
    ClearDialogs();
    OpenTheShop();
    const auto lesson = [] { return match()->Resolve<Gameplay::IHudModel>()->tutorialMessageTemplate(); };
    ASSERT_TRUE(app->AdvanceUntil([&] { return lesson() == "Cookie"; }, 120s));
    for (const auto& [width, height] : {std::pair{1024, 768}, {1280, 1024}, {1366, 768}, {720, 1280}}) {
        app->Resize(width, height);
        Settle();
        Shot(Base::Format("lesson-cookie-{0}x{1}", width, height));
        Subjects subjects;
        for (const Engine::SceneObject* order : ChildrenOf("Orders")) {
            const Engine::RectTransform* bubble = order->transform().Find("Bubble");
            if (bubble && bubble->sceneObject().activeInHierarchy()) subjects.push_back(&bubble->sceneObject());
        }
        ASSERT_GT(subjects.size(), 1u) << "fewer than two orders wait at " << width << "x" << height;
        for (const Engine::SceneObject* booster : ChildrenOf("Shelf/Buttons")) subjects.push_back(booster);
        EXPECT_TRUE(BubbleStandsBeside("Edge/Speech", subjects)) << width << "x" << height;
        ASSERT_EQ(lesson(), "Cookie");
    }
}

// A day's notices stand beside what they speak of and every customer's order, and take their "Tap to continue" along:
// the goal's notice below, and above the notices on the charges, which a tall screen shows where the orders are.
TEST_F(WindowSizes, ADaysNoticesLeaveEveryOrderAndWhatTheySpeakOfInSight) {
    OpenMenuAfterWins(4);
    ClearDialogs();
    OpenTheShop();
    const auto hud = match()->Resolve<Gameplay::IHudController>();
    const auto lesson = [] { return match()->Resolve<Gameplay::IHudModel>()->tutorialMessageTemplate(); };
    const auto orders = [] {
        Subjects shown;
        for (const Engine::SceneObject* order : ChildrenOf("Orders")) {
            const Engine::RectTransform* bubble = order->transform().Find("Bubble");
            if (bubble && bubble->sceneObject().activeInHierarchy()) shown.push_back(&bubble->sceneObject());
        }
        return shown;
    };
    const auto expectBeside = [&](const std::string& notice, const std::function<Subjects()>& speaksOf) {
        ASSERT_TRUE(app->AdvanceUntil([&] { return lesson() == notice && AppDriver::IsShown("TapHint"); }, 60s))
            << notice << " has not come";
        for (const auto& [width, height] : SquareWideAndTall) {
            app->Resize(width, height);
            Settle();
            Shot(Base::Format("notice-{0}-{1}x{2}", notice, width, height));
            Subjects subjects = speaksOf();
            std::ranges::copy(orders(), std::back_inserter(subjects));
            EXPECT_TRUE(BubbleStandsBeside("Edge/Speech", subjects)) << notice << " at " << width << "x" << height;
            const Engine::SceneObject& speech = app->Find("Speech");
            const Rect frame = AppDriver::ScreenRectOf(speech);
            const Rect hint = AppDriver::ScreenRectOf(app->Find("TapHint"));
            EXPECT_TRUE(hint.xMin() >= frame.xMin() && hint.xMax() <= frame.xMax() && hint.yMin() >= frame.yMin() &&
                        hint.yMax() <= frame.yMax())
                << notice << " at " << width << "x" << height << ": its tap hint lies outside its bubble";
            // The words and the tap hint keep clear of the bubble's rim and of each other.
            const float scale = frame.height / speech.transform().rect().height;
            const float rim = 36 * scale;
            const Engine::SceneObject& line = app->Find("Speech/Line");
            const Rect lineRect = AppDriver::ScreenRectOf(line);
            const float wordsHeight = Base::Deref(line.GetComponent<Engine::Label>()).preferredHeight() * scale;
            const float wordsTop = lineRect.center().y + wordsHeight / 2;
            const float wordsBottom = lineRect.center().y - wordsHeight / 2;
            EXPECT_LE(wordsTop, frame.yMax() - rim) << notice << " at " << width << "x" << height << ": the words";
            EXPECT_GE(hint.yMin(), frame.yMin() + rim) << notice << " at " << width << "x" << height << ": tap hint";
            EXPECT_LE(hint.xMax(), frame.xMax() - rim) << notice << " at " << width << "x" << height << ": tap hint";
            EXPECT_LE(hint.yMax() + 8 * scale, wordsBottom)
                << notice << " at " << width << "x" << height << ": the tap hint crowds the words";
        }
    };
    // The day's first notice, on its goals, as the first customers come in.
    expectBeside("GoalCoins", [] { return ChildrenOf("Top/Goals"); });
    app->Tap("TapHint");
    Settle();
    ASSERT_EQ(lesson(), "");
    // The notices that the charges' lessons show, while three customers wait with their orders.
    ASSERT_TRUE(app->AdvanceUntil([&] { return orders().size() == 3; }, 60s));
    match()->Resolve<Game::Simulation::IGameplayCheats>()->ToggleTimerPause();
    for (const char* notice : {"ChargeStart", "ChargeFull", "QualityCharges"}) {
        hud->SetElementsHighlighted(Gameplay::TutorialHudElements::EnchantCharges, true);
        hud->SetTutorialMessageTemplate(notice);
        expectBeside(notice, [&] { return Subjects{&app->Find("Charges")}; });
        ASSERT_EQ(orders().size(), 3u);
        hud->SetTutorialMessageTemplate({});
        hud->SetElementsHighlighted(Gameplay::TutorialHudElements::EnchantCharges, false);
    }
}

// On the very first start, the lesson on Play leaves it in sight, and the one on the first day the day's title, its
// goals and its start.
TEST_P(LessonsInWindows, TheFirstDaysLessonsStandBesideWhatTheySpeakOf) {
    std::tie(windowWidth, windowHeight) = GetParam();
    Open();
    Obey("OpenMission");
    Obey("PressStart", "Highlight", [&] {
        return Subjects{&app->Find("MissionInfo/Frame/Ribbon/Title"), &app->Find("MissionInfo/Frame/Body/Goals"),
                        &app->Find("StartPlace")};
    });
}

// On the very first start, the frame that throbs around Play stays whole in the window.
TEST_P(LessonsInWindows, ThePlayHighlightStaysInTheWindowAsItThrobs) {
    std::tie(windowWidth, windowHeight) = GetParam();
    Open();
    app->WaitFor("OpenMission");
    Settle();
    for (int step = 0; step < 10; ++step) {
        app->Advance(100ms);
        EXPECT_TRUE(IsInWindow(app->Find("HomeTab/Highlight"), GetParam()));
    }
}

INSTANTIATE_TEST_SUITE_P(SquareWideAndTall, LessonsInWindows, testing::ValuesIn(SquareWideAndTall));

// "Serve this customer a few more times first" leaves in sight whom it speaks of, how far along they are, and the gift
// that was tapped.
TEST_F(WindowSizes, AHintAboutACustomersGiftLeavesTheirNameAndBarInSight) {
    OpenPagesAfterWins();
    app->Tap("CustomersTab");
    Settle();
    ClearDialogs();
    const std::string list = "CustomersPage/Content/Body/Cards/Content";
    for (const auto& window : {std::pair{1024, 768}, {1280, 1024}, {1366, 768}, {720, 1280}, {1920, 1080}}) {
        app->Resize(window.first, window.second);
        Settle();
        const Engine::SceneObject& card = CardWith(list, "Details");
        app->Tap(PartOf(card, "Details/Offer/Upgrade"));
        app->Advance(300ms);
        Shot(Base::Format("hint-gift-{0}x{1}", window.first, window.second));
        ASSERT_EQ(Testing::NewestHint(), Testing::ShippedText("LID_NOT_ENOUGH_FRIENDSHIP"));
        EXPECT_TRUE(HintsStandBeside({&PartOf(card, "Summary/Facts/Name"), &PartOf(card, "Summary/Facts/Relationship"),
                                      &PartOf(card, "Details/Offer/Upgrade")}))
            << window.first << "x" << window.second;
        app->Advance(3s);
    }
}

// The decor's list, where it goes on past its view, says so as the pages' lists do.
TEST_F(WindowSizes, TheDecorListShowsABarWhereItGoesOn) {
    OpenPagesAfterWins();
    app->Tap("Controls/ShowUpgrades");
    app->WaitFor("DecorUpgrades");
    Settle();
    int runsOn = 0;
    for (const auto& window : Windows) {
        app->Resize(window.first, window.second);
        Settle();
        EXPECT_TRUE(ShowsABarWhereItRunsOn("DecorUpgrades/Frame/Body/Cards")) << window.first << "x" << window.second;
        runsOn += app->IsShown("DecorUpgrades/Frame/Body/Cards/Bar");
    }
    EXPECT_GT(runsOn, 0) << "in no window does the list go on";
}

// The (i) tooltip of a quest's card, in every window with cut-outs at its edges. The cards of customers, decor and
// the store have none.
TEST_F(WindowSizes, EveryTooltipOfAPageStaysInTheSafeAreaAndOffTheButtonsInEveryWindow) {
    OpenPagesAfterWins();
    app->Tap("QuestsTab");
    Settle();
    ClearDialogs();
    for (const auto& window : Windows) {
        const Rect safe = ResizeWithCutOuts(window);
        // The cards stand close together: a quest's tooltip may cover the card beside or below it.
        const Engine::SceneObject& list = app->Find("Quests/Content/Body/Cards/Content/Daily");
        const Engine::SceneObject& card = *ChildrenOf("Quests/Content/Body/Cards/Content/Daily").front();
        const Engine::SceneObject& tip = Base::Deref(card.transform().Find("Portrait/Tip")).sceneObject();
        ASSERT_TRUE(tip.activeInHierarchy());
        app->Tap(tip);
        Settle();
        // It leaves in sight the quest that it speaks of.
        const Rect drawn = AppDriver::ScreenRectOf(app->Find("DailyQuestTooltipInfo"));
        for (const char* part : {"Facts/Title", "Facts/Task", "Facts/Progress", "Prize"}) {
            EXPECT_FALSE(drawn.Overlaps(AppDriver::ScreenRectOf(PartOf(card, part))))
                << "the tooltip covers " << part << " at " << window.first << "x" << window.second;
        }
        app->Tap("DailyQuestTooltipInfo");
        Settle();
        ExpectInSafeAreaOffTheButtons({"DailyQuestTooltipInfo", tip, card, "LandingScreen", &list}, window, safe);
    }
}

// The second day lost in a row also points to the decor, in a line of its own.
TEST_F(WindowSizes, EveryLostDayFitsAndReadsInEveryWindow) {
    OpenMenuAfterWins(4);
    ClearDialogs();
    OpenTheShop();
    SkipLessons();
    Lose();
    EXPECT_FALSE(app->IsShown("MissionFailDialog/Frame/Body/Hint"));
    ExpectDialogInEveryWindow("lose", "MissionFailDialog");
    // The figures of the missed goals are set at one size, whatever their length.
    for (const auto& window : Windows) {
        app->Resize(window.first, window.second);
        Settle();
        std::set<float> sizes;
        for (const Engine::SceneObject* goal : ChildrenOf("MissionFailDialog/Frame/Body/Summary/Goals/Rows")) {
            auto& amount = *Base::Deref(goal->transform().Find("Value/Amount")).GetComponent<Engine::Label>();
            sizes.insert(amount.textLayout().fontSize);
        }
        EXPECT_EQ(sizes.size(), 1u) << window.first << "x" << window.second;
    }

    app->Tap("MissionFailDialog/Frame/Body/Buttons/Restart");
    AwaitBoard();
    SkipLessons();
    Lose();
    EXPECT_TRUE(app->IsShown("MissionFailDialog/Frame/Body/Hint"));
    ExpectDialogInEveryWindow("lose-hint", "MissionFailDialog");
}

}  // namespace
}  // namespace Qev::Qaz::Meta
