/*
 * Decides when a story dialog is due during a match, then interrupts the match to show it. Each
 * kind of condition record has an overload that tests it against the current world, and a template
 * wraps these overloads for the registry that is handed to the provider. The provider loads the
 * unfinished dialogs when it is built, but checks them only after Watch has been called. Due
 * dialogs pass through a queue, and each one is shown under a pause before it is finished in the
 * meta model. The provider must be held by a shared pointer, since the release of a pause keeps it
 * alive.
 */
#include "match/hud/menus/story_dialogs.h"

#include "app/shell/meta/story_conditions.h"
#include "base/scoped_disposable.h"
#include "content/records/records.h"
#include "meta/models/meta_model.h"

namespace Qev::Qaz::UI::Game {

using Jub::Meta::Model::IMetaModel;

namespace {

/// What the conditions of a match look at.
struct MatchFacts {
    // Built afresh for each check. It refers to the world's state without owning it, so nothing
    // may keep it beyond that check.
    const WorldState& state;
    const MissionRef* mission;
    int32_t selfIndex;
};

// Compares addresses, not contents: both sides must point to the same mission record.
bool IsMet(const DialogConditionMissionMatchRef& condition, const MatchFacts& match) {
    return condition.missionRef == match.mission;
}

/// A customer who is listed twice counts twice.
bool IsMet(const DialogConditionCustomersExistsRef& condition, const MatchFacts& match) {
    // Adds up how often each waiting customer appears in the list. For a list of A and B with both
    // waiting, that is 1 + 1 = 2, the length of the list; with A alone it is 1, and the condition
    // fails. An empty list holds at once, as 0 equals 0.
    int64_t found = 0;
    for (const CustomerSlotState& place : match.state.customerSlots) {
        // The mode is tested before the order is read, so an empty place is passed over without
        // its order being dereferenced.
        if (place.customerBehaviorMode != CustomerBehaviourMode::AwaitingService) continue;
        found += std::ranges::count(condition.customersList, Base::Deref(place.buyingData).customerRef);
    }
    return found == std::ssize(condition.customersList);
}

// The count must match exactly while nobody is walking in or out. With a count of 3 this holds
// once the third customer has settled, and no longer holds after a fourth has entered.
bool IsMet(const DialogConditionCustomersEnteredCountRef& condition, const MatchFacts& match) {
    const auto isWalking = [](const CustomerSlotState& place) {
        return place.customerBehaviorMode == CustomerBehaviourMode::Entering ||
               place.customerBehaviorMode == CustomerBehaviourMode::Leaving;
    };
    return std::ranges::none_of(match.state.customerSlots, isWalking) &&
           match.state.customerQueue.customersEntered == condition.count;
}

bool IsMet(const DialogConditionItemsSoldRef& condition, const MatchFacts& match) {
    // Sums the sales of this player over all wares: 2 of one and 3 of another make 5, which meets
    // a count of 5 or less.
    int64_t sold = 0;
    for (const auto& [ware, count] : Base::At(match.state.players, match.selfIndex).statistics->soldItems)
        sold += count;
    return sold >= condition.count;
}

// The most specific field that is set decides. A ware overrides category and tier; a category
// accepts any tier while the tier is below 1; with neither, the tier alone decides, and 0 accepts
// any ware.
bool IsWanted(const DialogConditionSellItemToCustomerRef& condition, const WareRef& ware) {
    if (condition.wareRef) return &ware == condition.wareRef;
    if (condition.categoryRef)
        return ware.category == condition.categoryRef && (condition.tier < 1 || ware.tier == condition.tier);
    return condition.tier == 0 || ware.tier == condition.tier;
}

bool IsMet(const DialogConditionSellItemToCustomerRef& condition, const MatchFacts& match) {
    const auto counts = [&](const CustomerOrderPart& part) {
        // Quality can rule a part out only if both the part and the condition name one. Where
        // order 2 is asked for, a part of order 1 is too plain, while 2 or 3 will do.
        const bool isTooPlain =
            part.receivedQuality && condition.qualityRef && part.receivedQuality->order < condition.qualityRef->order;
        return part.isProvided && !isTooPlain && IsWanted(condition, Base::Deref(part.itemWareRef));
    };
    return std::ranges::any_of(match.state.customerSlots, [&](const CustomerSlotState& place) {
        // A customer who is already leaving is still looked at, so parts handed over before the
        // walk out go on counting.
        if (place.isFree() || place.customerBehaviorMode == CustomerBehaviourMode::Entering) return false;
        const CustomerBuyingData& order = Base::Deref(place.buyingData);
        // Without a customer in the condition, an order from anyone will do.
        return (!condition.customerRef || order.customerRef == condition.customerRef) &&
               std::ranges::any_of(order.desiredItemsData, counts);
    });
}

/// Tests one class of record against the world as it is now.
template <class Record>
class MatchCondition final : public StoryDialogCondition<Record> {
public:
    using RecordType = Record;

