#include "meta/screens/customers/customer_views.h"

#include "engine/ui/scroll_view.h"
#include "foundation/reactive/observable_extensions.h"
#include "ui/lists/smooth_scroll.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using Vyx::RxMvvm::SmoothScrollTo;

/// Keeps the player from scrolling for as long as it lives.
class ScrollLock {
public:
    explicit ScrollLock(SmoothScrollTo& scroller) : _scroller(&scroller) { scroller.DisableScroll(); }
    ScrollLock(const ScrollLock&) = delete;
    ~ScrollLock() {
        if (_scroller) _scroller->EnableScroll();
    }

private:
    Engine::Handle<SmoothScrollTo> _scroller;
};

int CountActiveChildren(const Engine::Transform& parent) {
    int count = 0;
    for (int index = 0; index < parent.childCount(); ++index)
        count += parent.GetChild(index).sceneObject().activeSelf();
    return count;
}

/// Whether the whole card lies in the list's window.
bool IsWhollyInSight(const Engine::ScrollView& view, const Engine::RectTransform& card) {
    const Engine::Rect window = view.viewport().rect();
    const Engine::Bounds box = Vyx::RxMvvm::ScrollRectUtility::GetRelativeBounds(view.viewport(), card);
    return box.min().y >= window.yMin() - 1 && box.max().y <= window.yMax() + 1;
}

}  // namespace

void CustomerTintView::Bind(const std::shared_ptr<ICustomerViewModel>& card, ITypedBinder&, Bindings& container) {
    const auto tint = [group = saturateGroup, locked = saturation](bool isUnlocked) {
        if (group) group->SetTint(isUnlocked ? 0 : locked);
    };
    card->isUnlocked().DistinctUntilChanged().Subscribe(tint).AddTo(container);
}

void CustomersPageView::Bind(const std::shared_ptr<CustomersPageViewModel>& page, ITypedBinder&, Bindings& container) {
    const auto scroll = [self = Engine::Handle(this)](std::pair<int, bool> request) {
        const Async::CancellationTokenSource cancel;
        if (self) ScrollTo(self, request.first, request.second, cancel.token()).Ignore();
        return Base::Disposable::Create([cancel] { cancel.Cancel(); });
    };
    // A card that the player taps unfolds below what it showed: what its customer's next level brings, and the gift.
    // The list moves that into sight, as it moves the card that an opening goes to.
    const auto opened = page->scrollToIndex().Select([](int index) { return std::pair{index, false}; });
    const auto tapped = page->items()->selectionIndex().Skip(1).Select([](int index) {
        return std::pair{index, true};
    });
    ReactiveEx::ToSerialDisposable(opened.Merge(tapped).Where([](const auto& request) { return request.first >= 0; }),
                                   scroll)
        .AddTo(container);
}

Async::Task<> CustomersPageView::ScrollTo(Engine::Handle<CustomersPageView> self, int index, bool showsUnfolded,
                                          Async::CancellationToken token) {
    if (index >= CountActiveChildren(self->_scrollRect->content())) co_return;

    const ScrollLock lock(SmoothScrollTo::Of(*self->_scrollRect));
    co_await Async::Delay(Base::TimeSpan::FromSeconds(self->_scrollDelay), token);
    if (!self) co_return;

    const Engine::ScrollView& view = *self->_scrollRect;
    const Engine::RectTransform& card = view.content().GetChild(index);
    // A card in sight already is shown best where it is: a scroll would only hide the top of the list.
    if (IsWhollyInSight(view, card)) co_return;
    // A card taller than the list's window shows its top, with the customer's name, rather than a cut through its
    // middle; once tapped, its bottom, with what it unfolded.
    Engine::Vector2 viewportPivot = self->_viewportPivot;
    Engine::Vector2 childPivot = self->_childPivot;
    Engine::Vector2 childOffset = self->_childOffset;
    if (Vyx::RxMvvm::ScrollRectUtility::GetRelativeBounds(view.viewport(), card).size.y >
        view.viewport().rect().height) {
        viewportPivot.y = childPivot.y = showsUnfolded ? 0 : 1;
        childOffset.y = 0;
    }
    const Engine::Vector2 position =
        Vyx::RxMvvm::ScrollRectUtility::GetRelativeChildOffset(view, card, viewportPivot, childPivot, childOffset);
    co_await SmoothScrollTo::Of(view).MoveTo(position, token);
}

}  // namespace Qev::Qaz::UI::Meta
