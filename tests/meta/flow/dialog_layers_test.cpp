#include <random>

#include "app/shell/generic_dialog.h"
#include "app/shell/meta_ui_model.h"
#include "app/shell/overlays.h"
#include "app/shell/root_errors.h"
#include "app/shell/root_view_model.h"
#include "app/shell/status/fatal_error.h"
#include "backend/offline/offline_save_storage.h"
#include "content/records/records.h"
#include "engine/device/application.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/layers.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer.h"
#include "foundation/json/json.h"
#include "foundation/preferences/local_client_persistent_settings.h"
#include "match/hud/menus/pause_menu.h"
#include "match/play/hub/hud_hub.h"
#include "match/presentation/board/ware_slots.h"
#include "meta/flow/road.h"
#include "meta/screens/goals/goals.h"
#include "meta/screens/idle/afk_rewards.h"
#include "rules/play_rules.h"
#include "support/driver/shipped_text.h"
#include "support/players/screen.h"

namespace Qev::Qaz::Meta {
namespace {

using namespace std::chrono_literals;
using namespace Vyx::Portable::Reference;
using Jub::Meta::Protocol::OfflineSaveStorage;
using Testing::AppDriver;

/// What is drawn over what: a dialog that asks the player something lies over everything that was there before it.
class Layers : public RoadTest {
public:
    Layers() { windowWidth = 1366, windowHeight = 768; }

    /// With the close button's question answered: no question or menu is left over the day, and the day runs again.
    void ExpectBackInTheDay() {
        EXPECT_FALSE(app->IsShown("AbortMissionConfirmation"));
        EXPECT_FALSE(app->IsShown("GameplaySettings")) << "the answer leads back to the day";
        const int32_t before = Testing::Screen::World().state().timestampSimMS;
        app->Advance(std::chrono::seconds(1));
        EXPECT_GT(Testing::Screen::World().state().timestampSimMS, before) << "the day runs again";
    }

    /// A player past every lesson but the decor one, in the bakery, with the coins that it asks for, every story told.
    void OpenWithTheDecorLessonDue() {
        OpenMenu();
        const auto rules = Resolve<Portable::IPlayRules>();
        const auto& bakery = meta().reference().Get<MissionRegionRef>("bakery");
        for (int won = rules->missions().GetWinsCountInRegion(bakery); won < 6; ++won) {
            rules->missions().GiveMissionRewards(rules->missions().GetNextMission(bakery));
            rules->gameState().regions.Set(bakery.id, won + 1);
        }
        auto& state = rules->gameState();
        state.dialogs.finished.clear();
        for (const DialogRef* story : meta().reference().GetAll<DialogRef>())
            state.dialogs.finished.push_back(story->id);
        std::erase(state.tutorial.finishedTutorials, Base::Deref(meta().tutorial().configRef().upgradeDecorStep).id);
        state.persistent.Set("coins", {2000, Base::UtcNow()});
        OfflineSaveStorage(Resolve<JSON::IJSON>()).Save(state);
    }

    /// Starts the next day from home, and waits until the board has a ware to pick up.
    int32_t StartADayWithAWare() {
        StartTheNextDay();
        std::optional<int32_t> occupied;
        const auto findWare = [&] {
            for (const auto& [id, slot] : Testing::Screen::World().state().slots) {
                if (slot->wareState) occupied = id;
            }
            return occupied.has_value();
        };
        EXPECT_TRUE(app->AdvanceUntil(findWare, 20s));
        return occupied.value_or(0);
    }

    /// Where an object is drawn: a UI object's rectangle, or for a thing of the board a cell's width around it.
    Engine::Rect ScreenRect(const Engine::SceneObject& object) const {
        if (object.GetComponentInParent<Engine::Canvas>()) return AppDriver::ScreenRectOf(object);
        const Engine::Camera& camera =
            *match()->Resolve<Game::Views::IGameplaySceneHandle>()->cameraView()->cameraMain();
        const Engine::Vector2 at = camera.WorldToScreenPoint(object.transform().position()).xy();
        const float half = (camera.WorldToScreenPoint(Engine::Vector3(50, 0, 0)) - camera.WorldToScreenPoint({})).x;
        return {at.x - half, at.y - half, 2 * half, 2 * half};
    }

