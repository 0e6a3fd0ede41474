/*
 * Shows wares and the board slots that hold them. A slot takes a new picture through
 * SetBuildingView, which ends any drag and has Exchange detach the old view and put the new one in
 * its place; the new view then takes over the slot's highlight. The highlight flags act only when
 * they change, so repeated calls cost little.
 */
#include "match/presentation/board/ware_views.h"

#include "engine/animation/animator.h"
#include "engine/render/renderer.h"
#include "engine/scene/collider.h"
#include "foundation/resources/resource_manager.h"
#include "graphics/sprites/sprite_meshes.h"

namespace Qev::Qaz::Game::Views {

void WareView::OnCreated() {
    _highlightViews = FindHighlightViews(*this);
    _animator = GetComponent<Engine::Animator>();
}

// A view that goes back to the pool in the middle of a flash must not come out again lit.
void WareView::OnDisabled() {
    if (auto* renderer = image ? image->GetComponent<Engine::MeshRenderer>() : nullptr) renderer->properties = {};
}

void WareView::SetHighlighted(bool value) {
    if (std::exchange(_isHighlighted, value) != value) SetAllHighlighted(_highlightViews, value);
}

void WareView::SetImage(std::string_view iconName) {
    const auto sprite = ResourceManager::LoadSprite(iconName);
    image->SetSprite(sprite);
    shadow->SetSprite(sprite);
}

void WareView::OnMerge() { _animator->SetTrigger("Merge"); }

void WareView::OnSpawn() { _animator->SetTrigger("Spawn"); }

void WareView::SetLightUpRatio(float ratio) {
    Base::Deref(image->GetComponent<Engine::MeshRenderer>()).properties.SetFloat("_Ratio", ratio);
}

void WareView::Exchange(Handle<WareView>& held, WareView* next, Engine::Transform& parent,
                        Engine::Quaternion rotation) {
    // The highlight goes out before the view leaves, since the slot no longer reaches a detached
    // view and it would stay lit wherever it is shown next.
    if (held) {
        held->SetHighlighted(false);
        held->transform().SetParent(nullptr);
    }
    held = next;
    if (!next) return;
    Engine::Transform& transform = next->transform();
    transform.SetParent(&parent, false);
    transform.SetLocalPosition(Vector3::zero);
    transform.SetRotation(rotation);
    transform.SetLocalScale(Vector3::one);
}

void WareSlotView::OnCreated() {
    DraggableView::OnCreated();
    _highlightViews = FindHighlightViews(*this);
    // ShowHighlight drives the board's views from both flags, so they must not also sit in the
    // list that follows the slot's highlight alone.
    std::erase_if(_highlightViews, [this](HighlightView* view) { return Base::Contains(boardHighlightViews, view); });
    if (slotIdText) slotIdText->SetActive(false);
}

void WareSlotView::ShowHighlight(bool value) {
    SetAllHighlighted(_highlightViews, value);
    SetAllHighlighted(boardHighlightViews, value && _boardHighlighted);
    if (_view) _view->SetHighlighted(value);
}

void WareSlotView::SetBoardHighlighted(bool value) {
    if (std::exchange(_boardHighlighted, value) != value) ShowHighlight(isHighlighted());
}

void WareSlotView::UpdateBackground(bool odd, bool isAlly, float size) {
    if (isAlly) {
        background->color = odd ? colorAllyOdd : colorAllyEven;
    } else {
        background->color = odd ? colorEnemyOdd : colorEnemyEven;
    }

    // Rounding must not count as a change, or the collider would drift from frame to frame.
    constexpr float Tolerance = 1e-4f;
    const Vector3 shown = background->bounds().size;
    // With a background of 2 by 1.5 and a size of 3, the factor is 3 / 2 = 1.5 and the proportions
    // stay. A background without extent gives infinity or NaN, and the isfinite test then leaves
    // the scale alone.
    const float factor = size / std::max(shown.x, shown.y);
    if (!std::isfinite(factor) || std::abs(factor - 1) < Tolerance) return;
    transform().SetLocalScale(transform().localScale() * factor);
    Base::Deref(GetComponent<Engine::BoxCollider>()).size *= factor;
}

void WareSlotView::SetBuildingView(WareView* view) {
    // Setting the same view again must not cut short a drag in progress.
    if (view == _view.get()) return;
    SetDragging(false);
    WareView::Exchange(_view, view, subView->transform(), transform().rotation());
    if (view) view->SetHighlighted(isHighlighted());
}

void WareSlotView::StartDrag() { SetDragging(true); }

void WareSlotView::Refuse() {
    static const Engine::ParameterId Refused("refused");
    animator->SetTrigger(Refused);
}

void WareSlotView::Drag(Vector3 position) {
    // SetBuildingView may have ended the drag, so positions that arrive after it leave the content
    // where it is.
    if (isDragging()) dragContent->SetPosition(position);
}

}  // namespace Qev::Qaz::Game::Views
