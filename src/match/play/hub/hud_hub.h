#pragma once

// Where the board's input and views, the HUD, the tutorials and the dialogs of a match meet.

#include "content/records/enums.h"
#include "match/play/contract/names.h"
#include "match/play/hub/drag_data.h"
#include "match/simulation/effects/consumable_refusal.h"

namespace Qev::Qaz::Gameplay {

enum class TutorialHudElements {
    None = 0,
    Summon = 1,
    Coins = 2,
    Powerups = 4,
    Settings = 8,
    Ability = 16,
    Conditions = 32,
    CustomerCount = 64,
    EnchantCharges = 128,
};
enum class SlotPermission { Drag = 1, Drop = 2, All = -1 };
enum class CustomerSlotHighlight { None = 0, Timer = 1, Items = 2, Contents = 4 };
enum class AnimationSlotType { Ware, Customer, Consumable };

template <class E>
concept HudFlags =
    std::same_as<E, TutorialHudElements> || std::same_as<E, SlotPermission> || std::same_as<E, CustomerSlotHighlight>;

template <HudFlags E>
constexpr E operator|(E a, E b) {
    return static_cast<E>(static_cast<int>(a) | static_cast<int>(b));
}
template <HudFlags E>
constexpr E operator&(E a, E b) {
    return static_cast<E>(static_cast<int>(a) & static_cast<int>(b));
}
template <HudFlags E>
constexpr E operator~(E flags) {
    return static_cast<E>(~static_cast<int>(flags));
}
/// Whether `set` has every one of `flags`.
template <HudFlags E>
constexpr bool HasFlag(E set, E flags) {
    return (set & flags) == flags;
}

struct MergeAnimInfo {
    int32_t slot1 = 0;
    int32_t slot2 = 0;
    bool operator==(const MergeAnimInfo&) const = default;
};

struct SellAnimInfo {
    int32_t itemSlotId = 0;
    int32_t customerSlotIndex = 0;
    bool operator==(const SellAnimInfo&) const = default;
};

struct GenericAnimInfo {
    int32_t fromSlotId = 0;
    AnimationSlotType fromSlotType{};
    int32_t toSlotId = 0;
    AnimationSlotType toSlotType{};
    bool twoWay = false;
    bool operator==(const GenericAnimInfo&) const = default;
};

struct TapAnimInfo {
    int32_t itemSlotId = 0;
    bool operator==(const TapAnimInfo&) const = default;
};

/// The two inner control points of a cubic Bezier curve.
struct CubicMiddlePoints {
    Engine::Vector3 p1;
    Engine::Vector3 p2;
};

struct SlotMerge {
    int32_t fromSlotId = 0;
    int32_t toSlotId = 0;
    bool operator==(const SlotMerge&) const = default;
};

struct ItemSell {
    int32_t wareId = 0;
    int32_t customerSlotIndex = 0;
    bool operator==(const ItemSell&) const = default;
};

/// A ware or consumable that a lesson's lock kept the player from dragging or from dropping where it was let go.
struct RefusedMove {
    /// Ware or Consumable.
    AnimationSlotType source = AnimationSlotType::Ware;
    /// The board slot of the ware, or the index of the consumable.
    int32_t slotId = 0;
    bool operator==(const RefusedMove&) const = default;
};

/// A consumable let go where it would do nothing, and so not spent.
struct RefusedConsumable {
    /// In the player's consumables.
    int32_t index = 0;
    EffectUtility::ConsumableRefusal reason = EffectUtility::ConsumableRefusal::None;
    /// The customer it was given to has answered with their own reject sound, which stands for the HUD's.
    bool isVoiced = false;
    bool operator==(const RefusedConsumable&) const = default;
};

using IdList = std::vector<int32_t>;
using ConditionList = std::vector<const MissionConditionRef*>;

/// What the player does, as events that anyone may raise and anyone may follow.
class IHudCallbacks {
public:
    virtual ~IHudCallbacks() = default;

    const Rx::Subject<DragPtr> onBeginDrag;
    const Rx::Subject<DragPtr> onEndDrag;
    const Rx::Subject<DragPtr> onDrag;
    /// Whether the dragged thing would be taken where it is now.
    const Rx::Subject<bool> onDropAcceptableMode;

