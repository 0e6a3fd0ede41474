/*
 * Registers the objects that start matches, offline and in the tutorial, with the meta scope. Both
 * starters take a shared bundle of services, and the tutorial starter also takes the tutorial
 * parameters registered here.
 */
#include "meta/screens/starters/registration.h"

#include "foundation/di/container.h"
#include "meta/screens/starters/starters.h"
#include "rules/game_analytics.h"
#include "rules/play_rules.h"

namespace Qev::Qaz::UI::Meta {

void RegisterMatchStarters(Vyx::DI::IScopeConfiguration& meta) {
    using namespace Vyx::DI;
    // The bundle keeps the starters' constructors short: a service added to it reaches both
    // without a change to their registrations. It has to be resolvable wherever a starter is
    // built, and so does each service in it.
    meta.Register<StarterServices>([](IScope& scope) {
        return StarterServices{
            .meta = scope.Resolve<IMetaModel>(),
            .uiModel = scope.Resolve<IMetaUIModel>(),
            .gameplayFactory = scope.Resolve<IGameplayFactoryAsync>(),
            .showEndGameFlow = scope.Resolve<ShowEndGameDefaultFlow>(),
            .postEffect = scope.Resolve<IRootViewModel>(),
            .exceptionProcessor = scope.Resolve<IRootExceptionProcessor>(),
            .analytics = scope.Resolve<IGameAnalytics>(),
            .backButton = scope.Resolve<BackButtonHandler>(),
        };
    });
    meta.Register<ITutorialParameters>(Construct<TutorialParameters, GetLevelDataForTrackRef, IPlayRules>).ReuseScope();
    meta.Register<IOfflineGameplayStarter>(Construct<OfflineGameplayStarter, StarterServices, IPlayRules,
                                                     ShowMissionLoadingScreen, GetLevelDataForTrackRef>)
        .ReuseScope();
    meta.Register<ITutorialGameplayStarter>(Construct<TutorialGameplayStarter, StarterServices, ITutorialParameters>)
        .ReuseScope();
}

}  // namespace Qev::Qaz::UI::Meta
