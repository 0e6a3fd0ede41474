/*
 * Shows the rewards that gather while the player is away, and lets them be collected.
 * `AfkRewardsViewModel` reads the model again on its changes and turns it into cards, texts and a
 * command. `Collect` consumes the rewards and then signals `onCollected`, on which
 * `AfkRewardsDialogViewModel` closes itself. `AfkRewardHomeButton` reads the same model on its own
 * for its badge and gauge, and opens the dialog through the `ShowAfkRewards` delegate.
 */
#include "meta/screens/idle/afk_rewards.h"

#include "content/records/records.h"
#include "meta/screens/pages/page.h"
#include "ui/collections/selection_lists.h"

namespace Qev::Qaz::UI::Meta {
namespace {

std::string FormatInterval(const AfkRewardRef& source, const ILocalization& localization) {
    if (source.interval <= 0) return {};
    return TextFormatUtils::FormatTimeInWords(Base::TimeSpan::FromSeconds(source.interval), localization);
}

}  // namespace

// `count` is read back from the card, so `item` has to stay declared before it in the class:
// members are initialised in the order of declaration, not in that of this list.
AfkRewardViewModel::AfkRewardViewModel(const AfkRewardRef& source, const ItemFactoryPtr& itemFactory,
                                       const std::shared_ptr<ILocalization>& localization)
    : item(Add(itemFactory->Create(Base::Deref(source.rewardRef).id, source.countPerInterval))),
      count(item->count().value()),
      intervalStr(FormatInterval(source, *localization)) {}

AfkRewardsViewModel::AfkRewardsViewModel(MetaPtr meta, std::shared_ptr<ILocalization> localization,
                                         const AfkRewardViewModelFactory& sourceFactory,
                                         const ItemFactoryPtr& itemFactory)
    : _meta(std::move(meta)), _localization(std::move(localization)) {
    // The factory is captured by copy because the list calls it again when the sources change,
    // after this constructor has returned.
    _timers = Add(Vyx::RxMvvm::ToDisposableSelectionCollection(
        OnMetaChange(_meta, [](IMetaModel& model) { return model.afkRewards().afkRewardRefs(); }),
        [sourceFactory](const AfkRewardRef* source) { return sourceFactory(*source); }));
    _rewards = Add(ToPriceCards(
        OnMetaChange(_meta, [](IMetaModel& model) { return model.afkRewards().CalculateRewards(); }), itemFactory));

    // `canCollect` is not a stream: it is asked again only when `hasRewards` emits. Rewards alone
    // do not enable the command.
    _collect = Rx::Command<>(hasRewards().Select([this](bool has) { return has && canCollect(); })).AddTo(*this);
    _collect.Subscribe([this] { Collect(false); }).AddTo(*this);
    // A watch that ends without success still collects, only not doubled.
    _cvaButton->endWatch().Subscribe([this](const CvaButtonResult& result) { Collect(result.success); }).AddTo(*this);
}

Rx::Observable<bool> AfkRewardsViewModel::hasRewards() const {
    return OnMetaChange(_meta, [](IMetaModel& model) { return model.afkRewards().HasRewardsToConsume(); });
}

bool AfkRewardsViewModel::canCollect() const { return _meta->afkRewards().canCollect(); }

Rx::Observable<std::string> AfkRewardsViewModel::timePassedStr() const {
    return OnMetaChange(_meta, [localization = _localization](IMetaModel& model) {
        return TextFormatUtils::FormatTimeInWords(model.afkRewards().clampedAfkTime(), *localization);
    });
}

// With a longest absence of 8 hours and sources full after 5, an away time of 3 hours gives
// `LID_AFK_FILLING` and one of 5 hours `LID_AFK_FULL`. If both limits are 8 hours, reaching 8
// gives `LID_AFK_FILLING_AT_MOST`.
Rx::Observable<LocalizedStringId> AfkRewardsViewModel::timePassedText() const {
    return OnMetaChange(_meta, [](IMetaModel& model) {
        const IAfkRewardsModel& idle = model.afkRewards();
        if (idle.clampedAfkTime() < idle.timeToFill()) return LID_AFK_FILLING;
        // Full before the longest absence that counts: the away time says nothing of how long it filled.
        return idle.timeToFill() < idle.maxAfkTime() ? LID_AFK_FULL : LID_AFK_FILLING_AT_MOST;
    });
}

void AfkRewardsViewModel::Collect(bool isDoubled) {
    // Comes before the signal, so that listeners of `onCollected` find the rewards already
    // consumed.
    _meta->afkRewards().Consume(isDoubled);
    _onCollected.OnNext();
}

AfkRewardsDialogViewModel::AfkRewardsDialogViewModel(const AfkRewardsViewModelFactory& afkRewardsFactory)
    : _content(Add(afkRewardsFactory())) {
    _content->onCollected().Subscribe([close = close()] { close.Execute(); }).AddTo(*this);
}

AfkRewardHomeButton::AfkRewardHomeButton(MetaPtr meta, const ShowAfkRewards& showDialog) : _meta(std::move(meta)) {
    // The token is tied to the lifetime of this button. Nothing waits for the dialog's task, hence
    // `Forget`.
    _showAfkRewards.Subscribe([showDialog, lifetime = Async::TokenOf(*this)] { showDialog(lifetime).Forget(); })
        .AddTo(*this);
}

Rx::Observable<bool> AfkRewardHomeButton::visibleBadge() const {
    // Follows the clock, since time alone can make rewards ready; `afkTimer` moves only with
    // changes of the model.
    return OnTick(_meta, [](IMetaModel& model) {
        return model.afkRewards().canCollect() && model.afkRewards().HasRewardsToConsume();
    });
}

Rx::Observable<float> AfkRewardHomeButton::afkTimer() const {
    return OnMetaChange(_meta, [](IMetaModel& model) {
        const IAfkRewardsModel& idle = model.afkRewards();
        return ShareOf(idle.clampedAfkTime().totalSeconds(), idle.maxAfkTime().totalSeconds());
    });
}

}  // namespace Qev::Qaz::UI::Meta
