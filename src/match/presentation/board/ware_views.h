#pragma once

#include "match/presentation/board/draggable_view.h"

namespace Vyx::Ubn {
class SimpleSpriteRenderer;
}

namespace Qev::Qaz::Game::Views {

/// The picture of one ware.
class WareView final : public Engine::Component {
public:
    Handle<Vyx::Ubn::SimpleSpriteRenderer> image;
    Handle<Vyx::Ubn::SimpleSpriteRenderer> shadow;

    Vector3 position() const { return transform().position(); }
    bool isHighlighted() const { return _isHighlighted; }
    void SetHighlighted(bool value);
    void SetImage(std::string_view iconName);
    void OnMerge();
    void OnSpawn();
    /// 1 is the plain picture; towards 0 it lights up.
    void SetLightUpRatio(float ratio);

    /// Puts `next` (which may be none) under `parent`, in place of the view that `held` refers to.
    static void Exchange(Handle<WareView>& held, WareView* next, Engine::Transform& parent,
                         Engine::Quaternion rotation);

private:
    void OnCreated() override;
    void OnDisabled() override;

    bool _isHighlighted = false;
    HighlightViews _highlightViews;
    Handle<Engine::Animator> _animator;
};

/// One slot of the board, with the ware that lies in it.
class WareSlotView final : public DraggableView {
public:
    /// Its larger side is brought to the slot's size.
    Handle<Engine::SpriteRenderer> background;
    /// The parent of the ware's view.
    Handle<SceneObject> subView;
    Handle<Engine::Transform> dragContent;
    /// A label for level designers, hidden in play.
    Handle<SceneObject> slotIdText;
    Engine::Color colorAllyOdd = Engine::Color::white;
    Engine::Color colorAllyEven = Engine::Color::white;
    Engine::Color colorEnemyOdd = Engine::Color::white;
    Engine::Color colorEnemyEven = Engine::Color::white;
    /// Shown with the slot's highlight only while the whole board is highlighted.
    HighlightViews boardHighlightViews;

    WareView* view() const { return _view; }
    void SetBuildingView(WareView* view);
    bool boardHighlighted() const { return _boardHighlighted; }
    void SetBoardHighlighted(bool value);
    void UpdateBackground(bool odd, bool isAlly, float size);

    void StartDrag();
    void Drag(Vector3 position);
    /// Shakes the ware, for a move that a lesson does not allow. The animator gets the trigger "refused".
    void Refuse();

private:
    Engine::Transform& movingPart() const override { return *dragContent; }
    void ShowHighlight(bool value) override;
    void OnCreated() override;

    Handle<WareView> _view;
    HighlightViews _highlightViews;
    bool _boardHighlighted = false;
};

}  // namespace Qev::Qaz::Game::Views