    /// The pixels of an area that change once the overlay is hidden, that is where the overlay is drawn over the area.
    int CoveredPixels(const Engine::Rect& area, const std::vector<Engine::Handle<Engine::SceneObject>>& overlay) {
        const Engine::Bitmap shown = app->Screenshot();
        for (const auto& object : overlay) object->SetActive(false);
        const Engine::Bitmap bare = app->Screenshot();
        for (const auto& object : overlay) {
            if (object) object->SetActive(true);
        }
        int covered = 0;
        for (int y = std::max(0, int(area.yMin())); y < std::min(shown.height, int(area.yMax())); ++y) {
            for (int x = std::max(0, int(area.xMin())); x < std::min(shown.width, int(area.xMax())); ++x) {
                const Engine::Color32 a = shown.At(x, y), b = bare.At(x, y);
                const auto apart = [](uint8_t p, uint8_t q) { return std::abs(int(p) - int(q)) > 8; };
                if (apart(a.r, b.r) || apart(a.g, b.g) || apart(a.b, b.b)) ++covered;
            }
        }
        return covered;
    }

    static Engine::Rect Around(Engine::Vector2 point, float half) {
        return {point.x - half, point.y - half, 2 * half, 2 * half};
    }

    static const Game::Views::WareSlotView& SlotViewOf(int32_t slot) {
        const auto controller = match()->Resolve<Game::Views::IWorldWareSlotController>()->GetController(slot);
        return dynamic_cast<Game::Views::WareSlotViewController&>(*controller).slotView();
    }

