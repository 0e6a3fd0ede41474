/*
 * Turns two sources, the stream of match worlds and the change signal of the HUD model, into the
 * lists, values and commands that the views bind to. The constructor sets up the subscriptions and
 * ties them to the HUD's own disposal, then starts the opening sequence of story and goals. Lists
 * come in two kinds: those derived from each world, and those the HUD fills itself, where an item
 * stays until its own end signal. Taps go the other way, through commands to the controller.
 * Asynchronous work holds a cancellation token and must test it after each wait, before it touches
 * a member.
 */
#include "match/hud/hud_view_model.h"

#include <numeric>

#include "app/shell/story_dialog_provider.h"
#include "base/format.h"
#include "base/frame_loop.h"
#include "base/scoped_disposable.h"
#include "content/records/records.h"
#include "match/hud/trap_analytics.h"
#include "match/presentation/board/ware_slots.h"
#include "match/presentation/sound/sound_manager.h"
#include "ui/collections/selection_lists.h"

namespace Qev::Qaz::UI::Game {

namespace {

/// Answers a move that a lesson does not allow.
const char* const RefusedMoveSound = "refuse";

// Gives 0 to size - 1, and an empty result for an empty list, so that places in a list can serve
// as the keys of a collection.
IdList IndicesOf(const auto& list) {
    IdList indices(list.size());
    std::iota(indices.begin(), indices.end(), 0);
    return indices;
}

IdList SlotIds(const WorldPtr& world) {
    IdList ids;
    for (const auto& [id, slot] : world->state().slots) ids.push_back(id);
    return ids;
}

// The result holds places in `player.consumables`, not the consumables themselves. Orders of 30,
// 10 and 10 give 1, 2, 0: the sort is stable, so equal orders keep the player's sequence.
IdList ConsumablesInOrder(const PlayerState& player) {
    IdList indices = IndicesOf(player.consumables);
    std::ranges::stable_sort(indices, {},
                             [&](int32_t index) { return Base::Deref(player.consumables[index].consumable).order; });
    return indices;
}

// The trip through two dimensions drops the height that a view's position may have, so both ends
// of a guide's drag lie in the same plane.
Vector3 OnBoardPlane(Vector3 point) { return FVector2::From(point).To<Vector3>(); }

}  // namespace

TutorialMessageViewModel::TutorialMessageViewModel(std::string templateName, const IHudCallbacks& callbacks,
                                                   std::shared_ptr<IHudModel> hud, float tapToContinueBaseDelay)
    : _templateName(std::move(templateName)), _hud(std::move(hud)), _tapToContinueBaseDelay(tapToContinueBaseDelay) {
    // The signal is captured by value, so `callbacks` need not outlive this constructor.
    _onTapToContinue.Subscribe([pressed = callbacks.onTapToContinuePressed] { pressed.OnNext(); }).AddTo(*this);
}

Base::Disposable TutorialMessageViewModel::TapOnBackKey(std::function<bool()> canTap) {
    // The handler holds the command and not the message, and asks `canTap` at each press, since
    // the answer may change while the message is up.
    return _hud->TapOnBackKey([canTap = std::move(canTap), tap = _onTapToContinue] {
        if (canTap()) tap.Execute();
    });
}

/// A list whose items are disposed with the HUD. They stay in it, for the view to take down.
template <class T>
HUDViewModel::OwnListOf<T> HUDViewModel::AddOwnList() {
    const auto list = std::make_shared<SelectionCollectionModel<std::shared_ptr<T>>>();
    // Covers just the items still listed at the end; one that `ShowUntil` has taken out was
    // disposed there. The closure shares ownership of the list, so it does not depend on the
    // member that points to it.
    OnDispose([list] {
        for (int index = 0; index < list->Count(); ++index) list->At(index)->Dispose();
    });
    return list;
}

/// The item's view is bound first, so it hears of the end before the item goes.
template <class T>
void HUDViewModel::ShowUntil(const OwnListOf<T>& list, const std::shared_ptr<T>& item, const Rx::Observable<>& end) {
    // The item goes in before `end` is subscribed to. If `end` fires at once, the removal below
    // finds the item; the other way round it would be added after its end and stay.
    list->Add(item);
    end.Take(1)
        .Subscribe([list, weak = std::weak_ptr(item)] {
            // The subscription lasts as long as the HUD, so a strong pointer here could keep a
            // finished item alive until then.
            const std::shared_ptr<T> ended = weak.lock();
            // `Remove` tells whether the item was still listed, so it is disposed once at most.
            if (ended && list->Remove(ended)) ended->Dispose();
        })
        .AddTo(*this);
}

HUDViewModel::HUDViewModel(HudServices services) : _services(std::move(services)) {
    // Taken in the body, where the base that it is derived from is already built.
    const Async::CancellationToken token = Async::TokenOf(*this);
    _elements = AddOwnList<Base::IDisposable>();
    _conditionsVfx = AddOwnList<GameplayConditionVfxViewModel>();
    // Events come first: their flights must hold the coins before any counter sees the world that paid them.
    FollowEvents();
    _self = Add(_services.makePlayerState(_services.parameters.selfIndex));
    FollowWorld();
    ListConditions();
    ConnectCommands();
    DriveTimeScale();
    _safeAreaInfo.Subscribe([this](const CameraHudAreaInfo& area) { _services.cameraController->SetHudArea(area); })
        .AddTo(*this);
    _services.callbacks->onSlotBeforeMerge.Subscribe([this](const SlotMerge& merge) { PlayMergeSound(merge); })
        .AddTo(*this);
    // A refusal marked as voiced is left out, so the common refusal sound does not play on top of
    // it.
    const auto unvoiced = _services.callbacks->onConsumableRefusal.Where(
        [](const Gameplay::RefusedConsumable& refused) { return !refused.isVoiced; });
    Rx::MergeSignals(_services.callbacks->onLessonRefusal, unvoiced)
        .Subscribe([sounds = _services.soundManager] { Vyx::SoundManager::PlaySound(sounds.get(), RefusedMoveSound); })
        .AddTo(*this);
    LogTraps(_services.world, _services.analytics, Base::Deref(_services.config), _services.parameters.matchContext)
        .AddTo(*this);
    // Comes last because the sequence adds icons to `_conditionsVfx` and reads the services, which
    // must be in place by then.
    OnStartDialogsSequence(token).Forget();
}

void HUDViewModel::FollowEvents() {
    _events = AddOwnList<IEventViewModel>();
    ObserveNewEvents(_services.world)
        .Subscribe([this](const std::shared_ptr<const Event>& event) {
            // The factory may give null for an event that has nothing to show; such an event is
            // passed over.
            if (const EventViewModelPtr flight = _services.makeEvent(event.get()))
                ShowUntil(_events, flight, flight->onComplete());
        })
        .AddTo(*this);
}

void HUDViewModel::FollowWorld() {
    const WorldProperty& world = _services.world;
    const int32_t self = _services.parameters.selfIndex;
    const auto places = [](const WorldPtr& current) { return IndicesOf(current->state().customerSlots); };
    const auto deliveries = [](const WorldPtr& current) { return current->state().itemDeliveries; };
    // Reads the local player alone. The keys come out in display order, so a button's place in the
    // list may differ from its consumable's index.
    const auto stock = [self](const WorldPtr& current) {
        return ConsumablesInOrder(Base::At(current->players(), self));
    };
    const auto makeConsumable = [self, make = _services.makeConsumable](int32_t index) { return make(self, index); };

    // Customers are keyed by their place in `customerSlots`, not by who stands there.
    _customers = Add(ToDisposableSelectionCollection(world.Select(places), _services.makeCustomer));
    _fieldSlots = Add(ToDisposableSelectionCollection(world.Select(&SlotIds), _services.makeFieldSlot));
    _wareDeliveries = Add(ToDisposableSelectionCollection(world.Select(deliveries), &WareDeliveryState::id,
                                                          _services.makeWareDelivery, nullptr));
    _consumables = Add(ToDisposableSelectionCollection(world.Select(stock), makeConsumable));
}

void HUDViewModel::ListConditions() {
    _missionConditions = AddOwnList<IHUDMissionConditionViewModel>();
    int32_t index = 0;
    for (const MissionConditionRef* condition : Base::Deref(_services.mission).conditions) {
        // The index advances even when no entry is made, so it remains the condition's place in
        // the mission. If the second of three gives null, the entries carry 0 and 2.
        if (auto entry = _services.conditionFactory->TryCreate(Base::Deref(condition), index++))
            _missionConditions->Add(entry);
    }
}

void HUDViewModel::ConnectCommands() {
    _showSettings.Subscribe([this, token = Async::TokenOf(*this)] { _services.showSettings(token); }).AddTo(*this);
    _exitFromGame.Subscribe([this] { _services.controller->Abandon(); }).AddTo(*this);
    _skipCompletion.Subscribe([this] { _services.controller->SkipCompletion(); }).AddTo(*this);
}

bool HUDViewModel::chargesEnabled() const { return !Base::Deref(_services.mission).disableCharges; }

// The time scale belongs to the frame loop, not to the HUD. A freeze beats the desired scale: with
// 2 desired, a frozen HUD sets 0, and the change that ends the freeze sets 2 again.
void HUDViewModel::DriveTimeScale() {
    hud()
        .changed()
        .Subscribe(
            [this] { Base::FrameLoop::Current().SetTimeScale(hud().isTimeFreezed() ? 0 : hud().desiredTimeScale()); })
        .AddTo(*this);
    // A freeze may outlast the HUD, and nobody would be left to end it.
    OnDispose([] { Base::FrameLoop::Current().SetTimeScale(1); });
}

void HUDViewModel::PlayMergeSound(const SlotMerge& merge) const {
    // Looks at the world as it is now: with no ware in the target slot, the merge stays silent.
    if (!_services.world.value()->GetSlot(merge.toSlotId).wareState) return;
    Vyx::SoundManager::PlaySound(_services.soundManager.get(), Base::Deref(_services.config->sfxConfig).merge);
}

// This starts in the constructor, so it cannot keep the HUD alive; the token says whether that is still there.
Async::Task<> HUDViewModel::OnStartDialogsSequence(Async::CancellationToken token) {
    // Lives in the coroutine's frame, so the lock is released on every way out, the early return
    // included.
    const Base::ScopedDisposable tutorialLock(hud().LockTutorials());
    if (const auto story = _services.storyDialogs->TryShowDialog()) {
        co_await *story;
        // The HUD may have gone during the wait, so this test must come before `_services` is read
        // again.
        if (token.IsCancellationRequested()) co_return;
    }
    // The dialog may call this late, so the closure carries the token and checks it before it uses
    // `this`.
    const auto onConditionVfxStart = [this, token](int index) {
        if (!token.IsCancellationRequested()) FlyConditionIcon(index);
    };
    co_await _services.showMissionConditions(*_services.mission, onConditionVfxStart, token);
    // The dialog may have been closed early, and an entry has no icon until one has come to it.
    for (int index = 0; !token.IsCancellationRequested() && index < Base::Count(_services.mission->conditions); ++index)
        FlyConditionIcon(index);
}

void HUDViewModel::FlyConditionIcon(int index) {
    // Both the dialog's callback and the closing loop come here. If the dialog has sent off 0 of
    // three, the loop asks for 0, 1 and 2, and only 1 and 2 fly.
    if (!_flownConditions.Add(index)) return;
    const MissionConditionRef& condition = Base::Deref(_services.mission->conditions[index]);
    const auto icon = std::make_shared<GameplayConditionVfxViewModel>(index, condition.icon);
    ShowUntil(_conditionsVfx, icon, icon->onAnimationComplete());
}

void HUDViewModel::RegisterFinalCollectionBezierPoints(CubicMiddlePoints points) {
    hud().RegisterFinalCollectionBezierPoints(points);
}

void HUDViewModel::RegisterChargeIndicatorScreenPositions(const std::vector<Vector2>& positions) {
    // A report equal to what the model holds is dropped, so a view may repeat its layout without
    // registering it again.
    if (positions != hud().characterIndicatorScreenPositions())
        hud().RegisterCharacterIndicatorScreenPositions(positions);
}

Rx::Observable<bool> HUDViewModel::IsVisible(TutorialHudElements element) const {
    return HUDModelExtensions::ObserveElementsVisible(hud(), element);
}

Rx::Observable<bool> HUDViewModel::IsHighlighted(TutorialHudElements element) const {
    return HUDModelExtensions::ObserveElementsHighlighted(hud(), element);
}

Rx::Observable<int> HUDViewModel::chargeCount() const {
    return _services.world.Select([](const WorldPtr& world) { return world->chargesCount(); });
}

int32_t HUDViewModel::maxChargeCount() const {
    return Base::Deref(_services.config->gameplayConfig).enchantmentChargesCount;
}

Rx::Observable<float> HUDViewModel::deliveryCoolDownFillRatio() const {
    const int32_t index = _services.level->levelRef().primarySpawnerIndex;
    return _services.world.Select([index, self = _services.parameters.selfIndex](const WorldPtr& world) {
        const auto& spawners = Base::At(world->players(), self).spawners;
        // Returns 0 for an index with no spawner, and also for a delay of zero, which would
        // otherwise be the divisor below.
        if (index < 0 || index >= Base::Count(spawners) || spawners[index].spawnCurrentDelayTimeMS == 0) return 0.f;
        // The cooldown field is the moment the wait ends. An end at 12000 with the clock at 9000
        // leaves 3000; with a delay of 4000 that gives 0.75. At 13000 the ratio is -0.25. The
        // wrapping difference stays right when the clock passes the top of its range.
        const int32_t left = Base::WrappingSubtract(spawners[index].spawnCooldownTimeMS, world->state().timestampSimMS);
        return static_cast<float>(left) / static_cast<float>(spawners[index].spawnCurrentDelayTimeMS);
    });
}

Rx::Observable<bool> HUDViewModel::isBoardFull() const {
    return _services.world
        .Select([](const WorldPtr& world) {
            // Outside the active phase this is false, however full the board is.
            return world->state().phase == WorldPhase::Active && world->GetEmptyBuildingSlots().empty();
        })
        .DistinctUntilChanged();
}

Rx::Observable<std::string> HUDViewModel::customersInfo() const {
    const WorldProperty world = _services.world;
    // A new text is made only when the number entered changes; the total is read at that moment,
    // giving for example "3/12".
    return world.Select([](const WorldPtr& current) { return current->state().customerQueue.customersEntered; })
        .DistinctUntilChanged()
        .Select([world](int32_t entered) {
            return Base::Format("{0}/{1}", entered, world.value()->state().customerQueue.customersTotal);
        });
}

Rx::Observable<bool> HUDViewModel::missionComplete() const {
    return _services.world
        .Select([](const WorldPtr& world) { return world->state().phase == WorldPhase::CompletionAwait; })
        .DistinctUntilChanged();
}

Rx::Observable<bool> HUDViewModel::showSkipCompletion() const {
    // Wider than `missionComplete`, which is true in one phase: this holds in each phase but the
    // active one.
    return _services.world.Select([](const WorldPtr& world) { return world->state().phase != WorldPhase::Active; });
}

Rx::Observable<TutorialMessagePtr> HUDViewModel::tutorialMessage() const {
    // Repeats are dropped before the factory runs, so an unrelated change of the model does not
    // replace the message on screen with a new one. An empty name gives null, which takes the
    // message down.
    return hud()
        .changed()
        .Select([this] { return hud().tutorialMessageTemplate(); })
        .DistinctUntilChanged()
        .Select(
            [this](const std::string& name) { return name.empty() ? nullptr : _services.makeTutorialMessage(name); });
}

Rx::Observable<std::optional<HudCursorAnimInfo>> HUDViewModel::cursorAnimInfo() const {
    return hud().changed().Select([this] { return CurrentGuide(); });
}

// The first guide that is switched on wins, in the order merge, sale, generic, tap. A drag by the
// player hides them all.
std::optional<HudCursorAnimInfo> HUDViewModel::CurrentGuide() const {
    if (hud().isSlotDragging()) return std::nullopt;
    if (hud().mergeAnimEnabled()) {
        const MergeAnimInfo merge = hud().mergeAnimInfo();
        return HudCursorAnimInfo{SlotPosition(merge.slot1), SlotPosition(merge.slot2), true};
    }
    if (hud().sellAnimEnabled()) {
        const SellAnimInfo sale = hud().sellAnimInfo();
        // Dereferenced without a test because the customer case of `GuidePoint` always gives a
        // point. A new way for it to return nothing would need a test here.
        return HudCursorAnimInfo{SlotPosition(sale.itemSlotId),
                                 *GuidePoint(AnimationSlotType::Customer, sale.customerSlotIndex)};
    }
    if (hud().genericAnimEnabled()) {
        const GenericAnimInfo drag = hud().genericAnimInfo();
        const auto from = GuidePoint(drag.fromSlotType, drag.fromSlotId);
        const auto to = GuidePoint(drag.toSlotType, drag.toSlotId);
        // Needs both ends: a drag from a consumable without a button shows no hand at all.
        return from && to ? std::optional(HudCursorAnimInfo{*from, *to, drag.twoWay}) : std::nullopt;
    }
    if (hud().tapAnimEnabled()) {
        // Both ends are the same point, so the hand taps in place.
        const Vector3 slot = SlotPosition(hud().tapAnimInfo().itemSlotId);
        return HudCursorAnimInfo{slot, slot};
    }
    return std::nullopt;
}

Vector3 HUDViewModel::SlotPosition(int32_t slotId) const {
    // The result is used unchecked, so `slotId` must name a slot that has a controller.
    return _services.wareSlots->GetController(slotId)->position();
}

/// Nothing for a consumable that has no button.
std::optional<Vector3> HUDViewModel::GuidePoint(AnimationSlotType type, int32_t id) const {
    switch (type) {
        case AnimationSlotType::Ware: return OnBoardPlane(SlotPosition(id));
        case AnimationSlotType::Customer: return _services.level->GetCustomerDragAndDropCenter(id).To<Vector3>();
        case AnimationSlotType::Consumable: {
            // `id` is an index into the player's consumables, while the list is sorted by order,
            // so the place has to be searched for. In a list of 1, 2, 0, the id 0 is at place 2.
            const int place =
                _consumables->FindIndex([id](const ConsumablePtr& button) { return button->index() == id; });
            if (place < 0) return std::nullopt;
            return OnBoardPlane(_consumables->At(place)->gameSpacePosition());
        }
    }
    // Reached only by a type that no case names; the caller gets the origin, which counts as a
    // point, not as nothing.
    return Vector3::zero;
}

}  // namespace Qev::Qaz::UI::Game
