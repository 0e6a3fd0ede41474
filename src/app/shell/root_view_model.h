#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/shell/dialog.h"
#include "base/async/task.h"
#include "ui/collections/selection_model.h"

namespace Engine {
enum class CameraClearMode;
}

namespace Qev::Qaz::UI {

enum class DialogLayer { Background, Foreground };

using DialogPtr = std::shared_ptr<IRootDialogViewModel>;
using DialogList = Vyx::RxMvvm::SelectionListPtr<DialogPtr>;
/// What a slot of the root shows and owns; null empties it.
using SlotContent = std::shared_ptr<Base::IDisposable>;
/// An answer to the back key. It is told from others by identity.
using BackAction = std::shared_ptr<const std::function<void()>>;

/// The actions of which the newest answers the back key.
class IBackButtonStack {
public:
    virtual ~IBackButtonStack() = default;
    virtual void Add(BackAction action) = 0;
    /// One that is not there is ignored.
    virtual void Remove(const BackAction& action) = 0;
    /// Adds an action until the result is disposed.
    virtual Base::Disposable PushBackAction(std::function<void()> action) = 0;
};

/// Chooses between the UI camera that can blur what lies behind dialogs, and the plain one that a match shows through.
class IUIPostEffect {
public:
    virtual ~IUIPostEffect() = default;
    virtual void DisableUIPostEffect() = 0;
    virtual void EnableUIPostEffect() = 0;
};

/// The root of everything on the screen. See docs/shell.md.
class IRootViewModel : public IUIPostEffect, public IBackButtonStack {
public:
    /// The last one is the newest.
    virtual std::vector<BackAction>& backButtonStack() = 0;
    virtual DialogList foregroundDialogs() const = 0;
    virtual DialogList backgroundDialogs() const = 0;
    virtual Rx::ReadOnlyProperty<SlotContent> exceptions() const = 0;

    /// Each of these disposes what its slot held.
    virtual void SetBackground(SlotContent model) = 0;
    virtual void SetCheats(SlotContent model) = 0;
    virtual void SetDebug(SlotContent model) = 0;
    virtual void SetExceptions(SlotContent model) = 0;
    virtual void SetBlockScreen(SlotContent model) = 0;

    /// Ends when the dialog has left the screen: after `close` and then `closed` or a time-out, or at once, and without
    /// an error, when the token is cancelled. The caller disposes the dialog.
    virtual Async::Task<> ShowDialog(DialogPtr dialog, DialogLayer layer, Async::CancellationToken token,
                                     bool blured) = 0;
    /// Only the foreground is blurred.
    Async::Task<> ShowDialog(DialogPtr dialog, DialogLayer layer, Async::CancellationToken token = {}) {
        return ShowDialog(std::move(dialog), layer, std::move(token), layer == DialogLayer::Foreground);
    }
    Async::Task<> ShowDialog(DialogPtr dialog, Async::CancellationToken token = {}) {
        return ShowDialog(std::move(dialog), DialogLayer::Foreground, std::move(token));
    }
    /// A dialog that refuses to close stays.
    virtual void CloseAllDialogs(DialogLayer layer) = 0;
    void CloseAllDialogs() {
        CloseAllDialogs(DialogLayer::Background);
        CloseAllDialogs(DialogLayer::Foreground);
    }

    /// Ends when the hint has gone. The caller disposes it.
    virtual Async::Task<> ShowHint(std::shared_ptr<IHintViewModel> hint) = 0;

