/*
 * Switches highlights on and off for groups of views. LayerHighlightView does it by moving its
 * target between its first layer and a highlight layer, while BoardView passes the hub's board
 * flag, brought by its controller, on to the views it holds.
 */
#include "match/presentation/highlight_views.h"

namespace Qev::Qaz::Game::Views {

HighlightViews FindHighlightViews(const Engine::Entity& root) {
    const std::vector<HighlightView*> found = root.GetComponentsInChildren<HighlightView>(true);
    return {found.begin(), found.end()};
}

void SetAllHighlighted(const HighlightViews& views, bool value) {
    for (const auto& view : views) view->SetHighlighted(value);
}

void LayerHighlightView::OnCreated() {
    _defaultLayer = target->layer();
    _highlightLayer = Engine::NameToLayer(highlightLayerName);
    SetHighlighted(false);
}

void LayerHighlightView::SetHighlighted(bool value) {
    if (std::exchange(_highlighted, value) == value) return;
    SetLayer(*target, value ? _highlightLayer : _defaultLayer, applyOnChildren);
}

void LayerHighlightView::SetLayer(SceneObject& object, int layer, bool recursive) {
    object.SetLayer(layer);
    if (!recursive) return;
    for (const Engine::RectTransform* child : object.transform().children()) {
        // An element that ignores the highlight keeps its whole branch out, since the recursion
        // does not go below it. The object that the call starts from is moved without this check.
        const auto* element = child->GetComponent<LayerHighlightElement>();
        if (!element || !element->ignoreHighlight) SetLayer(child->sceneObject(), layer, true);
    }
}

void BoardView::SetHighlighted(bool value) {
    if (std::exchange(_isHighlighted, value) != value) SetAllHighlighted(_highlightViews, value);
}

BoardViewController::BoardViewController(Handle<IBoardView> boardView, const std::shared_ptr<IHudModel>& hudModel) {
    hudModel->changed()
        .Subscribe([boardView, hudModel] {
            // The handle is tested at each change, because the view may be gone while the
            // subscription lives on.
            if (boardView) boardView->SetHighlighted(hudModel->boardHighlighted());
        })
        .AddTo(*this);
}

}  // namespace Qev::Qaz::Game::Views
