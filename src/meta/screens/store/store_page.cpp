/*
 * Builds the store as a list of shelves, one for each active layout, and scrolls to the one asked
 * for. Header taps and requests from the UI model both end in Select, which sets the selection and
 * publishes the shelf's index. The view turns that index into a normalized scroll position and
 * glides there, while a reset makes it jump. Chest and pack shelves take their items once, whereas
 * the offers shelf follows changes of the model.
 */
#include "meta/screens/store/store_page.h"

#include "content/records/records.h"
#include "engine/ui/layout_components.h"
#include "engine/ui/scroll_view.h"
#include "meta/screens/items/model_streams.h"
#include "ui/collections/selection_lists.h"
#include "ui/lists/smooth_scroll.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using std::dynamic_pointer_cast;
using Vyx::RxMvvm::ToDisposableSelectionCollection;

/// Lets the dialog that asked for a shelf close first.
constexpr double RequestDelaySeconds = .4;
constexpr int GlideDelayFrames = 2;

// Filters a local list, so the layout itself keeps its inactive items.
std::vector<StoreItemPtr> ActiveItems(const IStoreLayoutMetaModel& layout) {
    std::vector<StoreItemPtr> items = layout.GetItems();
    std::erase_if(items, [](const StoreItemPtr& item) { return !item->IsActive(); });
    return items;
}

bool IsChest(const StoreItemPtr& item) { return dynamic_pointer_cast<StoreItemChestMetaModel>(item) != nullptr; }

// Either side can be null and is then skipped. Clearing comes before setting, so a shelf that is
// on both sides ends up selected.
void MoveSelectedFlag(const Rx::Pair<CategoryPtr>& change) {
    if (change.previous) change.previous->selected().Set(false);
    if (change.current) change.current->selected().Set(true);
}

}  // namespace

// The layout record is held by reference, so it must outlive the shelf.
StoreCategoryViewModel::StoreCategoryViewModel(const StoreLayoutRef& layoutRef, SelectCategory select, bool isLast,
                                               const ILocalization& localization)
    : _layoutRef(layoutRef),
      _select(std::move(select)),
      _categoryName(localization.GetString(LocalizedStringId(layoutRef.locName))),
      _isLast(isLast) {}

std::string StoreCategoryViewModel::titleBg() const { return _layoutRef.titleBgPath; }

StoreCategoryItemsViewModel::StoreCategoryItemsViewModel(const LayoutPtr& layout, SelectCategory select, bool isLast,
                                                         const std::shared_ptr<ILocalization>& localization,
                                                         StoreChestItemViewModelFactory chestFactory,
                                                         StoreHcPackItemViewModelFactory hcFactory,
                                                         StoreScPackItemViewModelFactory scFactory)
    : StoreCategoryViewModel(layout->GetLayoutRef(), std::move(select), isLast, *localization) {
    // The item's runtime type picks the factory. A type without a branch throws, so a new kind of
    // item needs its own line here.
    const auto createCard = [=](const StoreItemPtr& item) {
        if (auto chest = dynamic_pointer_cast<StoreItemChestMetaModel>(item)) return chestFactory(chest);
        if (auto pack = dynamic_pointer_cast<StoreItemHcMetaModel>(item)) return hcFactory(pack);
        if (auto pack = dynamic_pointer_cast<StoreItemScMetaModel>(item)) return scFactory(pack);
        throw Base::Exception("Unknow store item: " + Base::Value(item).type().fullName());
    };
    // Cards and note both come from this filtered list, so an inactive chest alone does not bring
    // up the note.
    const std::vector<StoreItemPtr> models = ActiveItems(*layout);
    SetItems(ToDisposableSelectionCollection(models, createCard));
    if (std::ranges::any_of(models, &IsChest)) _bottomText = localization->GetString(SHOP_CHEST_OPEN_IMMEDIATLY);
}

StoreCategoryOffersViewModel::StoreCategoryOffersViewModel(const LayoutPtr& layout, SelectCategory select, bool isLast,
                                                           const std::shared_ptr<ILocalization>& localization,
                                                           StoreOfferItemViewModelFactory offerFactory,
                                                           const MetaPtr& meta)
    : StoreCategoryViewModel(layout->GetLayoutRef(), std::move(select), isLast, *localization) {
    // The active items are filtered again on each change, so an offer that has turned inactive
    // drops out of the list.
    SetItems(ToDisposableSelectionCollection(
        meta->changed().Select([layout] { return ActiveItems(*layout); }),
        [offerFactory](const StoreItemPtr& item) { return offerFactory(dynamic_pointer_cast<IOfferModel>(item)); }));
}

