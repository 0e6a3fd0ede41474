/*
 * Declares the store's cards and the factories that make them. A card ties what it creates to
 * itself through its base class, so disposing the card ends its commands, price cards and streams.
 * The common interface adds no members of its own, and StoreCardPtr lets cards of different kinds
 * be handled alike. The price lists are built in the constructors from the model, which makes the
 * order of the fields matter.
 */
#pragma once

#include "meta/screens/chests/chest_info.h"
#include "meta/screens/items/funds.h"
#include "meta/screens/store/store_dialogs.h"
#include "meta/screens/store/store_manager.h"
#include "rules/game_analytics.h"

namespace Qev::Qaz::UI::Meta {

/// The card of something on sale. Its class names its template.
class IStoreItemViewModel : public virtual Base::IDisposable {};

using StoreCardPtr = std::shared_ptr<IStoreItemViewModel>;
using FundsPtr = std::shared_ptr<IFundsRegulator>;

/// One of the things that an offer holds.
class StoreOfferDropItemViewModel final : public WithCompositeDisposable {
public:
    /// `onClick` takes the token of this, with which what it opens goes.
    StoreOfferDropItemViewModel(std::string image, int count, int index,
                                std::function<void(Async::CancellationToken)> onClick)
        : _image(std::move(image)), _count(count), _index(index), _onClick(std::move(onClick)) {}

    const std::string& image() const { return _image; }
    int count() const { return _count; }
    // Index 0 is the first drop, which has nothing before it to be added to; the second drop, with
    // index 1, is the first to show a plus.
    bool showPlus() const { return _index > 0; }
    /// No reward of an offer shows a rarity.
    std::string rarityImage() const { return {}; }
    // Derived from rarityImage, so that the two cannot disagree.
    bool showRarity() const { return !rarityImage().empty(); }
    void OnClick() const { _onClick(_lifetime); }

private:
    std::string _image;
    int _count;
    int _index;
    std::function<void(Async::CancellationToken)> _onClick;
    // Belongs to this drop and not to the whole card. AddDrops adds the drop to its card, so what
    // the drop opens goes with the card too.
    Async::CancellationToken _lifetime = Async::TokenOf(*this);
};

using OfferDropPtr = std::shared_ptr<StoreOfferDropItemViewModel>;

// A type of its own rather than an alias, so that the container can tell it from other callables
// when it resolves by type. The inherited constructors let it be made from a lambda.
struct StoreChestItemViewModelFactory : std::function<StoreCardPtr(std::shared_ptr<StoreItemChestMetaModel>)> {
    using function::function;
};
struct StoreHcPackItemViewModelFactory : std::function<StoreCardPtr(std::shared_ptr<StoreItemHcMetaModel>)> {
    using function::function;
};
struct StoreScPackItemViewModelFactory : std::function<StoreCardPtr(std::shared_ptr<StoreItemScMetaModel>)> {
    using function::function;
};
struct StoreOfferItemViewModelFactory : std::function<StoreCardPtr(std::shared_ptr<IOfferModel>)> {
    using function::function;
};
/// For a currency or a chest. An empty `icon` is the record's own.
struct StoreOfferDropItemViewModelFactory
    : std::function<OfferDropPtr(const EntityRefId& entityRefId, int count, int index, std::string icon)> {
    using function::function;
};

/// A chest, which is sold through the chest dialog.
class StoreChestItemViewModel final : public WithCompositeDisposable, public IStoreItemViewModel {
public:
    StoreChestItemViewModel(std::shared_ptr<StoreItemChestMetaModel> model, MetaPtr meta, ItemFactoryPtr itemFactory,
                            FundsPtr funds, ShowChestInfoDialog showChestInfoDialog);

    std::string icon() const;
    LocalizedStringId chestName() const;
    SelectionListPtr<ItemPtr> price() const { return _price; }
    /// Whether a video would give the chest right now.
    Rx::Observable<bool> isForCva() const;
    Rx::Command<> onClick() const { return _onClick; }

private:
    // Runs each time the dialog is configured, so whether the chest gets a video button is decided
    // per opening.
    void AddButtons(IChestInfoDialogViewModel& dialog) const;

    std::shared_ptr<StoreItemChestMetaModel> _model;
    MetaPtr _meta;
    FundsPtr _funds;
    // Must stay below _model: fields are initialized in the order of their declaration, and the
    // price is read through _model.
    SelectionListPtr<ItemPtr> _price;
    Rx::Command<> _onClick = Rx::Command<>().AddTo(*this);
};

/// A pack that costs real money.
class StoreHcPackItemViewModel final : public WithCompositeDisposable, public IStoreItemViewModel {
public:
    // Shown in place of the price when a purchase for money is unavailable. The offer's card uses
    // it too.
    static inline const LocalizedStringId LID_IAP_DISABLE_BUTTON{"LID_IAP_DISABLE_BUTTON"};

