/*
 * Fills two store dialogs: a purchase confirmation, whose price cards derive from a price
 * property, and a reward list with one row per entry of a give report, in report order.
 */
#include "meta/screens/store/store_dialogs.h"

#include "meta/screens/chests/chest_rewards.h"

namespace Qev::Qaz::UI::Meta {

std::string ShortCountText(int64_t count, const ILocalization& localization) {
    return TextFormatUtils::FormatCountToShortFormat(count, localization).ConvertToRichTextStyle();
}

StoreItemInfoDialogViewModel::StoreItemInfoDialogViewModel(ItemFactoryPtr itemFactory,
                                                           std::shared_ptr<ILocalization> localization)
    : _localization(std::move(localization)) {
    _priceCards = Add(ToPriceCards(_price, std::move(itemFactory)));
    // Raised when the close command runs, so a further tap on the buy button cannot run the action
    // again.
    close().Subscribe([this] { _isClosing = true; }).AddTo(*this);
}

void StoreItemInfoDialogViewModel::OnBuy() const {
    if (_actionOnBuy && !_isClosing) _actionOnBuy();
}

OneTimeOfferRewardsDialogViewModel::OneTimeOfferRewardsDialogViewModel(const Portable::InventoryGiveReport& report,
                                                                       const ItemFactoryPtr& itemFactory) {
    for (const Portable::InventoryGiveInfo& info : report.GetInfo()) {
        const ItemPtr card = CreateRewardCard(*itemFactory, info);
        // The count is read before the row goes in, so the first row gets index 0.
        _items->Add(Add(std::make_shared<OfferRewardItemViewMode>(card, _items->Count())));
    }
}

}  // namespace Qev::Qaz::UI::Meta
