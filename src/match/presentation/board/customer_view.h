#pragma once

#include "match/presentation/highlight_views.h"

namespace Qev::Qaz::Game::Views {

/// The values of the portrait animator's "customerPhase".
enum class CustomerViewAnimationPhase { None, Entering, WaitingGood, WaitingMid, WaitingBad, Leaving, LeavingBad };

/// A customer at the counter.
class ICustomerView {
public:
    /// Whom the view stands for, and where.
    struct Visit {
        const CustomerRef* customer = nullptr;
        std::shared_ptr<ISoundManager> soundManager;
        const GameConfigRef* configRef = nullptr;
        int32_t slotIndex = 0;
    };

    virtual ~ICustomerView() = default;

    virtual void Init(Visit visit, std::shared_ptr<Engine::Sprite> portrait, Engine::Color tint) = 0;
    /// Shows a copy of an animated model instead of a portrait.
    virtual void Init(Visit visit, const SceneObject& model) = 0;

    /// Those who come in the first seconds of a match do so without a sound.
    virtual void DoEntering(FixedPoint gameplayTime) = 0;
    virtual void DoOtherEntering(int32_t position) = 0;
    virtual void StartWaitingGood() = 0;
    virtual void StartWaitingMid() = 0;
    virtual void StartWaitingBad() = 0;
    virtual void DoLeaving() = 0;
    virtual void DoLeavingBad() = 0;

    virtual void SetHighlighted(bool value) = 0;
    virtual void StartAcceptDrop() = 0;
    virtual void StopAcceptDrop() = 0;
    /// A ware was handed over.
    virtual void AcceptOrderDrop() = 0;
    /// A ware or a consumable was.
    virtual void AcceptDrop() = 0;
    virtual void RejectDrop() = 0;
};

class CustomerView final : public Engine::Component, public ICustomerView {
public:
    Handle<Engine::SpriteRenderer> portraitRenderer;
    /// The parent of an animated model.
    Handle<Engine::Transform> portraitRoot;
    Handle<Engine::Transform> animationRoot;
    /// Gets "customerPhase", "customerPosition" and "otherCustomerPosition".
    Handle<Engine::Animator> customerPortraitAnimator;
    /// Shown while something that the customer would take is held over them.
    std::vector<Handle<SceneObject>> AcceptDropEffect;

    void Init(Visit visit, std::shared_ptr<Engine::Sprite> portrait, Engine::Color tint) override;
    void Init(Visit visit, const SceneObject& model) override;
    void DoEntering(FixedPoint gameplayTime) override;
    void DoOtherEntering(int32_t position) override;
    void StartWaitingGood() override;
    void StartWaitingMid() override;
    void StartWaitingBad() override { SetPhase(CustomerViewAnimationPhase::WaitingBad); }
    void DoLeaving() override { Leave("IsGlad"); }
    void DoLeavingBad() override { Leave("IsAngry"); }
    void SetHighlighted(bool value) override { SetAllHighlighted(_highlightViews, value); }
    void StartAcceptDrop() override { ShowAcceptDropEffect(true); }
    void StopAcceptDrop() override { ShowAcceptDropEffect(false); }
    void AcceptOrderDrop() override;
    void AcceptDrop() override {}
    void RejectDrop() override;

private:
    void OnCreated() override;
    void Reset(Visit visit);
    void SetPhase(CustomerViewAnimationPhase phase);
    void SetCustomerPortraitHurryAnimation(bool isHurry);
    void Leave(std::string_view mood);
    void ShowAcceptDropEffect(bool isShown);
    void Play(const std::string& soundId) const;

    Visit _visit;
    HighlightViews _highlightViews;
    Handle<SceneObject> _animationInstance;
    /// The model's; it gets "IsGlad", "IsHurry" and "IsAngry".
    Handle<Engine::Animator> _animator;
};

}  // namespace Qev::Qaz::Game::Views
