/*
 * Describes the idle reward view models to reflection and registers how they are made. The
 * `ShowAfkRewards` delegate builds the dialog, which gets its content from
 * `AfkRewardsViewModelFactory`; that content makes its timers with `AfkRewardViewModelFactory`.
 * All three are registered in the same scope, so they can find each other there.
 */
#include "meta/screens/idle/registration.h"

#include "base/reflection/describe.h"
#include "meta/screens/idle/afk_rewards.h"
#include "meta/screens/items/dialogs.h"
#include "meta/screens/results/registration.h"

namespace Qev::Qaz::UI::Meta {

using namespace Vyx::DI;

void RegisterIdleScreenTypes() {
    RegisterResultScreenTypes();
    DESCRIBE_CLASS(ScreensNamespace, AfkRewardViewModel).PROPERTIES(item, count, intervalStr);
    DESCRIBE_CLASS(ScreensNamespace, AfkRewardsViewModel)
        .PROPERTIES(timers, rewards, hasRewards, canCollect, collect, timePassedStr, timePassedText, cvaButton,
                    onCollected);
    DESCRIBE_CLASS(ScreensNamespace, AfkRewardsDialogViewModel).PROPERTIES(content, canCollect);
    DESCRIBE_CLASS(ScreensNamespace, AfkRewardHomeButton).PROPERTIES(visibleBadge, afkTimer, showAfkRewards);
}

void RegisterIdleScreens(IScopeConfiguration& meta) {
    RegisterIdleScreenTypes();
    RegisterFactory<AfkRewardViewModelFactory, AfkRewardViewModel, IItemViewModelFactory, ILocalization>(meta);
    RegisterFactory<AfkRewardsViewModelFactory, AfkRewardsViewModel, IMetaModel, ILocalization,
                    AfkRewardViewModelFactory, IItemViewModelFactory>(meta);
    // `OpenDialog` disposes the dialog once it has left, and the content goes with it, as the
    // dialog has added it to itself.
    RegisterDelegate<ShowAfkRewards>(meta, [](const WeakScope& scope, Async::CancellationToken token) {
        return OpenDialog<AfkRewardsDialogViewModel, AfkRewardsViewModelFactory>(scope, std::move(token));
    });
}

}  // namespace Qev::Qaz::UI::Meta
