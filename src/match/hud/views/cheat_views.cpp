// The views of a developer's cheat panel.

#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/pointer.h"
#include "match/hud/developer/cheat_panels.h"
#include "match/hud/views/hud_view_base.h"

namespace Qev::Qaz::UI::Game {

/// Tells its panel whether the pointer is over it.
class CheatView final : public View<ICheatsViewModel> {
public:
    void Bind(const std::shared_ptr<ICheatsViewModel>& panel, ITypedBinder&, Bindings& container) override {
        const Rx::Subject<bool> isHovered = panel->isHoverOverCheats();
        // Pointer events tell only of changes. Without this reset, a true left over from an
        // earlier binding would stand until the pointer next came and went.
        isHovered.OnNext(false);
        Engine::PointerEvents& pointer = Engine::PointerEvents::Of(*this);
        // Both subscriptions end with the binding, after which the view reports nothing more.
        pointer.enter().Subscribe([isHovered] { isHovered.OnNext(true); }).AddTo(container);
        pointer.exit().Subscribe([isHovered] { isHovered.OnNext(false); }).AddTo(container);
    }
};

/// A row that starts with both of its controls hidden.
class CheatControlView final : public View<> {
public:
    Handle<SceneObject> buttonRoot;
    Handle<SceneObject> sliderRoot;

    // The bound value is ignored. Whoever shows one of the controls must do so after this call, or
    // it is hidden again.
    void Bind(const Base::Value&, ITypedBinder&, Bindings&) override {
        buttonRoot->SetActive(false);
        sliderRoot->SetActive(false);
    }
};

/// A number between two buttons.
class CheatPaginatorView final : public View<CheatPaginatorViewModel> {
public:
    Handle<Engine::Button> leftButton;
    Handle<Engine::Button> rightButton;
    Handle<Engine::Label> label;

    void Bind(const PaginatorPtr& paginator, ITypedBinder& binder, Bindings& container) override {
        // The capture keeps the paginator alive as long as the button is bound.
        binder.BindButtonToAction([paginator] { paginator->onPageDecrease(); }, leftButton, container);
        // Clicks are passed on without a range check, so limits on the page are up to the
        // paginator.
        binder.BindButtonToAction([paginator] { paginator->onPageIncrease(); }, rightButton, container);
        binder.BindRichTextToObservableString(paginator->page(), label, container);
    }
};

void DescribeCheatViews() {
    // Has no `FIELDS`, as this view declares none.
    DESCRIBE_CLASS(HudScope, CheatView);
    DESCRIBE_CLASS(HudScope, CheatControlView).FIELDS(buttonRoot, sliderRoot);
    DESCRIBE_CLASS(HudScope, CheatPaginatorView).FIELDS(leftButton, rightButton, label);
}

}  // namespace Qev::Qaz::UI::Game
