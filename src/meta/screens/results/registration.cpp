/*
 * Describes the types of the result screens to reflection and registers the factories that build
 * the win and fail dialogs. The dialogs do not receive finished parts but factories for them, such
 * as the one for the video button, and a provider gets the factories of both dialogs.
 */
#include "meta/screens/results/registration.h"

#include "base/reflection/describe.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_object.h"
#include "foundation/di/factories.h"
#include "meta/screens/goals/registration.h"
#include "meta/screens/results/result_dialogs.h"
#include "meta/screens/results/result_widgets.h"

namespace Qev::Qaz::UI::Meta {

// Needs no scope, so it can be called without registering any factory. The goal types are
// described first.
void RegisterResultScreenTypes() {
    RegisterGoalScreenTypes();
    DESCRIBE_CLASS(ScreensNamespace, GameResult_RewardViewModel).PROPERTIES(count, icon, canBeDoubled);
    DESCRIBE_CLASS(ScreensNamespace, GameResultLastFrameViewModel).PROPERTIES(lastFrame);
    // `rewards`, `restartButton` and `day` are listed here only; the win and fail entries below
    // name just their further properties.
    DESCRIBE_CLASS(ScreensNamespace, MissionResultDialogViewModel).PROPERTIES(rewards, restartButton, day);
    DESCRIBE_CLASS(ScreensNamespace, MissionWinDialogViewModel).PROPERTIES(title, missionRewards, hasMissionRewards);
    DESCRIBE_CLASS(ScreensNamespace, MissionFailDialogViewModel)
        .PROPERTIES(failedConditions, livesWasInfiniteOnStart, showUpgradesHint, showDecorUpgrades, badge);
    DESCRIBE_CLASS(ScreensNamespace, MissionConditionItemFailedViewModel);

    // The properties are described once, on the interface, and the two button classes below are
    // listed without any. `endWatch` is left out, so it is reachable from code but not through
    // this description.
    DESCRIBE_CLASS(ScreensNamespace, ICvaButton).PROPERTIES(cvaStatus, cvaButtonText, cvaActivate, startWatch);
    DESCRIBE_CLASS(ScreensNamespace, CvaButtonDoubleRewardViewModel);
    DESCRIBE_CLASS(ScreensNamespace, CvaButtonDoubleAfkRewardViewModel);

    DESCRIBE_CLASS(ScreensNamespace, GameResultStarViewModel).PROPERTIES(startingState, stateChange);
    DESCRIBE_CLASS(ScreensNamespace, GameResultsStarView).FIELDS(onState, offState, turnOnEffect);
    DESCRIBE_CLASS(ScreensNamespace, GameResultStarGroupView).FIELDS(starViews);
    DESCRIBE_CLASS(ScreensNamespace, GameResult_PlayerViewModel).PROPERTIES(nickName, rating, arena, isSelf);
}

void RegisterResultScreens(Vyx::DI::IScopeConfiguration& meta) {
    using namespace Vyx::DI;
    RegisterResultScreenTypes();
    // The meta model and the localization are the two constructor parameters, in that order. Every
    // button starts with its reward not yet doubled, so a dialog for a new match needs a new
    // button.
    RegisterFactory<CvaButtonDoubleRewardViewModelFactoryDelegate, CvaButtonDoubleRewardViewModel, IMetaModel,
                    ILocalization>(meta);
    RegisterFactory<MissionConditionItemFailedViewModelFactoryDelegate, MissionConditionItemFailedViewModel,
                    ITooltipManager, ILocalization>(meta);
    RegisterFactory<MissionWinDialogViewModelFactoryDelegate, MissionWinDialogViewModel, IMetaModel,
                    CvaButtonDoubleRewardViewModelFactoryDelegate, PriceButtonViewModelFactory,
                    ShowPurchaseLivesDialogViewModel>(meta);
    // Takes the same four dependencies as the win dialog, in the same order, followed by the
    // factories for failed conditions and for the badge. The order has to follow the constructor's
    // parameters.
    RegisterFactory<MissionFailDialogViewModelFactoryDelegate, MissionFailDialogViewModel, IMetaModel,
                    CvaButtonDoubleRewardViewModelFactoryDelegate, PriceButtonViewModelFactory,
                    ShowPurchaseLivesDialogViewModel, MissionConditionItemFailedViewModelFactoryDelegate,
                    NotifyBadgeViewModelFactoryDelegate>(meta);
    // Reused within the scope, unlike the dialogs, which it can make on demand through the two
    // delegates.
    meta.Register<MissionResultDialogProvider>(
            Construct<MissionResultDialogProvider, IMetaModel, IRootViewModel, MissionWinDialogViewModelFactoryDelegate,
                      MissionFailDialogViewModelFactoryDelegate>)
        .ReuseScope();
}

}  // namespace Qev::Qaz::UI::Meta
