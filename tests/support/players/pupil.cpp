#include "support/players/pupil.h"

#include "match/play/hub/hud_hub.h"
#include "support/players/screen.h"

namespace Testing {

using namespace std::chrono_literals;

std::string TutorialMessage() {
    return Screen::Match() ? Screen::Match()->Resolve<Qev::Qaz::Gameplay::IHudModel>()->tutorialMessageTemplate() : "";
}

bool ObeyTutorial(AppDriver& app) {
    const std::string shown = TutorialMessage();
    // No message waits for the taps that a guide may show (on a pest): a tap on the message moves it on.
    const std::optional<Screen::Gesture> guide = Screen::Guide();
    if (guide && guide->to) {
        app.Advance(500ms);
        app.Drag(guide->from, *guide->to);
    } else {
        app.Tap(app.WaitFor("Continue/TapHint"));
    }
    return app.AdvanceUntil([&] { return TutorialMessage() != shown; }, 3s);
}

}  // namespace Testing