    static std::vector<const char*> ShownOf(std::initializer_list<const char*> dialogs) {
        std::vector<const char*> shown;
        for (const char* dialog : dialogs) {
            if (AppDriver::IsShown(dialog)) shown.push_back(dialog);
        }
        return shown;
    }
};

// The notice of a day cut off and the welcome back come at the start one after the other; the decor lesson's first
// words wait until both have been closed, and then come.
TEST_F(Layers, ALessonsHintWaitsForTheNoticesOfTheStartAndTheWelcomeBack) {
    OpenWithTheDecorLessonDue();
    LeaveTipsWaiting(Base::TimeSpan::FromHours(5));
    Resolve<LocalClientPersistentSettings>()->SetUnfinishedDay("bakery_06");
    Open();
    std::vector<std::string> seen;
    bool isHintShown = false;
    for (int frame = 0; frame < 1800 && !isHintShown; ++frame) {
        app->Frames();
        const std::vector<const char*> up = ShownOf({"GenericDialog", "AfkRewardsDialog"});
        for (const char* dialog : up) {
            if (seen.empty() || seen.back() != dialog) seen.push_back(dialog);
        }
        isHintShown = app->IsShown("OpenDecor");
        if (isHintShown && !up.empty()) {
            Shot("layers-hint-over-notice");
            FAIL() << "the lesson's hint shows over " << up.front();
        }
        if (frame % 60 != 59) continue;
        Shot(Base::Format("layers-start-{0}", seen.size()));
        for (const char* close :
             {"GenericDialog/Frame/Body/Buttons/GenericDialogButtonText", "AfkRewardsDialog/Frame/Close"}) {
            if (!app->IsShown(close)) continue;
            app->Tap(close);
            break;
        }
    }
    EXPECT_TRUE(isHintShown) << "the lesson's hint comes once the start's dialogs have closed";
    EXPECT_THAT(seen, testing::ElementsAre("GenericDialog", "AfkRewardsDialog")) << "the hint came before the welcome";
}

// An error shown over the landing screen asks the player too: the lesson's words go while it is up, and come again once
// it has gone.
TEST_F(Layers, ALessonsHintGoesUnderAnErrorAndComesBackAfterIt) {
    OpenWithTheDecorLessonDue();
    Open();
    app->WaitFor("OpenDecor");
    const auto root = rootScope().Resolve<UI::IRootViewModel>();
    root->SetExceptions(std::make_shared<UI::FatalErrorViewModel>(
        "A failure", [] {}, Resolve<Vyx::Localization::ILocalization>()));
    app->WaitFor("FatalError");
    Settle();
    Shot("layers-hint-under-error");
    EXPECT_FALSE(app->IsShown("OpenDecor")) << "the lesson's hint stays while an error is shown";
    root->SetExceptions(nullptr);
    Settle();
    EXPECT_FALSE(app->IsShown("FatalError"));
    EXPECT_TRUE(app->IsShown("OpenDecor")) << "the lesson's hint waits for good";
}

// While a lesson holds the screen, the window's close button asks over it as well, and "Stay" gives the lesson back.
TEST_F(Layers, TheCloseButtonAsksOverALessonThatHoldsTheScreen) {
    OpenWithTheDecorLessonDue();
    Open();
    app->WaitFor("OpenDecor");
    Settle();
    ASSERT_TRUE(Resolve<UI::Meta::IMetaUIModel>()->IsScreenLocked());
    app->PressCloseButton();
    Settle();
    ASSERT_FALSE(Engine::Application::isQuitRequested());
    EXPECT_EQ(app->TextOf("GenericDialog/Frame/Ribbon/Title"), Testing::ShippedText("LID_CONFIRM_QUIT_HEADER"));
    EXPECT_FALSE(app->IsShown("OpenDecor")) << "the lesson's words sink under the question";
    app->Tap("GenericDialog/Frame/Body/Buttons/GenericDialogButtonText");
    Settle();
    EXPECT_FALSE(Engine::Application::isQuitRequested());
    EXPECT_FALSE(app->IsShown("GenericDialog"));
    EXPECT_TRUE(app->IsShown("OpenDecor"));
    EXPECT_TRUE(Resolve<UI::Meta::IMetaUIModel>()->IsScreenLocked());
}

// With "Closing time?" up over a lesson, on the landing screen or in the decor list that it opened, the back key
// answers the question as "Stay" does and says nothing over it; pressed again, where nothing asks over the lesson, it
// asks again, for the way out is always there.
TEST_F(Layers, TheBackKeyAnswersTheQuestionOverALessonAndNotTheLesson) {
    OpenWithTheDecorLessonDue();
    Open();
    for (const char* step : {"OpenDecor", "UpgradeDecor"}) {
        SCOPED_TRACE(step);
        if (std::string_view(step) == "UpgradeDecor") app->Tap("Highlight");
        app->WaitFor(step);
        Settle();
        app->PressCloseButton();
        Settle();
        ASSERT_EQ(app->TextOf("GenericDialog/Frame/Ribbon/Title"), Testing::ShippedText("LID_CONFIRM_QUIT_HEADER"));
        app->PressKey(Engine::Key::Escape);
        app->Advance(300ms);
        Shot(Base::Format("layers-back-over-{0}", step));
        EXPECT_EQ(Testing::NewestHint(), "") << "a word is said over the question";
        Settle();
        EXPECT_FALSE(app->IsShown("GenericDialog")) << "the question is still up";
        EXPECT_TRUE(app->IsShown(step));
        EXPECT_TRUE(Resolve<UI::Meta::IMetaUIModel>()->IsScreenLocked());

        app->PressKey(Engine::Key::Escape);
        Settle();
        EXPECT_EQ(app->TextOf("GenericDialog/Frame/Ribbon/Title"), Testing::ShippedText("LID_CONFIRM_QUIT_HEADER"));
        app->Tap("GenericDialog/Frame/Body/Buttons/GenericDialogButtonText");
        Settle();
        EXPECT_FALSE(Engine::Application::isQuitRequested());
        EXPECT_TRUE(app->IsShown(step));
    }
}

// A restart while the start's notice or its welcome back is up leaves nothing that counts as asking: once what the new
// start tells has been closed, the board would take taps again and the decor lesson's first words come.
TEST_F(Layers, ARestartDuringTheStartsNewsLeavesNothingAskingForGood) {
    for (const char* restartedAt : {"GenericDialog", "AfkRewardsDialog"}) {
        SCOPED_TRACE(restartedAt);
        OpenWithTheDecorLessonDue();
        LeaveTipsWaiting(Base::TimeSpan::FromHours(5));
        Resolve<LocalClientPersistentSettings>()->SetUnfinishedDay("bakery_06");
        Open();
        for (int frame = 0; frame < 1200 && !app->IsShown(restartedAt); ++frame) {
            app->Frames();
            if (frame % 60 == 59 && app->IsShown("GenericDialog/Frame/Body/Buttons/GenericDialogButtonText"))
                app->Tap("GenericDialog/Frame/Body/Buttons/GenericDialogButtonText");
        }
        ASSERT_TRUE(app->IsShown(restartedAt));
        rootScope().Resolve<DoSoftRestart>()();
        WaitForMeta();
        bool isHintShown = false;
        for (int frame = 0; frame < 1800 && !isHintShown; ++frame) {
            app->Frames();
            isHintShown = app->IsShown("OpenDecor");
            if (frame % 60 != 59) continue;
            for (const char* close :
                 {"GenericDialog/Frame/Body/Buttons/GenericDialogButtonText", "AfkRewardsDialog/Frame/Close"}) {
                if (app->IsShown(close)) app->Tap(close);
            }
        }
        Shot(Base::Format("layers-restarted-at-{0}", restartedAt));
        EXPECT_TRUE(isHintShown) << "the lesson waits for good";
        EXPECT_FALSE(rootScope().Resolve<UI::IRootViewModel>()->isAsking().value());
    }
}

// The window's close button pressed while the player carries a ware over the HUD: the question comes, the ware on its
// way back goes under the HUD and the question, and is back in its cell, the day as it was.
TEST_F(Layers, AWareHeldWhenTheWindowAsksToCloseGoesBackToItsCellUnderTheQuestion) {
    OpenMenu();
    const int32_t slot = StartADayWithAWare();
    const std::string ware = Base::Deref(Testing::Screen::World().GetSlot(slot).wareState).wareRef->id.ToString();
    const std::vector<Engine::Handle<Engine::SceneObject>> carried{&SlotViewOf(slot).dragContent->sceneObject()};
    const Engine::Vector2 cell = Testing::Screen::Slot(slot).point();
    // The pause button is round, and solid from its middle to near its edge.
    const Engine::Vector2 button = AppDriver::ScreenRectOf(app->Find("Top/Pause")).center();
    app->Press(cell);
    for (int step = 1; step <= 10; ++step) app->MovePointer(cell + (button - cell) * (step / 10.f));
    Shot("layers-held");
    ASSERT_GT(CoveredPixels(Around(button, 6), carried), 0) << "a ware is carried over the HUD";

    app->PressCloseButton();
    ASSERT_TRUE(app->IsShown("AbortMissionConfirmation"));
    EXPECT_EQ(CoveredPixels(Around(button, 6), carried), 0) << "the ware is still drawn over the HUD";
    Settle();
    Shot("layers-held-close-early");
    EXPECT_FALSE(SlotViewOf(slot).IsDraggedOrMovingBack()) << "the ware is still away from its cell";
    EXPECT_NE(carried[0]->layer(), Engine::NameToLayer("Dragged"));
    const Engine::Rect frame = AppDriver::ScreenRectOf(app->Find("AbortMissionConfirmation/Frame"));
    EXPECT_EQ(CoveredPixels(frame, carried), 0);

    app->Release();
    app->Tap("AbortMissionConfirmation/Frame/Body/Buttons/Stay");
    Settle();
    EXPECT_FALSE(app->IsShown("AbortMissionConfirmation"));
    const auto& left = Testing::Screen::World().GetSlot(slot).wareState;
    EXPECT_EQ(left ? left->wareRef->id.ToString() : "", ware) << "the ware stays where it was";
}

// Whatever the moment of a drag at which a dialog comes to ask, pressed or carried, over the board or the HUD, the ware
// lets go and goes back to its cell under the dialog, and a pointer that goes on and lets go over another cell under
// the dialog moves nothing; a window reshaped while the dialog asks leaves the dialog on top.
TEST_F(Layers, AWareLetsGoAtWhateverMomentOfItsDragADialogComesToAsk) {
    OpenMenu();
    const int32_t slot = StartADayWithAWare();
    const auto wareIn = [](int32_t id) {
        const auto& ware = Testing::Screen::World().GetSlot(id).wareState;
        return ware ? ware->wareRef->id.ToString() : "";
    };
    const std::string ware = wareIn(slot);
    const int32_t other = slot == 0 ? 1 : 0;
    const std::string otherWare = wareIn(other);
    const std::vector<Engine::Handle<Engine::SceneObject>> carried{&SlotViewOf(slot).dragContent->sceneObject()};
    const struct {
        const char* dialog;
        std::function<void(AppDriver&)> open;
        const char* answer;
    } askings[] = {
        {"AbortMissionConfirmation", [](AppDriver& app) { app.PressCloseButton(); },
         "AbortMissionConfirmation/Frame/Body/Buttons/Stay"},
        {"GameplaySettings", [](AppDriver& app) { app.PressKey(Engine::Key::P); },
         "GameplaySettings/Frame/Body/Resume"},
    };
    for (const auto& asking : askings) {
        for (int steps = 0; steps <= 5; ++steps) {
            SCOPED_TRACE(Base::Format("{0} after {1} steps", asking.dialog, steps));
            const Engine::Vector2 cell = Testing::Screen::Slot(slot).point();
            const Engine::Vector2 pause = AppDriver::ScreenRectOf(app->Find("Top/Pause")).center();
            app->Press(cell);
            for (int step = 1; step <= steps; ++step) app->MovePointer(cell + (pause - cell) * (step / 5.f));
            asking.open(*app);
            app->WaitFor(asking.dialog);
            app->MovePointer(Testing::Screen::Slot(other));
            app->Release();
            if (steps % 2 == 1) app->Resize(540, 960);
            Settle();
            Shot(Base::Format("layers-moment-{0}-{1}", asking.dialog, steps));
            EXPECT_FALSE(SlotViewOf(slot).IsDraggedOrMovingBack()) << "the ware is still away from its cell";
            const Engine::Rect frame = AppDriver::ScreenRectOf(app->Find(std::string(asking.dialog) + "/Frame"));
            EXPECT_EQ(CoveredPixels(frame, carried), 0) << "the ware is drawn over the dialog";
            if (steps % 2 == 1) {
                app->Resize(windowWidth, windowHeight);
                Settle();
            }
            app->Tap(asking.answer);
            Settle();
            ASSERT_FALSE(app->IsShown(asking.dialog));
            EXPECT_EQ(wareIn(slot), ware) << "the ware stays where it was";
            EXPECT_EQ(wareIn(other), otherWare) << "the cell let go over is as it was";
        }
    }
}

// Presses, moves and releases anywhere on the board and the HUD, with the window's close button and the pause key among
// them and the window minimised for a moment, a dialog opening and answered at random moments: a frame after a dialog
// asks, no ware is carried, whatever the pointer does meanwhile.
TEST_F(Layers, RandomGesturesAroundDialogsLeaveNoWareCarriedUnderOne) {
    OpenMenu();
    StartADayWithAWare();
    std::mt19937 random(48);
    const auto anywhere = [&] {
        return Engine::Vector2(float(random() % windowWidth), float(random() % windowHeight));
    };
    const char* const askings[][2] = {
        {"AbortMissionConfirmation", "AbortMissionConfirmation/Frame/Body/Buttons/Stay"},
        {"GameplaySettings", "GameplaySettings/Frame/Body/Resume"},
    };
    bool isPressed = false;
    int asked = 0;
    for (int action = 0; action < 400; ++action) {
        const auto shown =
            std::ranges::find_if(askings, [](const auto& asking) { return AppDriver::IsShown(asking[0]); });
        const int choice = static_cast<int>(random() % 8);
        if (choice < 2 && !isPressed && shown == std::end(askings)) {
            app->Press(anywhere());
            isPressed = true;
        } else if (choice < 5) {
            app->MovePointer(anywhere());
        } else if (choice == 5 && isPressed) {
            app->Release();
            isPressed = false;
        } else if (shown != std::end(askings)) {
            if (choice == 7) app->Tap((*shown)[1]);
        } else if (random() % 4 == 0) {
            app->Suspend(Base::TimeSpan::FromSeconds(1));
        } else {
            choice == 6 ? app->PressCloseButton() : app->PressKey(Engine::Key::P);
        }
        if (std::ranges::none_of(askings, [](const auto& asking) { return AppDriver::IsShown(asking[0]); })) continue;
        ++asked;
        app->Frames();
        for (const auto& [id, slot] : Testing::Screen::World().state().slots) {
            const auto& view = SlotViewOf(id);
            EXPECT_FALSE(view.IsDraggedOrMovingBack() && !view.IsMovingBack()) << "a ware is carried under a dialog";
        }
        ASSERT_NE(match(), nullptr);
    }
    EXPECT_GT(asked, 20);
}

// The window's close button during a day, over the day, the pause menu or the question of its Leave, asks one
// question, "Close early?" with "Close the game"; nothing comes over it, and "Keep going" goes back to the day, which
// runs again. Pressed again while it asks, the button closes the game.
TEST_F(Layers, TheCloseButtonDuringADayAsksOneQuestionAndKeepGoingGoesBackToTheDay) {
    OpenMenu();
    StartADayWithAWare();
    const auto root = rootScope().Resolve<UI::IRootViewModel>();
    const auto countOf = [&root]<class Dialog>(std::type_identity<Dialog>) {
        int count = 0;
        for (const auto& dialogs : {root->foregroundDialogs(), root->backgroundDialogs()}) {
            for (int index = 0; index < dialogs->Count(); ++index)
                count += dynamic_cast<Dialog*>(dialogs->At(index).get()) ? 1 : 0;
        }
        return count;
    };
    const std::pair<const char*, std::function<void()>> wheres[] = {
        {"the day", [] {}},
        {"the pause menu", [this] { app->PressKey(Engine::Key::P); }},
        {"the question of Leave",
         [this] {
             app->PressKey(Engine::Key::P);
             app->WaitFor("GameplaySettings");
             Settle();
             app->Tap("GameplaySettings/Frame/Body/Ways/Leave");
             app->WaitFor("AbortMissionConfirmation");
         }},
    };
    for (const auto& [where, go] : wheres) {
        SCOPED_TRACE(where);
        go();
        Settle();
        app->PressCloseButton();
        Settle();
        // Nor does the pause key, or the window hidden and shown again, open the menu over it.
        app->PressKey(Engine::Key::P);
        Engine::Application::NotifyPause(true);
        Engine::Application::NotifyPause(false);
        Settle();
        Shot(Base::Format("layers-close-early-over-{0}", where));
        ASSERT_FALSE(Engine::Application::isQuitRequested());
        EXPECT_EQ(countOf(std::type_identity<UI::Meta::AbortMissionConfirmationViewModel>()), 1);
        EXPECT_EQ(countOf(std::type_identity<UI::Game::GameplaySettingsViewModel>()), 0);
        EXPECT_EQ(app->TextOf("AbortMissionConfirmation/Frame/Body/Buttons/GiveUp"),
                  Testing::ShippedText("LID_MISSION_CLOSE_LEAVE"));

        app->Tap("AbortMissionConfirmation/Frame/Body/Buttons/Stay");
        Settle();
        ExpectBackInTheDay();
    }
    app->PressCloseButton();
    Settle();
    ASSERT_FALSE(Engine::Application::isQuitRequested());
    app->PressCloseButton();
    EXPECT_TRUE(Engine::Application::isQuitRequested());
}

// The back key answers the close button's question as "Keep going" does, over the day and over the pause menu that
// the back key itself opened, and again the next time: the day runs on, and no menu is left over it.
TEST_F(Layers, TheBackKeyAnswersTheCloseButtonsQuestionDuringADayAsKeepGoingDoes) {
    OpenMenu();
    StartADayWithAWare();
    for (const bool overTheMenu : {false, true, false, true}) {
        SCOPED_TRACE(overTheMenu ? "over the pause menu" : "over the day");
        if (overTheMenu) {
            app->PressKey(Engine::Key::Escape);
            app->WaitFor("GameplaySettings");
            Settle();
        }
        app->PressCloseButton();
        Settle();
        ASSERT_TRUE(app->IsShown("AbortMissionConfirmation"));
        app->PressKey(Engine::Key::Escape);
        Settle();
        ExpectBackInTheDay();
    }
    EXPECT_FALSE(Engine::Application::isQuitRequested());
}

/// Something that the game draws over its screens, put up as the game puts it up. It gives the objects that draw it.
struct Overlay {
    const char* name;
    std::function<std::vector<Engine::SceneObject*>(class LayerTable&)> putUp;
    /// What waits while a dialog asks, and is put up again once it has gone.
    const char* comesBack = nullptr;
};

/// A dialog that asks the player something: how it comes, its object, what it shows, and the button that answers it.
/// Opening it may give what holds it up after the answer.
struct Asking {
    const char* name;
    std::function<Base::Disposable(class LayerTable&)> open;
    const char* dialog;
    const char* frame;
    const char* answer;
};

struct LayerCase {
    const Overlay* overlay;
    const Asking* asking;
};

void PrintTo(const LayerCase& layers, std::ostream* out) {
    *out << layers.asking->name << " over " << layers.overlay->name;
}

class LayerTable : public Layers, public testing::WithParamInterface<LayerCase> {
public:
    using Layers::app;
    using Layers::ClearDialogs;
    using Layers::match;
    using Layers::meta;
    using Layers::Notify;
    using Layers::Open;
    using Layers::OpenMenu;
    using Layers::OpenMenuAfterWins;
    using Layers::Resolve;
    using Layers::Settle;
    using Layers::Shot;
    using Layers::windowHeight;
    using Layers::windowWidth;

