/*
 * Plays the reveal of a chest's rewards and then their summary. The end of the opening animation
 * executes the command for the next reward; each newly selected reward replaces the card on show,
 * which first gets time to leave. A card reports when it has appeared and when it has completed,
 * and these two events drive the skip button and the hint to tap. Cards with an amount count it up
 * in steps, and a skip takes the count straight to its end.
 */
#include "meta/screens/chests/reward_views.h"

#include "base/async/streams.h"
#include "engine/animation/animator.h"
#include "engine/animation/clip_player.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "ui/mvvm/typed_binder.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using Base::TimeSpan;
using Engine::Handle;
using Engine::SceneObject;

// Zero if the card has no give info or if the requested item is not among those applied.
int64_t AppliedAmount(const IItemViewModel& card) {
    const auto& info = card.giveInfo();
    if (!info || !info->appliedItems.ContainsKey(info->requestedItem->id)) return 0;
    return info->appliedItems.At(info->requestedItem->id);
}

}  // namespace

void AnimateItemRewardView::Bind(const ItemPtr& card, ITypedBinder& binder, Bindings& container) {
    const int64_t gain = AppliedAmount(*card);
    int64_t before = 0;
    // Reads only the value that arrives during Subscribe, then disposes at once, because the
    // lambda refers to a local. What is owned already includes the gain, so 50 owned with a gain
    // of 10 starts the count at 40.
    card->defaultCount().Take(1).Subscribe([&](int64_t owned) { before = owned - gain; }).Dispose();
    // At least one step, even for a gain of 0, so that the division below is valid and completion
    // can still be reached.
    const int64_t steps = std::max<int64_t>(1, std::min<int64_t>(periodCount, gain));

    Rx::Observable<> plays = Rx::Timer(TimeSpan::FromSeconds(startDelay)).AsUnit();
    for (int64_t i = 0; i < steps; ++i) {
        plays = plays.Concat(Qev::UI::AnimationExtensions::PlayAsObservable(*textAnimation));
    }
    plays.TakeUntil(_skipped).Subscribe([] {}).AddTo(container);

    const Rx::Property<int64_t> step(0);
    animatorEvents->ObserveAnimationEvent(animationEventName)
        .Subscribe([step, steps] { step.Set(std::min(step.value() + 1, steps)); })
        .AddTo(container);
    _skipped.Subscribe([step, steps] { step.Set(steps); }).AddTo(container);

    // Multiplying before dividing makes the last step exact: a gain of 10 in 4 steps adds 2, 5, 7
    // and then 10.
    const auto amountAt = [before, gain, steps, localization = binder.localization()](int64_t taken) {
        return TextFormatUtils::FormatCountToShortFormat(before + gain * taken / steps, *localization)
            .ConvertToRichTextStyle();
    };
    binder.BindTextToObservableString(step.Select(amountAt), textField, container);
    step.Where([steps](int64_t taken) { return taken == steps; })
        .Subscribe([completed = _completed] { completed.OnNext(); })
        .AddTo(container);
}

void OpenChestRewardView::Hide() const { animator->SetTrigger("hide"); }

Rx::Observable<> OpenChestRewardView::ObserveAppeared() const {
    const auto* own = FindInCard<AnimationEventReciever>();
    return (own ? *own : *eventReciever).ObserveAnimationEvent("appeared");
}

// A card without a moving part counts as completed as soon as it has appeared.
Rx::Observable<> OpenChestRewardView::ObserveCompleted() const {
    const auto* animated = FindInCard<IAnimateRewardView>();
    return animated ? animated->ObserveAnimationComplete() : ObserveAppeared();
}

void OpenChestRewardView::Skip() {
    animator->SetTrigger("skip");
    // The lambda holds a bare this, so the wait must end if the object is destroyed before the
    // next frame.
    Rx::NextFrame().TakeUntil(sceneObject().onDestroyed()).Subscribe([this] { SkipCard(); });
}

