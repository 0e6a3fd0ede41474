/*
 * Hooks the mission dialogs into dependency injection: view models are described to reflection,
 * and delegates that open dialogs are put into a scope. `RegisterGoalScreens` adds the factory
 * that makes the goal rows, and `PresentGoals` asks for that factory when a match shows its goals.
 * No dialog is built at registration: each is constructed when its delegate is called, shown
 * through the scope's `IRootViewModel`, and followed by the returned task. Both scope functions
 * describe the types first, so neither depends on the other for that.
 */
#include "meta/screens/goals/registration.h"

#include "base/reflection/describe.h"
#include "content/records/config/game_config.h"
#include "engine/device/application.h"
#include "match/simulation/lockstep/gameplay_controller.h"
#include "meta/screens/goals/goals.h"
#include "meta/screens/items/dialogs.h"
#include "meta/screens/items/registration.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using namespace Vyx::DI;
using Game::Simulation::IGameplayController;

// Shows the goals on the background layer. `OpenDialog` shows in the foreground, so construction,
// showing and disposal are spelled out here.
Async::Task<> PresentGoals(const WeakScope& scope, const MissionRef& mission, std::function<void(int)> onVfxStart,
                           Async::CancellationToken token) {
    // The first `GameConfigRef` record is the one used; further ones would be ignored.
    const GameConfigRef& config = *Base::At(scope->Resolve<IReference>()->GetAll<GameConfigRef>(), 0);
    const auto dialog =
        ConstructWith<MissionConditionsDialogViewModel, MissionConditionItemViewModelFactoryDelegate,
                      IGameplayController>(scope, mission, std::move(onVfxStart), Base::Deref(config.gameplayConfig));
    const Async::Task<> shown = scope->Resolve<IRootViewModel>()->ShowDialog(dialog, DialogLayer::Background, token);
    // The callback holds its own pointer, so the dialog lives until its task completes and is
    // disposed only then.
    shown.OnCompleted([dialog] { dialog->Dispose(); });
    return shown;
}

}  // namespace

void RegisterGoalScreenTypes() {
    RegisterItemScreenTypes();
    DESCRIBE_CLASS(ScreensNamespace, MissionConditionRowViewModel)
        .PROPERTIES(icon, gameplayMessage, condition, isConditionVisible, showInfo, tooltip);
    DESCRIBE_CLASS(ScreensNamespace, MissionConditionItemViewModel);
    DESCRIBE_CLASS(ScreensNamespace, MissionConditionItemGameplayWrapper)
        .PROPERTIES(condition, orderIndex, isIconVisible);
    DESCRIBE_CLASS(ScreensNamespace, MissionConditionsDialogViewModel).PROPERTIES(conditions);
    DESCRIBE_CLASS(ScreensNamespace, AbortMissionConfirmationViewModel).PROPERTIES(abort, leaveLid);
    DESCRIBE_CLASS(ScreensNamespace, RestartMissionConfirmationViewModel).PROPERTIES(restart);
}

void RegisterGoalScreens(IScopeConfiguration& meta) {
    RegisterGoalScreenTypes();
    RegisterFactory<MissionConditionItemViewModelFactoryDelegate, MissionConditionItemViewModel, ITooltipManager,
                    ILocalization>(meta);
}

void RegisterMatchDialogs(IScopeConfiguration& match) {
    RegisterGoalScreenTypes();
    RegisterDelegate<ShowMissionConditions>(match, &PresentGoals);
    RegisterDelegate<ShowAbortMissionConfirmation>(match, [](const WeakScope& scope, Async::CancellationToken token) {
        return OpenDialog<AbortMissionConfirmationViewModel, IGameplayController>(scope, token);
    });
    // Reuses the abort dialog with another action and label: leaving quits the application. The
    // action is passed in directly, so no `IGameplayController` is resolved here.
    RegisterDelegate<ShowCloseMissionConfirmation>(match, [](const WeakScope& scope, Async::CancellationToken token) {
        auto dialog = std::make_shared<AbortMissionConfirmationViewModel>([] { Engine::Application::Quit(); },
                                                                          "LID_MISSION_CLOSE_LEAVE");
        return ShowAndDispose(scope->Resolve<IRootViewModel>(), std::move(dialog), std::move(token));
    });
    RegisterDelegate<ShowRestartMissionConfirmation>(
        match, [](const WeakScope& scope, std::function<void()> startAgain, Async::CancellationToken token) {
            auto dialog = std::make_shared<RestartMissionConfirmationViewModel>(std::move(startAgain));
            return ShowAndDispose(scope->Resolve<IRootViewModel>(), std::move(dialog), std::move(token));
        });
}

}  // namespace Qev::Qaz::UI::Meta
