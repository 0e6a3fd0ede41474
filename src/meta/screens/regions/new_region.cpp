/*
 * Celebrates newly unlocked regions one at a time and times the screen that shows each. The
 * handler waits until the game is idle, picks the first region beyond the last one saved, and
 * shows its fanfare. When that ends it saves the region and signals itself, which brings up the
 * next.
 */
#include "meta/screens/regions/new_region.h"

#include <algorithm>
#include <ranges>

#include "content/records/records.h"
#include "foundation/preferences/local_client_prefs.h"
#include "ui/collections/selection_lists.h"

namespace Qev::Qaz::UI::Meta {
namespace {

constexpr std::string_view LastShownRegionKey = "last_shown_region";
// The reveal takes this long, plus RevealSecondsPerBlock for each block that has something to
// show.
constexpr float BaseRevealSeconds = 4.5f;
constexpr float RevealSecondsPerBlock = 1;

}  // namespace

NewRegionUnlockedViewModel::ContentsBlock::ContentsBlock(const std::vector<const EntityRef*>& records,
                                                         const ItemFactoryPtr& itemFactory) {
    const auto card = [itemFactory](const EntityRef* record) { return itemFactory->Create(record->id); };
    _items = Add(Vyx::RxMvvm::ToDisposableSelectionCollection(records, card));
}

NewRegionUnlockedViewModel::NewRegionUnlockedViewModel(const MissionRegionRef& region, float tapToContinueDelaySeconds,
                                                       const ItemFactoryPtr& itemFactory)
    : _region(region) {
    float revealSeconds = BaseRevealSeconds;
    // Also adds to revealSeconds, so both blocks must be made before the wait is set. An empty
    // list gives a null block and costs no time. With both blocks and a delay of 2, the wait is
    // 4.5 + 1 + 1 + 2 = 8.5 seconds.
    const auto block = [&](const auto& records) -> std::shared_ptr<ContentsBlock> {
        if (records.empty()) return nullptr;
        revealSeconds += RevealSecondsPerBlock;
        return Add(std::make_shared<ContentsBlock>(std::vector<const EntityRef*>(records.begin(), records.end()),
                                                   itemFactory));
    };
    std::vector<const CustomerRef*> customers(region.newCustomers.begin(), region.newCustomers.end());
    // Highest quality first; customers of equal quality keep the region's order. Each must have a
    // rarity.
    std::ranges::stable_sort(customers, std::greater(),
                             [](const CustomerRef* customer) { return Base::Deref(customer->rarity).qualityOrder; });
    _customersBlock = block(customers);
    _waresBlock = block(region.newWares);

    _waitSeconds.Set(revealSeconds + tapToContinueDelaySeconds);
    // Skipping leaves only the delay. The forced notification restarts the timer even if the value
    // is already the same, as on a second skip.
    _skip.Subscribe([=, this] { _waitSeconds.SetAndForceNotify(tapToContinueDelaySeconds); }).AddTo(*this);
}

LocalizedStringId NewRegionUnlockedViewModel::regionName() const { return std::string(_region.lidRegionName); }

Rx::Observable<bool> NewRegionUnlockedViewModel::tapToContinue() const {
    // Each new wait drops the running timer and starts again from false.
    return _waitSeconds.SwitchMap([](float seconds) {
        return Rx::Timer(Base::TimeSpan::FromSeconds(seconds)).Select([] { return true; }).StartWith(false);
    });
}

NewRegionUnlockedHandler::NewRegionUnlockedHandler(MetaPtr meta, const UIModelPtr& uiModel,
                                                   const std::shared_ptr<IRootViewModel>& root,
                                                   std::shared_ptr<IStoryDialogProvider> storyDialogProvider,
                                                   ShowNewRegionUnlocked showFanfare,
                                                   std::shared_ptr<ILocalClientPrefs> prefs)
    : _meta(std::move(meta)), _showFanfare(std::move(showFanfare)), _prefs(std::move(prefs)) {
    const auto isIdle = [](bool isPlaying, bool isEnabled, int background, int foreground, bool isInSequence) {
        return !isPlaying && isEnabled && !isInSequence && background == 0 && foreground == 0;
    };
    // A layer's count is otherwise reported only when it changes, and a region won just before the game closed would
    // wait for a dialog to open and close in each layer before it is celebrated.
    Rx::CombineLatest(isIdle, uiModel->changed().Select([uiModel] { return uiModel->isGameplayStarted(); }), _enabled,
                      root->backgroundDialogs()->ObserveCountChanged(true),
                      root->foregroundDialogs()->ObserveCountChanged(true), root->isDialogSequence())
        .DistinctUntilChanged()
        .SwitchMap([changed = Rx::MergeSignals(_meta->changed(), _celebrated)](bool idle) {
            // While the game is busy no signal gets through, so a region won then has to wait for
            // the next idle time.
            return idle ? changed : Rx::Never();
        })
        .Where([storyDialogProvider] { return !storyDialogProvider->IsDialogsToShowExists(); })
        .Subscribe([this] { CelebrateNextRegion(); })
        .AddTo(*this);
}

const MissionRegionRef* NewRegionUnlockedHandler::NextRegionToCelebrate() const {
    // The first region is passed over and is never celebrated. With 2 saved and regions of order 3
    // and 4 unlocked, 3 is returned now and 4 after 3 has been saved. Without a saved value the
    // comparison uses 0.
    for (const MissionRegionRef* region : _meta->missions().GetAllRegions() | std::views::drop(1)) {
        if (_meta->missions().IsUnlocked(*region) && _prefs->GetInt(LastShownRegionKey, 0) < region->order) {
            return region;
        }
    }
    return nullptr;
}

void NewRegionUnlockedHandler::CelebrateNextRegion() {
    // Signals can arrive while a fanfare is up, and must not start a second one.
    if (_isCelebrating) return;
    if (const MissionRegionRef* region = NextRegionToCelebrate()) Celebrate(region).Forget();
}

// The program's end or a restart takes the fanfare away unseen, and then the next visit home shows it again.
Async::Task<> NewRegionUnlockedHandler::Celebrate(const MissionRegionRef* region) {
    _isCelebrating = true;
    const Async::Task<> shown = _showFanfare(*region, _lifetime);
    // Waits for the end without throwing, so that a failed fanfare still reaches the lines below.
    co_await shown.Settled();
    if (_lifetime.IsCancellationRequested()) co_return;
    // The flag and the saved order must both be updated before the signal, which may lead straight
    // into the next celebration.
    _isCelebrating = false;
    _prefs->SetInt(LastShownRegionKey, region->order);
    _celebrated.OnNext();
    // Raises the fanfare's error, if any, only now: the region is already saved, so a failure is
    // not repeated endlessly.
    shown.Result();
}

}  // namespace Qev::Qaz::UI::Meta