    MatchCondition(WorldProperty world, const GameplayStartupParameters& parameters)
        : _world(std::move(world)),
          _mission(parameters.simulationParameters.missionRef),
          _selfIndex(parameters.selfIndex) {}

private:
    // The type of the record picks the overload of IsMet. The world is read from the property at
    // each call, so a world must have been published by then.
    bool Holds(const Record& condition) override {
        return IsMet(condition, {_world.value()->state(), _mission, _selfIndex});
    }

    WorldProperty _world;
    const MissionRef* _mission;
    int32_t _selfIndex;
};

using ConditionMissionMatch = MatchCondition<DialogConditionMissionMatchRef>;
using ConditionCustomersExists = MatchCondition<DialogConditionCustomersExistsRef>;
using ConditionSellItemToCustomer = MatchCondition<DialogConditionSellItemToCustomerRef>;
using ConditionCustomersEnteredCount = MatchCondition<DialogConditionCustomersEnteredCountRef>;
using ConditionItemsSold = MatchCondition<DialogConditionItemsSoldRef>;

// The fold makes one condition object per listed type and files it under that type's record.
template <class... Conditions>
void RegisterEach(StoryDialogConditions& conditions, const WorldProperty& world,
                  const GameplayStartupParameters& parameters) {
    (conditions.Register<typename Conditions::RecordType>(std::make_shared<Conditions>(world, parameters)), ...);
}

}  // namespace

// Finished dialogs and missions are looked up in the meta model, the other conditions in the
// world. A new kind of match condition needs an IsMet overload, an alias and a place in the list
// below.
std::shared_ptr<IStoryDialogConditions> MakeMatchStoryConditions(const WorldProperty& world,
                                                                 const GameplayStartupParameters& parameters,
                                                                 const std::shared_ptr<IMetaModel>& meta) {
    const auto conditions = std::make_shared<StoryDialogConditions>();
    conditions->Register<DialogConditionDialogsFinishedRef>(std::make_shared<ConditionDialogsFinished>(meta));
    conditions->Register<DialogConditionMissionFinishedRef>(std::make_shared<ConditionMissionFinished>(meta));
    RegisterEach<ConditionMissionMatch, ConditionCustomersExists, ConditionSellItemToCustomer,
                 ConditionCustomersEnteredCount, ConditionItemsSold>(*conditions, world, parameters);
    return conditions;
}

StoryDialogGameplayProvider::StoryDialogGameplayProvider(std::shared_ptr<IGameplayController> controller,
                                                         std::shared_ptr<IRootViewModel> root,
                                                         std::shared_ptr<IMetaModel> meta,
                                                         StoryDialogViewModelFactoryDelegate makeDialog,
                                                         std::shared_ptr<IStoryDialogConditions> conditions)
    : StoryDialogProviderBase(std::move(conditions)),
      _controller(std::move(controller)),
      _rootViewModel(std::move(root)),
      _metaModel(std::move(meta)),
      _storyDialogViewModelFactory(std::move(makeDialog)) {
    _dialogRefs = _metaModel->dialogs().GetNotFinishedDialogs(DialogTypes::Gameplay);
}

void StoryDialogGameplayProvider::Watch(const WorldProperty& world) {
    if (_dialogRefs.empty()) return;
    // The token is kept so that OnShown can stop the checks early; otherwise they end with the
    // provider.
    _updateSubscriptionToken = world.Subscribe([this] { QueueDueDialogs(); }).AddTo(*this);
}

// A cancelled wait returns quietly, so the token is asked after each: a dialog that was never closed must not pay.
Async::Task<> StoryDialogGameplayProvider::ShowStoryDialogImpl() {
    while (!_dialogsQueue.empty() && !_lifetime.IsCancellationRequested()) {
        // The queue holds pointers, so this reference is to the record itself and outlasts the
        // removal from the queue.
        const DialogRef& dialog = *_dialogsQueue.front();
        // The delay runs before the pause is taken, so the match goes on meanwhile. A value of
        // 1500 waits a second and a half of real time; zero or less skips the wait.
        if (dialog.delayMils > 0) {
            co_await Async::DelayRealTime(Base::TimeSpan::FromMilliseconds(dialog.delayMils), _lifetime).Settled();
            if (_lifetime.IsCancellationRequested()) co_return;
        }
        // One dialog at a time: a story that fell due as the pause menu opened waits for it to close.
        co_await Async::WaitUntil([this] { return _rootViewModel->foregroundDialogs()->Count() == 0; }, _lifetime)
            .Settled();
        if (_lifetime.IsCancellationRequested()) co_return;
        {
            // The block releases the pause as soon as the dialog closes, or if showing it throws.
            // It must be released before the next round, because a second PauseGame would throw.
            const Base::ScopedDisposable pause(PauseGame());
            co_await ShowAndDispose(_rootViewModel, _storyDialogViewModelFactory(dialog), _lifetime);
        }
        if (_lifetime.IsCancellationRequested()) co_return;
        OnShown(dialog);
        // Removed last, so a dialog stays at the front of the queue for as long as it is being
        // delayed or shown.
        _dialogsQueue.pop_front();
    }
}

// A manual dialog is left alone: it is neither dropped from the watched list nor finished here.
// Any other is dropped even when the meta model then refuses to finish it, and the world is no
// longer watched once the list is empty.
void StoryDialogGameplayProvider::OnShown(const DialogRef& dialog) {
    if (dialog.dialogType == DialogTypes::Manual) return;
    std::erase(_dialogRefs, &dialog);
    if (_dialogRefs.empty()) _updateSubscriptionToken.Dispose();
    auto& dialogs = _metaModel->dialogs();
    if (dialogs.CanFinish(dialog) == Portable::CanFinishDialogCheckFlags::NoError) dialogs.Finish(dialog);
}

Base::Disposable StoryDialogGameplayProvider::PauseOnNextFrame() {
    const auto apply = [this] {
        // The flag is set together with the pause, so that the release can tell whether the
        // controller was ever reached.
        _controller->SetPause(true);
        _isPauseSet = true;
    };
    return Rx::NextFrame().Subscribe(apply).AddTo(*this);
}

Base::Disposable StoryDialogGameplayProvider::PauseGame() {
    if (std::exchange(_isPaused, true)) {
        throw Base::Exception(
            "StoryDialogGameplayProvider.PauseGame() >> multiple PauseGame() not supported. Check code/logic.");
    }
    // The capture schedules the pause at once and holds the provider until the release.
    return Base::Disposable::Create([self = SharedFrom(this), pending = PauseOnNextFrame()] {
        // The pending pause goes first: if the release comes before the next frame, it must not
        // strike later with nobody left to lift it. The controller is then resumed only if this
        // pause had reached it.
        self->Remove(pending);
        if (std::exchange(self->_isPauseSet, false)) self->_controller->SetPause(false);
        self->_isPaused = false;
    });
}

}  // namespace Qev::Qaz::UI::Game
