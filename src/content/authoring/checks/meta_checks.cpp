// The checks of the configuration, the economy, quests, tutorials and dialogs.

#include "content/authoring/checks/checker.h"
#include "content/records/effects/effect_ref.h"
#include "content/records/meta/meta.h"
#include "content/records/shop_records.h"
#include "content/records/tutorials/tutorials.h"

#include <algorithm>

namespace Content {
namespace {

using namespace Vyx::Portable::Reference;
using Base::Format;

template <class T>
void ExpectExactlyOne(Checker& checker) {
    // None and several are both reported. The problem belongs to the content as a whole, as there
    // may be no record to attach it to.
    const size_t count = checker.All<T>().size();
    if (count != 1)
        checker.Report(Format("the content needs exactly one {0}, and has {1}", Base::TypeOf<T>().name(), count));
}

void CheckEconomy(Checker& checker) {
    for (const GameConfigRef* config : checker.All<GameConfigRef>()) {
        // Both references are optional, and the test applies when both are set. It asks for the
        // presence of the lives currency, not for an amount, and blames the initial record, where
        // the entry has to be added.
        if (config->initialRef && config->livesRef && !config->initialRef->currencies.ContainsKey(config->livesRef->id))
            checker.Report(*config->initialRef, "currencies", "lacks the starting lives");
    }
    for (const SystemConfigRef* config : checker.All<SystemConfigRef>())
        checker.Expect(config->metaSoftRestartAfterDelaySec > 0, *config, "metaSoftRestartAfterDelaySec",
                       "would restart the game after every pause");
    for (const MatchmakingRewardsRef* rewards : checker.All<MatchmakingRewardsRef>())
        checker.Expect(rewards->coef_average != 0, *rewards, "coef_average", "must not be 0");
    // Without hideAfterPurchase any limit passes, 0 included.
    for (const OfferRef* offer : checker.All<OfferRef>())
        checker.Expect(!offer->hideAfterPurchase || offer->periodPurchaseLimit >= 1, *offer, "periodPurchaseLimit",
                       "must be 1 or more with hideAfterPurchase");
    checker.ExpectUnique<IapRef>("productId", [](const IapRef& product) { return product.productId; });
    checker.ExpectUnique<AfkRewardRef>("rewardRef", [](const AfkRewardRef& reward) { return IdOf(reward.rewardRef); });
    // The region is part of the key, so two regions may use the same slot tag: "a/door" and
    // "b/door" differ, while two decors of region a tagged "door" clash.
    checker.ExpectUnique<DecorRef>("slotTag",
                                   [](const DecorRef& decor) { return IdOf(decor.regionRef) + "/" + decor.slotTag; });
}

/// Replacing a daily quest excludes the tags of all slots, its own too, so one more tag than slots is needed.
bool CanRollQuests(const Checker& checker, int32_t slots, int32_t progress) {
    Base::Set<std::string> tags;
    for (const DailyQuestRef* quest : checker.All<DailyQuestRef>()) {
        const bool hasWindow = quest->missionMin != 0 || quest->missionMax != 0;
        // The window includes missionMin and excludes missionMax: 3 to 6 admits 3, 4 and 5. Both
        // at 0 mean no window, so the quest is open at any progress. A weight of 0 or less takes
        // the quest out of the draw.
        if (quest->weight <= 0 || (hasWindow && (progress < quest->missionMin || progress >= quest->missionMax)))
            continue;
        // Excluding tags cannot remove a quest that has none, so a single one is enough for any
        // number of slots.
        if (quest->tag.empty()) return true;
        tags.Add(quest->tag);
    }
    // Quests that share a tag count once. Three slots need four different tags, so five quests
    // with three tags between them are too few.
    return tags.count() > slots;
}

void CheckQuests(Checker& checker) {
    // Progress is sampled at 0 and at the order of each mission, and the set drops repeats.
    // Negative orders are raised to 0, so a tutorial mission adds no level of its own.
    Base::Set<int32_t> progressLevels{0};
    for (const MissionRef* mission : checker.All<MissionRef>()) progressLevels.Add(std::max(mission->order, 0));
    for (const DailyQuestsConfigRef* config : checker.All<DailyQuestsConfigRef>()) {
        for (const int32_t progress : progressLevels) {
            // A config with no slots needs no quests. The break below stops at the first level
            // that fails, which keeps one shortage from being reported again for each mission.
            if (config->count <= 0 || CanRollQuests(checker, config->count, progress)) continue;
            checker.Report(*config, "count",
                           Format("too few quests of different tags can be rolled at mission order {0}", progress));
            break;
        }
    }
    for (const EntityRef* task : checker.All<EntityRef>()) {
        checker.Expect(!IsAnyOf(*task, "GameplayTaskDestroyHarmfulRef MetaTaskUpgradeCardRef"), *task, "",
                       "the game cannot track this kind of task");
    }
}

bool IsUsableInAPreferenceKey(const std::string& id) {
    // The search looks for the first character outside the list, and npos means that there is
    // none. "step_1-a" passes, while "step 1" fails at the space. Accented letters are refused
    // too.
    return id.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-") ==
           std::string::npos;
}

void CheckTutorials(Checker& checker) {
    for (const TutorialConfigRef* config : checker.All<TutorialConfigRef>()) {
        checker.Expect(!config->missionConditionsEnabled || config->missionConditionsConfig, *config,
                       "missionConditionsConfig", "is required with missionConditionsEnabled");
    }
    // The analytics service indexes the signal sets by mission, and cannot be made with two for one.
    checker.ExpectUnique<TutorialMissionAnalyticsSignalsRef>(
        "missionRef", [](const TutorialMissionAnalyticsSignalsRef& signals) { return IdOf(signals.missionRef); });
    // A first encounter is looked up by what it explains, so a second lesson on the same thing would never show.
    checker.ExpectUnique<EffectMechanicsTutorialRef>(
        "effectRef", [](const EffectMechanicsTutorialRef& lesson) { return IdOf(lesson.effectRef); });
    // Lessons on wares follow the same rule as those on effects: one lesson for each ware.
    checker.ExpectUnique<WareMechanicsTutorialRef>(
        "wareRef", [](const WareMechanicsTutorialRef& lesson) { return IdOf(lesson.wareRef); });
    for (const GameplayTutorialStepRef* step : checker.All<GameplayTutorialStepRef>())
        checker.Expect(!step->allowLeave, *step, "allowLeave",
                       "restarting a tutorial match would charge the player and not restart");
    // These classes have no common list to loop over here, so all records are visited and filtered
    // by class name. Other records may keep ids with further characters.
    for (const EntityRef* tutorial : checker.All<EntityRef>()) {
        if (!IsAnyOf(*tutorial,
                     "MissionGoalTutorialRef WareMechanicsTutorialRef EffectMechanicsTutorialRef "
                     "GameplayConditionTutorialBaseRef"))
            continue;
        checker.Expect(IsUsableInAPreferenceKey(tutorial->id), *tutorial, "id",
                       "this tutorial needs an id of letters, digits, '_' and '-'");
    }
}

void CheckDialogs(Checker& checker) {
    for (const DialogRef* dialog : checker.All<DialogRef>()) {
        // Manual dialogs are exempt, so their conditions may be of any class.
        if (dialog->dialogType == DialogTypes::Manual) continue;
        // Any type that is neither Manual nor Meta is held to the gameplay family, so a new dialog
        // type would fall under it as well.
        const std::string_view ownFamily = dialog->dialogType == DialogTypes::Meta
                                               ? "DialogConditionMetaRef DialogConditionPageActiveRef"
                                               : "DialogConditionGameplayRef";
        for (const DialogConditionRef* condition : Present(dialog->conditions)) {
            // Two conditions are open to both families. A Meta dialog may test
            // DialogConditionMissionFinishedRef, but DialogConditionGameplayRef is reported there.
            const bool fits =
                IsAnyOf(*condition, ownFamily) ||
                IsAnyOf(*condition, "DialogConditionDialogsFinishedRef DialogConditionMissionFinishedRef");
            checker.Expect(fits, *dialog, "conditions",
                           Format("a {0} dialog cannot test a {1}", dialog->dialogType, condition->className()));
        }
    }
    // Names are compared exactly, so "home" is refused. A new page must be added both here and in
    // the message below.
    constexpr std::string_view pages[] = {"Customers", "Home", "Quests", "Regions"};
    for (const auto* condition : checker.All<DialogConditionPageActiveRef>())
        checker.Expect(Base::Contains(pages, condition->pageName), *condition, "pageName",
                       "must be Customers, Home, Quests or Regions");
}

}  // namespace

// The counts are checked here because the loops over configs, in this function's helpers and in
// CheckMatchRecords, pass without a word when there is no record to visit.
void CheckMetaRecords(Checker& checker) {
    ExpectExactlyOne<GameConfigRef>(checker);
    ExpectExactlyOne<GameplayConfigRef>(checker);
    ExpectExactlyOne<MatchmakingRewardsRef>(checker);
    CheckEconomy(checker);
    CheckQuests(checker);
    CheckTutorials(checker);
    CheckDialogs(checker);
}

}  // namespace Content
