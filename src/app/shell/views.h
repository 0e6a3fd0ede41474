#pragma once

#include "app/shell/meta_navigator.h"
#include "app/shell/overlays.h"
#include "app/shell/story_dialog.h"
#include "app/shell/widgets.h"
#include "ui/mvvm/binds/animator_callback_bind.h"

namespace Engine {
class Camera;
class Canvas;
class CanvasGroup;
class ScrollView;
}  // namespace Engine

namespace Qev::Qaz::UI {

namespace Root {

/// Fades out the dialogs of a layer that a newer one covers, so that only the dialog on top reads as open, and lets
/// no tap reach them. A dialog covers those below it if it has a backdrop and is not leaving; an overlay without one,
/// such as a tutorial's lock screen, covers nothing. Its object's children list shows the layer.
///
/// It also scales down a dialog whose frame, with what stands out of it such as a ribbon or a close button, would
/// reach past the safe area of the layer: the dialog is then laid out in a room as much larger as it is shown smaller,
/// so that its backdrop still covers the screen and the frame keeps the size that it was made for.
///
/// With a `raisedOrder`, the dialog on top is drawn, and takes taps, at that sorting order, so that what a lesson lifts
/// out of the screens below lies under its backdrop. It is not raised while an overlay stands over it, as the lesson's
/// own words and lock screen do, nor while a lesson lifts a part of it, since then the lesson is about that dialog.
///
/// It keeps the order of the `overlays` too, the layers of hints, tooltips and effects that are drawn over all dialogs:
/// one that was already on the screen when the newest dialog of this layer opened is drawn at `sunkOrder`, under that
/// dialog and what it raises, until the dialog has gone; under a dialog on top that is not raised, under the layer's
/// canvas. What comes while a dialog is open shows over it.
class DialogLayerView final : public Engine::Component {
public:
    /// The child that gives a dialog its backdrop.
    std::string backdrop = "Backdrop";
    /// The child that holds what a dialog shows. A dialog without one is left at its size.
    std::string frame = "Frame";
    /// Kept free between the frame and the edges of the safe area, in units of the layer.
    float margin = 24;
    /// In seconds of real time, as dialogs also open while the game is paused.
    float fadeDuration = .15f;
    /// The sorting order of a raised dialog; 0 raises none.
    int raisedOrder = 0;
    /// Whose children are kept under a dialog that opened after them.
    std::vector<Engine::Handle<Engine::RectTransform>> overlays;
    /// The sorting order of such a child while a newer dialog is open.
    int sunkOrder = 0;

    /// For each dialog, whether it is on its way out.
    void SetLeaving(std::vector<bool> leaving) { _leaving = std::move(leaving); }

protected:
    void OnLateUpdate() override;

private:
    /// The fade of one dialog, which it cannot animate away since its own clips move another group.
    struct Shade {
        Engine::Handle<Engine::SceneObject> dialog;
        Engine::Handle<Engine::CanvasGroup> group;
        bool isCovered = false;
        /// What the dialog's template gave its rectangle, and the scale that it is shown at.
        Engine::Vector2 authoredSizeDelta;
        float scale = 1;
        /// The canvas that raises the dialog, while it is raised.
        Engine::Handle<Engine::Canvas> raised;
        /// How many dialogs had opened in this layer when this one did, itself included.
        int opening = 0;
    };

    /// A child of an overlay layer, and the canvas that sinks it while it lies under a dialog.
    struct Overlay {
        Engine::Handle<Engine::SceneObject> object;
        /// How many dialogs had opened in this layer when it was first seen.
        int seenAfter = 0;
        Engine::Handle<Engine::Canvas> sunk;
    };

    Shade& ShadeOf(Engine::SceneObject& dialog);
    void Fit(Shade& shade) const;
    void Raise(Shade& shade, bool isRaised) const;
    /// Notes the children of the overlay layers that have just come.
    void SeeOverlays();
    /// Sinks those that came before the dialog on top, which opened as the `opening`th; 0 when there is none. Under
    /// one that is not raised they go under the canvas of the layer.
    void SinkOverlays(int opening, bool isRaised);
    /// Gives an object a canvas of its own at that order, or takes away the one that this gave it.
    static void Lift(Engine::SceneObject& object, Engine::Handle<Engine::Canvas>& lifted, std::optional<int> order);
    /// Whether a part of the dialog is drawn at a sorting order of its own, as what a lesson points at is.
    static bool HasLiftedPart(const Engine::SceneObject& dialog);
    /// Half the room on each axis that the safe area leaves around the centre of a dialog.
    Engine::Vector2 HalfRoomAround(const Engine::RectTransform& dialog) const;
    /// How far the frame and its children reach from the dialog's centre on each axis, at the dialog's own scale; 0 on
    /// an axis that the frame is stretched along, as it then fits by itself.
    static Engine::Vector2 ReachOf(const Engine::RectTransform& dialog, const Engine::RectTransform& frame);
    bool IsLeaving(int index) const { return index < std::ssize(_leaving) && _leaving[index]; }

