#pragma once

#include "meta/screens/chests/chest.h"
#include "ui/mvvm/view.h"

namespace Engine {
class Slider;
}

namespace Qev::Qaz::UI::Meta {

/// A button of the chest dialog. Its class names its template.
class IChestInfoDialogButton : public virtual Base::IDisposable {
public:
    virtual Rx::Command<> click() const = 0;
    virtual Rx::Property<bool> enable() const = 0;
};

using ChestButtonPtr = std::shared_ptr<IChestInfoDialogButton>;

/// Runs its action at most twice a second, while `interaction` allows it.
class ChestInfoDialogButton : public WithCompositeDisposable, public IChestInfoDialogButton {
public:
    ChestInfoDialogButton(std::function<void()> action, const Rx::Observable<bool>& interaction);

    Rx::Command<> click() const override { return _click; }
    Rx::Property<bool> enable() const override { return _enable; }

private:
    Rx::Property<bool> _enable{false};
    Rx::Command<> _click = Rx::Command<>(_enable).AddTo(*this);
};

/// Shows the price of a store chest.
class ChestInfoDialogButtonBuy final : public ChestInfoDialogButton {
public:
    ChestInfoDialogButtonBuy(const StoreItemChestRef& storeChest, ItemFactoryPtr itemFactory,
                             std::function<void()> action, const Rx::Observable<bool>& interaction);

    SelectionListPtr<ItemPtr> price() const { return _price; }

private:
    SelectionListPtr<ItemPtr> _price;
};

class ChestInfoDialogButtonCollect final : public ChestInfoDialogButton {
    using ChestInfoDialogButton::ChestInfoDialogButton;
};
/// A video costs nothing, so its price is always null; it is there for templates shared with the buy button.
class ChestInfoDialogButtonCva final : public ChestInfoDialogButton {
public:
    using ChestInfoDialogButton::ChestInfoDialogButton;

    SelectionListPtr<ItemPtr> price() const { return nullptr; }
};
class ChestInfoDialogButtonPurchaseVip final : public ChestInfoDialogButton {
    using ChestInfoDialogButton::ChestInfoDialogButton;
};
class ChestInfoDialogButtonClose final : public ChestInfoDialogButton {
    using ChestInfoDialogButton::ChestInfoDialogButton;
};

/// Gives the chest dialog its buttons. No action closes the dialog by itself.
class IChestInfoDialogViewModel {
public:
    using Action = std::function<void()>;
    using Interaction = Rx::Observable<bool>;

    virtual ~IChestInfoDialogViewModel() = default;

    virtual void AddBuyButton(const StoreItemChestRef& storeChest, Action click, Interaction interaction) = 0;
    virtual void AddCollectButton(Action click, Interaction interaction) = 0;
    virtual void AddCvaButton(Action click, Interaction interaction) = 0;
    virtual void AddPurchaseVipButton(Action click, Interaction interaction) = 0;
    virtual void Close() = 0;
    /// It stands apart from the others, and replaces an earlier one.
    virtual void AddCloseButton(Action click, Interaction interaction) = 0;
};

using ConfigureChestInfoDialog = std::function<void(IChestInfoDialogViewModel&)>;

struct ShowChestInfoDialog : std::function<void(const ChestRef&, ConfigureChestInfoDialog, Async::CancellationToken)> {
    using function::function;
};

/// A chest with the buttons that its opener chooses.
class ChestInfoDialogViewModel final : public RootDialogViewModel, public IChestInfoDialogViewModel {
public:
    ChestInfoDialogViewModel(const ChestRef& chestRef, const CommonChestViewModelFactory& chestFactory,
                             ItemFactoryPtr itemFactory);

    ChestPtr chest() const { return _chest; }
    SelectionListPtr<ChestButtonPtr> buttons() const { return _buttons; }
    Rx::ReadOnlyProperty<ChestButtonPtr> subViewClose() const { return _subViewClose; }

    void AddBuyButton(const StoreItemChestRef& storeChest, Action click, Interaction interaction) override;
    void AddCollectButton(Action click, Interaction interaction) override;
    void AddCvaButton(Action click, Interaction interaction) override;
    void AddPurchaseVipButton(Action click, Interaction interaction) override;
    void Close() override { close().Execute(); }
    void AddCloseButton(Action click, Interaction interaction) override;

private:
    using Buttons = Vyx::RxMvvm::SelectionCollectionModel<ChestButtonPtr>;

    ItemFactoryPtr _itemFactory;
    ChestPtr _chest;
    std::shared_ptr<Buttons> _buttons = std::make_shared<Buttons>();
    Rx::Property<ChestButtonPtr> _subViewClose;
};

/// Shows on a slider how much of a price the player has.
class ChestPriceItemView final : public Vyx::RxMvvm::View<IItemViewModel> {
public:
    Engine::Handle<Engine::Slider> slider;

    void Bind(const ItemPtr& card, ITypedBinder& binder, Bindings& container) override;
};

}  // namespace Qev::Qaz::UI::Meta