    /// A day begun with two cookies on the shelf, and a ware on the board.
    void BeginADay() {
        OpenMenu();
        const auto rules = Resolve<Portable::IPlayRules>();
        rules->inventory().Apply({{"cookie", 2}});
        OfflineSaveStorage(Resolve<JSON::IJSON>()).Save(rules->gameState());
        OpenMenu();
        slot = StartADayWithAWare();
    }

    static std::shared_ptr<Gameplay::IHudController> hub() { return match()->Resolve<Gameplay::IHudController>(); }

    /// The children of a layer of the HUD, once it has one.
    std::vector<Engine::SceneObject*> ChildrenOf(const char* layer) {
        std::vector<Engine::SceneObject*> children;
        EXPECT_TRUE(app->AdvanceUntil([&] {
            for (Engine::RectTransform* child : app->Find(layer).transform().children()) {
                if (child->sceneObject().activeSelf()) children.push_back(&child->sceneObject());
            }
            return !children.empty();
        }));
        return children;
    }

    int32_t slot = 0;
};

const Overlay LessonsHintInADay{"a lesson's hint", [](LayerTable& test) {
                                    test.BeginADay();
                                    LayerTable::hub()->SetTutorialMessageTemplate("Cookie");
                                    return test.ChildrenOf("HUD/Message");
                                }};
const Overlay HeldWare{"a held ware", [](LayerTable& test) {
                           test.BeginADay();
                           const Engine::Vector2 cell = Testing::Screen::Slot(test.slot).point();
                           const Engine::Vector2 middle{test.windowWidth / 2.f, test.windowHeight / 2.f};
                           test.app->Press(cell);
                           for (int step = 1; step <= 10; ++step) {
                               test.app->MovePointer(cell + (middle - cell) * (step / 10.f));
                           }
                           return std::vector{&LayerTable::SlotViewOf(test.slot).dragContent->sceneObject()};
                       }};
const Overlay ConsumablesTooltip{"a tooltip", [](LayerTable& test) {
                                     test.BeginADay();
                                     test.app->Tap("Consumable/About");
                                     return test.ChildrenOf("Tooltips");
                                 }};

/// A customer served, as the simulation tells of it: the receipt rises over her place, then its coins fly to the till.
void TellOfASale(LayerTable& test) {
    Gameplay::CustomerServedEvent served;
    served.slotIndex = 0;
    served.items.push_back(
        {.receivedQuality = &test.meta().reference().Get<WareQualityRef>("common"), .baseIncome = 20});
    Gameplay::WorldState& state = *LayerTable::match()->Resolve<Gameplay::IWorldStateHolder>()->PullCurrentWorldState();
    served.id = 1'000'000;
    served.timestampMS = state.timestampSimMS;
    state.events.Add(served.id, std::make_shared<Gameplay::CustomerServedEvent>(served));
}

const Overlay FlyingReward{"a flying reward", [](LayerTable& test) {
                               test.BeginADay();
                               TellOfASale(test);
                               return test.ChildrenOf("HUD/Flights");
                           }};
const Overlay FloatingAmount{"a floating amount", [](LayerTable& test) {
                                 test.BeginADay();
                                 TellOfASale(test);
                                 return test.ChildrenOf("Room/Events");
                             }};
const Overlay LessonsHintAtHome{"a lesson's hint",
                                [](LayerTable& test) {
                                    test.OpenWithTheDecorLessonDue();
                                    test.Open();
                                    test.app->WaitFor("OpenDecor");
                                    test.Settle();
                                    return std::vector{&test.app->Find("OpenDecor")};
                                },
                                "OpenDecor"};
const Overlay LivesTooltip{"a tooltip", [](LayerTable& test) {
                               // Past the first days, which a lesson leads through.
                               test.OpenMenuAfterWins(3);
                               test.ClearDialogs();
                               test.app->Tap("TopPanel/Lives");
                               return test.ChildrenOf("Tooltips");
                           }};

const Overlay GuidesWord{
    "a hint", [](LayerTable& test) {
        test.OpenMenuAfterWins(3);
        test.ClearDialogs();
        // What a guide that holds the screen answers the back key with.
        test.Resolve<UI::Meta::ShowLocalizedTextHint>()(Vyx::Localization::LocalizedStringId("LID_GUIDE_FIRST"));
        return test.ChildrenOf("Hints");
    }};

Base::Disposable Notify(LayerTable& test, const char* header, const char* body) {
    test.Notify(header, body);
    return {};
}

const Asking Pause{"the pause menu",
                   [](LayerTable& test) {
                       test.app->PressKey(Engine::Key::P);
                       return Base::Disposable();
                   },
                   "GameplaySettings", "GameplaySettings/Frame", "GameplaySettings/Frame/Body/Resume"};
const Asking CloseEarly{"\"Close early?\"",
                        [](LayerTable& test) {
                            test.app->PressCloseButton();
                            return Base::Disposable();
                        },
                        "AbortMissionConfirmation", "AbortMissionConfirmation/Frame",
                        "AbortMissionConfirmation/Frame/Body/Buttons/Stay"};
const Asking NoticeAtStart{
    "a notice at the start",
    [](LayerTable& test) { return Notify(test, "LID_DAY_UNFINISHED_HEADER", "LID_DAY_UNFINISHED_BODY"); },
    "GenericDialog", "GenericDialog/Frame", "GenericDialog/Frame/Close"};
const Asking FilesNotice{
    "a notice about the player's files",
    [](LayerTable& test) { return Notify(test, "LID_SAVE_RESUMED_HEADER", "LID_SAVE_RESUMED_BODY"); }, "GenericDialog",
    "GenericDialog/Frame", "GenericDialog/Frame/Close"};
const Asking WelcomeBack{"\"Welcome back!\"",
                         [](LayerTable& test) {
                             test.Resolve<UI::Meta::ShowAfkRewards>()({}).Forget();
                             return Base::Disposable();
                         },
                         "AfkRewardsDialog", "AfkRewardsDialog/Frame", "AfkRewardsDialog/Frame/Close"};
const Asking LessonsFarewell{
    "a lesson's farewell",
    [](LayerTable& test) {
        return test.Resolve<UI::Meta::IMetaUIModel>()->ShowTutorialMessage("meta/tutorials/TakingsReturn");
    },
    "TakingsReturn", "TakingsReturn/Lifted/Bubble", "TakingsReturn/Lifted/Continue"};

std::vector<LayerCase> LayerCases() {
    std::vector<LayerCase> cases;
    for (const Asking* asking : {&Pause, &CloseEarly}) {
        for (const Overlay* overlay :
             {&LessonsHintInADay, &HeldWare, &ConsumablesTooltip, &FlyingReward, &FloatingAmount})
            cases.push_back({overlay, asking});
    }
    for (const Asking* asking : {&NoticeAtStart, &FilesNotice, &WelcomeBack}) {
        for (const Overlay* overlay : {&LessonsHintAtHome, &LivesTooltip, &GuidesWord})
            cases.push_back({overlay, asking});
    }
    // A lesson's farewell follows its own hints.
    for (const Overlay* overlay : {&LivesTooltip, &GuidesWord}) cases.push_back({overlay, &LessonsFarewell});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Overlays, LayerTable, testing::ValuesIn(LayerCases()),
                         [](const testing::TestParamInfo<LayerCase>& info) { return std::to_string(info.index); });

// Whatever the game had put over its screens, a dialog that asks the player something lies over all of it and takes the
// taps: an overlay shows nothing over the dialog, and a tap where the overlay lies, or on the dialog's answer, reaches
// the dialog.
TEST_P(LayerTable, ADialogThatAsksLiesOverWhatCameBeforeItAndTakesTheTaps) {
    const auto& [overlay, asking] = GetParam();
    std::vector<Engine::Handle<Engine::SceneObject>> drawn;
    for (Engine::SceneObject* object : overlay->putUp(*this)) drawn.emplace_back(object);
    ASSERT_FALSE(drawn.empty());
    Base::Disposable held = asking->open(*this);
    app->WaitFor(asking->dialog);
    Settle();
    Shot(Base::Format("layers-table-{0}", testing::UnitTest::GetInstance()->current_test_info()->value_param()));
    const Engine::SceneObject& dialog = app->Find(asking->dialog);
    const Engine::Rect frame = AppDriver::ScreenRectOf(app->Find(asking->frame));
    // What waits for the dialog may have gone.
    std::erase_if(drawn, [](const auto& object) { return !object || !object->activeInHierarchy(); });
    for (const auto& object : drawn) {
        const Engine::Rect over = Engine::Rect::Intersection(ScreenRect(*object), frame);
        if (over.width <= 0 || over.height <= 0) continue;
        const Engine::SceneObject* hit = Engine::EventSystem::Raycast(over.center()).object;
        EXPECT_TRUE(hit && hit->transform().IsChildOf(dialog.transform()))
            << "a tap over the overlay misses the dialog";
    }
    // Clear of the rounded corners and the shadow, through which what lies under a dialog shows.
    const Engine::Rect inside{frame.xMin() + 28, frame.yMin() + 28, frame.width - 56, frame.height - 56};
    EXPECT_EQ(CoveredPixels(inside, drawn), 0) << "the overlay shows over the dialog";
    app->Release();
    app->Tap(asking->answer);
    Settle();
    held.Dispose();
    Settle();
    EXPECT_FALSE(app->IsShown(asking->dialog)) << "the dialog's answer is taken";

    // Once the dialog has gone, what lay under it is drawn again, unless it has gone by itself, and what waited for it
    // comes.
    Shot(Base::Format("layers-table-{0}-after", testing::UnitTest::GetInstance()->current_test_info()->value_param()));
    if (overlay->comesBack) EXPECT_TRUE(app->IsShown(overlay->comesBack)) << "what waited for the dialog never comes";
    std::erase_if(drawn, [](const auto& object) { return !object || !object->activeInHierarchy(); });
    for (const auto& object : drawn) {
        const Engine::Rect screen{0, 0, float(windowWidth), float(windowHeight)};
        EXPECT_GT(CoveredPixels(screen, {object}), 0) << object->name() << " stays hidden";
    }
}

}  // namespace
}  // namespace Qev::Qaz::Meta
