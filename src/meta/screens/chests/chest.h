#pragma once

#include "meta/screens/chests/model_collection.h"
#include "meta/screens/items/tooltips.h"
#include "rules/economy/store.h"

namespace Qev::Qaz::UI::Meta {

/// A chest as every screen shows it: a name, a colour, a live model and what it may hold.
class IChestViewModel : public virtual Base::IDisposable {
public:
    /// Null for a chest without a model.
    virtual Rx::ReadOnlyProperty<ChestModelPtr> chestModel() const = 0;
    virtual Rx::Observable<ItemPtr> firstPossibleCurrencyItem() const = 0;
};

using ChestPtr = std::shared_ptr<IChestViewModel>;

/// A part that is null stays as it was.
struct ChestWithDrop {
    const ChestRef* chest = nullptr;
    std::shared_ptr<const Portable::ChestDropInfo> drop;
};

struct ChestViewModelFactory : std::function<ChestPtr(Rx::Observable<ChestWithDrop>)> {
    using function::function;
};
/// For a chest whose contents are not shown.
struct CommonChestViewModelFactory : std::function<ChestPtr(Rx::Observable<const ChestRef*>)> {
    using function::function;
};

/// Follows a stream of chests, and keeps the model of each until it is disposed itself.
class ChestViewModel final : public WithCompositeDisposable, public IChestViewModel {
public:
    ChestViewModel(const Rx::Observable<ChestWithDrop>& source, ItemFactoryPtr itemFactory,
                   ModelCollectionPtr uiCollection);

    Rx::Observable<LocalizedStringId> name() const;
    Rx::Observable<LocalizedStringId> tooltipHint() const;
    Rx::Observable<std::string> icon() const;
    Rx::Observable<Engine::Color> rarityColor() const;
    /// Each card counts from the least to the most that can drop.
    SelectionListPtr<ItemPtr> possibleCurrency() const { return _possibleCurrency; }
    Rx::Observable<ItemPtr> firstPossibleCurrencyItem() const override;
    Rx::ReadOnlyProperty<ChestModelPtr> chestModel() const override { return _chestModel; }
    Rx::ReadOnlyProperty<TexturePtr> renderTexture() const { return _renderTexture; }

private:
    Rx::Observable<const ChestRef*> _chest;
    SelectionListPtr<ItemPtr> _possibleCurrency;
    Rx::ReadOnlyProperty<ChestModelPtr> _chestModel;
    Rx::ReadOnlyProperty<TexturePtr> _renderTexture;
};

/// Shows a chest.
class RangChestTooltipViewModel final : public TooltipViewModelBase {
public:
    RangChestTooltipViewModel(const ChestRef& chestRef, const CommonChestViewModelFactory& chestFactory)
        : _chest(Add(chestFactory(Rx::Return(&chestRef)))) {}

    ChestPtr chest() const { return _chest; }

private:
    ChestPtr _chest;
};

/// Its template holds the whole tip.
class OpenChestTipTooltipViewModel final : public TooltipViewModelBase {};

}  // namespace Qev::Qaz::UI::Meta
