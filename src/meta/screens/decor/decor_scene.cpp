/*
 * Connects the decor page's view models to the scene: upgrade animations and their events,
 * furnishings that appear, tooltip sizes and the lookup of slots by tag. A page's slots and
 * furnishings are collected on first use and then kept. Tooltip areas are separate: they come and
 * go through the handles given to whoever adds them.
 */
#include "meta/screens/decor/decor_scene.h"

#include "base/async/streams.h"
#include "engine/animation/animator.h"
#include "engine/animation/clip_player.h"
#include "ui/mvvm/animation_events.h"

namespace Qev::Qaz::UI::Meta {

using Engine::Handle;
using Engine::RectTransform;

// Just starts the animation. Its progress is reported through the animation events observed below.
void DecorSlotAnim::PlayUpgrade() { animator->SetTrigger(trigger); }

Rx::Observable<> DecorSlotAnim::ObservePlayUpgradeSfx() const {
    return eventReceiver->ObserveAnimationEvent(upgradeSfxEvent);
}

Rx::Observable<> DecorSlotAnim::ObserveUpgradeIntroEnded() const {
    return eventReceiver->ObserveAnimationEvent(introEndEvent);
}

Rx::Observable<> DecorSlotAnim::ObserveUpgradeOutroEnded() const {
    return eventReceiver->ObserveAnimationEvent(outroEndEvent);
}

// Needs a clip player on the same object. The task completes with the clip, or is cancelled
// through the token.
Async::Task<> DecorInterior::Appear(const Async::CancellationToken& token) const {
    Engine::ClipPlayer& player = Base::Deref(GetComponent<Engine::ClipPlayer>());
    return Async::Completion(Qev::UI::AnimationExtensions::PlayAsObservable(player), token);
}

// Contents are stacked: the widest sets the width and the heights add up. A fixed size of 200 by
// 40 with contents of 180 by 30 and 240 by 50 gives 240 by 120.
Engine::Vector2 DecorSlotTooltipView::GetSize() const {
    Engine::Vector2 size = fixedSize;
    for (const Handle<RectTransform>& content : dynamicContents) {
        size = {std::max(size.x, content->sizeDelta().x), size.y + content->sizeDelta().y};
    }
    return size;
}

void DecorPageSlots::Index() {
    // The children are searched once, so markers added to the page later aren't found.
    if (std::exchange(_isIndexed, true)) return;
    // A page can be built while the home page is hidden, as when a shop is chosen on the map, and furnishings above
    // the shop's level are switched off: both are still the page's own.
    for (DecorInterior* interior : GetComponentsInChildren<DecorInterior>(true)) _interiors.emplace_back(interior);
    // Slots are keyed by object name, so a marker must be named exactly like the decor's slotTag.
    for (DecorSlotMarker* marker : GetComponentsInChildren<DecorSlotMarker>(true)) _slots.Add(marker->name(), marker);
}

// Indexes on demand, so callers needn't prepare anything. An unknown tag throws rather than
// returning null.
DecorSlotMarker& DecorPageSlots::GetSlotMarker(const std::string& slotTag) {
    Index();
    if (const auto* marker = _slots.Find(slotTag)) return **marker;
    throw Base::InvalidOperationException("Couldn't find slot with tag " + slotTag);
}

const std::vector<Handle<DecorInterior>>& DecorPageSlots::GetAllInterior() {
    Index();
    return _interiors;
}

Base::Disposable DecorPageSlots::AddSlotArea(std::string slotTag, Handle<RectTransform> area) {
    const auto entry = std::make_shared<SlotArea>(SlotArea{std::move(slotTag), std::move(area)});
    _tooltipBlockers.push_back(entry);
    // The handle may outlive the page, hence the check. It removes its own entry by pointer, so
    // another area with the same tag stays.
    return Base::Disposable::Create([self = Handle(this), entry] {
        if (self) std::erase(self->_tooltipBlockers, entry);
    });
}

// A tag can have several areas; the result is empty if it has none.
std::vector<Handle<RectTransform>> DecorPageSlots::GetSlotAreas(const std::string& slotTag) const {
    std::vector<Handle<RectTransform>> areas;
    for (const auto& entry : _tooltipBlockers) {
        if (entry->slotTag == slotTag) areas.push_back(entry->area);
    }
    return areas;
}

}  // namespace Qev::Qaz::UI::Meta
