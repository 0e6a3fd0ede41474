/*
 * Turns a finished match into a dialog and waits for the player's answer. ShowResultDialog finds
 * the player's record, has a factory build the win or the fail dialog from a MatchOutcome, and
 * reads the answer once the dialog has gone. The shared base fills the reward list, adding what a
 * watched video brings, and wires the restart button. The fail dialog also counts the loss and
 * lists the missed goals. MatchOutcome holds references, so what the dialogs need after
 * construction has to be copied out of it.
 */
#include "meta/screens/results/result_dialogs.h"

#include "base/format.h"
#include "content/records/records.h"
#include "meta/screens/items/model_streams.h"
#include "ui/collections/selection_lists.h"

namespace Qev::Qaz::UI::Meta {
namespace {

// Null when the match kept no state for this condition; callers treat that as no progress.
const MissionConditionState* StateOf(const MissionConditionRef& condition, const EndGamePlayerStats& stats) {
    const auto* state = Base::Deref(stats.statistics).missionConditions.Find(condition.id);
    return state ? state->get() : nullptr;
}

std::string FormatProgress(const MissionConditionRef& condition, const EndGamePlayerStats& stats,
                           const ILocalization& localization) {
    // The cast of a null state gives null too, so a missing state and one without a count both
    // read as 0.
    const auto* counted = dynamic_cast<const MissionConditionCountableState*>(StateOf(condition, stats));
    const int reached = counted ? counted->amount : 0;
    // The total here comes from the match statistics, not from the condition. The particular kinds
    // come before the general countable fallback, which would print them as plain
    // "reached/amount".
    if (condition.Is<MissionConditionSatisfyAllCustomersRef>()) {
        return Base::Format("{0}/{1}", reached, stats.customersTotal);
    }
    // The state counts the time used, so a timer of 180 with 150 reached shows 30 seconds left.
    if (const auto* timer = condition.As<MissionConditionTimerRef>()) {
        return TextFormatUtils::FormatTimeLeftShort(Base::TimeSpan::FromSeconds(timer->amount - reached), localization);
    }
    // With 5 allowed and 2 lost this gives "3/5"; with 7 lost the difference of -2 is held at
    // "0/5".
    if (const auto* limit = condition.As<MissionConditionDoNotLoseWaresRef>()) {
        // As the HUD shows it: the wares that were still safe of those the day allowed to lose.
        return Base::Format("{0}/{1}", std::max(limit->amount - reached, 0), limit->amount);
    }
    // A till below zero has reached nothing of its goal.
    const auto* countable = condition.As<MissionConditionCountableRef>();
    // With a goal of 100, a count of -20 gives "0/100". A condition without an amount gets an
    // empty text.
    return countable ? Base::Format("{0}/{1}", std::max(reached, 0), countable->amount) : "";
}

/// Whether the shop has decor left to buy, which the reminder would point to.
bool HasDecorToBuy(IMetaModel& meta, const MissionRegionRef* region) {
    // A mission outside a region has no decor, and neither does a region with an empty list, so
    // both answer false.
    if (!region) return false;
    return std::ranges::any_of(meta.decor().GetListOfItems(region),
                               [&](const DecorRef* decor) { return !meta.decor().IsMaxLevelReached(*decor); });
}

/// Counts the loss, and the reminder too if it is due and there is decor left to buy.
bool RegisterFailAndReminder(IMetaModel& meta, const MissionRegionRef* region) {
    ITutorialModel& tutorial = meta.tutorial();
    // This must run on every loss, so it stands before the test and not inside it.
    const int failsRemaining = tutorial.RegisterFail();
    // Both counters must have run out before the decor list is searched. With 0 fails remaining
    // but 2 games till the next reminder, the loss is counted and no reminder is registered.
    const bool isDue =
        failsRemaining <= 0 && tutorial.GetGamesTillNextReminderShow() <= 0 && HasDecorToBuy(meta, region);
    if (isDue) tutorial.RegisterReminderShow();
    return isDue;
}

}  // namespace

std::string GameResult_RewardViewModel::FormatCount(bool plus, int64_t amount) {
    // A negative amount already brings its own sign: with plus set, 25 gives "+25", 0 gives "+0"
    // and -3 gives "-3".
    return Base::Format(plus && amount >= 0 ? "+{0}" : "{0}", amount);
}

GameResultForPlayerPayload& RecordOf(const GameplayResult& result, int playerWorldIndex) {
    // Empty entries are skipped, and the first record with a matching index wins. The result is
    // const but the record behind its pointer is not, so a caller can change it through the
    // returned reference.
    for (const auto& record : result.resultRecords) {
        if (record && record->playerWorldIndex == playerWorldIndex) return *record;
    }
    throw Base::ArgumentException(Base::Format("Couldn't find results for player {0}", playerWorldIndex));
}

MissionResultDialogViewModel::MissionResultDialogViewModel(
    const MatchOutcome& outcome, const MetaPtr& meta,
    const CvaButtonDoubleRewardViewModelFactoryDelegate& cvaButtonFactory,
    const PriceButtonViewModelFactory& priceButtonFactory, ShowPurchaseLivesDialogViewModel showPurchaseLives) {
    const auto& record = RecordOf(outcome.result, outcome.selfIndex);
    const MissionRef& mission = Base::Deref(outcome.simulationParameters.missionRef);

    const auto restart = [this] { Answer(MissionResultDialogCallback::Restart); };
    _restartButton = Add(priceButtonFactory(PriceProperty::Constant(mission.startPrice), nullptr));
    // The handler captures copies, as the constructor's parameters are gone by the time the player
    // pays. Paying does not answer the dialog directly: restart goes through WithLife.
    _restartButton->onPaySuccess()
        .TakeUntil(close())
        .Subscribe([=, this] { WithLife(*meta, showPurchaseLives, *this, restart); })
        .AddTo(*this);

    // Captures the record by value although it is a reference here, since a video may be watched
    // long after the outcome has gone.
    const auto extract = [record, meta, showMmrDelta = outcome.showMmrDelta](const CvaButtonResult& watched) {
        return ExtractRewards(record, watched, *meta, showMmrDelta);
    };
    // The empty start value comes after the filter, so the rewards are listed at once and again
    // after a successful watch.
    const auto watches = Add(cvaButtonFactory())->endWatch().Where(&CvaButtonResult::success).StartWith({});
    _rewards = Add(Vyx::RxMvvm::ToDisposableSelectionCollection(watches.Select(extract), [](const RewardInfo& info) {
        return std::make_shared<GameResult_RewardViewModel>(info);
    }));

    // Without a region the day stays at 1. With 3 wins in the region the base gives 3, to which
    // the fail dialog adds 1.
    if (mission.regionRef) _day = meta->missions().GetWinsCountInRegion(*mission.regionRef);
}

std::vector<MissionResultDialogViewModel::RewardInfo> MissionResultDialogViewModel::ExtractRewards(
    const GameResultForPlayerPayload& record, const CvaButtonResult& watched, IMetaModel& meta, bool showMmrDelta) {
    // Works on a copy, so each call starts from the match's own totals and a second call does not
    // add to the first.
    ItemMap amounts = record.rewardsReceived;
    int64_t rating = record.mmrDelta;
    if (watched.success) {
        const auto& report = Base::Deref(watched.report);
        // Adds the report's amounts, it does not multiply: 100 in the record and 100 in the report
        // make 200. An id that the match did not pay starts from nothing and gets its own line.
        for (const auto& [id, amount] : report.rewards) amounts.Set(id, amounts.GetValueOrDefault(id) + amount);
        rating += report.mmrDelta;
    }

    std::vector<RewardInfo> lines;
    if (showMmrDelta) {
        lines.push_back(
            {.count = rating, .icon = Base::Deref(meta.configRef().gameplayConfig).ratingIcon, .plus = true});
    }
    for (const auto& [id, amount] : amounts) {
        const EntityRef& reward = meta.reference().Get(id);
        const auto* currency = reward.As<CurrencyRef>();
        // Match rewards must be currencies; another kind stops the dialog from being built,
        // whereas ExtractMissionRewards passes over what it does not know.
        if (!currency) throw Base::NotSupportedException("Unhandled reward of type " + reward.className());
        lines.push_back({.count = amount, .icon = currency->icon, .canBeDoubled = true});
    }
    return lines;
}

MissionWinDialogViewModel::MissionWinDialogViewModel(
    const MatchOutcome& outcome, const MetaPtr& meta,
    const CvaButtonDoubleRewardViewModelFactoryDelegate& cvaButtonFactory,
    const PriceButtonViewModelFactory& priceButtonFactory, ShowPurchaseLivesDialogViewModel showPurchaseLives)
    : MissionResultDialogViewModel(outcome, meta, cvaButtonFactory, priceButtonFactory, std::move(showPurchaseLives)),
      _missionRewards(Add(Vyx::RxMvvm::ToDisposableSelectionCollection(
          ExtractMissionRewards(outcome.result.missionRewards, *meta),
          [](const RewardInfo& info) { return std::make_shared<GameResult_RewardViewModel>(info); }))) {}

std::vector<MissionResultDialogViewModel::RewardInfo> MissionWinDialogViewModel::ExtractMissionRewards(
    const ItemMap& rewards, const IMetaModel& meta) {
    std::vector<RewardInfo> lines;
    for (const auto& [id, amount] : rewards) {
        const EntityRef& reward = meta.reference().Get(id);
        if (const auto* currency = reward.As<CurrencyRef>()) {
            lines.push_back({.count = amount, .icon = currency->icon, .plus = true});
        } else if (const auto* consumable = reward.As<ConsumableRef>()) {
            lines.push_back({.count = amount, .icon = Base::Deref(consumable->unitRef).iconPath, .plus = true});
        }
    }
    return lines;
}

void MissionResultDialogViewModel::Answer(MissionResultDialogCallback callbackType) {
    // Set before closing, because the provider reads it once the dialog is done. A dialog closed
    // any other way keeps None.
    _callbackType = callbackType;
    close().Execute();
}

MissionConditionItemFailedViewModel::MissionConditionItemFailedViewModel(
    const MissionConditionRef& conditionRef, const EndGamePlayerStats& stats,
    std::shared_ptr<ITooltipManager> tooltipManager, const std::shared_ptr<ILocalization>& localization)
    : MissionConditionRowViewModel(conditionRef, FormatProgress(conditionRef, stats, *localization), true,
                                   std::move(tooltipManager)) {}

// The base is built first, so a missing record throws before RegisterFailAndReminder counts the
// loss. Build this dialog once per lost match, or the loss counts twice.
MissionFailDialogViewModel::MissionFailDialogViewModel(
    const MatchOutcome& outcome, const MetaPtr& meta,
    const CvaButtonDoubleRewardViewModelFactoryDelegate& cvaButtonFactory,
    const PriceButtonViewModelFactory& priceButtonFactory, ShowPurchaseLivesDialogViewModel showPurchaseLives,
    const MissionConditionItemFailedViewModelFactoryDelegate& conditionFactory,
    const NotifyBadgeViewModelFactoryDelegate& badgeFactory)
    : MissionResultDialogViewModel(outcome, meta, cvaButtonFactory, priceButtonFactory, std::move(showPurchaseLives)),
      _hasRegion(outcome.simulationParameters.missionRef->regionRef != nullptr),
      _livesWasInfiniteOnStart(
          Base::At(outcome.simulationParameters.players, outcome.selfIndex).livesWasInfiniteOnStart),
      _showUpgradesHint(RegisterFailAndReminder(*meta, outcome.simulationParameters.missionRef->regionRef)) {
    const EndGamePlayerStats& stats = Base::Deref(RecordOf(outcome.result, outcome.selfIndex).stats);
    // A copy, so the erasing below leaves the mission's own list as it is.
    std::vector<const MissionConditionRef*> missed = outcome.simulationParameters.missionRef->conditions;
    std::erase_if(missed, [&](const MissionConditionRef* condition) {
        const MissionConditionState* state = StateOf(Base::Deref(condition), stats);
        // A condition without a state stays in the list as missed.
        return state && state->isCompleted;
    });
    _failedConditions = Add(Vyx::RxMvvm::ToDisposableSelectionCollection(
        missed, [&](const MissionConditionRef* condition) { return conditionFactory(*condition, stats); }));

    _showDecorUpgrades.TakeUntil(close())
        .Subscribe([this] { Answer(MissionResultDialogCallback::ShowDecors); })
        .AddTo(*this);
    _badge = Add(MakeDecorBadge(meta, badgeFactory));
}

// The parameters are taken by value so that they live in the coroutine while the dialog is open;
// the outcome refers to them.
Async::Task<MissionResultDialogCallback> MissionResultDialogProvider::ShowResultDialog(
    int selfIndex, SimulationParameters simulationParameters, GameplayResult result, bool isReplay,
    const GameplayTutorialStepRef* tutorialStepRef, Async::CancellationToken token) {
    // Comes before the test for an abandoned match, so the last frame is set as background in that
    // case too.
    _root->SetBackground(std::make_shared<GameResultLastFrameViewModel>(result));
    const GameResultForPlayerPayload& record = RecordOf(result, selfIndex);
    if (record.abandoned) co_return MissionResultDialogCallback::None;

    const bool isChallenge = simulationParameters.matchContext && simulationParameters.matchContext->challengeId;
    // The rating change is hidden for replays, tutorial steps and challenges, even where the
    // config allows it.
    const bool isRated = !isReplay && !tutorialStepRef && !isChallenge;
    const MatchOutcome outcome{selfIndex, simulationParameters, result, isRated && _meta->configRef().canDisplayMmr};
    std::shared_ptr<MissionResultDialogViewModel> dialog;
    if (record.isWin) {
        dialog = _winFactory(outcome);
    } else {
        dialog = _failFactory(outcome);
    }
    // The local pointer keeps the dialog alive past its disposal, so its answer can still be read.
    co_await ShowAndDispose(_root, dialog, token);
    co_return dialog->callbackType();
}

}  // namespace Qev::Qaz::UI::Meta
