/*
 * Builds the HUD's entry for one mission goal and wires it to the published world. The factory
 * reduces each world to a small snapshot of the goal, derives progress, done and failed streams
 * from it, and hands them over through setters that switch the source behind an existing property.
 * The entries derive their unknown flag and time span from those properties, so these follow
 * whatever source is set later. Coin goals get a second pass that replaces the shown figure and
 * the done flag, so it has to run after the common wiring.
 */
#include "match/hud/elements/mission_conditions.h"

#include "base/format.h"
#include "content/records/missions/mission_conditions.h"
#include "foundation/reactive/observable_extensions.h"
#include "match/hud/elements/coins.h"

namespace Qev::Qaz::UI::Game {

namespace {

/// A timer with less than this left warns by looking failed.
constexpr int TimerWarningSeconds = 5;

/// How a goal stands in one published world. A goal without a state has no progress and no flag set.
struct Standing {
    // Tells a goal without a state apart from one whose amount is really 0.
    bool exists = false;
    int amount = 0;
    bool isCompleted = false;
    bool isForcedCompleted = false;
    bool isForcedFailed = false;
    // Describes the customer queue of the whole world, not the goal itself.
    bool isQueueFinished = false;
};

// Only a countable state supplies an amount; another kind reports 0 but keeps its flags. The queue
// is finished once the customers served or gone reach the total, so 12 of 12 is finished, and so
// is 0 of 0.
Standing StandingOf(const IReadOnlyWorld& world, const MissionConditionRef& conditionRef, int32_t playerIndex) {
    const auto state = world.TryGetMissionConditionState(conditionRef, playerIndex);
    if (!state) return {};
    const auto* countable = dynamic_cast<const MissionConditionCountableState*>(state.get());
    const CustomerQueueState& queue = world.state().customerQueue;
    return {.exists = true,
            .amount = countable ? countable->amount : 0,
            .isCompleted = state->isCompleted,
            .isForcedCompleted = state->isForcedCompleted,
            .isForcedFailed = state->isForcedFailed,
            .isQueueFinished = queue.customersServedOrLeft >= queue.customersTotal};
}

// Completion alone is not enough: the queue has to be finished too, unless the goal was forced.
bool IsTimerDone(const Standing& timer) {
    return timer.isForcedCompleted || (timer.isCompleted && timer.isQueueFinished);
}

// The check for existence matters because a default snapshot has amount 0, which would count as
// below the limit. With 5 seconds left the timer still looks normal, with 4 it looks failed.
bool IsTimerFailed(const Standing& timer) {
    return timer.exists && (timer.isForcedFailed || timer.amount < TimerWarningSeconds);
}

template <class T>
bool Is(const MissionConditionRef& conditionRef) {
    return dynamic_cast<const T*>(&conditionRef) != nullptr;
}

}  // namespace

HUDMissionConditionViewModel::HUDMissionConditionViewModel(const MissionConditionRef& conditionRef,
                                                           const IHudModel& hud, int32_t orderIndex)
    : _icon(conditionRef.icon), _orderIndex(orderIndex) {
    // Built on the two switchable properties, not on their sources, so a later switch of either
    // one is reflected here.
    _isUnknown = ReactiveEx::Or(isConditionDone(), isConditionFailed()).Not().ToProperty().AddTo(*this);
    // Compares ids and skips null entries. The id is copied, so this stream does not hold on to
    // the record.
    _specificHighlight = hud.highlightedConditions().Select([id = conditionRef.id](const ConditionList& conditions) {
        return std::ranges::any_of(conditions, [&](const auto* condition) { return condition && condition->id == id; });
    });
    SetIsHighlighted(ReactiveEx::Or(
        HUDModelExtensions::ObserveElementsHighlighted(hud, TutorialHudElements::Conditions), _specificHighlight));
    _onStartAnimationComplete.Subscribe([this] { _isIconVisible.Set(true); }).AddTo(*this);
}

HUDMissionConditionCountableViewModel::HUDMissionConditionCountableViewModel(const MissionConditionRef& conditionRef,
                                                                             const IHudModel& hud, int32_t orderIndex)
    : HUDMissionConditionViewModel(conditionRef, hud, orderIndex) {
    // Follows the property instead of a source, so a later SetProgressSource also reaches the
    // shown figure.
    SetProgressDelayedSource(progress());
}

Base::Disposable HUDMissionConditionCountableViewModel::SetProgressSource(int maxProgress,
                                                                          const Rx::Observable<int>& progressSource) {
    // The maximum goes first, so a value that arrives during the switch already meets its own
    // target.
    _maxProgress.Set(maxProgress);
    return _progress->SwitchSource(progressSource);
}

Base::Disposable HUDMissionConditionCountableViewModel::SetProgressDelayedSource(
    const Rx::Observable<int>& progressDelayedSource) {
    return _progressDelayed->SwitchSource(progressDelayedSource);
}

HUDMissionConditionTimerViewModel::HUDMissionConditionTimerViewModel(const MissionConditionRef& conditionRef,
                                                                     const IHudModel& hud, int32_t orderIndex)
    : HUDMissionConditionCountableViewModel(conditionRef, hud, orderIndex) {
    // Negative seconds become zero, so -2 gives an empty span.
    const auto toSpan = [](int seconds) { return Base::TimeSpan::FromSeconds(std::max(seconds, 0)); };
    _leftTimeSpan = progress().Select(toSpan).ToProperty().AddTo(*this);
}

ConditionViewModelPtr HUDMissionConditionViewModelFactory::TryCreate(const MissionConditionRef& conditionRef,
                                                                     int32_t orderIndex) const {
    const auto* countable = dynamic_cast<const MissionConditionCountableRef*>(&conditionRef);
    // Satisfying all customers is not a countable record, yet it passes because its target can be
    // taken from the queue.
    if (!countable && !Is<MissionConditionSatisfyAllCustomersRef>(conditionRef)) return nullptr;

    // Reads the current world instead of an emitted one, so HUD changes can trigger it as well.
    // The record is captured by reference and has to outlive the entry's streams.
    const auto read = [world = _world, &conditionRef, player = _playerIndex] {
        return StandingOf(*world.value(), conditionRef, player);
    };
    const Rx::Observable<Standing> standing = _world.Select(read);
    const Rx::Observable<bool> isDone = standing.Select(&Standing::isCompleted);

    std::shared_ptr<HUDMissionConditionCountableViewModel> entry;
    if (Is<MissionConditionDoNotLoseWaresRef>(conditionRef)) {
        entry = std::make_shared<HUDMissionConditionCountableInvercedViewModel>(conditionRef, *_hud, orderIndex);
        // For this goal the completed flag means that the limit still holds, so losing it is the
        // failure. No done source is set in this branch.
        entry->SetIsConditionFailed(isDone.Not());
    } else if (Is<MissionConditionTimerRef>(conditionRef)) {
        entry = std::make_shared<HUDMissionConditionTimerViewModel>(conditionRef, *_hud, orderIndex);
        entry->SetIsConditionDone(standing.Select(&IsTimerDone));
        entry->SetIsConditionFailed(standing.Select(&IsTimerFailed));
    } else {
        entry = std::make_shared<HUDMissionConditionCountableViewModel>(conditionRef, *_hud, orderIndex);
        entry->SetIsConditionDone(isDone);
    }
    // Read once: a goal without an amount of its own takes the queue's total at the time of
    // creation.
    const int target = countable ? countable->amount : _world.value()->state().customerQueue.customersTotal;
    // With a limit of 3, 5 losses show as 3. In the other branch -20 shows as 0, while amounts
    // above the target pass through.
    if (Is<MissionConditionDoNotLoseWaresRef>(conditionRef)) {
        // Losses past the limit change nothing: the goal has failed.
        entry->SetProgressSource(
            target, standing.Select([target](const Standing& lost) { return std::min(lost.amount, target); }));
    } else {
        // A till that pests have emptied may stand below zero; the goal has then simply not begun.
        entry->SetProgressSource(target,
                                 standing.Select([](const Standing& goal) { return std::max(goal.amount, 0); }));
    }

    if (Is<MissionConditionCollectCoinsRef>(conditionRef)) {
        const auto landed = [read, hud = _hud, player = _playerIndex] {
            const Standing coins = read();
            // Coins still in hold are left out: 50 with 20 in hold shows 30. A forced goal shows
            // its full amount at once, and the figure stays at 0 or above.
            return std::max(
                coins.amount - (coins.isForcedCompleted || coins.isForcedFailed ? 0 : hud->GetCoinsInHold(player)), 0);
        };
        // The figure depends on both the world and the HUD's hold, so a change in either
        // recomputes it.
        entry->SetProgressDelayedSource(Rx::MergeSignals(_world, _hud->changed()).Select(landed));
        entry->SetPlayVfx(ObserveRises(entry->progressDelayed()));
        // The goal is shown reached with the figure that reaches it: once the coins that make it up have landed.
        const auto reached = [read, progress = entry->progressDelayed(), target] {
            // With a target of 100, a completed goal showing 70 waits until the last 30 have
            // landed; a forced one does not wait.
            const Standing coins = read();
            return coins.isCompleted && (coins.isForcedCompleted || progress.value() >= target);
        };
        // Takes the place of the done source set above. The lambda holds the progress property,
        // not the entry, which would otherwise own itself through its own subscription.
        entry->SetIsConditionDone(Rx::MergeSignals(_world, entry->progressDelayed()).Select(reached));
    }
    return entry;
}

}  // namespace Qev::Qaz::UI::Game

std::string Qev::Jub::UI::Game::GameplayConditionVfxViewModel::FormatStartMarker(const std::string& marker) const {
    // With index 2, "Goal{0}" becomes "Goal2".
    return Base::Format(marker, _index);
}