void OpenChestRewardView::SkipCard() const {
    if (auto* cardAnimator = FindInCard<Engine::Animator>()) cardAnimator->SetTrigger("skip");
    if (auto* animated = FindInCard<IAnimateRewardView>()) animated->OnAppearAnimationSkipped();
}

void ChestRewardsDialogView::Bind(const ChestRewardsPtr& dialog, ITypedBinder& binder, Bindings& container) {
    if (const Handle opening = openAnimatorEvents->GetComponent<Engine::Animator>()) {
        binder.BindButtonToAction([opening] { opening->SetTrigger("skip"); }, skipButton, container);
    }
    openAnimatorEvents->ObserveAnimationEvent(openedEventName)
        .Subscribe([skip = skipButton, showNext = dialog->showNextReward()] {
            skip->sceneObject().SetActive(false);
            showNext.Execute();
        })
        .AddTo(container);
}

void OpenChestRewardsDialogView::Bind(const ChestRewardsPtr& dialog, ITypedBinder& binder, Bindings& container) {
    const Handle self = this;
    skipAnimButton->sceneObject().SetActive(false);
    tapToContinue->SetActive(false);
    dialog->rewards()
        ->ObserveSelectedElement()
        .DistinctUntilChanged()
        .TakeUntil(sceneObject().onDestroyed())
        .Subscribe([self, &binder, &container](const ItemPtr& card) {
            // The old card goes first, because ShowReward overwrites both _reward and
            // _rewardBindings. With no card selected, nothing replaces it.
            self->HideReward(container);
            if (card) self->ShowReward(card, binder, container);
        })
        .AddTo(container);
    binder.BindButtonToAction([self] { self->_reward->Skip(); }, skipAnimButton, container);
}

void OpenChestRewardsDialogView::HideReward(Bindings& container) {
    if (!_reward) return;
    _reward->Hide();
    // The timer keeps its own hold on the old card and its bindings, since the members may already
    // belong to the next card when it fires.
    Rx::Timer(TimeSpan::FromSeconds(rewardAnimationTime))
        .Subscribe([object = Handle(&_reward->sceneObject()), bindings = _rewardBindings] {
            bindings->Dispose();
            Engine::Destroy(object);
        })
        .AddTo(container);
    _reward = nullptr;
}

void OpenChestRewardsDialogView::ShowReward(const ItemPtr& card, ITypedBinder& binder, Bindings& container) {
    _reward = &Engine::Instantiate(*rewardPrototype, rewardParent);
    // Being in the container as well, these bindings also end if the whole view is unbound while
    // the card is up.
    _rewardBindings = container.Add(std::make_shared<Bindings>());
    binder.Bind(card, &_reward->sceneObject(), *_rewardBindings);

    const Handle skip = &skipAnimButton->sceneObject();
    skip->SetActive(true);
    tapToContinue->SetActive(false);
    // A card that goes on counting after it has appeared has neither button nor hint until the
    // count is done.
    _reward->ObserveAppeared().Subscribe([skip] { skip->SetActive(false); }).AddTo(*_rewardBindings);
    _reward->ObserveCompleted().Subscribe([hint = tapToContinue] { hint->SetActive(true); }).AddTo(*_rewardBindings);
}

void OpenedChestRewardsDialogView::Bind(const ChestRewardsPtr& dialog, ITypedBinder& binder, Bindings& container) {
    SceneObject* row = nullptr;
    for (int i = 0; i < dialog->rewards()->Count(); ++i) {
        // A row starts at every multiple of the column count: 7 rewards in 3 columns start rows at
        // 0, 3 and 6. The floor of 1 avoids a remainder by zero, and index 0 always makes the
        // first row.
        if (i % std::max(1, columnCount) == 0) row = &Engine::Instantiate(*rowPrototype, rowsParent);
        binder.Bind(dialog->rewards()->At(i), &Engine::Instantiate(*rewardPrototype, &row->transform()), container);
    }
}

}  // namespace Qev::Qaz::UI::Meta