    /// Hold the result while showing a chain of dialogs, so that others keep theirs back.
    virtual Base::Disposable StartDialogSequence() = 0;
    virtual Rx::ReadOnlyProperty<bool> isDialogSequence() const = 0;
    /// Whether a dialog that asks the player something is open in either layer, which is any but a lesson's own words
    /// and lock screens, or an error is shown, or a chain of dialogs is under way. Whatever would show over the screens
    /// below waits while it holds, or stays under the dialog: see docs/shell.md.
    virtual Rx::ReadOnlyProperty<bool> isAsking() const = 0;
    /// The back action of the newest dialog where that dialog asks, and so lies over a lesson's words and lock screens
    /// if there are any; null where those are the newest, or no dialog is open.
    virtual BackAction NewestAskingOverLessons() const = 0;
};

/// The root as the start-up sees it.
class IRenewableRootViewModel : public IRootViewModel {
public:
    /// Closes the dialogs, and empties the hints, the slots and the cameras.
    virtual void Cleanup() = 0;
};

/// Runs the newest back action, or else the exit confirmation, when the back key goes down; and answers the window's
/// close button with the exit confirmation where the back key would show it, or anywhere while the menu asks it to.
/// Pressed again while the confirmation is up, the close button quits. While a lesson holds the screen, the back key
/// answers a dialog that asks over it, as that dialog's own way back does, or does what the lesson asks where it can,
/// and else asks whether to quit: what the lesson holds does not go back, and the way out is always there.
class BackButtonHandler final : public WithCompositeDisposable {
public:
    /// `confirmExit` shows the exit confirmation and ends when it has gone.
    BackButtonHandler(std::shared_ptr<IRootViewModel> root, std::function<Async::Task<>()> confirmExit);

    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled) { _enabled = enabled; }
    /// While it is set, a lesson holds the screen, and with it the dialogs under its words. Where no dialog asks over
    /// the lesson, the back key goes to `takesBackKey`, which tells whether the lesson took it as doing what it asks.
    void SetLessonHold(std::function<bool()> takesBackKey) { _lessonHold = std::move(takesBackKey); }
    /// While it is set, the close button asks over whatever dialogs are open, and whatever holds the back key.
    void SetAsksOverDialogs(bool asks) { _asksOverDialogs = asks; }
    /// Takes a press of the close button that must wait, as one while a day's result is on its way to the save, and
    /// every press until `AnswerDeferredClose`.
    void DeferClose() { _isCloseDeferred = true; }
    /// Takes every press of the close button until `TakeDeferredClose`, as while a day loads until the day answers
    /// the button itself: the day then asks of a press as of one in the day, and nothing asks before.
    void HoldClose() { _isCloseHeld = true; }
    /// Asks whether to quit if a press was deferred.
    void AnswerDeferredClose();
    /// Whether a press was deferred, which the caller then answers. Ends a hold.
    bool TakeDeferredClose() {
        _isCloseHeld = false;
        return std::exchange(_isCloseDeferred, false);
    }
    bool isConfirmingExit() const { return !_exitConfirmation.IsCompleted(); }

private:
    bool AnswerClose(IRootViewModel& root);
    void GoBack(IRootViewModel& root);
    /// The back action that the key runs: the newest, or under a lesson that of a dialog asking over it; else null.
    BackAction BackKeyAnswer(IRootViewModel& root) const;
    void ConfirmExit();

    bool _enabled = false;
    bool _asksOverDialogs = false;
    bool _isCloseDeferred = false;
    bool _isCloseHeld = false;
    std::function<bool()> _lessonHold;
    std::function<Async::Task<>()> _confirmExit;
    Async::Task<> _exitConfirmation;
};

