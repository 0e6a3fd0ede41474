/*
 * Plays the game through taps and drags on what the screen shows. Each turn tries a button that
 * leads on, then the gesture a guide points out, then a move on the board chosen by a bot, and
 * lets time pass afterwards. The bot issues commands to a controller that stores them as gestures
 * and carries one out when the bot is done. That controller belongs to one match and is replaced
 * when another is running.
 */
#include "support/players/pointer_player.h"

#include <algorithm>

#include "content/records/records.h"
#include "engine/ui/button.h"
#include "match/play/hub/hud_hub.h"

namespace Testing {
namespace {

using namespace std::chrono_literals;
namespace Play = Qev::Qaz::Gameplay;

/// The buttons that lead on, the more pressing first.
constexpr std::array<std::string_view, 11> WaysForward{"StoryDialog", "TapToContinue", "Continue", "Collect",
                                                       "Upgrade",     "Stay",          "Resume",   "Start",
                                                       "Restart",     "HomeTab",       "Close"};

// Looks for a direct mark on the button and asks whether the mark itself is switched on.
bool IsTooDear(const Engine::Button* button) {
    const Engine::Transform* mark = button->transform().Find("Unaffordable");
    return mark && mark->sceneObject().activeSelf();
}

}  // namespace

/// Turns the commands of a bot into gestures, for one match.
class PointerPlayer::Hand final : public Sim::IGameplayController {
public:
    Hand(AppDriver& app, const std::shared_ptr<Vyx::DI::IScope>& match)
        : _app(app), _match(match), _bot(*this, *match->Resolve<const Sim::GameConfigRef*>()->gameplayConfig, {500}) {}

    // The match is held weakly, so the hand does not keep it alive; once it is gone the lock gives
    // null, which equals no running match.
    bool IsFor(const std::shared_ptr<Vyx::DI::IScope>& match) const { return _match.lock() == match; }

    void Merge(int32_t fromSlotId, int32_t toSlotId) override {
        Drag(Screen::Slot(fromSlotId), Screen::Slot(toSlotId));
    }
    void OfferCustomerItem(int32_t place, int32_t itemId) override {
        // The command names the item, so its slot is looked up in the world before the drag can be
        // aimed.
        Drag(Screen::Slot(Screen::World().state().wareItems.At(itemId)->slotId), Screen::Customer(place));
    }
    void TapWareSlot(int32_t slotId) override {
        _gesture = [&app = _app, spot = Screen::Slot(slotId)] { app.Tap(spot); };
    }
    void UseConsumable(int32_t, int32_t) override { Refuse(); }
    void Restart() override { Refuse(); }
    void Abandon() override { Refuse(); }
    void SetPause(bool) override { Refuse(); }
    void SkipCompletion() override { Refuse(); }

    /// A gesture runs frames, so it waits until the bot has finished looking at the world.
    void Move() {
        _bot.Play(Screen::World());
        // Emptied before it runs, so a gesture is not repeated on a later move. If the bot gave
        // several commands, the last one counts.
        if (_gesture) std::exchange(_gesture, nullptr)();
    }

private:
    static void Refuse() { throw Base::NotSupportedException("The hand only drags and taps wares."); }
    void Drag(Spot from, Spot to) {
        _gesture = [&app = _app, from, to] { app.Drag(from, to, 3); };
    }

    AppDriver& _app;
    std::weak_ptr<Vyx::DI::IScope> _match;
    Bot _bot;
    std::function<void()> _gesture;
};

void PointerPlayer::TakeTurn() {
    if (!TapWayForward() && Screen::Match() && !FollowGuide()) PlayBoard();
    _app.Advance(400ms);
}

bool PointerPlayer::PlayUntil(const std::function<bool()>& isDone, Base::TimeSpan limit) {
    const Base::DateTime end = Base::UtcNow() + limit;
    while (!isDone()) {
        // Done is tested first, so success wins over an error or a limit reached in the same turn.
        if (Screen::ShowsAnError() || Base::UtcNow() > end) return false;
        TakeTurn();
    }
    return true;
}

bool PointerPlayer::TapWayForward() {
    std::vector<Engine::Button*> buttons = Screen::ReachableButtons();
    const auto rank = [](const Engine::Button* button) {
        // A name's place in the list is its rank, and an unknown name gets the list's length, 11,
        // behind all the known ones.
        return std::ranges::find(WaysForward, button->sceneObject().name()) - WaysForward.begin();
    };
    std::erase_if(buttons, &IsTooDear);
    // Each tap on a fanfare starts its last wait anew.
    std::erase_if(buttons, [](const Engine::Button* button) { return button->sceneObject().name() == "Skip"; });
    // A tutorial leaves nothing in reach but what it points at.
    if (!AppDriver::IsShown("MetaTutorialLockScreen")) {
        std::erase_if(buttons, [&](const Engine::Button* button) { return rank(button) == std::ssize(WaysForward); });
    }
    if (buttons.empty()) return false;

    // Among equals each gets its turn.
    std::ranges::rotate(buttons, buttons.begin() + _taps++ % std::ssize(buttons));
    // Takes the first button of the lowest rank. With two "Collect" buttons A and B, the rotation
    // by the tap count gives A, then B, then A again.
    _app.Tap(**std::ranges::min_element(buttons, {}, rank));
    return true;
}

bool PointerPlayer::FollowGuide() {
    const std::optional<Screen::Gesture> guide = Screen::Guide();
    if (!guide) return false;
    // A guide with an end point asks for a drag, one without for a tap.
    if (guide->to) {
        _app.Drag(guide->from, *guide->to);
    } else {
        _app.Tap(guide->from);
    }
    return true;
}

void PointerPlayer::PlayBoard() {
    if (!_hand || !_hand->IsFor(Screen::Match())) _hand = std::make_shared<Hand>(_app, Screen::Match());
    _hand->Move();
}

}  // namespace Testing
