#pragma once

// The components that the templates of a shop carry, on the decor page and behind the board.

#include "base/async/task.h"
#include "base/collections.h"
#include "base/rx/observable.h"
#include "engine/scene/scene_object.h"

namespace Engine {
class Animator;
}

namespace Qev::UI {
class AnimationEventReciever;
}

namespace Qev::Qaz::UI::Meta {

/// Marks the slot of the decor whose tag is this object's name.
class DecorSlotMarker final : public Engine::Component {
public:
    Engine::Handle<Engine::RectTransform> bounds;
};

/// The animation of one upgrade of a slot: an intro that hides the old picture, and an outro that shows the new one.
class IDecorSlotAnim {
public:
    virtual ~IDecorSlotAnim() = default;

    virtual void PlayUpgrade() = 0;
    virtual Rx::Observable<> ObservePlayUpgradeSfx() const = 0;
    virtual Rx::Observable<> ObserveUpgradeIntroEnded() const = 0;
    virtual Rx::Observable<> ObserveUpgradeOutroEnded() const = 0;
};

/// Plays an upgrade through a trigger of an animator, whose clips send the named events.
class DecorSlotAnim final : public Engine::Component, public IDecorSlotAnim {
public:
    Engine::Handle<Engine::Animator> animator;
    Engine::Handle<Qev::UI::AnimationEventReciever> eventReceiver;
    std::string introEndEvent;
    std::string outroEndEvent;
    std::string trigger;
    std::string upgradeSfxEvent;

    void PlayUpgrade() override;
    Rx::Observable<> ObservePlayUpgradeSfx() const override;
    Rx::Observable<> ObserveUpgradeIntroEnded() const override;
    Rx::Observable<> ObserveUpgradeOutroEnded() const override;
};

/// A furnishing that appears by itself once the levels of the region's decor add up to `atLevel`.
class DecorInterior final : public Engine::Component {
public:
    int atLevel = 0;

    /// Plays the clip of the object's clip player to its end.
    Async::Task<> Appear(const Async::CancellationToken& token) const;
};

/// The point of a page that is in view at first.
class DecorScrollMarker final : public Engine::Component {
public:
    Engine::Vector2 viewportAlign{.5f, .5f};
    Engine::Vector2 selfAlign{.5f, .5f};
};

/// Measures the tooltip of a slot: a fixed part, with contents of any size stacked below it.
class DecorSlotTooltipView final : public Engine::Component {
public:
    Engine::Vector2 fixedSize;
    std::vector<Engine::Handle<Engine::RectTransform>> dynamicContents;

    Engine::Vector2 GetSize() const;
};

/// The index of a page: the markers and interiors that are switched on when it is first asked or created.
class DecorPageSlots final : public Engine::Component {
public:
    /// Throws for a tag that no marker has.
    DecorSlotMarker& GetSlotMarker(const std::string& slotTag);
    const std::vector<Engine::Handle<DecorInterior>>& GetAllInterior();

    /// Notes an area that the tooltip of a slot must not cover, until the result is disposed.
    Base::Disposable AddSlotArea(std::string slotTag, Engine::Handle<Engine::RectTransform> area);
    std::vector<Engine::Handle<Engine::RectTransform>> GetSlotAreas(const std::string& slotTag) const;

protected:
    void OnCreated() override { Index(); }

private:
    struct SlotArea {
        std::string slotTag;
        Engine::Handle<Engine::RectTransform> area;
    };

    void Index();

    bool _isIndexed = false;
    Base::Map<std::string, Engine::Handle<DecorSlotMarker>> _slots;
    std::vector<Engine::Handle<DecorInterior>> _interiors;
    std::vector<std::shared_ptr<SlotArea>> _tooltipBlockers;
};

}  // namespace Qev::Qaz::UI::Meta
