/*
 * Draws one customer, either as a tinted portrait or as a copy of an animated model, and plays
 * their sounds. `Init` must come first: it clears the pooled view and stores the visit, from which
 * the later calls take the slot, the customer's sounds and the sound manager. Phases go to the
 * portrait animator as integers, while the model's own animator, if there is one, gets the mood.
 */
#include "match/presentation/board/customer_view.h"

#include "content/records/records.h"
#include "engine/animation/animator.h"
#include "engine/render/renderer.h"
#include "match/presentation/sound/sound_manager.h"

namespace Qev::Qaz::Game::Views {

void CustomerView::OnCreated() {
    const std::vector<HighlightView*> own = GetComponents<HighlightView>();
    _highlightViews.assign(own.begin(), own.end());
}

// The view comes from the pool, and still shows what the last customer left.
void CustomerView::Reset(Visit visit) {
    _visit = std::move(visit);
    animationRoot->SetLocalPosition(Vector3::zero);
    animationRoot->SetLocalRotation(Engine::Quaternion::identity);
    animationRoot->SetLocalScale(Vector3::one);
    Engine::Destroy(std::exchange(_animationInstance, nullptr));
    // This animator belonged to the model just destroyed. While it is null, as for a portrait, the
    // mood calls skip it.
    _animator = nullptr;
    SetPhase(CustomerViewAnimationPhase::None);
    ShowAcceptDropEffect(false);
}

void CustomerView::Init(Visit visit, std::shared_ptr<Engine::Sprite> portrait, Engine::Color tint) {
    Reset(std::move(visit));
    portraitRenderer->sprite = std::move(portrait);
    portraitRenderer->color = tint;
}

void CustomerView::Init(Visit visit, const SceneObject& model) {
    // The reset has to precede the copying, because it destroys whatever `_animationInstance`
    // holds.
    Reset(std::move(visit));
    // Without this the last customer's portrait would show along with the model.
    portraitRenderer->sprite = nullptr;
    _animationInstance = &Engine::Instantiate(model, portraitRoot);
    _animationInstance->transform().SetLocalPosition(Vector3::zero);
    for (auto* renderer : _animationInstance->GetComponentsInChildren<Engine::SpriteRenderer>(true)) {
        renderer->maskInteraction = Engine::SpriteMaskInteraction::VisibleOutsideMask;
    }
    _animator = _animationInstance->GetComponent<Engine::Animator>();
}

void CustomerView::SetPhase(CustomerViewAnimationPhase phase) {
    customerPortraitAnimator->SetInteger("customerPhase", static_cast<int>(phase));
}

void CustomerView::SetCustomerPortraitHurryAnimation(bool isHurry) {
    if (_animator) _animator->SetBool("IsHurry", isHurry);
}

void CustomerView::DoEntering(FixedPoint gameplayTime) {
    SetPhase(CustomerViewAnimationPhase::Entering);
    customerPortraitAnimator->SetInteger("customerPosition", _visit.slotIndex);
    // The pooled view's animator may still hold the other place from an earlier visit, which
    // `Reset` leaves alone, so it starts from its own.
    DoOtherEntering(_visit.slotIndex);
    const SfxConfigRef& sounds = Base::Deref(Base::Deref(_visit.configRef).sfxConfig);
    // The comparison is strict: with a silence of 3 seconds, an arrival at exactly 3 is still
    // silent.
    if (gameplayTime > FixedPoint(sounds.silenceTimeSec)) Play(sounds.custIn);
}

void CustomerView::DoOtherEntering(int32_t position) {
    customerPortraitAnimator->SetInteger("otherCustomerPosition", position);
}

void CustomerView::StartWaitingGood() {
    SetCustomerPortraitHurryAnimation(false);
    SetPhase(CustomerViewAnimationPhase::WaitingGood);
}

void CustomerView::StartWaitingMid() {
    SetCustomerPortraitHurryAnimation(true);
    SetPhase(CustomerViewAnimationPhase::WaitingMid);
}

// Everyone walks out in the same way; only a model shows the mood.
void CustomerView::Leave(std::string_view mood) {
    if (_animator) _animator->SetTrigger(mood);
    SetPhase(CustomerViewAnimationPhase::Leaving);
}

void CustomerView::ShowAcceptDropEffect(bool isShown) {
    for (const auto& effect : AcceptDropEffect) {
        // Entries left unset in the template are skipped.
        if (effect) effect->SetActive(isShown);
    }
}

// The visit holds the customer as a plain pointer, so the record must outlive the visit.
void CustomerView::AcceptOrderDrop() { Play(Base::Deref(_visit.customer).acceptOrderSfx); }

void CustomerView::RejectDrop() { Play(Base::Deref(_visit.customer).rejectOrderSfx); }

void CustomerView::Play(const std::string& soundId) const {
    Vyx::SoundManager::PlaySound(_visit.soundManager.get(), soundId);
}

}  // namespace Qev::Qaz::Game::Views
