/*
 * Holds the logic of the goal rows and of three match dialogs: the list of goals at the start, and
 * the questions before leaving or restarting. The goals dialog pauses the match and starts a timed
 * sequence that sends off the icons and closes the dialog; the match resumes when that sequence
 * completes. The callbacks capture what they need by value, without pointers to their dialogs.
 */
#include "meta/screens/goals/goals.h"

#include "content/records/config/gameplay_config.h"
#include "content/records/missions/mission_conditions.h"
#include "content/records/missions/missions.h"
#include "foundation/reactive/task_extensions.h"
#include "match/simulation/lockstep/gameplay_controller.h"
#include "meta/screens/items/tooltips.h"
#include "ui/collections/selection_lists.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using Game::Simulation::IGameplayController;

/// Holds no pointer to the dialog, whose constructor starts it.
Async::Task<> SendIconsToHud(MissionConditionsDialogViewModel::Conditions conditions,
                             std::function<void(int)> onVfxStart, const GameplayConfigRef* config, Rx::Command<> close,
                             Async::CancellationToken token) {
    // With a duration of 2 s, a delay of .5 s and three goals, the icons leave at 2, 2.5 and 3 s,
    // and the dialog closes at 3.5 s. The config is held by pointer, but read only before the
    // first wait.
    const auto betweenIcons = Base::TimeSpan::FromSeconds(config->conditionDialogItemAnimationDelay);
    co_await Threading::EngineTask::Delay(Base::TimeSpan::FromSeconds(config->conditionDialogDuration), token);
    for (const auto& condition : conditions->ToVector()) {
        onVfxStart(condition->orderIndex());
        condition->HideIcon();
        co_await Threading::EngineTask::Delay(betweenIcons, token);
    }
    close.Execute();
}

}  // namespace

MissionConditionRowViewModel::MissionConditionRowViewModel(const MissionConditionRef& conditionRef,
                                                           std::string condition, bool isFailedMsg,
                                                           std::shared_ptr<ITooltipManager> tooltipManager)
    : _conditionRef(conditionRef), _condition(std::move(condition)) {
    // The same tooltip value is observed and shown, so a tap opens the very tooltip that this
    // row's stream follows.
    const auto tooltip = Tooltips::MissionConditionTooltip(conditionRef, isFailedMsg);
    _tooltip = tooltipManager->Observe(tooltip);
    _showInfo.AddTo(*this).Subscribe([tooltipManager, tooltip] { tooltipManager->Show(tooltip); }).AddTo(*this);
}

std::string MissionConditionRowViewModel::icon() const { return _conditionRef.icon; }
LocalizedStringId MissionConditionRowViewModel::gameplayMessage() const { return _conditionRef.gameplayMessage; }

MissionConditionItemViewModel::MissionConditionItemViewModel(const MissionConditionRef& conditionRef,
                                                             std::shared_ptr<ITooltipManager> tooltipManager,
                                                             const std::shared_ptr<ILocalization>& localization)
    : MissionConditionRowViewModel(conditionRef, FormatConditionTarget(conditionRef, *localization), false,
                                   std::move(tooltipManager)) {}

MissionConditionsDialogViewModel::MissionConditionsDialogViewModel(
    const MissionRef& mission, std::function<void(int)> onVfxStart, const GameplayConfigRef& configRef,
    const MissionConditionItemViewModelFactoryDelegate& conditionFactory,
    std::shared_ptr<IGameplayController> gameplayController) {
    // Numbers the goals from 0 in the mission's order; onVfxStart later receives this number. The
    // wrapper function refers to locals, so it must not be kept beyond this constructor.
    int index = 0;
    const auto wrap = [&](const MissionConditionRef* condition) {
        return std::make_shared<MissionConditionItemGameplayWrapper>(conditionFactory(Base::Deref(condition)), index++);
    };
    _conditions = Add(Vyx::RxMvvm::ToDisposableSelectionCollection(mission.conditions, wrap));

    // The pause comes before the sequence starts, so that its completion cannot be overtaken by a
    // late pause. The dialog's token ties the waits to its lifetime.
    gameplayController->SetPause(true);
    const auto sequence =
        SendIconsToHud(_conditions, std::move(onVfxStart), &configRef, close(), Async::TokenOf(*this));
    sequence.OnCompleted([gameplayController] { gameplayController->SetPause(false); });
    sequence.Forget();
}

// Giving the match up is just one kind of leaving, so the other constructor does the wiring.
AbortMissionConfirmationViewModel::AbortMissionConfirmationViewModel(std::shared_ptr<IGameplayController> controller)
    : AbortMissionConfirmationViewModel([controller] { controller->Abandon(); }, "LID_MISSION_ABORT_LEAVE") {}

AbortMissionConfirmationViewModel::AbortMissionConfirmationViewModel(std::function<void()> leave,
                                                                     LocalizedStringId leaveLid)
    : _leaveLid(std::move(leaveLid)) {
    // Leaving runs before the dialog closes, so an exception from `leave` keeps the dialog open.
    const auto abort = [leave = std::move(leave), close = close()] {
        leave();
        close.Execute();
    };
    _abort.AddTo(*this).Subscribe(abort).AddTo(*this);
}

RestartMissionConfirmationViewModel::RestartMissionConfirmationViewModel(std::function<void()> startAgain) {
    // The button stays on the screen while the dialog closes, and a second tap must not be paid for again.
    const auto restart = [startAgain = std::move(startAgain), close = close()] {
        startAgain();
        close.Execute();
    };
    _restart.AddTo(*this).Take(1).Subscribe(restart).AddTo(*this);
}

}  // namespace Qev::Qaz::UI::Meta