    std::vector<bool> _leaving;
    std::vector<Shade> _shades;
    std::vector<Overlay> _overlays;
    int _openings = 0;
};

/// Names the layers that the binder needs, and tells the dialog layers which of their dialogs are covered. The binds
/// of the root's template show all the rest.
class RootView final : public Vyx::RxMvvm::View<RootViewModel> {
public:
    Engine::Handle<Engine::RectTransform> tooltipsLayer;
    Engine::Handle<Engine::RectTransform> vfxLayer;
    Engine::Handle<DialogLayerView> backgroundDialogs;
    Engine::Handle<DialogLayerView> foregroundDialogs;

    void Bind(const std::shared_ptr<RootViewModel>& viewModel, Vyx::RxMvvm::ITypedBinder& binder,
              Vyx::RxMvvm::Bindings& container) override;
};

/// Has its camera draw the root's two canvases.
class CameraView final : public Vyx::RxMvvm::View<CameraViewModel> {
public:
    Engine::Handle<Engine::Camera> uiCamera;
    /// If there is one, it runs while the view model is enabled, and the second camera then draws the front canvas.
    Engine::Handle<Engine::Component> postEffect;
    Engine::Handle<Engine::Camera> frontCamera;

    void Bind(const std::shared_ptr<CameraViewModel>& viewModel, Vyx::RxMvvm::ITypedBinder& binder,
              Vyx::RxMvvm::Bindings& container) override;

private:
    void SwitchEffect(bool isOn) const;
};

}  // namespace Root

/// Takes the clip event `StoryDialogCallback <type>`.
class StoryDialogAnimatorCallback final : public Vyx::RxMvvm::AnimatorCallbackBase<StoryDialogAnimatorCallbackTypes> {
public:
    void StoryDialogCallback(StoryDialogAnimatorCallbackTypes callbackType) { Publish(callbackType); }
};

class StoryDialogAnimatorCallbackBind final
    : public Vyx::RxMvvm::AnimatorCallbackBindBase<StoryDialogAnimatorCallbackTypes> {};

namespace Meta {

/// Hides its hint on an event of its animation, or as soon as newer hints push its bubble past the top of the screen or
/// a newer one says the same.
class HintView final : public Vyx::RxMvvm::View<HintViewModelBase> {
public:
    Engine::Handle<Qev::UI::AnimationEventReciever> eventReciever;
    std::string completeEventName = "onComplete";
    /// What must not pass the top of the screen.
    Engine::Handle<Engine::RectTransform> bubble;

    void Bind(const std::shared_ptr<HintViewModelBase>& hint, Vyx::RxMvvm::ITypedBinder& binder,
              Vyx::RxMvvm::Bindings& container) override;

protected:
    void OnLateUpdate() override;

private:
    bool IsPushedOut() const;
    bool IsSaidAgain() const;

    bool _isLeaving = false;
};

/// Shows its view model again, in the template that the prefix and the view model's context name.
class MetaTutorialMessageView final : public Vyx::RxMvvm::View<MetaTutorialMessageViewModel> {
public:
    Engine::Handle<Engine::RectTransform> childParent;
    std::string prefix;

    void Bind(const std::shared_ptr<MetaTutorialMessageViewModel>& message, Vyx::RxMvvm::ITypedBinder& binder,
              Vyx::RxMvvm::Bindings& container) override;
};

/// Reports a scroll view's position, and gives it a push for each press of a side button.
class ScrollThresholdsView final : public Vyx::RxMvvm::View<IScrollThresholdsViewModel> {
public:
    Engine::Handle<Engine::ScrollView> scrollRect;
    /// In units per second.
    float buttonPower = 500;

    void Bind(const std::shared_ptr<IScrollThresholdsViewModel>& viewModel, Vyx::RxMvvm::ITypedBinder& binder,
              Vyx::RxMvvm::Bindings& container) override;
};

}  // namespace Meta
}  // namespace Qev::Qaz::UI
