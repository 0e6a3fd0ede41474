#pragma once

#include "foundation/di/factories.h"
#include "meta/screens/items/item_cards.h"

namespace Qev::Qaz::UI::Meta {

using Vyx::RxMvvm::TooltipContext;
using Vyx::RxMvvm::TooltipViewModelBase;

// The keys of the meta game's tooltips.

struct TopBarCurrencyTooltipContext final : TooltipContext {
    explicit TopBarCurrencyTooltipContext(const CurrencyRef& currency);
    const CurrencyRef& currencyRef;
};

struct RangChestTooltipContext final : TooltipContext {
    explicit RangChestTooltipContext(const ChestRef& chest);
    const ChestRef& chestRef;
};

struct ProgressionChestTooltipContext final : TooltipContext {
    ProgressionChestTooltipContext(const ChestRef& chest, int64_t rating);
    const ChestRef& chestRef;
};

/// Keyed by the list itself, which a record owns, and not by its paths.
struct DailyQuestTooltipInfoContext final : TooltipContext {
    explicit DailyQuestTooltipInfoContext(const std::vector<Text>& iconPaths);
    const std::vector<Text>& iconPath;
};

struct RegionPersistentRewardTimerContext final : TooltipContext {
    explicit RegionPersistentRewardTimerContext(const MissionRegionRef& region);
};

/// A goal has one tooltip, whichever of its two messages that shows.
struct MissionConditionTooltipContext final : TooltipContext {
    MissionConditionTooltipContext(const MissionConditionRef& condition, bool failed);
    const MissionConditionRef& conditionRef;
    bool isFailedMsg;
};

struct LivesTooltipContext final : TooltipContext {};
struct PlayerLevelTooltipContext final : TooltipContext {};
struct MatchmakingRatingTooltipContext final : TooltipContext {};
struct OpenChestTipTooltipContext final : TooltipContext {};

/// The catalogue of those keys.
namespace Tooltips {

inline auto TopBarCurrency(const CurrencyRef& currency) { return TopBarCurrencyTooltipContext(currency); }
inline auto RangChest(const ChestRef& chest) { return RangChestTooltipContext(chest); }
inline auto ProgressionChest(const ChestRef& chest, int64_t rating) {
    return ProgressionChestTooltipContext(chest, rating);
}
inline auto PlayerLevel() { return PlayerLevelTooltipContext(); }
inline auto MatchmakingRating() { return MatchmakingRatingTooltipContext(); }
inline auto OpenChestTip() { return OpenChestTipTooltipContext(); }
inline auto DailyQuesTooltip(const std::vector<Text>& iconPaths) { return DailyQuestTooltipInfoContext(iconPaths); }
inline auto RegionPersistentRewardTimerTooltip(const MissionRegionRef& region) {
    return RegionPersistentRewardTimerContext(region);
}
inline auto LivesTooltip() { return LivesTooltipContext(); }
inline auto MissionConditionTooltip(const MissionConditionRef& condition, bool isFailedMsg) {
    return MissionConditionTooltipContext(condition, isFailedMsg);
}

}  // namespace Tooltips

/// Makes the view model of one kind of key. The library that has the view model registers this delegate.
template <class Key>
struct TooltipBuilder : std::function<Vyx::RxMvvm::TooltipPtr(const Key&)> {
    using std::function<Vyx::RxMvvm::TooltipPtr(const Key&)>::function;
};

/// Registers a builder whose view model is made of `Services` alone.
template <class Key, class ViewModel, class... Services>
void RegisterTooltip(Vyx::DI::IScopeConfiguration& meta) {
    Vyx::DI::RegisterDelegate<TooltipBuilder<Key>>(meta, [](const Vyx::DI::WeakScope& scope, const Key&) {
        return Vyx::DI::ConstructWith<ViewModel, Services...>(scope);
    });
}

/// The whole card of a currency, as a tooltip.
class TopBarCurrencyTooltipViewModel final : public CurrencyItemViewModel, public Vyx::RxMvvm::ITooltipViewModel {
public:
    using CurrencyItemViewModel::CurrencyItemViewModel;

    Rx::Subject<> onReopen() const override { return _onReopen; }
    Rx::Command<> hide() const override { return _hide; }
    Rx::Subject<> destroy() const override { return _destroy; }
    Rx::Subject<> onDestroyed() const override { return _onDestroyed; }

private:
    Rx::Subject<> _onReopen = Rx::Subject<>().AddTo(*this);
    Rx::Command<> _hide = Rx::Command<>().AddTo(*this);
    Rx::Subject<> _destroy = Rx::Subject<>().AddTo(*this);
    Rx::Subject<> _onDestroyed = Rx::Subject<>().AddTo(*this);
};

/// Says how lives work as things stand.
class LivesTooltipViewModel final : public TooltipViewModelBase {
public:
    static inline const LocalizedStringId LID_LIVES_TOOLTIP_INFINITE{"LID_LIVES_TOOLTIP_INFINITE"};
    static inline const LocalizedStringId LID_LIVES_TOOLTIP_MAX{"LID_LIVES_TOOLTIP_MAX"};
    static inline const LocalizedStringId LID_LIVES_TOOLTIP_COMMON{"LID_LIVES_TOOLTIP_COMMON"};

    explicit LivesTooltipViewModel(MetaPtr meta) : _meta(std::move(meta)) {}

    Rx::Observable<LocalizedStringId> text() const;

private:
    MetaPtr _meta;
};

/// The target of a goal as a time or a number; empty for a goal without one.
std::string FormatConditionTarget(const MissionConditionRef& condition, const ILocalization& localization);

/// Explains a goal, or why it was missed.
class MissionConditionTooltipViewModel final : public TooltipViewModelBase {
public:
    MissionConditionTooltipViewModel(const MissionConditionRef& conditionRef, bool isFailedMsg,
                                     const std::shared_ptr<ILocalization>& localization);

    const LocalizedStringId& message() const { return _message; }
    const std::string& condition() const { return _condition; }

private:
    LocalizedStringId _message;
    std::string _condition;
};

// These two show only what their templates hold.
class PlayerLevelTooltipViewModel final : public TooltipViewModelBase {};
class MatchmakingRatingTooltipViewModel final : public TooltipViewModelBase {};

}  // namespace Qev::Qaz::UI::Meta