    /// The id of a board slot.
    const Rx::Subject<int32_t> onTap;
    const Rx::Subject<SlotMerge> onSlotBeforeMerge;
    const Rx::Subject<SlotMerge> onSlotMerge;
    const Rx::Subject<ItemSell> onItemSell;

    const Rx::Subject<> onPowerupButtonPressed;
    const Rx::Subject<> onTapToContinuePressed;
    const Rx::Subject<> onAbilityPressed;

    // These carry the index of a place at the counter.
    const Rx::Subject<int32_t> onCustomerMouseEnter;
    const Rx::Subject<int32_t> onCustomerMouseExit;
    const Rx::Subject<int32_t> OnCustomerHighlightOn;
    const Rx::Subject<int32_t> OnCustomerHighlightOff;

    // These carry an index in the player's consumables.
    const Rx::Subject<int32_t> onConsumableTap;
    /// Starts a drag only when it is raised in the frame in which the pointer went down.
    const Rx::Subject<int32_t> onConsumableSelected;
    const Rx::Subject<int32_t> onConsumableUsedFromSlot;

    /// Raised so that a move which a lesson does not allow is answered, and never silently dropped.
    const Rx::Subject<RefusedMove> onLessonRefusal;
    /// Raised so that a consumable which the rules would not spend where it was dropped says why.
    const Rx::Subject<RefusedConsumable> onConsumableRefusal;
    /// A ware was let go on a customer who does not take it. It carries the index of the place at the counter.
    const Rx::Subject<int32_t> onOrderRefusal;
};

/// How tutorials and view models steer what the HUD and the board show.
class IHudController {
public:
    virtual ~IHudController() = default;

    virtual void SetElementsHidden(TutorialHudElements elements, bool hidden) = 0;
    virtual void SetElementsHighlighted(TutorialHudElements elements, bool value) = 0;
    virtual void SetPowerupArrowIndex(int32_t cardIndex) = 0;
    virtual void HighlightSlots(IdList slotIds) = 0;
    virtual void HighlightConsumables(IdList slotIds) = 0;
    virtual void SetMissionConditionsHighlighted(ConditionList conditions) = 0;
    virtual void HighlightUnits(IdList unitIds) = 0;
    virtual void SetCustomerSlotHighlighted(int32_t slotIndex, CustomerSlotHighlight value) = 0;
    virtual void SetServedEventHighlighted(bool isHighlight) = 0;
    /// Empty for no message.
    virtual void SetTutorialMessageTemplate(std::string value) = 0;
    virtual void SetDebugInfoEnabled(bool value) = 0;

    /// Forbids every drag and drop but those of the listed slots, as far as `mode` says, and of the listed consumables.
    virtual void LockMerge(const IdList& exceptSlotIds = {}, SlotPermission mode = SlotPermission::All,
                           const IdList& consumableSlotIds = {}) = 0;
    /// Only the two wares can be dragged, each onto the other. Leaves the usable consumables as they are.
    virtual void LockConcreteMerge(int32_t sourceSlotId, int32_t targetSlotId) = 0;
    virtual void UnlockMerge() = 0;

    virtual void ShowMergeAnim(int32_t fromSlot, int32_t toSlot) = 0;
    virtual void HideMergeAnim() = 0;
    virtual void ShowSellAnim(int32_t fromSlot, int32_t toCustomerSlot) = 0;
    virtual void HideSellAnim() = 0;
    virtual void ShowConsumableToWareAnim(int32_t consumableSlotId, int32_t wareSlotId) = 0;
    virtual void ShowConsumableToCustomerAnim(int32_t consumableSlotId, int32_t customerSlotId) = 0;
    virtual void HideGenericAnim() = 0;
    virtual void ShowTapAnim(int32_t slotId) = 0;
    virtual void HideTapAnim() = 0;

    /// Held coins are earned, but not shown until their flight lands.
    virtual void HoldCoins(int32_t playerIndex, int32_t amount) = 0;
    virtual void ReleaseCoins(int32_t playerIndex, int32_t amount) = 0;
};

/// What the HUD and the board are to show, the anchors that HUD views leave for one another, and three counted locks.
class IHudModel {
public:
    virtual ~IHudModel() = default;

    /// Announces every change that has no stream of its own. A new subscriber gets one signal at once.
    virtual Rx::Observable<> changed() const = 0;

