/*
 * Moves scroll views smoothly, works out where they must go to show a child, and scales down
 * layout groups that outgrow their width. A caller can take an unclamped position from
 * GetRelativeChildOffset and pass it to SmoothScrollTo, which hands it to the component on the
 * view's object. MoveTo clamps it and starts Glide, which moves the view frame by frame under a
 * lock. Locks are counted, and the view's own scroll directions return when the count falls to
 * zero.
 */
#include "ui/lists/smooth_scroll.h"

#include "base/errors.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_components.h"
#include "engine/ui/scroll_view.h"

namespace Vyx::RxMvvm {

using Engine::Rect;
using Engine::Vector2;

namespace {

/// How fast the share of the remaining way that one frame covers grows, per second.
constexpr float GlideRate = 2.8f;
// Measured in normalized positions, so it is a thousandth of the scrollable way and not a length
// on the screen.
constexpr float ArrivalDistance = .001f;

/// Holds one scroll lock for as long as it lives.
class ScrollLock {
public:
    explicit ScrollLock(SmoothScrollTo& scroll) : _scroll(&scroll) { scroll.DisableScroll(); }
    ScrollLock(const ScrollLock&) = delete;
    ScrollLock& operator=(const ScrollLock&) = delete;
    ~ScrollLock() {
        // The component can be destroyed while a glide still holds its lock, and then there is
        // nothing left to release.
        if (_scroll) _scroll->EnableScroll();
    }

private:
    Engine::Handle<SmoothScrollTo> _scroll;
};

}  // namespace

SmoothScrollTo& SmoothScrollTo::Of(const Engine::ScrollView& scrollView) {
    return scrollView.sceneObject().GetOrAddComponent<SmoothScrollTo>();
}

Async::Task<> SmoothScrollTo::MoveTo(Vector2 targetPos, const Async::CancellationToken& token) {
    // The old move is cancelled even if the new target turns out to be reached already. Since
    // locks are counted, it does not matter whether the old glide lets go before or after the new
    // one starts.
    std::exchange(_move, Async::CancellationTokenSource::Linked({token})).Cancel();
    const Vector2 current = view().normalizedPosition();
    // An axis that the view does not scroll keeps its value, so it adds nothing to the distance. A
    // vertical view at (.3, .5) sent to (1, 1.4) gets the target (.3, 1).
    const Vector2 target{ownDirections().horizontal ? Engine::Math::Clamp01(targetPos.x) : current.x,
                         ownDirections().vertical ? Engine::Math::Clamp01(targetPos.y) : current.y};
    if (Vector2::Distance(current, target) < ArrivalDistance) return Async::CompletedTask();
    _glide = Glide(this, target, _move.token());
    return _glide;
}

Async::Task<> SmoothScrollTo::Glide(Engine::Handle<SmoothScrollTo> self, Vector2 target,
                                    Async::CancellationToken token) {
    const ScrollLock lock(*self);
    // The share grows each frame and applies to what is left of the way. With frames of .1 seconds
    // it is .28, .56, .84 and then over 1, leaving .72, .32, .05 and 0 of the way, so a glide
    // takes about .36 seconds at any distance.
    for (float share = 0; share < 1;) {
        co_await Async::NextFrame(token);
        if (!self) throw Base::OperationCanceledException();
        share += Base::FrameLoop::Current().deltaTime() * GlideRate;
        Engine::ScrollView& view = self->view();
        view.SetNormalizedPosition(share < 1 ? Vector2::Lerp(view.normalizedPosition(), target, share) : target);
    }
}

void SmoothScrollTo::DisableScroll() {
    // The directions must be recorded before the first lock clears them, or unlocking would
    // restore a view that cannot scroll.
    ownDirections();
    if (_scrollLocks++ == 0) Allow({});
}

void SmoothScrollTo::EnableScroll() {
    // A surplus call stays at zero. At -1, the next DisableScroll would not see a zero and would
    // leave the view unlocked.
    _scrollLocks = std::max(0, _scrollLocks - 1);
    if (_scrollLocks == 0) Allow(ownDirections());
}

Engine::ScrollView& SmoothScrollTo::view() const { return Base::Deref(GetComponent<Engine::ScrollView>()); }

SmoothScrollTo::Directions SmoothScrollTo::ownDirections() {
    if (!_ownDirections) _ownDirections = Directions{view().horizontal, view().vertical};
    return *_ownDirections;
}

void SmoothScrollTo::Allow(Directions directions) const {
    auto* scrollView = GetComponent<Engine::ScrollView>();
    if (!scrollView) return;
    scrollView->horizontal = directions.horizontal;
    scrollView->vertical = directions.vertical;
}

Vector2 ScrollRectUtility::GetRelativeChildOffset(const Engine::ScrollView& scrollView,
                                                  const Engine::RectTransform& child, Vector2 viewportPivot,
                                                  Vector2 childPivot, Vector2 childOffset) {
    const Engine::RectTransform& viewport = scrollView.viewport();
    const Rect viewBox = viewport.rect();
    const Engine::Bounds childBox = GetRelativeBounds(viewport, child);
    const Vector2 hidden = GetRelativeBounds(viewport, scrollView.content()).size.xy() - viewBox.size();
    const Vector2 distance = childOffset + childBox.min().xy() + childPivot * childBox.size.xy() -
                             (viewBox.min() + viewportPivot * viewBox.size());
    Vector2 position = scrollView.normalizedPosition();
    for (int axis = 0; axis < 2; ++axis) {
        // If 200 units of content are hidden and the child's point lies 100 below the viewport's,
        // the position falls by .5. An axis with nothing hidden is left alone, which also avoids
        // dividing by zero.
        if (hidden[axis] > 0) position[axis] += distance[axis] / hidden[axis];
    }
    return position;
}

Async::Task<> ScrollRectUtility::SmoothScrollTo(const Engine::ScrollView& scrollView, Vector2 position,
                                                const Async::CancellationToken& token) {
    return RxMvvm::SmoothScrollTo::Of(scrollView).MoveTo(position, token);
}

Engine::Bounds ScrollRectUtility::GetRelativeBounds(const Engine::Transform& parent,
                                                    const Engine::RectTransform& child) {
    const Rect box = Engine::RectUtility::RelativeRect(child, parent);
    return Engine::Bounds::FromMinMax(box.min(), box.max());
}

void ScaleLayoutGroupToFitWidth::Bind(const Base::Value&, ITypedBinder&, Bindings& container) {
    const auto refit = [self = Engine::Handle(this)] {
        if (self) self->ScaleToFit();
    };
    // Besides recording the size before the first fit, this fills in an unset target, which the
    // next line needs.
    origin();
    target->sceneObject().onSizeChanged().StartWith().Subscribe(refit).AddTo(container);
}

ScaleLayoutGroupToFitWidth::Origin ScaleLayoutGroupToFitWidth::origin() {
    if (!target) target = GetComponent<Engine::LayoutGroup>();
    // Recorded once, because each fit changes the scale and a later reading would build on the
    // shrunken one.
    if (!_origin) {
        const Engine::RectTransform& own = target->transform();
        const Engine::RectTransform& reference = fitDimensionsOf == Source::Self ? own : Base::Deref(own.parent());
        _origin = Origin{reference.rect().width, own.localScale()};
    }
    return *_origin;
}

void ScaleLayoutGroupToFitWidth::ScaleToFit() {
    Engine::Canvas::ForceUpdateCanvases();
    const float wanted = target->preferredWidth();
    // An original width of 300 and a wanted width of 400 give .75. A wanted width of 200 gives
    // 1.5, which is capped at 1, so the group never grows beyond its first scale.
    const float factor = wanted > 0 ? origin().width / wanted : 0;
    target->transform().SetLocalScale(origin().scale * std::min(factor, 1.f));
}

}  // namespace Vyx::RxMvvm