namespace Root {

/// The camera of the UI.
class CameraViewModel final : public WithCompositeDisposable {
public:
    /// Whether the blur is wanted.
    const Rx::Property<bool> enabled;
    /// 0 leaves it to the template.
    const Rx::Property<Engine::CameraClearMode> clearFlags;
};

/// The application's one root. It must be held by a shared pointer.
class RootViewModel final : public IRenewableRootViewModel,
                            public virtual Base::IDisposable,
                            public std::enable_shared_from_this<RootViewModel> {
public:
    using HintPtr = std::shared_ptr<IHintViewModel>;
    using CameraPtr = std::shared_ptr<CameraViewModel>;
    using IRootViewModel::CloseAllDialogs;
    using IRootViewModel::ShowDialog;

    /// The time-out is in milliseconds of game time.
    explicit RootViewModel(int dialogCloseTimeout);

    std::vector<BackAction>& backButtonStack() override { return _navigationStack; }
    DialogList foregroundDialogs() const override { return _foregroundDialogs; }
    DialogList backgroundDialogs() const override { return _backgroundDialogs; }
    Vyx::RxMvvm::SelectionListPtr<HintPtr> hints() const { return _hints; }
    Rx::ReadOnlyProperty<SlotContent> background() const { return _background; }
    Rx::ReadOnlyProperty<SlotContent> cheats() const { return _cheats; }
    Rx::ReadOnlyProperty<SlotContent> debug() const { return _debug; }
    Rx::ReadOnlyProperty<SlotContent> exceptions() const override { return _exceptions; }
    Rx::ReadOnlyProperty<SlotContent> blockScreen() const { return _blockScreen; }
    /// At most one of the two is set.
    Rx::ReadOnlyProperty<CameraPtr> cameraPostEffect() const { return _cameraPostEffect; }
    Rx::ReadOnlyProperty<CameraPtr> cameraCommon() const { return _cameraCommon; }
    Rx::ReadOnlyProperty<bool> isDialogSequence() const override { return _isDialogSequence; }
    Rx::ReadOnlyProperty<bool> isAsking() const override { return _isAsking; }
    BackAction NewestAskingOverLessons() const override;
    /// For each dialog of a layer, in its order, whether it has been asked to close and is on its way out.
    Rx::ReadOnlyProperty<std::vector<bool>> leavingDialogs(DialogLayer layer) const { return StackOf(layer).flags; }

    void Add(BackAction action) override { _navigationStack.push_back(std::move(action)); }
    void Remove(const BackAction& action) override;
    Base::Disposable PushBackAction(std::function<void()> action) override;

    void DisableUIPostEffect() override;
    void EnableUIPostEffect() override;

    void SetBackground(SlotContent model) override { Fill(_background, std::move(model)); }
    void SetCheats(SlotContent model) override { Fill(_cheats, std::move(model)); }
    void SetDebug(SlotContent model) override { Fill(_debug, std::move(model)); }
    void SetExceptions(SlotContent model) override;
    void SetBlockScreen(SlotContent model) override;

    Async::Task<> ShowDialog(DialogPtr dialog, DialogLayer layer, Async::CancellationToken token, bool blured) override;
    void CloseAllDialogs(DialogLayer layer) override;
    Async::Task<> ShowHint(HintPtr hint) override;
    Base::Disposable StartDialogSequence() override;

    void Cleanup() override;
    void Dispose() override;

private:
    template <class T>
    using List = Vyx::RxMvvm::SelectionCollectionModel<T>;

    /// Which dialogs of a layer have been asked to close.
    struct Stack {
        std::vector<const IRootDialogViewModel*> leaving;
        Rx::Property<std::vector<bool>> flags;
    };

    List<DialogPtr>& DialogsOf(DialogLayer layer) const;
    Stack& StackOf(DialogLayer layer) const;
    void Restack(DialogLayer layer) const;
    void Fill(const Rx::Property<SlotContent>& slot, SlotContent model) const;
    void CountBlur(int change);
    void CountSequence(int change);
    void CountAsking(int change);

    std::vector<BackAction> _navigationStack;
    std::shared_ptr<List<DialogPtr>> _foregroundDialogs = std::make_shared<List<DialogPtr>>();
    std::shared_ptr<List<DialogPtr>> _backgroundDialogs = std::make_shared<List<DialogPtr>>();
    std::shared_ptr<List<HintPtr>> _hints = std::make_shared<List<HintPtr>>();
    std::unique_ptr<Stack> _foregroundStack = std::make_unique<Stack>(), _backgroundStack = std::make_unique<Stack>();
    Rx::Property<SlotContent> _background, _cheats, _debug, _exceptions, _blockScreen;
    Rx::Property<CameraPtr> _cameraPostEffect, _cameraCommon;
    Base::TimeSpan _dialogCloseTimeout;
    bool _isDisposed = false;
    int _blurUsageRef = 0;
    int _dialogSequencesCount = 0;
    Rx::Property<bool> _isDialogSequence;
    int _askingDialogsCount = 0;
    Rx::Property<bool> _isAsking;
    /// The back actions of the open dialogs, each with whether its dialog asks.
    std::vector<std::pair<const std::function<void()>*, bool>> _dialogActions;
};

}  // namespace Root

/// Shows a dialog in the foreground, and disposes it once it has left.
template <class Dialog>
Async::Task<> ShowAndDispose(std::shared_ptr<IRootViewModel> root, std::shared_ptr<Dialog> dialog,
                             Async::CancellationToken token = {}) {
    const Async::Task<> shown = root->ShowDialog(dialog, token);
    co_await shown.Settled();
    dialog->Dispose();
    shown.Result();
}

}  // namespace Qev::Qaz::UI
