/*
 * Connects the decor page's view model to its scene. One view creates the page template and bounds
 * its scale and scrolling, while a binding beside the template's slot index ties slots to markers.
 * Playbacks go through upgrades level by level, awaiting scrolls, newly due interiors and slot
 * animations in turn. Outside playbacks the interiors follow the sum of displayed levels, and a
 * counter keeps that update out of running playbacks.
 */
#include "meta/screens/decor/decor_views.h"

#include <algorithm>
#include <limits>

#include "base/async/streams.h"
#include "content/records/meta/decor.h"
#include "engine/ui/canvas.h"
#include "engine/ui/scroll_view.h"
#include "foundation/reactive/task_extensions.h"
#include "match/presentation/sound/sound_manager.h"
#include "ui/collections/derived_lists.h"
#include "ui/lists/smooth_scroll.h"
#include "ui/mvvm/animation_events.h"
#include "ui/mvvm/typed_binder.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using Engine::Handle;
using Engine::RectTransform;
using Engine::ScrollView;
using Engine::Vector2;
namespace ScrollRectUtility = Vyx::RxMvvm::ScrollRectUtility;

/// A position beyond either end would only spring back.
Vector2 WithinEnds(Vector2 position) { return {std::clamp(position.x, 0.f, 1.f), std::clamp(position.y, 0.f, 1.f)}; }

IDecorSlotAnim& AnimOf(const DecorSlotMarker& marker) { return Base::Deref(marker.GetComponent<IDecorSlotAnim>()); }

/// One binding of a page's slots. Disposing it ends its scrolls and playbacks.
class SlotsBinding final : public WithCompositeDisposable {
public:
    SlotsBinding(std::shared_ptr<IDecorPageViewModel> page, const Engine::Component& view)
        : _page(std::move(page)),
          _slots(view.GetComponent<DecorPageSlots>()),
          _scrollRect(view.GetComponentInParent<ScrollView>(true)) {}

    void Connect(ITypedBinder& binder) {
        ShowInitialPosition();
        _page->scrollToIndex().Subscribe([this](int index) { ScrollToSlot(index); }).AddTo(*this);
        Add(Vyx::RxMvvm::Transform(
            _page->items(), [this, &binder](const DecorSlotPtr& slot) { return BindSlot(slot, binder); },
            [](const std::shared_ptr<Bindings>& bindings) { bindings->Dispose(); }));
        // The sum is polled each frame, but interiors are touched only when the pair changes. The
        // playback count is part of the pair so that the end of the last playback causes an update
        // even if the sum is unchanged.
        Rx::EveryUpdate()
            .StartWith()
            .Select([this] { return std::pair(TotalLevel(), _animCount); })
            .DistinctUntilChanged()
            .Subscribe([this] { UpdateInteriors(); })
            .AddTo(*this);
        _page->playAnimInfo().Subscribe([this](const auto& infos) { StartPlayback(infos); }).AddTo(*this);
    }

private:
    // The canvases are updated first because the offset is measured from their layout.
    void ShowInitialPosition() const {
        const auto* marker = _slots->GetComponentInChildren<DecorScrollMarker>();
        if (!marker) return;
        Engine::Canvas::ForceUpdateCanvases();
        _scrollRect->SetNormalizedPosition(WithinEnds(ScrollRectUtility::GetRelativeChildOffset(
            *_scrollRect, marker->transform(), marker->viewportAlign, marker->selfAlign)));
    }

    void ScrollToSlot(int index) const {
        if (index < 0 || index >= _page->items()->Count()) return;
        ScrollToItem(*_slots->GetSlotMarker(_page->items()->At(index)->slotTag()).bounds).Forget();
    }

    /// A scroll that another one takes over counts as done, so that it cannot strand a playback.
    Async::Task<> ScrollToItem(const RectTransform& item) const {
        return ScrollTo(WithinEnds(ScrollRectUtility::GetRelativeChildOffset(*_scrollRect, item)));
    }

