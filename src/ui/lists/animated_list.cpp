#include "ui/lists/animated_list.h"

#include "base/collections.h"
#include "base/errors.h"
#include "base/frame_loop.h"
#include "engine/animation/clip_player.h"
#include "engine/ui/slider.h"

namespace Vyx::RxMvvm {

namespace Math = Engine::Math;

namespace {

/// Ties go to the even item.
int Nearest(float position) { return static_cast<int>(std::lrint(position)); }

}  // namespace

void AnimatedList::ResetChildren() {
    for (const auto& [index, item] : std::exchange(_items, {})) item->Dispose();
    _childrenFactory = nullptr;
    _count.Set(0);
    _pos.Set(0);
}

void AnimatedList::SetChildren(std::shared_ptr<ICollectionChildrenFactory> childrenFactory) {
    if (!childrenFactory) throw Base::ArgumentNullException("childrenFactory");
    ResetChildren();
    _childrenFactory = std::move(childrenFactory);
    _count.Set(_childrenFactory->childCount());
    _pos.Set(static_cast<float>(selectionIndex().value()));
    RebuildChildren();
}

void AnimatedList::Insert(int index) {
    Renumber(index, 1);
    RebuildChildren();
    if (position() < -elasticRange) _pos.Set(-elasticRange);
}

void AnimatedList::Remove(int index) {
    DropChild(index);
    Renumber(index, -1);
    RebuildChildren();
    if (position() > lastPosition() + elasticRange) _pos.Set(_count.value() < 1 ? 0 : lastPosition() + elasticRange);
}

void AnimatedList::Replace(int index) {
    DropChild(index);
    RebuildChildren();
}

void AnimatedList::OnDrag(const Engine::PointerEvent& event) {
    if (swipeDirection == Engine::Vector2::zero) return;
    const float items = Engine::Vector2::Dot(event.delta, swipeDirection) / swipeDirection.sqrMagnitude();
    _pos.Set(Math::Clamp(position() - items, -elasticRange, lastPosition() + elasticRange));
}

void AnimatedList::OnStart() {
    selectionIndex().Subscribe([this](int index) { ScrollToSelection(index); }).AddTo(*this);
    _pos.Subscribe([this] { WriteSelection(); }).AddTo(*this);
    if (scrollbar) LinkScrollbar();
    _pos.Subscribe([this] { AdjustChildrenPositions(); }).AddTo(*this);
    _pos.Select(&Nearest).DistinctUntilChanged().Subscribe([this] { RebuildChildren(); }).AddTo(*this);
}

void AnimatedList::OnUpdate() {
    if (_isDragged) return;
    const float rest = static_cast<float>(Nearest(position()));
    // A drag that ends exactly on an item leaves no movement to announce the selection.
    if (position() == rest) return WriteSelection();
    const float deltaTime = Base::FrameLoop::Current().deltaTime();
    _pos.Set(easeTime > 0 ? Math::MoveTowards(position(), rest, deltaTime / easeTime) : rest);
}

void AnimatedList::OnDisabled() {
    SelectionCollectionBase::OnDisabled();
    _isDragged = false;
}

void AnimatedList::ScrollToSelection(int index) {
    if (_isWritingSelection || index == Nearest(position())) return;
    const float target = static_cast<float>(index);
    _pos.Set(target + elasticRange * Math::Sign(position() - target));
}

void AnimatedList::WriteSelection() {
    const int nearest = Nearest(position());
    const bool isResting = !_isDragged && position() == static_cast<float>(nearest);
    _isWritingSelection = true;
    try {
        selectionIndex().Set(trackingSelection || isResting ? nearest : -1);
    } catch (...) {
        _isWritingSelection = false;
        throw;
    }
    _isWritingSelection = false;
}

void AnimatedList::LinkScrollbar() {
    if (scrollbar->interactable()) {
        scrollbar->onValueChanged().Subscribe([this](float value) { _pos.Set(lastPosition() * value); }).AddTo(*this);
    }
    Rx::MergeSignals(_pos, _count).Subscribe([this] { AdjustScrollbar(); }).AddTo(*this);
    Engine::PointerEvents& events = Engine::PointerEvents::Of(*scrollbar);
    events.beginDrag().Subscribe([this] { _isDragged = true; }).AddTo(*this);
    events.endDrag().Subscribe([this] { _isDragged = false; }).AddTo(*this);
}

void AnimatedList::AdjustScrollbar() const {
    if (!scrollbar) return;
    scrollbar->SetSize(1.f / static_cast<float>(std::max(1, _count.value())));
    // The echo would come back rounded, and the position would never rest on an item.
    scrollbar->SetValueWithoutNotify(_count.value() >= 2 ? position() / lastPosition() : 0);
}

void AnimatedList::DropChild(int index) {
    if (const auto entry = _items.extract(index)) entry.mapped()->Dispose();
}

void AnimatedList::Renumber(int from, int by) {
    for (const auto& [index, item] : std::exchange(_items, {})) _items[index >= from ? index + by : index] = item;
    _count.Set(_count.value() + by);
}

void AnimatedList::RebuildChildren() {
    const int rebuild = ++_rebuilds;
    const int centre = Nearest(position());
    const bool isLimited = sideItemsLimit > 0;
    const int first = isLimited ? std::max(0, centre - sideItemsLimit) : 0;
    const int last = isLimited ? std::min(_count.value() - 1, centre + sideItemsLimit) : _count.value() - 1;
    while (!_items.empty() && _items.begin()->first < first) DropChild(_items.begin()->first);
    while (!_items.empty() && _items.rbegin()->first > last) DropChild(_items.rbegin()->first);
    for (int index = first; index <= last; ++index) {
        if (_items.contains(index)) continue;
        const auto child = Base::Deref(_childrenFactory).Create(index, transform(), 0);
        // Binding it changed the list, whose rebuild has made the children of the items that are there now.
        if (_rebuilds != rebuild) return child->Dispose();
        _items.emplace(index, child);
    }
    AdjustChildrenPositions();
}

void AnimatedList::AdjustChildrenPositions() const {
    const int centre = Nearest(position());
    std::vector<std::pair<int, std::shared_ptr<IDisposableSceneObject>>> backToFront(_items.begin(), _items.end());
    Base::SortBy(backToFront, [centre](const auto& entry) { return -std::abs(entry.first - centre); });
    for (const auto& [index, item] : backToFront) {
        const Engine::SceneObject& child = Base::Deref(item->sceneObject());
        child.transform().SetAsLastSibling();
        auto* player = child.GetComponent<Engine::ClipPlayer>();
        if (!player) continue;
        if (!player->isPlaying()) player->Play();
        for (Engine::ClipState* state : player->states()) {
            state->normalizedTime = Math::Clamp01((static_cast<float>(index) - position()) * stepFraction + .5f);
            state->speed = 0;
        }
    }
}

void AnimatedSlot::SetContent(Engine::SceneObject* content) {
    _queue.emplace_back(content);
    if (content) content->SetActive(false);
}

void AnimatedSlot::OnUpdate() {
    Engine::ClipPlayer& player = Base::Deref(GetComponent<Engine::ClipPlayer>());
    if (player.isPlaying()) return;
    Engine::Destroy(std::exchange(_leaving, nullptr));
    if (_queue.size() < 2) return;

    _leaving = _queue.front();
    _queue.pop_front();
    Engine::SceneObject* coming = _queue.front();
    if (_leaving) _leaving->transform().SetParent(fadeOutParent, false);
    if (coming) {
        coming->transform().SetParent(bringInParent, false);
        coming->SetActive(true);
    }
    if (_leaving || coming) player.Play(transitionAnimationName);
}

}  // namespace Vyx::RxMvvm
