#pragma once

#include "match/presentation/names.h"

namespace Qev::Qaz::Game::Views {

/// One way of making something stand out.
class HighlightView : public Engine::Component {
public:
    virtual void SetHighlighted(bool value) = 0;
};

using HighlightViews = std::vector<Handle<HighlightView>>;

/// Those on and below `root`, inactive ones included.
HighlightViews FindHighlightViews(const Engine::Entity& root);
void SetAllHighlighted(const HighlightViews& views, bool value);

/// Shows an object while highlighted.
class ActivityHighlightView final : public HighlightView {
public:
    Handle<SceneObject> target;

    void SetHighlighted(bool value) override { target->SetActive(value); }

private:
    void OnCreated() override { SetHighlighted(false); }
};

/// Keeps its object and all below it out of a layer highlight.
class LayerHighlightElement final : public Engine::Component {
public:
    bool ignoreHighlight = false;
};

/// Moves an object to another render layer while highlighted.
class LayerHighlightView final : public HighlightView {
public:
    Handle<SceneObject> target;
    bool applyOnChildren = true;
    std::string highlightLayerName;

    void SetHighlighted(bool value) override;
    static void SetLayer(SceneObject& object, int layer, bool recursive);

private:
    void OnCreated() override;

    int _defaultLayer = 0;
    int _highlightLayer = 0;
    bool _highlighted = true;
};

class IBoardView {
public:
    virtual ~IBoardView() = default;

    virtual void SetHighlighted(bool value) = 0;
};

/// The tray under the slots.
class BoardView final : public Engine::Component, public IBoardView {
public:
    void SetHighlighted(bool value) override;

private:
    void OnCreated() override { _highlightViews = FindHighlightViews(*this); }

    HighlightViews _highlightViews;
    bool _isHighlighted = false;
};

class IBoardViewController : public virtual Base::IDisposable {};

/// Highlights the board when the hub says so. A scene need not have a board view.
class BoardViewController final : public IBoardViewController, public WithCompositeDisposable {
public:
    BoardViewController(Handle<IBoardView> boardView, const std::shared_ptr<IHudModel>& hudModel);
};

}  // namespace Qev::Qaz::Game::Views
