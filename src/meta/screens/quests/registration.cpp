/*
 * Makes the quest view models known to reflection and tells the container how to build the page,
 * its cards and the tip. Descriptions come first, then the factories that the page and cards are
 * resolved through.
 */
#include "meta/screens/quests/registration.h"

#include "base/reflection/describe.h"
#include "foundation/di/factories.h"
#include "meta/screens/items/tooltips.h"
#include "meta/screens/quests/quests_page.h"

namespace Qev::Qaz::UI::Meta {

using namespace Vyx::DI;

void RegisterQuestScreenTypes() {
    RegisterPageTypes();
    DESCRIBE_CLASS(ScreensNamespace, QuestsViewModel)
        .PROPERTIES(dailyQuests, storyQuests, storyQuestsVisible, isSettling);
    // What both kinds of card share is described once here; the entries for the daily and story
    // cards add only their own members.
    DESCRIBE_CLASS(ScreensNamespace, QuestItemViewModel)
        .PROPERTIES(title, header, progressionText, progressionNormalize, icon, inProgress, isComplete, isClaimed)
        .PROPERTIES(isTipVisible, isQuestReplaceUsed, tooltipInfo, rewards, badge)
        .METHODS(OnGrabClick, OnInfoClick);
    DESCRIBE_CLASS(ScreensNamespace, DailyQuestItemViewModel)
        .PROPERTIES(timeLeftNewQuests, resetClick, showClaimAnim, questHiglighted, onTick);
    DESCRIBE_CLASS(ScreensNamespace, StoryQuestItemViewModel);
    DESCRIBE_CLASS(ScreensNamespace, DailyQuestRewardViewModel).PROPERTIES(type, icon, count, isQuestComplete);
    DESCRIBE_CLASS(ScreensNamespace, DailyQuestTooltipInfoViewModel).PROPERTIES(icons);
    DESCRIBE_CLASS(ScreensNamespace, DailyQuestTooltipIconViewModel).PROPERTIES(iconPath);
}

void RegisterQuestScreens(IScopeConfiguration& meta) {
    RegisterQuestScreenTypes();
    RegisterFactory<QuestsViewModelFactory, QuestsViewModel, IMetaModel, DailyQuestItemViewModelFactory,
                    StoryQuestItemViewModelFactory>(meta);
    // The types after the view model are its constructor's dependencies, in the constructor's
    // order. The quest and the page's flag are missing from the list because the caller of the
    // factory passes them.
    RegisterFactory<DailyQuestItemViewModelFactory, DailyQuestItemViewModel, ILocalization, ITooltipManager, IMetaModel,
                    IMetaUIModel, ShowGenericDialogViewModel, ShowLocalizedTextHint, EnsurePushNotificationsAllowed,
                    NotifyBadgeViewModelFactoryDelegate>(meta);
    RegisterFactory<StoryQuestItemViewModelFactory, StoryQuestItemViewModel, ITooltipManager, IMetaModel,
                    NotifyBadgeViewModelFactoryDelegate>(meta);
    // The tip depends on nothing but the icon paths in its key, so the scope is ignored.
    RegisterDelegate<TooltipBuilder<DailyQuestTooltipInfoContext>>(meta, [](const WeakScope&, const auto& key) {
        return std::make_shared<DailyQuestTooltipInfoViewModel>(key.iconPath);
    });
}

}  // namespace Qev::Qaz::UI::Meta
