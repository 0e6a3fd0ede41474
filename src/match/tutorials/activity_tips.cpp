/*
 * Shows a tip whenever the player has been idle for the configured delay. Each round waits for
 * idleness, then queues a tip that pauses the game and highlights parts of the HUD until the
 * player reacts or the match finishes.
 */
#include "match/tutorials/activity_tips.h"

#include "content/records/records.h"

namespace Qev::Qaz::Game {
namespace {

// Slots without a ware add 0, so wares of tiers 1 and 3 give 4. Moving a ware leaves the sum
// unchanged; the drag signals cover that case.
int32_t SumOfTiers(const WorldPtr& world) {
    int32_t sum = 0;
    for (const auto& [id, slot] : world->state().slots) sum += slot->wareState ? slot->wareState->wareRef->tier : 0;
    return sum;
}

}  // namespace

// A delay of zero or less turns the tips off.
Task<> ActivityTipsTutorial::ShowSteps(CancellationToken ct) {
    while (_tipDelay > Base::TimeSpan()) {
        co_await Idleness(ct);
        co_await Enqueue([=, this] { return ShowTip(ct); }, ct);
    }
}

Task<> ActivityTipsTutorial::Idleness(CancellationToken ct) const {
    const WorldProperty& published = services().world;
    const auto wareGradeChanged = published.Select(&SumOfTiers).DistinctUntilChanged();
    const auto activity = Rx::MergeSignals(wareGradeChanged, callbacks().onBeginDrag, callbacks().onEndDrag,
                                           callbacks().onPowerupButtonPressed, callbacks().onAbilityPressed);
    // Captures copies because the timers start after this function has returned its task.
    const auto idleTimer = [published, delay = _tipDelay] {
        return GameplayTutorialUtility::OnSimTimePassed(published, delay);
    };
    // Switch drops the running timer at each new activity. With a 10 s delay and a signal 8 s in,
    // the wait ends at 18 s.
    return Async::FirstValue(activity.Select(idleTimer).Switch(), ct);
}

Task<> ActivityTipsTutorial::Reaction(CancellationToken ct) const {
    // Without this signal, a match that finished under a tip would keep ShowTip from reaching
    // Unpause until a button was pressed.
    const auto finished = services().world.Where([](const WorldPtr& now) { return now->isAllFinished(); });
    return Async::FirstValue(Rx::MergeSignals(callbacks().onPowerupButtonPressed, callbacks().onTapToContinuePressed,
                                              callbacks().onAbilityPressed, finished),
                             ct);
}

Task<> ActivityTipsTutorial::ShowTip(CancellationToken ct) {
    LogTutorialEvent("tutor_alert", "hint");
    Pause();
    hud().SetElementsHighlighted(TutorialHudElements::Summon, true);
    hud().SetElementsHighlighted(TutorialHudElements::Powerups, true);
    co_await Reaction(ct);
    HideMessage();
    hud().SetElementsHighlighted(TutorialHudElements::Summon, false);
    hud().SetElementsHighlighted(TutorialHudElements::Powerups, false);
    Unpause();
}

}  // namespace Qev::Qaz::Game
