/*
 * Builds the decor cards and the dialog that lists them, as streams recomputed from the meta model
 * when it changes. A card's price feeds both its price cards and its upgrade button; a successful
 * payment upgrades the decor in the model, and that change flows back into the levels, pictures
 * and stats. The dialog sorts a region's decor into cards, then scores the upgradable ones and
 * moves a recommendation mark between them. The cards and their streams refer to the content
 * records without copying them, so the records must outlive both.
 */
#include "meta/screens/decor/decor_cards.h"

#include <numeric>

#include "content/records/records.h"
#include "foundation/reactive/observable_extensions.h"
#include "meta/screens/items/model_streams.h"
#include "ui/collections/selection_lists.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using Vyx::RxMvvm::ToDisposableSelectionCollection;

// The model answers with an error code, and anything but None counts as not upgradable. The
// button, the badge and the recommendation share this test, so they agree.
bool CanUpgrade(IMetaModel& meta, const DecorRef& decor) {
    return meta.decor().CanUpgrade(decor) == Portable::UpgradeDecorErrorCode::None;
}

// Gives the same pair of levels to each parameter name that the stat formulas use. At level 3 the
// current value is computed with 3 and the next with 4. At level 0 the current value uses
// visualsBaseLevel instead. The next level is filled in even at the top, where maxLevelReached
// marks that there is none.
ValueUpgradeContext StatContext(IMetaModel& meta, const DecorRef& decor) {
    const int level = meta.decor().GetCurrentLevel(decor);
    ValueUpgradeContext context{.maxLevelReached = meta.decor().IsMaxLevelReached(decor)};
    for (const std::string& name : decor.info->evaluatorParams) {
        context.currentValueArgs.Add(name, level != 0 ? level : decor.info->visualsBaseLevel);
        context.nextValueArgs.Add(name, level + 1);
    }
    return context;
}

// Counts from first up to, but not including, end: (1, 4) gives 1, 2, 3. The clamp matters for an
// empty range such as (1, 0), where -1 would otherwise become a huge unsigned size.
std::vector<int> Indices(int first, int end) {
    std::vector<int> indices(std::max(end - first, 0));
    std::iota(indices.begin(), indices.end(), first);
    return indices;
}

}  // namespace

// The stream keeps a reference to the record, so pass one that lives longer than the subscription,
// never a temporary.
Rx::Observable<int> ObserveLevel(const MetaPtr& meta, const DecorRef& decor) {
    return OnMetaChange(meta, [&decor](IMetaModel& meta) -> int { return meta.decor().GetCurrentLevel(decor); });
}

// A card for level 2 reads false at level 1 and true at levels 2 and 3.
DecorUpgradeViewModel::DecorUpgradeViewModel(const DecorRef& decor, int level, const MetaPtr& meta)
    : _isReached(ObserveLevel(meta, decor).Select([level](int current) { return current >= level; })) {}

