#pragma once

#include "app/shell/generic_dialog.h"
#include "app/shell/overlays.h"
#include "meta/screens/items/names.h"

namespace Qev::Qaz::UI::Meta {

/// Runs purchases for real money, one at a time. A request that comes during another is dropped.
class IStoreManager {
public:
    virtual ~IStoreManager() = default;

    virtual void BuyHCPack(std::shared_ptr<StoreItemHcMetaModel> item) = 0;
    virtual void BuyOneTimeOffer(std::shared_ptr<IOfferModel> item) = 0;
};

/// Blocks the screen until a purchase has ended, and tells the player when it was impossible or has failed.
class StoreManager final : public WithCompositeDisposable, public IStoreManager {
public:
    static inline const LocalizedStringId LID_IAP_DISABLE_DIALOG_HEADER{"LID_IAP_DISABLE_DIALOG_HEADER"};
    static inline const LocalizedStringId LID_IAP_DISABLE_DIALOG_BODY{"LID_IAP_DISABLE_DIALOG_BODY"};
    static inline const LocalizedStringId LID_PURCHASE_FAILED_DIALOG_HEADER{"LID_PURCHASE_FAILED_DIALOG_HEADER"};
    static inline const LocalizedStringId LID_PURCHASE_FAILED_DIALOG_BODY{"LID_PURCHASE_FAILED_DIALOG_BODY"};
    static inline const LocalizedStringId LID_OK{"LID_OK"};

    StoreManager(MetaPtr meta, ShowGenericDialogViewModel showGenericDialog, ShowBlockScreenPurchasing showBlockScreen)
        : _meta(std::move(meta)),
          _showGenericDialog(std::move(showGenericDialog)),
          _showBlockScreen(std::move(showBlockScreen)) {}

    void BuyHCPack(std::shared_ptr<StoreItemHcMetaModel> item) override { Start(std::move(item)); }
    void BuyOneTimeOffer(std::shared_ptr<IOfferModel> item) override { Start(std::move(item)); }

private:
    void Start(StoreItemPtr item);
    Async::Task<> Purchase(StoreItemPtr item) const;
    /// True if the product was delivered.
    Async::Task<bool> BuyBehindBlockScreen(StoreItemPtr item) const;
    /// The OK button ends the dialog by its token, and so does the close button where `closeCancels`.
    Async::Task<> Tell(const LocalizedStringId& header, const LocalizedStringId& body, bool closeCancels) const;

    MetaPtr _meta;
    ShowGenericDialogViewModel _showGenericDialog;
    ShowBlockScreenPurchasing _showBlockScreen;
    Async::CancellationToken _lifetime = Async::TokenOf(*this);
    bool _isProcessing = false;
};

/// Gives the reward of every delivered purchase, whether or not anything waits for it.
class PurchaseRewardHandler final : public WithCompositeDisposable {
public:
    explicit PurchaseRewardHandler(const MetaPtr& meta);
};

}  // namespace Qev::Qaz::UI::Meta
