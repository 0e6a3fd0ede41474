#pragma once

#include "meta/screens/decor/decor_cards.h"
#include "meta/screens/missions/mission_info.h"

namespace Vyx::SoundManager {
class ISoundEffect;
}

namespace Qev::Qaz::UI::Meta {

/// The place of one piece of decor in the picture of the shop.
class IDecorSlotViewModel : public Vyx::RxMvvm::ISelectable, public virtual Base::IDisposable {
public:
    virtual std::string slotTag() const = 0;
    virtual DecorPtr decor() const = 0;
    /// `overridedLevel` while `useOverrideLevel` is set, and otherwise the real level.
    virtual Rx::ReadOnlyProperty<int> displayedLevel() const = 0;
    virtual Rx::Property<bool> useOverrideLevel() const = 0;
    virtual Rx::Property<int> overridedLevel() const = 0;
};

using DecorSlotPtr = std::shared_ptr<IDecorSlotViewModel>;

/// How the level of one decor changed while the upgrades dialog was open.
struct DecorAnimInfo {
    const DecorRef* decorRef = nullptr;
    /// The position of its slot on the page.
    int elementIndex = 0;
    int prevLevel = 0;
    int newLevel = 0;
};

/// The picture of the shop of one region.
class IDecorPageViewModel : public virtual Base::IDisposable {
public:
    virtual std::string pagePrefabName() const = 0;
    virtual SelectionListPtr<DecorSlotPtr> items() const = 0;
    /// The slot that a tutorial points at.
    virtual Rx::Observable<int> scrollToIndex() const = 0;
    virtual Rx::Property<bool> isEnabled() const = 0;
    /// The upgrades that the view is to play. It signals `onPlayAnimInfoComplete` when it has.
    virtual Rx::Observable<std::vector<DecorAnimInfo>> playAnimInfo() const = 0;
    virtual Rx::Subject<> onPlayAnimInfoComplete() const = 0;
    virtual std::shared_ptr<Vyx::SoundManager::ISoundEffect> upgradeSfx() const = 0;
};

struct DecorSlotViewModelFactory : std::function<DecorSlotPtr(const DecorRef&)> {
    using function::function;
};
struct DecorPageViewModelFactory : std::function<std::shared_ptr<IDecorPageViewModel>(const MissionRegionRef&)> {
    using function::function;
};

/// A slot, whose picture can be held at a level while upgrades wait to be played.
class DecorSlotViewModel final : public WithCompositeDisposable, public IDecorSlotViewModel {
public:
    DecorSlotViewModel(const DecorRef& decorRef, MetaPtr meta, const DecorViewModelFactory& decorFactory,
                       UIModelPtr uiModel);

    std::string slotTag() const override;
    DecorPtr decor() const override { return _decor; }
    Rx::ReadOnlyProperty<int> displayedLevel() const override { return _displayedLevel; }
    Rx::Property<bool> useOverrideLevel() const override { return _useOverrideLevel; }
    Rx::Property<int> overridedLevel() const override { return _overridedLevel; }
    Rx::Command<> select() const override { return _select; }
    Rx::Property<bool> isSelected() const override { return _isSelected; }

    Rx::Command<> tap() const { return _tap; }
    Rx::Observable<bool> isHighlighted() const;
    Rx::Observable<std::string> icon() const;

private:
    MetaPtr _meta;
    UIModelPtr _uiModel;
    DecorPtr _decor;
    Rx::Command<> _tap;
    Rx::Command<> _select;
    Rx::Property<bool> _isSelected;
    Rx::Property<bool> _useOverrideLevel;
    Rx::Property<int> _overridedLevel;
    Rx::ReadOnlyProperty<int> _displayedLevel;
};

/// The shop on the home page. It opens the upgrades dialog, and afterwards has its view play what was bought.
class DecorPageViewModel final : public WithCompositeDisposable,
                                 public IDecorPageViewModel,
                                 public ICloseableViewModel {
public:
    DecorPageViewModel(const MissionRegionRef& region, MetaPtr meta, std::shared_ptr<IRootViewModel> root,
                       const DecorSlotViewModelFactory& slotFactory, UIModelPtr uiModel,
                       DecorUpgradesViewModelFactoryDelegate upgradesFactory,
                       const std::shared_ptr<Vyx::SoundManager::ISoundManager>& soundManager,
                       const NotifyBadgeViewModelFactoryDelegate& badgeFactory, ShowMissionInfo showMissionInfo);

    std::string pagePrefabName() const override;
    SelectionListPtr<DecorSlotPtr> items() const override { return _items; }
    Rx::Observable<int> scrollToIndex() const override { return _scrollToIndex; }
    Rx::Property<bool> isEnabled() const override { return _isEnabled; }
    Rx::Observable<std::vector<DecorAnimInfo>> playAnimInfo() const override { return _playAnimInfo; }
    Rx::Subject<> onPlayAnimInfoComplete() const override { return _onPlayAnimInfoComplete; }
    std::shared_ptr<Vyx::SoundManager::ISoundEffect> upgradeSfx() const override { return _upgradeSfx; }
    Rx::Command<> close() const override { return _close; }
    Rx::Subject<> closed() const override { return _closed; }

    Rx::Observable<DecorSlotPtr> selectedItem() const { return _selectedItem; }
    Rx::Observable<bool> scrollEnabled() const;
    Rx::Observable<bool> isHidden() const;
    Rx::Command<> showUpgrades() const { return _showUpgrades; }
    /// The same, and afterwards the dialog of the next mission opens.
    Rx::Command<> showUpgradesFromMissionInfo() const { return _showUpgradesFromMissionInfo; }
    Rx::Observable<bool> isUpgradesButtonHighlighted() const;
    BadgePtr badge() const { return _badge; }

private:
    /// `changes` while the page is enabled, and once at the start.
    Rx::Observable<> WhileEnabled(const Rx::Observable<>& changes) const;
    void KeepTutorialMarks();
    int FindHighlightedSlot() const;

    Async::Task<> RunUpgradeSequence();
    std::vector<DecorAnimInfo> FreezeLevels() const;
    Async::Task<> SellAndPlay(std::vector<DecorAnimInfo> infos);
    Async::Task<> Play(std::vector<DecorAnimInfo> infos);

    const MissionRegionRef& _region;
    MetaPtr _meta;
    std::shared_ptr<IRootViewModel> _root;
    UIModelPtr _uiModel;
    DecorUpgradesViewModelFactoryDelegate _upgradesFactory;
    ShowMissionInfo _showMissionInfo;
    std::shared_ptr<Vyx::SoundManager::ISoundEffect> _upgradeSfx;
    Async::CancellationToken _lifetime = Async::TokenOf(*this);

    Rx::Property<bool> _isEnabled;
    Rx::Command<> _close;
    Rx::Subject<> _closed;
    SelectionListPtr<DecorSlotPtr> _items;
    Rx::ReadOnlyProperty<DecorSlotPtr> _selectedItem;
    Rx::ReadOnlyProperty<int> _scrollToIndex;
    Rx::Subject<std::vector<DecorAnimInfo>> _playAnimInfo;
    Rx::Subject<> _onPlayAnimInfoComplete;
    Rx::Command<> _showUpgrades;
    Rx::Command<> _showUpgradesFromMissionInfo;
    BadgePtr _badge;
    bool _isShowingUpgrades = false;
    bool _showMissionInfoAfterDecorAnimation = false;
};

}  // namespace Qev::Qaz::UI::Meta
