/*
 * Turns a stream of chests and their drops into the separate streams and properties that a chest
 * view binds to. The source is split in two: the chest part drives the name, icon, colour, model
 * and texture, while the drop part drives the list of currency cards. Nulls are filtered out of
 * each part on its own, so an update may carry just one of them.
 */
#include "meta/screens/chests/chest.h"

#include "content/records/records.h"
#include "foundation/engine/extensions.h"
#include "ui/collections/selection_lists.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using Drop = Portable::ChestDropInfo::Currency;

DisposableSelectionListPtr<ItemPtr> ToDropCards(const Rx::Observable<ChestWithDrop>& source, ItemFactoryPtr factory) {
    const auto drops = source.Select([](const ChestWithDrop& pair) { return pair.drop; })
                           .Where([](const auto& info) { return info != nullptr; })
                           .DistinctUntilChanged()
                           .Select([](const auto& info) { return info->currency; });
    return Vyx::RxMvvm::ToDisposableSelectionCollection(
        drops, [](const Drop& drop) { return std::tuple(drop.currencyRef, drop.minCount, drop.maxCount); },
        [factory](const Drop& drop) {
            return factory->Create(Base::Deref(drop.currencyRef).id, drop.minCount, drop.maxCount);
        },
        nullptr);
}

// A chest without a model has no renderer to ask, so its texture is null.
TexturePtr TextureOf(const ChestModelPtr& model) { return model ? model->modelRenderer()->GetTexture() : nullptr; }

}  // namespace

ChestViewModel::ChestViewModel(const Rx::Observable<ChestWithDrop>& source, ItemFactoryPtr itemFactory,
                               ModelCollectionPtr uiCollection)
    : _chest(source.Select([](const ChestWithDrop& pair) { return pair.chest; })
                 .Where([](const ChestRef* chest) { return chest != nullptr; })
                 .DistinctUntilChanged()),
      _possibleCurrency(Add(ToDropCards(source, std::move(itemFactory)))) {
    const auto createModel = [this, uiCollection](const ChestRef* chest) -> ChestModelPtr {
        return chest->uiModel.empty() ? nullptr : Add(uiCollection->CreateChestUIModel(*chest, ""));
    };
    // A source such as Rx::Return completes after its single chest. Appending Never keeps that
    // completion from reaching the property, so it stays open with its last model.
    _chestModel = _chest.Select(createModel).Concat(Rx::Never<ChestModelPtr>()).ToProperty().AddTo(*this);
    // Must follow the assignment of _chestModel, from which it is derived.
    _renderTexture = _chestModel.Select(&TextureOf).ToProperty().AddTo(*this);
}

Rx::Observable<LocalizedStringId> ChestViewModel::name() const {
    return _chest.Select([](const ChestRef* chest) { return LocalizedStringId(chest->lidName); });
}

Rx::Observable<LocalizedStringId> ChestViewModel::tooltipHint() const {
    return _chest.Select([](const ChestRef* chest) { return LocalizedStringId(chest->lidTooltipHint); });
}

Rx::Observable<std::string> ChestViewModel::icon() const {
    return _chest.Select([](const ChestRef* chest) -> std::string { return chest->iconPath; });
}

Rx::Observable<Engine::Color> ChestViewModel::rarityColor() const {
    // The colour is parsed from the rarity's text, so each chest needs a rarity.
    return _chest.Select(
        [](const ChestRef* chest) { return ColorExt::FromString(Base::Deref(chest->rarityRef).color); });
}

Rx::Observable<ItemPtr> ChestViewModel::firstPossibleCurrencyItem() const {
    // Passing true reports the current count on subscription, so a late subscriber gets a card at
    // once. An empty list gives null instead of reading At(0). The lambda shares ownership of the
    // list.
    return _possibleCurrency->ObserveCountChanged(true).Select(
        [cards = _possibleCurrency](int count) { return count > 0 ? cards->At(0) : nullptr; });
}

}  // namespace Qev::Qaz::UI::Meta
