/*
 * Builds the chest dialog from a chest and whichever buttons its opener adds. Each button joins a
 * caller's action to a stream that enables or disables it, and the buy button adds price cards.
 * Apart from the close button, the buttons collect in one list in the order they were added, and
 * the dialog disposes of them along with itself.
 */
#include "meta/screens/chests/chest_info.h"

#include "content/records/records.h"
#include "engine/ui/slider.h"
#include "ui/mvvm/typed_binder.h"

namespace Qev::Qaz::UI::Meta {

ChestInfoDialogButton::ChestInfoDialogButton(std::function<void()> action, const Rx::Observable<bool>& interaction) {
    // The first click runs the action at once and opens a half-second window that swallows the
    // rest: of clicks at 0, 0.2 and 0.6 seconds, the first and third count.
    _click.ThrottleFirst(Base::TimeSpan::FromSeconds(.5)).Subscribe(std::move(action)).AddTo(*this);
    // The property starts false and _click is built on it, so the button stays disabled until
    // `interaction` delivers its first true.
    interaction.Subscribe([enable = _enable](bool isAllowed) { enable.Set(isAllowed); }).AddTo(*this);
}

ChestInfoDialogButtonBuy::ChestInfoDialogButtonBuy(const StoreItemChestRef& storeChest, ItemFactoryPtr itemFactory,
                                                   std::function<void()> action,
                                                   const Rx::Observable<bool>& interaction)
    : ChestInfoDialogButton(std::move(action), interaction),
      _price(Add(ToPriceCards(Rx::Return<ItemMap>(storeChest.price), std::move(itemFactory)))) {}

ChestInfoDialogViewModel::ChestInfoDialogViewModel(const ChestRef& chestRef,
                                                   const CommonChestViewModelFactory& chestFactory,
                                                   ItemFactoryPtr itemFactory)
    : _itemFactory(std::move(itemFactory)), _chest(Add(chestFactory(Rx::Return(&chestRef)))) {
    // A chest without a model gives null here and simply has no idle animation to start.
    if (const ChestModelPtr model = _chest->chestModel().value()) model->StartIdlePopup();
}

void ChestInfoDialogViewModel::AddBuyButton(const StoreItemChestRef& storeChest, Action click,
                                            Interaction interaction) {
    // The factory is copied, not moved, so further buy buttons can be added later.
    _buttons->Add(Add(std::make_shared<ChestInfoDialogButtonBuy>(storeChest, _itemFactory, click, interaction)));
}

void ChestInfoDialogViewModel::AddCollectButton(Action click, Interaction interaction) {
    _buttons->Add(Add(std::make_shared<ChestInfoDialogButtonCollect>(click, interaction)));
}

void ChestInfoDialogViewModel::AddCvaButton(Action click, Interaction interaction) {
    _buttons->Add(Add(std::make_shared<ChestInfoDialogButtonCva>(click, interaction)));
}

void ChestInfoDialogViewModel::AddPurchaseVipButton(Action click, Interaction interaction) {
    _buttons->Add(Add(std::make_shared<ChestInfoDialogButtonPurchaseVip>(click, interaction)));
}

void ChestInfoDialogViewModel::AddCloseButton(Action click, Interaction interaction) {
    _subViewClose.Set(std::make_shared<ChestInfoDialogButtonClose>(click, interaction));
}

void ChestPriceItemView::Bind(const ItemPtr& card, ITypedBinder& binder, Bindings& container) {
    const auto share = [](int64_t owned, int64_t required) {
        // Owning 30 of 120 gives 0.25, and 150 of 120 is capped at 1. A price of 0 counts as fully
        // covered, which also avoids dividing by zero.
        return required == 0 ? 1.f : std::min(1.f, static_cast<float>(owned) / static_cast<float>(required));
    };
    binder.BindSliderValueToObservableFloat(card->defaultCount().CombineLatest(card->count(), share), slider,
                                            container);
}

}  // namespace Qev::Qaz::UI::Meta
