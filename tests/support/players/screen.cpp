/*
 * Answers what a player could see and press right now, by reading the live stage, the HUD's model
 * and the running match afresh on each call. Board positions go through `At`, which projects a
 * world point with the camera of the match. `Guide` turns the tutorial's animation into such
 * positions, and `Cells` supplies the rectangles that `IsOffTheCells` checks against. Nothing is
 * cached, so points and raw pointers describe the moment of the call. `IsDrawnOver` alone changes
 * the scene, and puts the colours back.
 */
#include "support/players/screen.h"

#include "app/root/root_main.h"
#include "app/shell/root_view_model.h"
#include "engine/input/screen.h"
#include "engine/render/bitmap.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/pointer.h"
#include "match/play/contract/names.h"
#include "match/play/hub/hud_hub.h"
#include "match/presentation/camera.h"
#include "match/presentation/scene_handle.h"
#include "ui/lists/children_list.h"

namespace Testing::Screen {
namespace {

namespace Play = Qev::Qaz::Gameplay;
namespace Views = Qev::Qaz::Game::Views;
namespace UI = Qev::Qaz::UI;
using Engine::Rect;

Spot At(Engine::Vector3 worldPoint) {
    const auto scene = Match()->Resolve<Views::IGameplaySceneHandle>();
    return scene->cameraView()->cameraMain()->WorldToScreenPoint(worldPoint).xy();
}

// Any type other than a consumable or a customer is taken as a slot. An empty result can come from
// a consumable alone, when the bar does not show it.
std::optional<Spot> SpotOf(int32_t id, Play::AnimationSlotType type) {
    if (type == Play::AnimationSlotType::Consumable) return Consumable(id);
    return type == Play::AnimationSlotType::Customer ? Customer(id) : Slot(id);
}

}  // namespace

std::vector<Engine::Button*> ReachableButtons() {
    std::vector<Engine::Button*> buttons = Engine::Stage::Current().FindComponents<Engine::Button>();
    std::erase_if(buttons, [](const Engine::Button* button) {
        if (!button->IsInteractable()) return true;
        // The ray may hit a label or an icon inside the button, so what counts is the button that
        // the hit object belongs to. Where a dialog lies in front, the hit leads to another button
        // or to none, and this one is dropped.
        const Engine::SceneObject* hit = Engine::EventSystem::Raycast(Spot(*button).point()).object;
        return !hit || hit->GetComponentInParent<Engine::Button>() != button;
    });
    return buttons;
}

std::string Describe() {
    std::string text = Match() ? "In a match, with the buttons:" : "In the menus, with the buttons:";
    for (const Engine::Button* button : ReachableButtons()) text += " " + button->sceneObject().name();
    return text;
}

// Pairs the models of each layer with the views on the stage by index, so the children of the list
// must stand in the order of the models. Without a `RootMain` on the stage there are no dialogs.
std::vector<Dialog> Dialogs() {
    std::vector<Dialog> dialogs;
    const auto* main = Engine::Stage::Current().FindComponent<Qev::Qaz::RootMain>();
    if (!main) return dialogs;
    const auto root = std::dynamic_pointer_cast<UI::Root::RootViewModel>(main->scope().Resolve<UI::IRootViewModel>());
    for (const auto& [layer, name] : {std::pair{UI::DialogLayer::Background, "BackgroundDialogs"},
                                      {UI::DialogLayer::Foreground, "ForegroundDialogs"}}) {
        const UI::DialogList models =
            layer == UI::DialogLayer::Background ? root->backgroundDialogs() : root->foregroundDialogs();
        const std::vector<bool> leaving = root->leavingDialogs(layer).value();
        const auto* views = Engine::Stage::Current().Find(name);
        const auto* list = views ? views->GetComponent<Vyx::RxMvvm::ChildrenList>() : nullptr;
        // The models and their views may differ in number for a while: with three models and two
        // views, only indices 0 and 1 are looked at. A layer whose list is not on the stage adds
        // nothing.
        for (int index = 0; list && index < std::min(models->Count(), list->ChildrenCount()); ++index) {
            Engine::SceneObject* view = list->ChildAt(index);
            // `leaving` may be shorter than the list of models. A dialog past its end counts as
            // staying.
            if (!view || !view->activeInHierarchy() || (index < std::ssize(leaving) && leaving[index])) continue;
            dialogs.push_back({view, !dynamic_cast<UI::Meta::IMetaTutorialDialog*>(models->At(index).get())});
        }
    }
    return dialogs;
}

// A title that is missing, inactive or empty leads to the name of the view, so a failure message
// has something to show.
std::string QuestionOf(const Engine::SceneObject& dialog) {
    const Engine::RectTransform* title = dialog.transform().Find("Frame/Ribbon/Title");
    if (title && title->sceneObject().activeInHierarchy()) {
        const std::string words = AppDriver::TextOf(title->sceneObject());
        if (!words.empty()) return words;
    }
    return dialog.name();
}

std::vector<Rect> Cells() {
    // The board's overlays follow the middles of the cells, and the cells touch, so the nearest two middles of a row
    // are a cell apart.
    std::vector<Engine::Vector2> middles;
    const auto& slots = AppDriver::Find<Vyx::RxMvvm::ChildrenList>("Slots");
    for (int index = 0; index < slots.ChildrenCount(); ++index) {
        if (const Engine::SceneObject* slot = slots.ChildAt(index))
            middles.push_back(AppDriver::ScreenRectOf(*slot).center());
    }
    float pitch = std::numeric_limits<float>::infinity();
    for (const Engine::Vector2 one : middles) {
        for (const Engine::Vector2 other : middles) {
            // Slots of one column, and a slot compared with itself, are no more than a pixel apart
            // and say nothing of the pitch. Slots of all rows are compared, so the columns must
            // line up, and there must be at least two of them for a finite pitch.
            if (const float apart = std::abs(one.x - other.x); apart > 1) pitch = std::min(pitch, apart);
        }
    }
    std::vector<Rect> cells;
    // The pitch serves as width and height alike, as the cells are square. With middles at x 100,
    // 180 and 260 the pitch is 80, and the second cell reaches from 140 to 220.
    for (const Engine::Vector2 middle : middles)
        cells.push_back({middle.x - pitch / 2, middle.y - pitch / 2, pitch, pitch});
    return cells;
}

testing::AssertionResult IsOffTheCells(const Engine::SceneObject& root, const std::vector<Rect>& cells) {
    static constexpr std::string_view OverTheBoard[] = {"Slots", "Deliveries", "Flights",
                                                        "Room",  "Message",    "GoalIcons"};
    for (const Engine::Graphic* graphic : root.GetComponentsInChildren<Engine::Graphic>()) {
        const Engine::SceneObject& object = graphic->sceneObject();
        if (!graphic->enabled() || !object.activeInHierarchy()) continue;
        // The names are looked up from `root`. A part that it does not have exempts nothing.
        if (std::ranges::any_of(OverTheBoard, [&](std::string_view name) {
                const Engine::RectTransform* part = root.transform().Find(name);
                return part && object.transform().IsChildOf(*part);
            })) {
            continue;
        }
        const auto* label = dynamic_cast<const Engine::Label*>(graphic);
        const bool draws = graphic->color().a > .01f && AppDriver::OpacityOf(object) > .01f && !graphic->isCulled() &&
                           (!label || !label->text().empty());
        // A graphic that draws nothing still matters if it takes the pointer, since it would catch
        // a touch meant for the cell.
        if (!draws && !graphic->raycastTarget()) continue;
        const Rect drawn = AppDriver::ScreenRectOf(object);
        for (const Rect& cell : cells) {
            const Rect common = Rect::Intersection(drawn, cell);
            // Both sides of the overlap must exceed a pixel, so neighbours that share an edge
            // pass. A graphic that ends at x 141 over a cell that starts at 140 is still off it.
            if (common.width > 1 && common.height > 1) {
                return testing::AssertionFailure()
                       << object.name() << " at " << drawn.xMin() << ", " << drawn.yMin() << " to " << drawn.xMax()
                       << ", " << drawn.yMax() << " lies over the cell at " << cell.xMin() << ", " << cell.yMin()
                       << " to " << cell.xMax() << ", " << cell.yMax();
            }
        }
    }
    return testing::AssertionSuccess();
}

// Compares four pictures: both shown, the dialog alone, neither, and the overlay alone. The two
// single pictures against the empty one tell where each would be seen, and the first picture tells
// which of them won there.
bool IsDrawnOver(AppDriver& app, const Engine::SceneObject& dialog, Engine::SceneObject& overlay) {
    // Hidden by the colours of their graphics, which leave the layout as it is, as the layers would take an overlay
    // hidden and shown again for a new one. A backdrop darkens all that lies under the dialog, but is no part of what
    // the dialog shows.
    const Engine::Vector2 window = Engine::Screen::size();
    using Drawn = std::vector<std::pair<Engine::Handle<Engine::Graphic>, Engine::Color>>;
    const auto graphicsOf = [&](const Engine::SceneObject& root) {
        Drawn drawn;
        for (Engine::Graphic* graphic : root.GetComponentsInChildren<Engine::Graphic>()) {
            // Clipped to the window first, so that a backdrop larger than the screen is measured
            // by its visible part. In a window of 1000 by 2000, whatever covers 1,800,000 pixels
            // or more is left out, and so stays visible in all four pictures.
            const Rect area =
                Rect::Intersection(AppDriver::ScreenRectOf(graphic->sceneObject()), {0, 0, window.x, window.y});
            if (area.width * area.height < .9f * window.x * window.y) drawn.emplace_back(graphic, graphic->color());
        }
        return drawn;
    };
    const auto show = [](const Drawn& graphics, bool shows) {
        for (const auto& [graphic, color] : graphics) {
            // Each picture runs a frame, in which a graphic may be destroyed, so the handle is
            // checked before the colour is set.
            if (graphic) graphic->SetColor(shows ? color : color.WithAlpha(0));
        }
    };
    // The colours are noted before anything is hidden. Noted later, they would hold an alpha of 0,
    // and showing the graphics again would leave them invisible.
    const auto overlayGraphics = graphicsOf(overlay);
    const auto dialogGraphics = graphicsOf(dialog);
    const Engine::Bitmap both = app.Screenshot();
    show(overlayGraphics, false);
    const Engine::Bitmap dialogAlone = app.Screenshot();
    show(dialogGraphics, false);
    const Engine::Bitmap neither = app.Screenshot();
    show(overlayGraphics, true);
    const Engine::Bitmap overlayAlone = app.Screenshot();
    show(dialogGraphics, true);
    const auto apart = [](Engine::Color32 a, Engine::Color32 b) {
        // Small differences between frames are ignored: 100 against 108 is the same, 100 against
        // 109 is not. Alpha is not compared.
        const auto channel = [](uint8_t p, uint8_t q) { return std::abs(int(p) - int(q)) > 8; };
        return channel(a.r, b.r) || channel(a.g, b.g) || channel(a.b, b.b);
    };
    const auto eachShows = [&](int x, int y) {
        return apart(dialogAlone.At(x, y), neither.At(x, y)) && apart(overlayAlone.At(x, y), neither.At(x, y));
    };
    // Where each would show something alone, and there where the overlay changes the dialog's picture. Through the
    // soft edges of a frame an overlay under it shows a little, so only the pixels whose four neighbours are common
    // too are counted: the rims where an overlay only touches a dialog are no part of either's face.
    int common = 0;
    int covered = 0;
    for (int y = 1; y + 1 < both.height; ++y) {
        for (int x = 1; x + 1 < both.width; ++x) {
            if (!eachShows(x, y) || !eachShows(x - 1, y) || !eachShows(x + 1, y) || !eachShows(x, y - 1) ||
                !eachShows(x, y + 1)) {
                continue;
            }
            ++common;
            // With the dialog in front, the overlay changes nothing here, and the two pictures
            // agree.
            covered += apart(both.At(x, y), dialogAlone.At(x, y));
        }
    }
    // Fewer than 64 common pixels are too few to judge by. Beyond that more than half must be
    // covered: of 100 common pixels, 50 are not enough and 51 are.
    return common >= 64 && covered * 2 > common;
}

bool ShowsAnError() { return AppDriver::IsShown("FatalError"); }

std::shared_ptr<Vyx::DI::IScope> Match() { return Views::GamePlayContainerPleaseDeleteMe::DIScope(); }
const Sim::IReadOnlyWorld& World() { return *Match()->Resolve<Play::WorldProperty>().value(); }
Spot Slot(int32_t slotId) { return At(World().GetSlot(slotId).position.To<Engine::Vector3>()); }

Spot Customer(int32_t place) {
    return At(World().levelManager().GetCustomerDragAndDropCenter(place).To<Engine::Vector3>());
}

// The bar belongs to the HUD's canvas, so its position is projected with the camera of that
// canvas, not with the one that `At` uses for the board.
std::optional<Spot> Consumable(int32_t index) {
    const auto position = Match()->Resolve<Play::IHudModel>()->GetConsumablePosition(index);
    if (!position) return std::nullopt;
    const auto* canvas = AppDriver::Find("HUD").GetComponentInParent<Engine::Canvas>();
    return Engine::RectUtility::WorldToScreenPoint(Base::Deref(canvas).worldCamera(), *position);
}

// The first animation that is enabled decides, in the order merge, sell, tap, generic. It reads
// the HUD's model without a check for a match, so one must be running.
std::optional<Gesture> Guide() {
    const auto hud = Match()->Resolve<Play::IHudModel>();
    if (hud->mergeAnimEnabled()) {
        const Play::MergeAnimInfo merge = hud->mergeAnimInfo();
        // From a slot to itself, it asks for taps (on a pest).
        if (merge.slot1 == merge.slot2) return Gesture{Slot(merge.slot1), std::nullopt};
        return Gesture{Slot(merge.slot1), Slot(merge.slot2)};
    }
    if (hud->sellAnimEnabled()) {
        return Gesture{Slot(hud->sellAnimInfo().itemSlotId), Customer(hud->sellAnimInfo().customerSlotIndex)};
    }
    if (hud->tapAnimEnabled()) return Gesture{Slot(hud->tapAnimInfo().itemSlotId), std::nullopt};
    if (hud->genericAnimEnabled()) {
        const Play::GenericAnimInfo guide = hud->genericAnimInfo();
        const std::optional<Spot> from = SpotOf(guide.fromSlotId, guide.fromSlotType);
        const std::optional<Spot> to = SpotOf(guide.toSlotId, guide.toSlotType);
        // With either end off the screen's bar there is no drag to make, and the guide counts as
        // showing nothing.
        if (from && to) return Gesture{*from, *to};
    }
    return std::nullopt;
}

}  // namespace Testing::Screen
