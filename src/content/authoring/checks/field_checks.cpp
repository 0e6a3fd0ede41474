// The checks that are tables over fields.

#include "base/formula.h"
#include "base/text.h"
#include "content/authoring/checks/checker.h"
#include "content/records/amounts.h"
#include "content/records/customers/customers.h"

namespace Content {
namespace {

using namespace Vyx::Portable::Reference;
using Base::Value;

/// References that must be set, and texts and collections that must not be empty.
constexpr Fields requiredFields[] = {
    {"WareRef", "sellingPrice prefabPath gameplayIcon"},
    {"WareQualityMergeRuleRef", "source1 source2 resultCharged resultDefault"},
    {"WareRecipeRef", "ingredient1 ingredient2 result"},
    {"WareSpawnerRef", "maxTicks itemsPerTick rndTuneUpWhenSlotsFilled rndTuneUpMin rndTuneUpStep rndTuneDownStep"},
    {"WareHarmFullRef", "placementRules"},
    {"WareHarmfullCommonRef", "items"},
    {"CoinsCollectibleRef", "coins wareRef"},
    {"ConsumableRef", "unitRef effect"},
    {"CustomerRef",
     "rarity customerRulesRef levels minWaitTimeSec maxWaitTimeSec desiredItemTierMin desiredItemTierMax "
     "tipsPercentMin tipsPercentMax"},
    {"CustomerCategoryRef", "additionalTips additionalWaitTime"},
    {"CustomerBehaviourRef", "timezoneThresholds"},
    {"EffectOnTimerExpireCustomerRuleRef", "onTimerExpiredEffect"},
    {"CustomerConfigRef", "customerUnitRef wildcardWareRef"},
    {"MissionRef",
     "regionRef missionRules ldSceneName customerWareCategories wareCategoriesTierMin wareCategoriesTierMax"},
    // What the screens show of a goal and of a shop: a template binds each.
    {"MissionConditionRef", "icon gameplayMessage message messageFailed"},
    {"MissionRegionRef",
     "persistentRewardRef lidRegionName regionHeaderImage decorsPagePrefab backgroundViewPrefabPath "
     "backgroundContentPath"},
    {"GameConfigRef",
     "initialRef systemConfigRef tutorialConfigRef cvaConfig storeConfigRef dailyQuestsConfigRef "
     "fundsConfigRef notificationsConfigRef gameplayConfig decorConfig sfxConfig currencySc currencyHc "
     "currencyEnergy livesRef bottomBarConfig"},
    {"GameplayConfigRef",
     "wareCommonQuality playerUnitRef slotUnitRef customerConfig completionReplacementItem "
     "autoCompletionFirstItemVfx slotPrefabPath levelDataFilePath completionParams"},
    {"CvaConfigRef", "freeChestItemRef doubleLastMatchRewardsItemRef"},
    {"NotificationConfigRef", "restoringCurrency"},
    {"SfxConfigRef", "merge mainTap tapPassive spawn custIn upgradeStore goldIn"},
    {"BottomBarConfigRef", "customersTab homeTab questsTab regionsTab shopTab"},
    {"CountryCodeRef", "code"},
    {"BehaviourTreeMethodBindNodeRef", "methodName"},
    {"BehaviourTreeObservableBindNodeRef", "methodOrPropertyName"},
    {"BehaviourTreeResetNodeRef", "resetNodeRef"},

    {"ChanceEffectRef", "chance"},
    {"PeriodicEffectRef", "effectRef periods interval"},
    {"FilterEffectRef", "childEffect"},
    {"ImmunityEffectRef", "duration resistChance"},
    {"ModifyCustomerTipsMultiplerEffectRef", "bonusPercent"},
    {"SearchEffectBaseRef", "childEffect maxTargetCount"},
    {"AuraOnCustomersEffectRef", "duration"},
    {"AuraOnSlotsEffectRef", "duration"},
    {"AuraOnWaresEffectRef", "duration"},
    {"AuraOnWaresInAreaEffectRef", "duration"},
    {"WareQualitySearchFilter", "thresholdQuality"},
    {"AddCoinsEffectRef", "amount"},
    {"AdditionalIncomeEffectRef", "addCoinsEffect"},
    {"ChangeCustomerTimerEffectRef", "percent offset"},
    {"GiveCollectibleEffectRef", "collectible"},
    {"TriggerEffectRef", "duration effectRef"},
    {"EffectResolvedOnTargetTriggerRef", "effectQuery"},
    {"SubtriggerCounterTriggerRef", "subTriggers count"},
    {"ProduceWareFromSpawnerEffectRef", "spawnSequenceLengthExpression"},
    {"SpawnHarmfulWareEffectRef", "harmfulRef"},
    {"ReplaceWareEffectRef", "newWareRef"},

    {"LivesRef", "price"},
    {"AfkRewardRef", "rewardRef"},
    {"RegionPersistentRewardRef", "rewardRef"},
    {"DecorRef", "info regionRef slotTag"},
    {"DecorConfigRef", "massExpression"},
    {"MatchmakingRewardsRef", "coinsRef"},
    {"ChestRef", "dropRef rarityRef uiModel"},
    {"PeriodCompositeAndRef", "periods"},
    {"PeriodCompositeOrRef", "periods"},
    {"OfferRef", "activityPeriod storeItem"},
    {"IapRef", "productId"},
    {"StoreConfigRef", "storeRef offersRef"},
    {"StoreItemChestRef", "reward"},
    {"StoreItemHardCurrencyRef", "price"},
    {"MetaTaskSpendCurrencyRef", "currency"},
    {"DailyQuestGameplaySimpleRef", "gameplayTask"},
    {"DailyQuestGameplayCompositeRef", "gameplayTasks"},
    {"DailyQuestMetaRef", "metaTask"},

    {"TutorialConfigRef",
     "openMetaStep changeNicknameStep upgradeDecorStep startMissionStep claimQuestRewardStep "
     "claimRegionRewardStep switchRegionStep upgradeCustomerStep"},
    {"ClaimQuestRewardStepRef", "tabRef tutorialRef"},
    {"ClaimRegionRewardStepRef", "tabRef tutorialRef"},
    {"StartMissionStepRef", "metaTutorialRef"},
    {"SwitchRegionStepRef", "tutorialRef"},
    {"SwitchRegionTutorialRef", "endTutorialDialogueRef"},
    {"UpgradeDecorStepRef", "tutorialRef"},
    {"MissionGoalTutorialRef", "messagePrefab prerequisiteMission"},
    {"TutorialMissionAnalyticsSignalsRef", "missionRef"},
    {"MissionTutorialBaseRef", "missionRef"},
    {"MissionAutostartRef", "gameplayTutorialRef"},
    {"MmrTutorialRef", "stepRef"},
    // These moments wait for a tap on their message, so without one they would wait for ever.
    {"BasicsGameplayTutorialStepRef", "timerPrefab desiredPrefab customerCountPrefab finalPrefab"},
    {"AdvancedGameplayTutorialStepRef", "finalPrefab"},
    {"CustomerRequestQualityStepRef", "showBubbleMessagePrefab showChargesMessagePrefab"},
    {"WareEnchantmentTutorialStepRef", "chargeStartMessagePrefab chargeFullMessagePrefab itemEnchantedMessagePrefab"},
    // What these tutorials wait for: without it they would never show.
    {"EffectMechanicsTutorialRef", "effectRef"},
    {"WareMechanicsTutorialRef", "wareRef"},
    {"ConsumableTutorialRef", "consumable"},
    {"WareOnBoardConditionTutorialRef", "wareRef"},
    {"TornadoTutorialRef", "counterEffect"},
    {"DialogRef", "stepRefs"},
    {"DialogConditionAllDecorsOfRegionRef", "regionRef"},
    {"DialogConditionCharacterUnlockedRef", "customerRef"},
    {"DialogConditionDecorRef", "decorRef"},
    {"DialogConditionMissionFinishedRef", "missionRef"},
    {"DialogConditionQuestCompletedRef", "questRef"},
};

/// Required fields that some subclasses of the row's class never read.
constexpr std::pair<Fields, std::string_view> unreadFields[] = {
    // An aura holds every target that it finds.
    {{"SearchEffectBaseRef", "maxTargetCount"},
     "AuraOnCustomersEffectRef AuraOnSlotsEffectRef AuraOnWaresEffectRef AuraOnWaresInAreaEffectRef"},
};

/// Texts and collections that may be empty, but not null.
constexpr Fields nonNullFields[] = {
    {"WareCategoryRef", "wares"},
    {"EntityWithStatsRef", "stats"},
    {"CustomerRef", "categories"},
    {"DecorInfoRef", "evaluatorParams"},
    {"ConsumableRef", "exchangeReward"},
    {"ConsumableUnitFilter", "units"},
    {"NotConsumableUnitFilter", "units"},
    {"MissionRef", "spawners initialWareTiers"},
    {"MissionRegionRef", "missions newCustomers"},
    {"GameConfigRef", "restrictedChars skipMissionsForHintOnMissionStart"},
    {"CvaConfigRef", "storeChests"},
    {"InitialRef", "currencies consumables"},
    {"FilterEffectRef", "filters"},
    {"SearchEffectBaseRef", "searchFilters"},
    {"SearchFilterGroupSearchFilter", "subFilterRefs"},
    {"SpawnerCreatedWareTriggerRef", "filters"},
    {"ContainsUnitsSearchFilter", "unitIds"},
    {"ContainsUnitTagsSearchFilter", "tags"},
    // A tag search reaches every unit kind, and takes a null list for broken content.
    {"UnitRef", "tags"},
    {"DecorUpgradeRef", "price"},
    {"StoreRef", "layouts"},
    {"StoreItemChestRef", "price"},
    {"StoreItemSoftCurrencyRef", "price"},
    {"StartMissionStepRef", "relevantMissions"},
    {"DialogRef", "conditions"},
    {"DialogConditionCustomersExistsRef", "customersList"},
};

/// Classes that exist only to be derived from: the game has no behaviour for them.
constexpr std::string_view bareBases =
    "WareHarmFullRef WarePlacementRulesRef CollectibleRef MissionConditionRef MissionConditionCountableRef "
    "BehaviourTreeNodeRef ModifierEffectRef ModifyUnitStatEffectRef ModifyEffectStatEffectRef EffectTriggerRef "
    "BaseSearchFilter SearchPriorityRef BasePeriodRef DialogConditionRef DialogConditionMetaRef "
    "DialogConditionGameplayRef GameplayConditionTutorialBaseRef ConsumableTutorialRef WareOnBoardConditionTutorialRef";

// Ties formula fields to the names that their formulas may use; CheckFormulas reports other names.
struct FormulaFields {
    Fields fields;
    // Separated by spaces. An empty text grants no names beyond those that `isInMatch` adds.
    std::string_view parameters;
    /// In a match a formula also sees "region" and the levels that decor publishes.
    bool isInMatch = true;
};

// The pair of names shared by many of the rows below.
constexpr std::string_view cast = "level grade";

// A row also covers subclasses of its class. If two rows cover the same field, its formula is
// checked once against each, so a name has to be granted by both to pass.
constexpr FormulaFields formulaFields[] = {
    {{"WareRef", "sellingPrice"}, cast},
    {{"WareSpawnerRef", "categoryWeights tierWeights harmfulWeights"}, "level"},
    {{"WareSpawnerRef",
      "maxTicks itemsPerTick harmfulChance rndTuneUpWhenSlotsFilled rndTuneUpMin rndTuneUpStep rndTuneDownStep"},
     ""},
    {{"CoinsCollectibleRef", "coins"}, ""},
    {{"CustomerRef",
      "minWaitTimeSec maxWaitTimeSec desiredItemTierMin desiredItemTierMax tipsPercentMin tipsPercentMax"},
     "level"},
    {{"CustomerRef", "statsMin statsMax"}, "level", false},
    {{"CustomerCategoryRef", "additionalTips additionalWaitTime"}, "level"},
    {{"MissionRef", "initialWareTierWeights"}, ""},
    {{"MissionRegionRef", "ghostVisitChance"}, ""},
    {{"ChanceEffectRef", "chance"}, cast},
    {{"PeriodicEffectRef", "periods interval"}, cast},
    {{"ImmunityEffectRef", "duration resistChance"}, cast},
    {{"ModifierEffectRef", "variableDuration"}, cast},
    {{"ModifyCustomerPriceMultiplierEffectRef", "variableMultiplier"}, cast},
    {{"ModifyCustomerTipsMultiplerEffectRef", "bonusPercent"}, cast},
    {{"SearchEffectBaseRef", "maxTargetCount"}, cast},
    {{"AuraOnCustomersEffectRef", "duration"}, cast},
    {{"AuraOnSlotsEffectRef", "duration"}, ""},
    {{"AuraOnWaresEffectRef", "duration"}, cast},
    {{"AuraOnWaresInAreaEffectRef", "duration"}, cast},
    {{"AddCoinsEffectRef", "amount"}, "level grade coins"},
    {{"ChangeCustomerTimerEffectRef", "percent offset"}, cast},
    {{"TriggerEffectRef", "duration"}, cast},
    {{"SubtriggerCounterTriggerRef", "count"}, cast},
    {{"ProduceWareFromSpawnerEffectRef", "spawnSequenceLengthExpression"}, ""},
    {{"DecorConfigRef", "massExpression"}, "level maxLevel order count", false},
};

/// Fields that name records by id or as any record, and the classes that they may name.
struct NamingFields {
    // For a dictionary the keys are checked, so a price written as currency to amount is checked
    // by its currencies.
    Fields fields;
    // Separated by spaces. A record of a subclass of one of these is accepted too.
    std::string_view classes;
};

// Used by rows for prices and costs, and by a few rewards that are restricted to currencies.
constexpr std::string_view currency = "CurrencyRef";
// The classes accepted where a row allows more kinds of reward than currencies.
constexpr std::string_view item = "PersistentRef ConsumableRef AccessRef DailyQuestRef ImmortalityRef";

// These fields hold either an id or a reference of a wide type, so their declared type alone does
// not tell which classes fit. A new field of that kind is not checked until it has a row here.
constexpr NamingFields namingFields[] = {
    {{"CustomerUpgradeRef", "upgradePrice"}, currency},
    {{"ConsumableRef", "exchangeReward"}, item},
    {{"MissionRef", "startPrice"}, currency},
    {{"MissionRef", "rewards"}, item},
    {{"GameConfigRef", "skipMissionsForHintOnMissionStart"}, "MissionRef"},
    {{"InitialRef", "currencies energyCvaReward"}, "PersistentRef"},
    {{"InitialRef", "consumables"}, "ConsumableRef"},
    {{"CurrencyRef", "exchangePrice"}, currency},
    {{"LivesRef", "price"}, currency},
    {{"AfkRewardRef", "rewardRef"}, currency},
    {{"RegionPersistentRewardRef", "rewardRef"}, item},
    {{"DecorUpgradeRef", "price"}, currency},
    {{"ChestDropRef", "fixedReward"}, item},
    {{"ChestRef", "openPrice"}, currency},
    {{"OfferRef", "storeItem"}, "OfferPackRef IapRef"},
    {{"OfferRef", "conditions"},
     "AveragePaymentsInPeriodRef IsPayerSegmentationRef WinsInRowSegmentationRef LosesInRowSegmentationRef "
     "TotalMatchesPlayedSegmentationRef TotalMatchesWonSegmentationRef TotalMatchesLostSegmentationRef"},
    {{"OfferRef", "viewRewards iconsToReplace"}, "CurrencyRef ChestRef"},
    {{"OfferPackRef", "price"}, currency},
    {{"OfferPackRef", "reward"}, item},
    {{"IapRef", "reward"}, item},
    {{"StoreLayoutRef", "packs"}, "StoreItemChestRef StoreItemHardCurrencyRef StoreItemSoftCurrencyRef"},
    {{"StoreItemChestRef", "price"}, currency},
    {{"StoreItemSoftCurrencyRef", "price"}, currency},
    {{"StoreItemSoftCurrencyRef", "reward"}, item},
    {{"MetaTaskDecorUpgradeRef", "decor"}, "DecorRef DecorInfoRef"},
    {{"MetaTaskSpendCurrencyRef", "currency"}, currency},
    {{"DailyQuestRef", "rewards"}, "CurrencyRef ConsumableRef"},
    {{"DialogRef", "rewards"}, item},
    {{"GameplayTutorialStepRef", "rewards"}, currency},
    {{"GameplayTutorialStepRef", "hiddenRewards"}, item},
};

/// The links that readers follow by recursion. A way back through links of one row never ends.
const std::vector<std::vector<Fields>>& RecursiveLinks() {
    // Fields in one row are followed together, and separate rows are not mixed. A
    // PeriodCompositeAndRef that holds a PeriodCompositeOrRef that holds the first again is
    // reported, since both are in one row. A rule that leads to another through
    // OrderCompleteOverrideRule and back through TimerExpiredOverrideRule is not.
    static const std::vector<std::vector<Fields>> links = {
        {{"CompositeCustomerRuleRef", "OrderCompleteOverrideRule"}},
        {{"CompositeCustomerRuleRef", "TimerExpiredOverrideRule"}},
        {{"SubtriggerCounterTriggerRef", "subTriggers"}},
        {{"SearchFilterGroupSearchFilter", "subFilterRefs"}},
        {{"PeriodCompositeAndRef", "periods"}, {"PeriodCompositeOrRef", "periods"}},
    };
    return links;
}

// A collection is missing when it has no elements, whether it is null or merely empty; IsNull
// tells these apart. Another field is missing when its text is empty.
bool IsMissing(const FieldOf& field) {
    const std::vector<Value> values = field.values();
    if (field.member.type().isContainer()) return values.empty();
    // Reading the front is valid because a field that is not a container yields exactly one value.
    return values.front().ToString().empty();
}

// A row of required fields reaches all subclasses of its class, so this takes out those that do
// not read the field. For example, `maxTargetCount` is required of a SearchEffectBaseRef in
// general, but not of an AuraOnSlotsEffectRef.
bool IsUnread(const FieldOf& field) {
    return std::ranges::any_of(unreadFields, [&](const auto& row) {
        const auto& [fields, classes] = row;
        // The row's own class is not compared here: the field name and the list of subclasses
        // decide.
        return Base::Contains(Base::Split(fields.names, " "), field.member.name()) && IsAnyOf(field.record, classes);
    });
}

bool IsNull(const FieldOf& field) {
    // The mark belongs to the collection itself. `values()` returns just its elements, which look
    // the same for null and for empty, so the stored object is opened in place.
    const Value stored = Value::At(field.member.type(), field.member.Address(Value::Borrow(field.record)));
    // The mark counts only when there are no elements. The loader sets the same mark for a
    // collection that is written as null.
    return IsMissing(field) && stored.Get<Qev::Reference::NullMark>().isMarkedNull();
}

// Applies the two tables of different strictness. An empty `wares` list of a WareCategoryRef
// passes while a null one is reported, whereas an empty `stepRefs` of a DialogRef is reported
// either way.
void CheckPresence(Checker& checker) {
    for (const Fields& fields : requiredFields) {
        for (const FieldOf& field : checker.All(fields)) {
            if (IsMissing(field) && !IsUnread(field)) checker.Report(field, "is required");
        }
    }
    for (const Fields& fields : nonNullFields) {
        for (const FieldOf& field : checker.All(fields)) {
            if (IsNull(field)) checker.Report(field, "may be empty, but not null");
        }
    }
}

void CheckClassesAndEntries(Checker& checker) {
    for (const EntityRef* record : checker.All<EntityRef>()) {
        // The comparison is exact because the subclasses of these bases are what content should
        // use; a test that admits subclasses would report them as well. The field is left empty,
        // so the problem names just the record.
        if (IsExactlyAnyOf(*record, bareBases))
            checker.Report(*record, "", "must be of a subclass of " + record->className());
        // Members come from the record's runtime class, so fields that a subclass adds are covered
        // without a table row.
        for (const Base::Member* member : Base::RuntimeTypeOf(*record).Members()) {
            const FieldOf field{*record, *member};
            // `keys()` gives the elements of a list and the keys of a dictionary, so a null value
            // under a valid key is not reported here. A field with several null entries is
            // reported once.
            if (member->type().isContainer() && Base::Contains(field.keys(), Value()))
                checker.Report(field, "has a null entry");
        }
    }
}

// Parses each formula and compares the names in it with those given, without computing a result.
// In a dictionary the formulas are the values, and the keys are not looked at.
void CheckFormula(Checker& checker, const FieldOf& field, const std::vector<std::string>& parameters) {
    for (const Value& value : field.values()) {
        // An empty field is either optional or reported as required.
        if (!field.member.type().isContainer() && value.ToString().empty()) continue;
        // The try block is inside the loop, so a formula that cannot be parsed is reported and the
        // next value is still checked.
        try {
            const Base::Formula formula(value.ToString());
            for (const std::string& name : formula.parameterNames()) {
                // Each unknown name gets a problem of its own. With `level` and `grade` given, a
                // formula `level * rank + bonus` yields one for `rank` and one for `bonus`.
                if (!Base::Contains(parameters, name))
                    checker.Report(field, Base::Format("the formula is not given '{0}'", name));
            }
        } catch (const Base::FormulaException& error) {
            // The parser's own message becomes the problem, and the names of that formula are not
            // checked.
            checker.Report(field, error.message());
        }
    }
}

void CheckFormulas(Checker& checker) {
    // Collects the names that decor publishes from all cards before the first row is checked,
    // because a formula may use a name from any card.
    std::vector<std::string> matchParameters = {"region"};
    for (const DecorInfoRef* card : checker.All<DecorInfoRef>())
        matchParameters.insert(matchParameters.end(), card->evaluatorParams.begin(), card->evaluatorParams.end());

    for (const FormulaFields& row : formulaFields) {
        // A fresh list for each row, so that match names added for one row do not carry over to a
        // row outside a match.
        std::vector<std::string> parameters = Base::Split(row.parameters, " ");
        // The `chance` of a ChanceEffectRef may thus use `level`, `grade`, `region` and the
        // published names, while `massExpression` of a DecorConfigRef gets just the four names of
        // its row.
        if (row.isInMatch) parameters.insert(parameters.end(), matchParameters.begin(), matchParameters.end());
        for (const FieldOf& field : checker.All(row.fields)) CheckFormula(checker, field, parameters);
    }
    // The stats of a card are not in the table because their names differ from card to card. Each
    // formula may use the `evaluatorParams` of its own card, but neither `region` nor the names of
    // other cards.
    for (const FieldOf& field : checker.All({"DecorInfoRef", "statsMin statsMax"})) {
        // The cast fits because the query above returns records of DecorInfoRef and its
        // subclasses.
        const List<Text>& parameters = field.record.As<DecorInfoRef>()->evaluatorParams;
        CheckFormula(checker, field, {parameters.begin(), parameters.end()});
    }
}

// Checks one name from a field: that it leads to a record, and that the record is of an accepted
// class.
void CheckNamedRecord(Checker& checker, const FieldOf& field, const Value& name, std::string_view classes) {
    // An empty name is no error here. Where a value must be set, the tables of required fields and
    // the search for null entries report it.
    if (name.ToString().empty()) return;
    // A field may hold the record itself or just its id. A reference is used directly, and an id
    // is looked up among the records being checked.
    const EntityRef* named =
        name.Is<EntityRef>() ? &name.Get<EntityRef>() : checker.records().Find(name.Get<EntityRefId>());
    // This test has to come first, as the class test below dereferences the record.
    if (!named) {
        checker.Report(field, Base::Format("there is no record '{0}'", name));
    } else if (!IsAnyOf(*named, classes)) {
        // The class list is turned into words: for `OfferPackRef IapRef` the message ends in "not
        // a OfferPackRef or IapRef".
        checker.Report(field, Base::Format("'{0}' is a {1}, not a {2}", named->id, named->className(),
                                           Base::Replace(classes, " ", " or ")));
    }
}

void CheckNamedRecords(Checker& checker) {
    for (const NamingFields& row : namingFields) {
        for (const FieldOf& field : checker.All(row.fields)) {
            // For a list `keys()` gives the elements and for a single field its one value, so this
            // loop serves all three shapes of field.
            for (const Value& name : field.keys()) CheckNamedRecord(checker, field, name, row.classes);
        }
    }
}

/// No price, reward or cost is paid the other way round; the content reader refuses the same amounts.
void CheckAmounts(Checker& checker) {
    for (const EntityRef* record : checker.All<EntityRef>()) {
        // NegativeAmountsOf decides which fields count and which amounts are wrong; here its
        // findings become problems, one for each amount.
        for (const NegativeAmount& negative : NegativeAmountsOf(*record))
            checker.Report(*record, negative.field, negative.amount + " is below zero");
    }
}

// Follows the links from one field and tells whether they return to its record. It keeps its own
// stack instead of calling itself, so a long chain does not deepen the call stack.
bool LeadsBack(const FieldOf& start, const Base::Map<const EntityRef*, FieldOf>& links) {
    // Stops the walk in loops that do not include the start. With A to B, B to C and C to B, the
    // walk from A ends with false, and the one from B ends with true.
    Base::Set<const EntityRef*> seen;
    std::vector<Value> pending = start.values();
    while (!pending.empty()) {
        // A null entry gives a null pointer, which is not a key of `links` and is passed over
        // below.
        const EntityRef* next = pending.back().TryGet<EntityRef>();
        pending.pop_back();
        // Compared before the lookup in `seen`, and the start is not added to that set, so a
        // record that links directly to itself is found at the first step.
        if (next == &start.record) return true;
        // A target without an entry in `links` is of a class outside this row, so the path ends
        // there. One that was seen before has already had its targets queued.
        if (!links.ContainsKey(next) || !seen.Add(next)) continue;
        for (const Value& target : links.At(next).values()) pending.push_back(target);
    }
    return false;
}

void CheckRecursion(Checker& checker) {
    for (const std::vector<Fields>& row : RecursiveLinks()) {
        // Built anew for each row, so links of different rows are not joined into one path. The
        // key is the record, so a row must not give the same record two fields.
        Base::Map<const EntityRef*, FieldOf> links;
        for (const Fields& fields : row) {
            for (const FieldOf& field : checker.All(fields)) links.Add(&field.record, field);
        }
        for (const auto& [record, field] : links) {
            // Each record on the loop is reported at its own field: A to B and back to A gives two
            // problems. A record that leads into a loop without being part of it gets none.
            if (LeadsBack(field, links)) checker.Report(field, "leads back to this record");
        }
    }
}

}  // namespace

// Adds to the problems that the checker already holds, so the order of the calls sets the order of
// the lines. The switch turns off both presence tables, while null entries, base classes and the
// other checks remain in force.
void CheckFields(Checker& checker, bool checksPresence) {
    if (checksPresence) CheckPresence(checker);
    CheckClassesAndEntries(checker);
    CheckFormulas(checker);
    CheckNamedRecords(checker);
    CheckAmounts(checker);
    CheckRecursion(checker);
}

}  // namespace Content