StoreMenuViewModel::StoreMenuViewModel(const MetaPtr& meta, StoreCategoryItemsViewModelFactory categoryFactory,
                                       const UIModelPtr& uiModel) {
    const SelectCategory select = [this](const IStoreCategoryViewModel& category) { Select(&category.layoutRef()); };
    // Shelves are keyed by layout id, the same id that Select compares.
    _categories = Add(ToDisposableSelectionCollection(
        OnMetaChange(meta, [](IMetaModel& model) { return model.store().GetActiveLayouts(); }),
        [](const LayoutPtr& layout) { return layout->GetLayoutRef().id; },
        [categoryFactory, select](const LayoutPtr& layout) { return categoryFactory(layout, select, true); }, nullptr));
    _categories->ObserveSelectedElement().Pairwise().Subscribe(&MoveSelectedFlag).AddTo(*this);
    uiModel->selectedStoreLayoutRef()
        .Delay(Base::TimeSpan::FromSeconds(RequestDelaySeconds))
        .Subscribe([this](const StoreLayoutRef* layout) { Select(layout); })
        .AddTo(*this);
}

void StoreMenuViewModel::Select(const StoreLayoutRef* layout) const {
    for (int index = 0; index < _categories->Count(); ++index) {
        // A null layout never skips, so index 0 is taken. With shelves a, b and c, a request for c
        // passes over 0 and 1 and selects 2.
        if (layout && _categories->At(index)->layoutRef().id != layout->id) continue;
        _categories->selectionIndex().Set(index);
        // The forced notification makes the page scroll back to a shelf that is already selected
        // but has been scrolled away.
        _clickOnCategory.SetAndForceNotify(index);
        return;
    }
}

void StoreMenuView::Bind(const std::shared_ptr<StoreMenuViewModel>& page, ITypedBinder&, Bindings& container) {
    page->setCategoryFocusForced()
        .TakeUntil(sceneObject().onDestroyed())
        .Subscribe([this](int index) { scroll->SetNormalizedPosition(PositionOf(index)); })
        .AddTo(container);
    // The position is worked out after the delay, so it reflects the layout and scroll of that
    // frame and not those of the tap.
    page->clickOnCategory()
        .DelayFrame(GlideDelayFrames)
        .TakeUntil(sceneObject().onDestroyed())
        .Subscribe([this](int index) { Vyx::RxMvvm::SmoothScrollTo::Of(*scroll).MoveTo(PositionOf(index)).Forget(); })
        .AddTo(container);
}

Engine::Vector2 StoreMenuView::PositionOf(int index) {
    const Engine::Vector2 now = scroll->normalizedPosition();
    // The offset is added to the current position, where a larger y is nearer the top. The clamp
    // stops at the ends of the page: .9 plus .3 gives 1.
    return {now.x, std::clamp(now.y + CategoryOffset(index), 0.f, 1.f)};
}

float StoreMenuView::CategoryOffset(int index) {
    // The first call lowers the flag whatever its index is. If it asks for index 0 the page stays
    // where it is; later calls for 0 are measured like the others.
    if (std::exchange(_firstStep, false) && index == 0) return 0;
    const Engine::RectTransform& content = scroll->content();
    const Engine::Rect& viewport = scroll->viewport().rect();
    const float range = content.rect().height - viewport.height;
    // The range is the height that can be scrolled, 2000 for content of 3000 in a viewport of
    // 1000. Content that fits has none, and leaving here avoids a division by zero or a reversed
    // sign.
    if (index < 0 || index >= content.childCount() || range <= 0) return 0;

    // The padding is split evenly around the viewport's center. A height of 1000 centered on 0
    // with 100 of padding leaves 900 visible, from 450 down to -450.
    const float visibleHeight = viewport.height - layout->padding.total(Engine::Axis::Vertical);
    const float visibleTop = viewport.center().y + visibleHeight / 2;
    const Engine::Bounds shelf =
        Vyx::RxMvvm::ScrollRectUtility::GetRelativeBounds(scroll->viewport(), content.GetChild(index));
    const bool endsBelow = shelf.min().y < visibleTop - visibleHeight;
    // A shelf that lies wholly in view causes no scrolling.
    if (!endsBelow && shelf.max().y <= visibleTop) return 0;

    // The shelf's top goes to the top of the view; one that is too tall to fit shows its bottom instead.
    const float excess = endsBelow ? std::max(0.f, shelf.size.y - visibleHeight) : 0;
    // With those numbers and no additional offset, a shelf from -100 to -700 gives (-100 - 450) /
    // 2000 = -.275, which scrolls down. One from -100 to -1300 is 300 too tall and gives -.425,
    // which brings its bottom to -450. A shelf whose top is above the view gives a positive result
    // and scrolls up.
    return (shelf.max().y - visibleTop - excess - _scrollAdditionalOffset) / range;
}

}  // namespace Qev::Qaz::UI::Meta
