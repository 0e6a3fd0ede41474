#pragma once

#include "meta/screens/chests/chest_rewards.h"
#include "ui/mvvm/animation_events.h"
#include "ui/mvvm/view.h"

namespace Engine {
class Animator;
class Button;
class Label;
}  // namespace Engine

namespace Qev::Qaz::UI::Meta {

using Qev::UI::AnimationEventReciever;

/// A part of a reward's card that goes on moving after the card has appeared.
class IAnimateRewardView {
public:
    virtual ~IAnimateRewardView() = default;

    virtual Rx::Observable<> ObserveAnimationComplete() const = 0;
    virtual void OnAppearAnimationSkipped() = 0;
};

/// Counts the player's amount up from what it was before the reward.
class AnimateItemRewardView final : public Vyx::RxMvvm::View<IItemViewModel>, public IAnimateRewardView {
public:
    /// In seconds.
    float startDelay = 0;
    /// The most steps that the count takes. Each is one play of `textAnimation`, which sends `animationEventName`.
    int periodCount = 0;
    Engine::Handle<Engine::Label> textField;
    Engine::Handle<Engine::ClipPlayer> textAnimation;
    Engine::Handle<AnimationEventReciever> animatorEvents;
    std::string animationEventName = "changeCount";

    void Bind(const ItemPtr& card, ITypedBinder& binder, Bindings& container) override;
    Rx::Observable<> ObserveAnimationComplete() const override { return _completed; }
    void OnAppearAnimationSkipped() override { _skipped.OnNext(); }

private:
    Rx::Subject<> _completed;
    Rx::Subject<> _skipped;
};

/// Holds one revealed card. Its animator has the triggers "hide" and "skip", and sends the event "appeared".
class OpenChestRewardView final : public Engine::Component {
public:
    Engine::Handle<Engine::Animator> animator;
    Engine::Handle<AnimationEventReciever> eventReciever;
    /// Holds the card, whose own animations are preferred.
    Engine::Handle<Engine::RectTransform> childAnimatorParent;

    void Hide() const;
    Rx::Observable<> ObserveAppeared() const;
    Rx::Observable<> ObserveCompleted() const;
    void Skip();

private:
    template <class T>
    T* FindInCard() const {
        return childAnimatorParent ? childAnimatorParent->GetComponentInChildren<T>(true) : nullptr;
    }
    void SkipCard() const;
};

using ChestRewardsPtr = std::shared_ptr<ChestRewardsDialogViewModel>;

/// Reveals the first reward when the chest has opened. The button sets the opening animator's trigger "skip".
class ChestRewardsDialogView final : public Vyx::RxMvvm::View<ChestRewardsDialogViewModel> {
public:
    Engine::Handle<Engine::Button> skipButton;
    Engine::Handle<AnimationEventReciever> openAnimatorEvents;
    std::string openedEventName = "onOpened";

    void Bind(const ChestRewardsPtr& dialog, ITypedBinder& binder, Bindings& container) override;
};

/// Shows the reward that was revealed last.
class OpenChestRewardsDialogView final : public Vyx::RxMvvm::View<ChestRewardsDialogViewModel> {
public:
    /// The seconds that a card is given to leave.
    float rewardAnimationTime = 0;
    Engine::Handle<OpenChestRewardView> rewardPrototype;
    Engine::Handle<Engine::RectTransform> rewardParent;
    Engine::Handle<Engine::Button> skipAnimButton;
    Engine::Handle<Engine::SceneObject> tapToContinue;

    void Bind(const ChestRewardsPtr& dialog, ITypedBinder& binder, Bindings& container) override;

private:
    void HideReward(Bindings& container);
    void ShowReward(const ItemPtr& card, ITypedBinder& binder, Bindings& container);

    Engine::Handle<OpenChestRewardView> _reward;
    std::shared_ptr<Bindings> _rewardBindings;
};

/// Lays all the rewards out in rows.
class OpenedChestRewardsDialogView final : public Vyx::RxMvvm::View<ChestRewardsDialogViewModel> {
public:
    int columnCount = 1;
    Engine::Handle<Engine::SceneObject> rewardPrototype;
    Engine::Handle<Engine::SceneObject> rowPrototype;
    Engine::Handle<Engine::RectTransform> rowsParent;

    void Bind(const ChestRewardsPtr& dialog, ITypedBinder& binder, Bindings& container) override;
};

}  // namespace Qev::Qaz::UI::Meta
