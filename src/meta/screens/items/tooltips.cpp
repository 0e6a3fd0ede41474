/*
 * Builds the keys that tell tooltips apart and the texts that some of them show. The values handed
 * to the TooltipContext base form the identity of a key, while the other fields carry data for the
 * builder of the view model. Several keys hold references to records, which must outlive them.
 */
#include "meta/screens/items/tooltips.h"

#include "content/records/records.h"
#include "meta/screens/items/model_streams.h"

namespace Qev::Qaz::UI::Meta {

TopBarCurrencyTooltipContext::TopBarCurrencyTooltipContext(const CurrencyRef& currency)
    : TooltipContext({currency.id.ToString()}), currencyRef(currency) {}

RangChestTooltipContext::RangChestTooltipContext(const ChestRef& chest)
    : TooltipContext({chest.id.ToString()}), chestRef(chest) {}

// The rating is part of the key, so one chest at ratings 100 and 200 has two tooltips.
ProgressionChestTooltipContext::ProgressionChestTooltipContext(const ChestRef& chest, int64_t rating)
    : TooltipContext({chest.id.ToString(), rating}), chestRef(chest) {}

// The address serves as the key, so two lists with equal paths still count as different, and a
// list must stay in place while its key is in use.
DailyQuestTooltipInfoContext::DailyQuestTooltipInfoContext(const std::vector<Text>& iconPaths)
    : TooltipContext({static_cast<int64_t>(reinterpret_cast<intptr_t>(&iconPaths))}), iconPath(iconPaths) {}

RegionPersistentRewardTimerContext::RegionPersistentRewardTimerContext(const MissionRegionRef& region)
    : TooltipContext({region.id.ToString()}) {}

MissionConditionTooltipContext::MissionConditionTooltipContext(const MissionConditionRef& condition, bool failed)
    : TooltipContext({condition.id.ToString()}), conditionRef(condition), isFailedMsg(failed) {}

Rx::Observable<LocalizedStringId> LivesTooltipViewModel::text() const {
    return OnTick(_meta, [](IMetaModel& meta) {
        // Infinite lives are tested first and so win over a full count.
        if (meta.lives().areInfinite()) return LID_LIVES_TOOLTIP_INFINITE;
        return meta.lives().isMaxCountReached() ? LID_LIVES_TOOLTIP_MAX : LID_LIVES_TOOLTIP_COMMON;
    });
}

std::string FormatConditionTarget(const MissionConditionRef& condition, const ILocalization& localization) {
    // A timer with amount 90 is formatted as a span of 90 seconds, while a countable goal with
    // amount 12 gives "12".
    if (const auto* timer = condition.As<MissionConditionTimerRef>()) {
        return TextFormatUtils::FormatTimeLeftShort(Base::TimeSpan::FromSeconds(timer->amount), localization);
    }
    const auto* countable = condition.As<MissionConditionCountableRef>();
    return countable ? std::to_string(countable->amount) : "";
}

// Both texts are fixed here, so the localization is not kept.
MissionConditionTooltipViewModel::MissionConditionTooltipViewModel(const MissionConditionRef& conditionRef,
                                                                   bool isFailedMsg,
                                                                   const std::shared_ptr<ILocalization>& localization)
    : _message(isFailedMsg ? conditionRef.messageFailed : conditionRef.message),
      _condition(FormatConditionTarget(conditionRef, *localization)) {}

}  // namespace Qev::Qaz::UI::Meta
