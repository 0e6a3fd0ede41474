#pragma once

#include "meta/flow/support/local_notifications.h"
#include "meta/screens/chests/model_collection.h"
#include "meta/screens/items/item_cards.h"

namespace Qev::Qaz::UI::Meta {

struct ShowChestRewardsDialog
    : std::function<Async::Task<>(const ChestRef&, const Portable::InventoryGiveReport&, Async::CancellationToken)> {
    using function::function;
};

/// The card of one entry of a give report, which counts the amount that was asked for.
ItemPtr CreateRewardCard(const IItemViewModelFactory& itemFactory, const Portable::InventoryGiveInfo& info);

/// Opens a chest and reveals what it gave, one reward at a time.
class ChestRewardsDialogViewModel final : public RootDialogViewModel {
public:
    ChestRewardsDialogViewModel(const ChestRef& chestRef, const Portable::InventoryGiveReport& report,
                                const ItemFactoryPtr& itemFactory,
                                Qaz::Meta::EnsurePushNotificationsAllowed ensurePushNotificationsAllowed,
                                const ModelCollectionPtr& uiCollection);

    /// Currencies first, and no chests. The selected one is the last to have been revealed.
    SelectionListPtr<ItemPtr> rewards() const { return _rewards; }
    const std::string& chestIcon() const { return _chestIcon; }
    Rx::Command<> showNextReward() const { return _showNextReward; }
    Rx::Observable<int> rewardCountLeft() const;
    Rx::Observable<std::string> rewardCountLeftStr() const;
    Rx::Observable<bool> hasRewardsLeft() const;
    Rx::Command<> completeOpen() const { return _completeOpen; }
    Rx::Observable<bool> openCompleted() const { return _openCompleted; }
    Rx::Observable<TexturePtr> renderTexture() const;

private:
    void RevealNext() const;
    void Complete() const;

    SelectionListPtr<ItemPtr> _rewards;
    std::string _chestIcon;
    ChestModelPtr _model;
    Rx::Command<> _showNextReward = Rx::Command<>().AddTo(*this);
    Rx::Command<> _completeOpen = Rx::Command<>().AddTo(*this);
    Rx::Property<bool> _openCompleted{false};
};

}  // namespace Qev::Qaz::UI::Meta
