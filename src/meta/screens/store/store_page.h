#pragma once

#include "meta/screens/store/store_cards.h"

namespace Engine {
class LayoutGroup;
class ScrollView;
}  // namespace Engine

namespace Qev::Qaz::UI::Meta {

/// One shelf of the store. Its class names its template.
class IStoreCategoryViewModel : public virtual Base::IDisposable {
public:
    virtual const StoreLayoutRef& layoutRef() const = 0;
    virtual void OnHeaderButtonClick() = 0;
    virtual const std::string& categoryName() const = 0;
    virtual bool isLast() const = 0;
    virtual Rx::Property<bool> selected() const = 0;
};

/// The store, for whichever screen hosts it.
class IStorePageViewModel : public virtual Base::IDisposable {
public:
    /// Jumps to the top.
    virtual void Reset() = 0;
    /// The host's own flag.
    virtual bool IsActive() const = 0;
    virtual void SetIsActive(bool isActive) = 0;
};

using CategoryPtr = std::shared_ptr<IStoreCategoryViewModel>;
using LayoutPtr = std::shared_ptr<IStoreLayoutMetaModel>;
using SelectCategory = std::function<void(const IStoreCategoryViewModel&)>;

struct StorePageViewModelFactory : std::function<std::shared_ptr<IStorePageViewModel>()> {
    using function::function;
};
struct StoreCategoryItemsViewModelFactory
    : std::function<CategoryPtr(LayoutPtr, SelectCategory, bool isLastContainer)> {
    using function::function;
};

/// What both kinds of shelf share.
class StoreCategoryViewModel : public WithCompositeDisposable, public IStoreCategoryViewModel {
public:
    const StoreLayoutRef& layoutRef() const override { return _layoutRef; }
    void OnHeaderButtonClick() override { _select(*this); }
    const std::string& categoryName() const override { return _categoryName; }
    bool isLast() const override { return _isLast; }
    Rx::Property<bool> selected() const override { return _selected; }
    std::string titleBg() const;
    SelectionListPtr<StoreCardPtr> items() const { return _items; }

protected:
    StoreCategoryViewModel(const StoreLayoutRef& layoutRef, SelectCategory select, bool isLast,
                           const ILocalization& localization);

    void SetItems(DisposableSelectionListPtr<StoreCardPtr> items) { _items = Add(std::move(items)); }

private:
    const StoreLayoutRef& _layoutRef;
    SelectCategory _select;
    std::string _categoryName;
    bool _isLast;
    Rx::Property<bool> _selected{false};
    SelectionListPtr<StoreCardPtr> _items;
};

/// A shelf of chests or packs, which never changes.
class StoreCategoryItemsViewModel final : public StoreCategoryViewModel {
public:
    static inline const LocalizedStringId SHOP_CHEST_OPEN_IMMEDIATLY{"SHOP_CHEST_OPEN_IMMEDIATLY"};

    StoreCategoryItemsViewModel(const LayoutPtr& layout, SelectCategory select, bool isLast,
                                const std::shared_ptr<ILocalization>& localization,
                                StoreChestItemViewModelFactory chestFactory, StoreHcPackItemViewModelFactory hcFactory,
                                StoreScPackItemViewModelFactory scFactory);

    /// A note under a shelf that has chests.
    const std::string& bottomText() const { return _bottomText; }
    bool bottomContainer() const { return !categoryName().empty() || !_bottomText.empty(); }
    /// A shelf of the store has no info button, and its tap does nothing.
    bool canShowInfo() const { return false; }
    void OnInfoClick() const {}

private:
    std::string _bottomText;
};

/// The shelf of the offers that are open.
class StoreCategoryOffersViewModel final : public StoreCategoryViewModel {
public:
    /// The format of the time left that each offer card shows.
    static inline const LocalizedStringId& LID_STARTER_PACK_TIME_LEFT =
        StoreOfferItemViewModel::LID_STARTER_PACK_TIME_LEFT;

    StoreCategoryOffersViewModel(const LayoutPtr& layout, SelectCategory select, bool isLast,
                                 const std::shared_ptr<ILocalization>& localization,
                                 StoreOfferItemViewModelFactory offerFactory, const MetaPtr& meta);

    /// Empty: each offer card shows its own time left.
    Rx::Observable<std::string> textTimer() const { return Rx::Return(std::string()); }
};

/// A shelf for each active layout. It selects the one that another screen asks for.
class StoreMenuViewModel final : public WithCompositeDisposable, public IStorePageViewModel {
public:
    StoreMenuViewModel(const MetaPtr& meta, StoreCategoryItemsViewModelFactory categoryFactory,
                       const UIModelPtr& uiModel);

    SelectionListPtr<CategoryPtr> categories() const { return _categories; }
    /// The index to glide to, and the one to jump to. Both also repeat themselves.
    Rx::ReadOnlyProperty<int> clickOnCategory() const { return _clickOnCategory; }
    Rx::ReadOnlyProperty<int> setCategoryFocusForced() const { return _setCategoryFocusForced; }

    void Reset() override { _setCategoryFocusForced.SetAndForceNotify(0); }
    bool IsActive() const override { return _isActive; }
    void SetIsActive(bool isActive) override { _isActive = isActive; }
    /// The store has no brow of its own under the top bar.
    bool hasScreenBrow() const { return false; }

private:
    /// Null is the first shelf. A layout without a shelf changes nothing.
    void Select(const StoreLayoutRef* layout) const;

    SelectionListPtr<CategoryPtr> _categories;
    Rx::Property<int> _clickOnCategory{0};
    Rx::Property<int> _setCategoryFocusForced{0};
    bool _isActive = false;
};

/// Scrolls the page to the shelves that it asks for.
class StoreMenuView final : public Vyx::RxMvvm::View<StoreMenuViewModel> {
public:
    Engine::Handle<Engine::LayoutGroup> layout;
    Engine::Handle<Engine::ScrollView> scroll;
    float _scrollAdditionalOffset = 0;

    void Bind(const std::shared_ptr<StoreMenuViewModel>& page, ITypedBinder& binder, Bindings& container) override;

private:
    Engine::Vector2 PositionOf(int index);
    /// How far the shelf is out of view, in normalized units.
    float CategoryOffset(int index);

    bool _firstStep = true;
};

}  // namespace Qev::Qaz::UI::Meta