    // Takes the model but has no field for it; the cost stream and the click handler share its
    // ownership.
    StoreHcPackItemViewModel(std::shared_ptr<StoreItemHcMetaModel> model, std::shared_ptr<IStoreManager> storeManager,
                             std::shared_ptr<ILocalization> localization, const MetaPtr& meta);

    const std::string& icon() const { return _icon; }
    const std::string& name() const { return _name; }
    const std::string& reward() const { return _reward; }
    Rx::Observable<std::string> cost() const { return _cost; }
    Rx::Command<> OnClick() const { return _onClick; }

private:
    std::string _icon;
    std::string _name;
    std::string _reward;
    Rx::Observable<std::string> _cost;
    Rx::Command<> _onClick = Rx::Command<>().AddTo(*this);
};

/// A pack that costs in-game resources. Disposing it closes its dialog.
class StoreScPackItemViewModel final : public WithCompositeDisposable, public IStoreItemViewModel {
public:
    StoreScPackItemViewModel(std::shared_ptr<StoreItemScMetaModel> model, std::shared_ptr<ILocalization> localization,
                             ItemFactoryPtr itemFactory, ShowStoreItemInfoDialogViewModel showInfoDialog,
                             FundsPtr funds);

    std::string icon() const;
    std::string name() const;
    std::string reward() const;
    SelectionListPtr<ItemPtr> price() const { return _price; }
    // A plain method, unlike the commands of the other cards, so the constructor has no
    // subscription to set up.
    void OnClick() const;

private:
    std::shared_ptr<StoreItemScMetaModel> _model;
    std::shared_ptr<ILocalization> _localization;
    ShowStoreItemInfoDialogViewModel _showInfoDialog;
    FundsPtr _funds;
    // Must come after _model, which its initializer reads.
    SelectionListPtr<ItemPtr> _price;
    Async::CancellationToken _lifetime = Async::TokenOf(*this);
};

/// A special offer, for money or for resources. Disposing it closes its dialog.
class StoreOfferItemViewModel final : public WithCompositeDisposable, public IStoreItemViewModel {
public:
    // A format, into which textTimer puts the time left.
    static inline const LocalizedStringId LID_STARTER_PACK_TIME_LEFT{"LID_STARTER_PACK_TIME_LEFT"};

    StoreOfferItemViewModel(std::shared_ptr<IOfferModel> model, std::shared_ptr<ILocalization> localization,
                            ItemFactoryPtr itemFactory, const StoreOfferDropItemViewModelFactory& dropFactory,
                            ShowStoreItemInfoDialogViewModel showInfoDialog, FundsPtr funds,
                            std::shared_ptr<IStoreManager> storeManager, std::shared_ptr<IGameAnalytics> analytics,
                            MetaPtr meta);

    std::string title() const;
    std::string icon() const;
    std::string titleBg() const;
    std::string priceBg() const;
    Rx::Observable<Engine::Color> priceBgColor() const;
    /// Whether the price is `iapCost` rather than `customCost`.
    bool isIap() const { return _model->isIap(); }
    Rx::Observable<std::string> iapCost() const;
    // Built for an offer for money as well, so isIap has to be asked before it is shown.
    SelectionListPtr<ItemPtr> customCost() const { return _customCost; }
    // Filled once in the constructor from the offer's viewRewards, in their order.
    SelectionListPtr<OfferDropPtr> rewardCurrency() const { return _rewardCurrency; }
    bool isFinite() const;
    Rx::Observable<std::string> textTimer() const;
    /// Goes round from 1 to 4, a step each second.
    Rx::Observable<int> onTick() const { return _onTick; }
    Rx::Command<> buy() const { return _buy; }

private:
    using Drops = Vyx::RxMvvm::SelectionCollectionModel<OfferDropPtr>;

    // Called once by the constructor. It needs _rewardCurrency, which its own initializer has
    // created by then.
    void AddDrops(const StoreOfferDropItemViewModelFactory& dropFactory);
    void Buy() const;

    std::shared_ptr<IOfferModel> _model;
    std::shared_ptr<ILocalization> _localization;
    ShowStoreItemInfoDialogViewModel _showInfoDialog;
    FundsPtr _funds;
    std::shared_ptr<IStoreManager> _storeManager;
    std::shared_ptr<IGameAnalytics> _analytics;
    MetaPtr _meta;
    // Reads the price through _model, so it has to be declared after it.
    SelectionListPtr<ItemPtr> _customCost;
    std::shared_ptr<Drops> _rewardCurrency = std::make_shared<Drops>();
    // The undelayed phase, from 1 to 4, which also drives textTimer. It is set in the
    // constructor's body before _onTick, which is derived from it.
    Rx::ReadOnlyProperty<int> _phase;
    Rx::ReadOnlyProperty<int> _onTick;
    Rx::Command<> _buy = Rx::Command<>().AddTo(*this);
    Async::CancellationToken _lifetime = Async::TokenOf(*this);
};

}  // namespace Qev::Qaz::UI::Meta