DecorViewModel::DecorViewModel(const DecorRef& decor, MetaPtr meta, ItemFactoryPtr itemFactory,
                               const ValueUpgradeViewModelFactory& statFactory,
                               const PriceButtonViewModelFactory& priceButtonFactory,
                               const DecorUpgradeViewModelFactory& upgradeFactory, UIModelPtr uiModel,
                               std::shared_ptr<IFundsRegulator> fundsRegulator)
    : _decor(decor), _info(Base::Deref(decor.info)), _meta(std::move(meta)), _uiModel(std::move(uiModel)) {
    _isRecommended.AddTo(*this);
    _onUpgraded.AddTo(*this);

    // This property is the single source of the price: the cards show it and the button's check
    // reads its value, so the two can't differ.
    const auto nextPrice = [&decor](IMetaModel& meta) -> ItemMap { return meta.decor().GetNextUpgradePrice(decor); };
    const PriceProperty price = OnMetaChange(_meta, nextPrice).ToProperty().AddTo(*this);
    _upgradePrice = Add(ToPriceCards(price, std::move(itemFactory)));
    // Funds are checked first, and `explain` is handed to that check alone. If it fails, the model
    // isn't asked whether the upgrade is allowed.
    _upgradeButton = Add(priceButtonFactory(price, [meta = _meta, fundsRegulator, price, &decor](bool explain) {
        return fundsRegulator->Check(price.value(), explain) && CanUpgrade(*meta, decor);
    }));
    // The model is upgraded before the signal goes out, so listeners to onUpgraded already read
    // the new level.
    const auto upgrade = [meta = _meta, &decor, onUpgraded = _onUpgraded] {
        meta->decor().Upgrade(decor);
        onUpgraded.OnNext();
    };
    _upgradeButton->onPaySuccess().Subscribe(upgrade).AddTo(*this);

    // One stream of contexts serves the whole list of stats, which therefore move to a new level
    // together.
    const auto contexts = OnMetaChange(_meta, [&decor](IMetaModel& meta) { return StatContext(meta, decor); });
    // The same index reads stats, statsMin and statsMax, so the record needs a minimum and a
    // maximum for each stat.
    _stats = Add(ToDisposableSelectionCollection(Indices(0, _info.stats.count()), [&](int index) {
        return statFactory(Base::Deref(_info.stats[index]), _info.statsMin[index], _info.statsMax[index], contexts);
    }));
    // Starts at 1, so entry 0 gets no card: with four entries, cards are made for 1, 2 and 3. The
    // level comes from the entry itself and not from its index.
    _upgrades = Add(ToDisposableSelectionCollection(Indices(1, _info.upgrades.count()), [&](int index) {
        return upgradeFactory(decor, Base::Deref(_info.upgrades[index]).level);
    }));
}

LocalizedStringId DecorViewModel::name() const { return _info.title; }
LocalizedStringId DecorViewModel::description() const { return _info.description; }
int DecorViewModel::maxLevel() const { return _meta->decor().GetMaxLevel(_decor); }

// The member pointer picks which picture to read, so the three getters below differ by one
// argument. The current upgrade is looked up again on each change.
Rx::Observable<std::string> DecorViewModel::ObservePicture(Text DecorUpgradeRef::*picture) const {
    return OnMetaChange(_meta, [&decor = _decor, picture](IMetaModel& meta) -> std::string {
        return meta.decor().GetCurrentUpgrade(decor).*picture;
    });
}

Rx::Observable<std::string> DecorViewModel::portraitIcon() const {
    return ObservePicture(&DecorUpgradeRef::portraitIcon);
}

Rx::Observable<std::string> DecorViewModel::interiorIcon() const {
    return ObservePicture(&DecorUpgradeRef::interiorIcon);
}

Rx::Observable<std::string> DecorViewModel::interiorOutline() const {
    return ObservePicture(&DecorUpgradeRef::interiorOutline);
}

Rx::Observable<bool> DecorViewModel::isUnlocked() const {
    return OnMetaChange(_meta, [&decor = _decor](IMetaModel& meta) { return meta.decor().IsUnlocked(decor); });
}

Rx::Observable<bool> DecorViewModel::isMaxLevelReached() const {
    return OnMetaChange(_meta, [&decor = _decor](IMetaModel& meta) { return meta.decor().IsMaxLevelReached(decor); });
}

// A decor may have no stats. The empty stream then ends without a text, and At(0) isn't reached.
Rx::Observable<std::string> DecorViewModel::leftValue0() const {
    return _stats->Count() > 0 ? _stats->At(0)->leftValue() : Rx::Empty<std::string>();
}

Rx::Observable<std::string> DecorViewModel::rightValue0() const {
    return _stats->Count() > 0 ? _stats->At(0)->rightValue() : Rx::Empty<std::string>();
}

// Stats compare the current level with the next, so they need both. With a top level of 5 they
// show at levels 1 to 4, but not at 0 or 5. The top is read once, when the stream is made.
Rx::Observable<bool> DecorViewModel::displayStats() const {
    return level().Select([top = maxLevel()](int level) { return level >= 1 && level < top; });
}

Rx::Observable<bool> DecorViewModel::canUpgrade() const {
    return OnMetaChange(_meta, [&decor = _decor](IMetaModel& meta) { return CanUpgrade(meta, decor); });
}

