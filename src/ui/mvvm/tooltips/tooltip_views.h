#pragma once

#include <optional>
#include <string>

#include "base/async/task.h"
#include "ui/mvvm/tooltips/tooltips.h"
#include "ui/mvvm/view.h"

namespace Engine {
class Animator;
}

namespace Qev::UI {
class AnimationEventReciever;
}

namespace Vyx::RxMvvm {

/// The view of a tooltip, as its placement sees it.
class ITooltipView {
public:
    virtual ~ITooltipView() = default;
    /// The tooltip fits on none of its sides.
    virtual void OnLayoutFailed() = 0;
};

/// Hides its tooltip on pointer input, or after a while. A tooltip without a view of this kind gets a default one.
class TooltipView : public View<ITooltipViewModel>, public ITooltipView {
public:
    /// `OnButtonUp` also hides as soon as a press turns into a drag.
    enum class HideMode { OnButtonUp, OnButtonDown, Manual };

    HideMode hideMode = HideMode::OnButtonUp;
    bool hideIfLayoutFailed = false;
    bool hideIfClickedOutsideOnly = false;
    /// Seconds of real time after the last showing at which the tooltip hides by itself; 0 keeps it until dismissed.
    float hideAfterSeconds = 0;

    void Bind(const TooltipPtr& viewModel, ITypedBinder& binder, Bindings& container) override;
    void OnLayoutFailed() override { _onLayoutFailed.OnNext(); }
    bool CanReactOnMouseEvent(Engine::Vector2 mousePosition) const;

private:
    /// Reads this frame's input.
    bool IsDismissed();
    void HideWhenTimeIsUp(const TooltipPtr& viewModel, Bindings& container) const;

    Rx::Subject<> _onLayoutFailed;
    std::optional<Engine::Vector2> _pressPoint;
};

/// Plays the closing of the tooltip that it is a part of. Without one, a tooltip closes at once.
class DestroyTooltipBase : public Engine::Component {
public:
    virtual Async::Task<> PlayDestroy(Async::CancellationToken ct) = 0;
};

class DestroyTooltipImmediately final : public DestroyTooltipBase {
public:
    Async::Task<> PlayDestroy(Async::CancellationToken ct) override;
};

/// Sets an animator trigger, and waits for a named clip event.
class DestroyTooltipWithAnimator final : public DestroyTooltipBase {
public:
    /// By default those on this object.
    Engine::Handle<Engine::Animator> animator;
    Engine::Handle<Qev::UI::AnimationEventReciever> animatorEvents;
    std::string beginAnimTrigger;
    std::string endAnimEvent;

    Async::Task<> PlayDestroy(Async::CancellationToken ct) override;
};

/// Describes these components, the layouts and `TooltipBind`.
void DescribeTooltipComponents();

}  // namespace Vyx::RxMvvm