    // The token is copied into the coroutine's frame, so the check after the wait does not read
    // through `this`. That check still stops the caller when the binding itself has ended,
    // although the scroll's own cancellation is suppressed.
    Async::Task<> ScrollTo(Vector2 target) const {
        const Async::CancellationToken token = _token;
        co_await Threading::SuppressTaskCanceledException(
            ScrollRectUtility::SmoothScrollTo(*_scrollRect, target, token));
        token.ThrowIfCancellationRequested();
    }

    std::shared_ptr<Bindings> BindSlot(const DecorSlotPtr& slot, ITypedBinder& binder) const {
        const DecorSlotMarker& marker = _slots->GetSlotMarker(slot->slotTag());
        auto bindings = std::make_shared<Bindings>();
        binder.Bind(slot, &marker.sceneObject(), *bindings);
        bindings->Add(_slots->AddSlotArea(slot->slotTag(), marker.bounds));
        if (const auto sound = _page->upgradeSfx()) {
            AnimOf(marker).ObservePlayUpgradeSfx().Subscribe([sound] { sound->Play(); }).AddTo(*bindings);
        }
        return bindings;
    }

    /// The levels come from a file, so their sum is bounded rather than left to overflow.
    int TotalLevel() const {
        // Levels 3, 0 and 2 give 5, and a negative sum becomes 0.
        int64_t total = 0;
        for (int i = 0; i < _page->items()->Count(); ++i) total += _page->items()->At(i)->displayedLevel().value();
        return static_cast<int>(std::clamp<int64_t>(total, 0, std::numeric_limits<int>::max()));
    }

    // During a playback RevealInteriors does the switching, and an update here could show a
    // furnishing before its turn.
    void UpdateInteriors() const {
        if (_animCount > 0 || !_slots) return;
        for (const auto& interior : _slots->GetAllInterior()) {
            interior->sceneObject().SetActive(interior->atLevel <= TotalLevel());
        }
    }

    // The count rises before the playback starts, and stays above 0 until the last of several
    // overlapping playbacks completes. The callback holds a shared pointer, so the binding is
    // alive for the decrement.
    void StartPlayback(const std::vector<DecorAnimInfo>& infos) {
        ++_animCount;
        const Async::Task<> playback = Play(infos);
        playback.OnCompleted([self = SharedFrom(this)] { --self->_animCount; });
        playback.Forget();
    }

    // Counts up from the sum of the old levels. For changes 2 to 4 and 1 to 1 the total starts at
    // 3, the steps run at 4 and 5, and the second slot is skipped. Unchanged slots still belong in
    // the list, since their levels count towards the interiors' thresholds.
    Async::Task<> Play(std::vector<DecorAnimInfo> infos) {
        int total = 0;
        for (const DecorAnimInfo& info : infos) total += info.prevLevel;
        for (const DecorAnimInfo& info : infos) {
            if (info.prevLevel == info.newLevel) continue;
            const DecorSlotPtr slot = _page->items()->At(info.elementIndex);
            slot->overridedLevel().Set(info.prevLevel);
            for (int level = info.prevLevel + 1; level <= info.newLevel; ++level) {
                ++total;
                co_await RevealInteriors(total);
                co_await PlayLevel(slot, level);
            }
        }
        // Not sent when the binding ends during a scroll, as the cancellation leaves the coroutine
        // by exception.
        _page->onPlayAnimInfoComplete().OnNext();
    }

    // An exact match is enough because the total rises by one per step. The list is copied since
    // the loop is suspended between elements.
    Async::Task<> RevealInteriors(int total) {
        const std::vector<Handle<DecorInterior>> interiors = _slots->GetAllInterior();
        for (const Handle<DecorInterior>& interior : interiors) {
            if (interior->atLevel != total) continue;
            co_await ScrollToItem(interior->transform());
            interior->sceneObject().SetActive(true);
            co_await interior->Appear(_token);
        }
    }

    Async::Task<> PlayLevel(DecorSlotPtr slot, int level) {
        const Handle marker = &_slots->GetSlotMarker(slot->slotTag());
        co_await ScrollToItem(*marker->bounds);
        // Both waits are set up before the trigger, so that an event sent early is not missed.
        const Async::Task<> intro = Async::FirstValue(AnimOf(*marker).ObserveUpgradeIntroEnded(), _token);
        const Async::Task<> outro = Async::FirstValue(AnimOf(*marker).ObserveUpgradeOutroEnded(), _token);
        AnimOf(*marker).PlayUpgrade();
        co_await intro;
        // The level changes between intro and outro, while the old picture is hidden.
        slot->overridedLevel().Set(level);
        co_await outro;
    }