    virtual const Base::Set<int32_t>& customersUnderMouse() const = 0;
    /// Those who would take what is being dragged.
    virtual const Base::Set<int32_t>& customersHighlighted() const = 0;
    virtual bool isSlotDragging() const = 0;
    virtual Rx::Observable<bool> isDropAcceptable() const = 0;

    /// The three lists count only while this holds.
    virtual Rx::ReadOnlyProperty<bool> mergeLocked() const = 0;
    virtual const IdList& mergeableSlotIds() const = 0;
    virtual const IdList& usableConsumableSlotIds() const = 0;
    virtual const IdList& targetSlotIds() const = 0;

    virtual Rx::ReadOnlyProperty<int32_t> powerupArrowIndex() const = 0;
    virtual Rx::Observable<TutorialHudElements> hiddenElements() const = 0;
    virtual Rx::Observable<TutorialHudElements> highlightedElements() const = 0;
    virtual Rx::Observable<IdList> highlightedSlots() const = 0;
    virtual Rx::Observable<IdList> highlightedConsumables() const = 0;
    virtual Rx::Observable<ConditionList> highlightedConditions() const = 0;
    virtual Rx::Observable<IdList> highlightedUnits() const = 0;
    virtual Rx::Observable<bool> isServedEventHighlighted() const = 0;
    virtual CustomerSlotHighlight GetCustomerSlotHighlights(int32_t slotIndex) const = 0;
    virtual const std::string& tutorialMessageTemplate() const = 0;
    /// While the result lasts, the message on the HUD is one that a tap sends away, and the back key does `tap`: a
    /// notice asks only to be read.
    virtual Base::Disposable TapOnBackKey(std::function<void()> tap) = 0;
    /// Does what the newest of those says and tells whether there was one.
    virtual bool TryBackKeyTap() = 0;
    virtual Rx::ReadOnlyProperty<bool> debugInfoEnabled() const = 0;
    virtual int32_t GetCoinsInHold(int32_t playerIndex) const = 0;

    virtual bool mergeAnimEnabled() const = 0;
    virtual MergeAnimInfo mergeAnimInfo() const = 0;
    virtual bool sellAnimEnabled() const = 0;
    virtual SellAnimInfo sellAnimInfo() const = 0;
    virtual bool genericAnimEnabled() const = 0;
    virtual GenericAnimInfo genericAnimInfo() const = 0;
    virtual bool tapAnimEnabled() const = 0;
    virtual TapAnimInfo tapAnimInfo() const = 0;

    virtual void RegisterCoinsPosition(Engine::Vector3 position) = 0;
    virtual Engine::Vector3 coinsPosition() const = 0;
    virtual void RegisterConsumablePosition(Engine::Vector3 position, int32_t index) = 0;
    virtual std::optional<Engine::Vector3> GetConsumablePosition(int32_t index) const = 0;
    virtual void RegisterFinalCollectionBezierPoints(CubicMiddlePoints points) = 0;
    virtual CubicMiddlePoints finalCollectionBezierPoints() const = 0;
    virtual void RegisterCharacterIndicatorScreenPositions(std::vector<Engine::Vector2> positions) = 0;
    virtual const std::vector<Engine::Vector2>& characterIndicatorScreenPositions() const = 0;

    virtual float desiredTimeScale() const = 0;
    virtual void SetDesiredTimeScale(float timeScale) = 0;

    // Each of these lasts until its result is disposed.
    virtual Base::Disposable FreezeTime() = 0;
    virtual Base::Disposable LockTutorials() = 0;
    virtual Base::Disposable HighlightBoard() = 0;
    virtual bool isTimeFreezed() const = 0;
    virtual bool isTutorialLocked() const = 0;
    virtual bool boardHighlighted() const = 0;
};

namespace HUDModelExtensions {

/// True while all of `flags` are highlighted.
Rx::Observable<bool> ObserveElementsHighlighted(const IHudModel& hud, TutorialHudElements flags);
/// True while none of `flags` is hidden.
Rx::Observable<bool> ObserveElementsVisible(const IHudModel& hud, TutorialHudElements flags);

}  // namespace HUDModelExtensions

}  // namespace Qev::Qaz::Gameplay
