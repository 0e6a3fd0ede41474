/*
 * Runs a store purchase as a chain of awaited steps: check that the item can be bought, block the
 * screen, buy, wait for the first outcome, and show a dialog if nothing was delivered. A separate
 * handler consumes deliveries through its own subscription, so it does not depend on a purchase
 * that is waiting.
 */
#include "meta/screens/store/store_manager.h"

#include "base/async/streams.h"
#include "base/scoped_disposable.h"

namespace Qev::Qaz::UI::Meta {

void StoreManager::Start(StoreItemPtr item) {
    // The exchange reads the old flag and raises it in one step: a first call gets false and goes
    // on, a second gets true and returns. The flag also covers the closing dialog, because
    // Purchase awaits it.
    if (std::exchange(_isProcessing, true)) return;
    const Async::Task<> purchase = Purchase(std::move(item));
    // The callback holds the manager, which keeps it alive until the purchase has completed.
    purchase.OnCompleted([self = SharedFrom(this)] { self->_isProcessing = false; });
    purchase.Forget();
}

Async::Task<> StoreManager::Purchase(StoreItemPtr item) const {
    if (!item->CanBuy()) {
        co_await Tell(LID_IAP_DISABLE_DIALOG_HEADER, LID_IAP_DISABLE_DIALOG_BODY, false);
        co_return;
    }
    const bool isDelivered = co_await BuyBehindBlockScreen(item);
    if (!isDelivered) co_await Tell(LID_PURCHASE_FAILED_DIALOG_HEADER, LID_PURCHASE_FAILED_DIALOG_BODY, true);
}

/// Any purchase's outcome ends the wait. It is listened for first, as a platform may answer at once.
Async::Task<bool> StoreManager::BuyBehindBlockScreen(StoreItemPtr item) const {
    // Lifted however the wait ends, also when the meta game goes meanwhile.
    const Base::ScopedDisposable blockScreen(_showBlockScreen(true));
    const auto failures = _meta->iap().failedBuys().Select([] { return false; });
    const auto deliveries = _meta->iap().idIapNotifications().Select([] { return true; });
    // The first value of the merged streams decides the result: false from a failure, true from a
    // delivery.
    const Async::Task<bool> outcome = Async::FirstValue(failures.Merge(deliveries), _lifetime);
    item->Buy();
    co_return co_await outcome;
}

Async::Task<> StoreManager::Tell(const LocalizedStringId& header, const LocalizedStringId& body,
                                 bool closeCancels) const {
    // Shared, because the button actions use it after this function has returned.
    const auto dismissal = std::make_shared<Async::CancellationTokenSource>();
    const auto configure = [header, body, closeCancels, dismissal](IGenericDialogConfiguration& dialog) {
        const auto dismiss = [dismissal] { dismissal->Cancel(); };
        dialog.SetHeader(header);
        dialog.SetBody(body);
        dialog.EnableDefaultCloseButton(closeCancels ? std::function<void()>(dismiss) : nullptr);
        dialog.AddButtonText().SetText(LID_OK).SetAction(dismiss);
    };
    return _showGenericDialog(configure, dismissal->token());
}

PurchaseRewardHandler::PurchaseRewardHandler(const MetaPtr& meta) {
    meta->iap()
        .idIapNotifications()
        .Subscribe(
            [meta](const IIapMetaModel::Notification& delivery) { meta->iap().ConsumeIapIdNotification(delivery); })
        .AddTo(*this);
}

}  // namespace Qev::Qaz::UI::Meta
