#pragma once

#include "app/shell/story_dialog_provider.h"
#include "meta/screens/items/item_cards.h"

namespace Qev::Qaz::UI::Meta {

/// Celebrates a region with the customers and wares that it brings.
class NewRegionUnlockedViewModel final : public RootDialogViewModel {
public:
    /// One group of cards.
    class ContentsBlock final : public WithCompositeDisposable {
    public:
        ContentsBlock(const std::vector<const EntityRef*>& records, const ItemFactoryPtr& itemFactory);
        SelectionListPtr<ItemPtr> items() const { return _items; }

    private:
        SelectionListPtr<ItemPtr> _items;
    };

    NewRegionUnlockedViewModel(const MissionRegionRef& region, float tapToContinueDelaySeconds,
                               const ItemFactoryPtr& itemFactory);

    /// Each is null when it would be empty.
    std::shared_ptr<ContentsBlock> customersBlock() const { return _customersBlock; }
    std::shared_ptr<ContentsBlock> waresBlock() const { return _waresBlock; }
    LocalizedStringId regionName() const;
    Rx::Observable<bool> hasWares() const { return Rx::Return(_waresBlock != nullptr); }
    Rx::Observable<bool> hasCustomers() const { return Rx::Return(_customersBlock != nullptr); }
    /// Cuts the reveal short.
    Rx::Command<> skip() const { return _skip; }
    /// False during the reveal, which starts with the subscription.
    Rx::Observable<bool> tapToContinue() const;

private:
    const MissionRegionRef& _region;
    std::shared_ptr<ContentsBlock> _customersBlock;
    std::shared_ptr<ContentsBlock> _waresBlock;
    Rx::Command<> _skip = Rx::Command<>().AddTo(*this);
    Rx::Property<float> _waitSeconds;
};

/// Ends when the fanfare has left the screen; at once, and without an error, when the token is cancelled.
struct ShowNewRegionUnlocked : std::function<Async::Task<>(const MissionRegionRef&, Async::CancellationToken)> {
    using function::function;
};

/// Shows the fanfare of each new region once. The main menu enables it for as long as it is up.
class INewRegionUnlockedHandler {
public:
    virtual ~INewRegionUnlockedHandler() = default;

    virtual bool enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    /// A region is unlocked whose fanfare the player has not closed yet: it is due, or it shows.
    virtual bool isIntroductionDue() const = 0;
};

/// Waits for a moment with no match, dialog or story, and remembers the last celebrated region in the preferences once
/// the player has closed its fanfare.
class NewRegionUnlockedHandler final : public WithCompositeDisposable, public INewRegionUnlockedHandler {
public:
    NewRegionUnlockedHandler(MetaPtr meta, const UIModelPtr& uiModel, const std::shared_ptr<IRootViewModel>& root,
                             std::shared_ptr<IStoryDialogProvider> storyDialogProvider,
                             ShowNewRegionUnlocked showFanfare, std::shared_ptr<ILocalClientPrefs> prefs);

    bool enabled() const override { return _enabled.value(); }
    void SetEnabled(bool enabled) override { _enabled.Set(enabled); }
    bool isIntroductionDue() const override { return NextRegionToCelebrate() != nullptr; }

private:
    const MissionRegionRef* NextRegionToCelebrate() const;
    void CelebrateNextRegion();
    Async::Task<> Celebrate(const MissionRegionRef* region);

    MetaPtr _meta;
    ShowNewRegionUnlocked _showFanfare;
    std::shared_ptr<ILocalClientPrefs> _prefs;
    Rx::Property<bool> _enabled{false};
    /// After a fanfare, the next region may be celebrated at once.
    Rx::Subject<> _celebrated;
    bool _isCelebrating = false;
    Async::CancellationToken _lifetime = Async::TokenOf(*this);
};

}  // namespace Qev::Qaz::UI::Meta
