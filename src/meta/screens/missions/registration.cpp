/*
 * Makes the mission dialog known to reflection and to the meta scope. RegisterMissionScreens
 * describes the types and then binds ShowMissionInfo to PresentMission, which builds a new dialog
 * for each call and returns the task that shows it.
 */
#include "meta/screens/missions/registration.h"

#include "base/reflection/describe.h"
#include "meta/screens/goals/registration.h"
#include "meta/screens/items/dialogs.h"
#include "meta/screens/missions/mission_info.h"
#include "rules/game_analytics.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using namespace Vyx::DI;

Async::Task<> PresentMission(const WeakScope& scope, const MissionRef& mission, Async::CancellationToken token) {
    // The listed types match the constructor parameters that follow the mission, in the same
    // order; a new parameter needs its entry here.
    const auto dialog = ConstructWith<MissionInfoViewModel, IMetaModel, IMetaUIModel, StartMission,
                                      MissionConditionItemViewModelFactoryDelegate, PriceButtonViewModelFactory,
                                      IGameAnalytics, IFundsRegulator, ShowPurchaseLivesDialogViewModel,
                                      NotifyBadgeViewModelFactoryDelegate, NextLifeViewModelFactory>(scope, mission);
    // The dialog owns what OnElementVisible returns, so it is released with the dialog.
    dialog->Add(scope->Resolve<IMetaUIModel>()->OnElementVisible(UIElementIdFactory::MissionDialog(mission)));
    return ShowAndDispose(scope->Resolve<IRootViewModel>(), dialog, token);
}

}  // namespace

void RegisterMissionScreenTypes() {
    RegisterGoalScreenTypes();
    DESCRIBE_CLASS(ScreensNamespace, MissionInfoDescriptionViewModel).PROPERTIES(description);
    // The names listed must be members of the view model, so renaming one there means renaming it
    // here.
    DESCRIBE_CLASS(ScreensNamespace, MissionInfoViewModel)
        .PROPERTIES(title, day, description, items, startButton, startButtonHighlighted, onMissionStarted)
        .PROPERTIES(hintEnabled, badge, showDecors, nextLife)
        .METHODS(GoToUpgrades);
}

void RegisterMissionScreens(IScopeConfiguration& meta) {
    RegisterMissionScreenTypes();
    RegisterDelegate<ShowMissionInfo>(meta, &PresentMission);
}

}  // namespace Qev::Qaz::UI::Meta