    std::shared_ptr<IDecorPageViewModel> _page;
    Handle<DecorPageSlots> _slots;
    Handle<ScrollView> _scrollRect;
    Async::CancellationToken _token = Async::TokenOf(*this);
    int _animCount = 0;
};

// A bad index returns before scrolling is disabled, so the list is not left locked. Card and
// scroller may be destroyed during the delay: a vanished card skips the movement, and scrolling is
// enabled again if the scroller still exists.
Async::Task<> ScrollToCard(Handle<ScrollView> view, int index, float delay) {
    if (index < 0 || index >= view->content().childCount()) co_return;
    const Handle scroll = &Vyx::RxMvvm::SmoothScrollTo::Of(*view);
    const Handle card = &view->content().GetChild(index);
    scroll->DisableScroll();
    co_await Async::Delay(Base::TimeSpan::FromSeconds(delay));
    if (card) {
        const Vector2 target = ScrollRectUtility::GetRelativeChildOffset(*view, *card, {.5f, .5f}, {.5f, 0});
        co_await scroll->MoveTo(WithinEnds(target)).Settled();
    }
    if (scroll) scroll->EnableScroll();
}

}  // namespace

void DecorPageView::Bind(const std::shared_ptr<IDecorPageViewModel>& page, ITypedBinder& binder, Bindings& container) {
    const Handle self = this;
    screenSizeProvider->sceneObject()
        .onSizeChanged()
        .StartWith()
        .Subscribe([self] { self->FitToScreen(); })
        .AddTo(container);
    binder.BindContextFabricatedChildToProperty(page, pageParent, container,
                                                [name = page->pagePrefabName()](const std::string&) { return name; });
    Rx::EveryUpdate()
        .TakeUntil(sceneObject().onDestroyed())
        .Subscribe([self] { self->LimitScrolling(); })
        .AddTo(container);
}

void DecorPageView::FitToScreen() const {
    const float scale = screenSizeProvider->rect().height / originSize;
    content->SetLocalScale({scale, scale, 1});
}

void DecorPageView::LimitScrolling() const {
    // The margin is a share of the normalized range. With originSize 1000 and elasticOffset 50 it
    // is 100 / 900, about .11, so positions from -.11 to 1.11 are left alone. originSize must
    // exceed twice elasticOffset.
    const float margin = 2 * elasticOffset / (originSize - 2 * elasticOffset);
    const float position = scrollRect->normalizedPosition().x;
    const float allowed = std::clamp(position, -margin, 1 + margin);
    if (allowed != position) scrollRect->SetNormalizedPosition(Engine::Axis::Horizontal, allowed);
}

void DecorPageView_Slots::Bind(const std::shared_ptr<IDecorPageViewModel>& page, ITypedBinder& binder,
                               Bindings& container) {
    // The container owns the binding before Connect subscribes, so disposing the container ends
    // the subscriptions too.
    container.Add(std::make_shared<SlotsBinding>(page, *this))->Connect(binder);
}

void DecorUpgradesView::Bind(const std::shared_ptr<DecorUpgradesViewModel>& dialog, ITypedBinder&,
                             Bindings& container) {
    // The list glides with it, and it is there from the start, so that it is set up with the list.
    Vyx::RxMvvm::SmoothScrollTo::Of(*scrollRect);
    // The recommended item and its index are looked up when the event arrives, not at binding.
    const auto showRecommendation = [dialog, view = scrollRect, delay = scrollDelay] {
        ScrollToCard(view, dialog->items()->IndexOf(dialog->recommendedItem().value()), delay).Forget();
    };
    eventReceiver->ObserveAnimationEvent(appearedEvent).Take(1).Subscribe(showRecommendation).AddTo(container);
}

}  // namespace Qev::Qaz::UI::Meta
