/*
 * Runs the dialog that opens a chest and reveals its rewards one by one. The give report is
 * filtered and ordered into cards, and the list's selection index marks how far the reveal has
 * got. Commands from the view advance that index or finish the opening, and the counters of
 * remaining rewards are derived from it.
 */
#include "meta/screens/chests/chest_rewards.h"

#include "content/records/records.h"
#include "ui/collections/selection_lists.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using Portable::InventoryGiveInfo;

// Drops the entries for chests and moves currencies to the front, keeping the order within both
// groups: chest, item A, gold, item B becomes gold, A, B. Each entry must have a requested item.
std::vector<InventoryGiveInfo> InRevealOrder(std::vector<InventoryGiveInfo> infos) {
    std::erase_if(infos, [](const InventoryGiveInfo& info) { return info.requestedItem->Is<ChestRef>(); });
    std::ranges::stable_partition(infos,
                                  [](const InventoryGiveInfo& info) { return info.requestedItem->Is<CurrencyRef>(); });
    return infos;
}

}  // namespace

ItemPtr CreateRewardCard(const IItemViewModelFactory& itemFactory, const InventoryGiveInfo& info) {
    const ItemPtr card = itemFactory.Create(Base::Deref(info.requestedItem).id);
    card->SetCount(Rx::Return(info.requestedCount));
    card->SetGiveInfo(info);
    return card;
}

ChestRewardsDialogViewModel::ChestRewardsDialogViewModel(
    const ChestRef& chestRef, const Portable::InventoryGiveReport& report, const ItemFactoryPtr& itemFactory,
    Qaz::Meta::EnsurePushNotificationsAllowed ensurePushNotificationsAllowed, const ModelCollectionPtr& uiCollection)
    : _chestIcon(chestRef.iconPath) {
    close().Subscribe([ensurePushNotificationsAllowed] { ensurePushNotificationsAllowed(); }).AddTo(*this);
    // The cards and the model are set before the commands below are subscribed, because their
    // handlers use both.
    _rewards = Add(Vyx::RxMvvm::ToDisposableSelectionCollection(
        InRevealOrder(report.GetInfo()),
        [itemFactory](const InventoryGiveInfo& info) { return CreateRewardCard(*itemFactory, info); }));
    _model = Add(uiCollection->CreateChestUIModel(chestRef, RenderSettingsPath(chestRef, "_Open")));
    _showNextReward.Subscribe([this] { RevealNext(); }).AddTo(*this);
    // Only the first request counts, so repeated ones cannot restart the opened state.
    _completeOpen.Take(1).Subscribe([this] { Complete(); }).AddTo(*this);
    _model->StartOpening();
}

// With three rewards and index 1, next is 2 and the last card is shown; after that next would be
// 3, and the call does nothing, not even the animation.
void ChestRewardsDialogViewModel::RevealNext() const {
    const int next = _rewards->selectionIndex().value() + 1;
    if (next >= _rewards->Count()) return;
    _rewards->selectionIndex().Set(next);
    _model->DoSharing();
}

void ChestRewardsDialogViewModel::Complete() const {
    _model->StartOpened();
    _openCompleted.Set(true);
}

Rx::Observable<int> ChestRewardsDialogViewModel::rewardCountLeft() const {
    // Of three rewards, index 0 leaves 2 and index 2 leaves 0. The count is captured once, as the
    // list is filled only in the constructor.
    return _rewards->selectionIndex().Select([count = _rewards->Count()](int index) { return count - 1 - index; });
}

Rx::Observable<std::string> ChestRewardsDialogViewModel::rewardCountLeftStr() const {
    return rewardCountLeft().Select([](int left) { return std::to_string(left); });
}

Rx::Observable<bool> ChestRewardsDialogViewModel::hasRewardsLeft() const {
    return rewardCountLeft().Select([](int left) { return left > 0; });
}

Rx::Observable<TexturePtr> ChestRewardsDialogViewModel::renderTexture() const {
    return Rx::Return<TexturePtr>(_model->modelRenderer()->GetTexture());
}

}  // namespace Qev::Qaz::UI::Meta