// Stricter than canUpgrade: a decor at level 0 gets no badge, even if it could be bought now.
Rx::Observable<bool> DecorViewModel::displayBadge() const {
    return OnMetaChange(_meta, [&decor = _decor](IMetaModel& meta) {
        return meta.decor().GetCurrentLevel(decor) >= 1 && CanUpgrade(meta, decor);
    });
}

Rx::Observable<bool> DecorViewModel::upgradeButtonHighlighted() const {
    return ObserveHighlight(_uiModel, UIElementIdFactory::DecorUpgradeButton(_decor));
}

// The formula is read through the member `_meta`, because the parameter has been moved from by
// then.
DecorUpgradesViewModel::DecorUpgradesViewModel(const MissionRegionRef& region, MetaPtr meta,
                                               const DecorViewModelFactory& decorFactory,
                                               const CurrencyBarViewModelFactory& currencyBarFactory,
                                               UIModelPtr uiModel)
    : _meta(std::move(meta)),
      _uiModel(std::move(uiModel)),
      _ranking(Base::Deref(_meta->configRef().decorConfig).massExpression) {
    // The sort is stable, so pieces with equal `order` stay in the sequence the model gave.
    const auto inOrder = [&region](IMetaModel& meta) {
        std::vector<const DecorRef*> decors = meta.decor().GetListOfItems(&region);
        std::ranges::stable_sort(decors, {}, &DecorRef::order);
        return decors;
    };
    _items = Add(ToDisposableSelectionCollection(
        OnMetaChange(_meta, inOrder), [decorFactory](const DecorRef* decor) { return decorFactory(*decor); }));
    _currencyBar = Add(currencyBarFactory());
    Add(_uiModel->OnElementVisible(UIElementIdFactory::DecorsList(region)));
    // The back key closes the list as its close button does, also when a lesson asks for that button.
    Add(_uiModel->TapOnBackKey(UIElementIdFactory::DecorListCloseButton(), [close = close()] { close.Execute(); }));

    // The old mark is cleared before the new one is set. When the same card is recommended twice
    // running, it ends up marked; the reverse order would leave it unmarked.
    const auto moveMark = [](const Rx::Pair<DecorPtr>& cards) {
        if (cards.previous) cards.previous->isRecommended().Set(false);
        if (cards.current) cards.current->isRecommended().Set(true);
        return cards.current;
    };
    // Subscribed after the list, so it sees the cards of the same change.
    const auto recommendations = _meta->changed().Select([this] { return FindRecommendation(); });
    // Pairwise needs two values before it emits, so the leading null lets the first recommendation
    // through. For A, A, B the pairs are (null, A), (A, A) and (A, B).
    _recommendedItem = recommendations.StartWith(nullptr).Pairwise().Select(moveMark).ToProperty().AddTo(*this);
}

Rx::Observable<bool> DecorUpgradesViewModel::isBackButtonHighlighted() const {
    return ObserveHighlight(_uiModel, UIElementIdFactory::DecorListCloseButton());
}

// Returns the upgradable card with the highest score, or null if there is none.
DecorPtr DecorUpgradesViewModel::FindRecommendation() const {
    DecorPtr best;
    float bestScore = 0;
    for (const DecorPtr& card : _items->ToVector()) {
        const DecorRef& decor = card->decorRef();
        if (!CanUpgrade(*_meta, decor)) continue;
        const float score = _ranking.Evaluate({{"level", _meta->decor().GetCurrentLevel(decor)},
                                               {"maxLevel", _meta->decor().GetMaxLevel(decor)},
                                               {"order", decor.order},
                                               {"count", _items->Count()}});
        // The first candidate is taken whatever its score, so negative scores work too. The strict
        // comparison keeps the earlier card on a tie: for -2, 3, 3 the second card wins. As the
        // list is sorted, that is the one with the lower `order`.
        if (!best || bestScore < score) std::tie(best, bestScore) = std::pair(card, score);
    }
    return best;
}

}  // namespace Qev::Qaz::UI::Meta
