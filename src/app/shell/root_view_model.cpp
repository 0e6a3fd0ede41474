/*
 * Runs what lies over the screens: two layers of dialogs, hints, single-content slots and the
 * choice of UI camera, together with the back key and the close button. `ShowDialog` is the
 * center: it puts a dialog in its layer, adds a back action, raises the counters for blur and
 * asking, waits until the dialog has gone, and then undoes all of it. `BackButtonHandler` reads
 * the same stack of back actions to decide between running one and confirming the exit. Counters,
 * not flags, drive the blur and `isAsking`, so overlapping users can come and go in any order.
 */
#include "app/shell/root_view_model.h"

#include <algorithm>
#include <utility>

#include "base/async/streams.h"
#include "base/errors.h"
#include "engine/device/application.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"

namespace Qev::Qaz::UI {

BackButtonHandler::BackButtonHandler(std::shared_ptr<IRootViewModel> root, std::function<Async::Task<>()> confirmExit)
    : _confirmExit(std::move(confirmExit)) {
    Engine::Application::OnCloseRequest([this, root] { return AnswerClose(*root); }).AddTo(*this);
    // `DistinctUntilChanged` with `WhereTrue` passes only the change to pressed: samples of false,
    // true, true, false run `GoBack` once.
    Rx::EveryUpdate()
        .Where([this] { return _enabled; })
        .Select([] { return Engine::Input::GetKeyDown(Engine::Key::Escape); })
        .DistinctUntilChanged()
        .WhereTrue()
        .Subscribe([this, root] { GoBack(*root); })
        .AddTo(*this);
}

void BackButtonHandler::GoBack(IRootViewModel& root) {
    // The local copy keeps the function alive while it runs, even if it removes its own entry from
    // the stack.
    if (const BackAction answer = BackKeyAnswer(root)) return (*answer)();
    if (_lessonHold && _lessonHold()) return;
    ConfirmExit();
}

BackAction BackButtonHandler::BackKeyAnswer(IRootViewModel& root) const {
    if (_lessonHold) return root.NewestAskingOverLessons();
    const std::vector<BackAction>& stack = root.backButtonStack();
    return stack.empty() ? nullptr : stack.back();
}

// A second press while the confirmation is up means it, and so does one where nothing asks.
bool BackButtonHandler::AnswerClose(IRootViewModel& root) {
    // A held press becomes a deferred one, which the next line then takes.
    if (_isCloseHeld) DeferClose();
    if (_isCloseDeferred) return true;
    if (isConfirmingExit()) return false;
    const bool backKeyAsks = _enabled && !BackKeyAnswer(root);
    if (!backKeyAsks && !_asksOverDialogs) return false;
    ConfirmExit();
    return true;
}

void BackButtonHandler::AnswerDeferredClose() {
    // `TakeDeferredClose` stands first because it must clear the hold and the deferral even when a
    // confirmation is already up.
    if (TakeDeferredClose() && !isConfirmingExit()) ConfirmExit();
}

void BackButtonHandler::ConfirmExit() {
    // The task is kept so that `isConfirmingExit` can tell whether the confirmation is still open.
    _exitConfirmation = _confirmExit();
    _exitConfirmation.Forget();
}

namespace Root {
namespace {

/// It goes on only in a later frame, so that whoever closes a dialog is not interrupted by what follows it.
Async::Task<> WaitUntilGone(Async::Task<> closeAsked, Async::Task<> closed, Base::TimeSpan timeout,
                            Async::CancellationToken token) {
    // The time-out starts only after the request to close, so a dialog may stay open for any
    // length of time.
    co_await closeAsked;
    const Async::Task<> timedOut = Async::Delay(timeout, token);
    co_await Async::NextFrame(token);
    co_await Async::WhenAny({closed, timedOut});
}

bool IsIn(const std::vector<const IRootDialogViewModel*>& dialogs, const IRootDialogViewModel* dialog) {
    return std::ranges::find(dialogs, dialog) != dialogs.end();
}

template <class Content>
void Empty(const Rx::Property<Content>& slot) {
    if (const Content held = slot.value()) held->Dispose();
    slot.Set(nullptr);
}

}  // namespace

RootViewModel::RootViewModel(int dialogCloseTimeout)
    : _dialogCloseTimeout(Base::TimeSpan::FromMilliseconds(dialogCloseTimeout)) {
    DisableUIPostEffect();
}

// Actions are compared by pointer, so two entries with equal behavior stay distinct.
void RootViewModel::Remove(const BackAction& action) {
    const auto found = std::ranges::find(_navigationStack, action);
    if (found != _navigationStack.end()) _navigationStack.erase(found);
}

Base::Disposable RootViewModel::PushBackAction(std::function<void()> action) {
    const auto entry = std::make_shared<const std::function<void()>>(std::move(action));
    Add(entry);
    // The handle holds both the root and the action weakly: it may outlive either, and then does
    // nothing.
    return Base::Disposable::Create([weak = weak_from_this(), key = std::weak_ptr(entry)] {
        if (const auto self = weak.lock()) self->Remove(key.lock());
    });
}

// Walks from the newest action down and skips those that belong to no dialog. The first dialog
// found decides: with an asking dialog under a lesson's words the result is null, and with the
// asking dialog on top it is that dialog's action.
BackAction RootViewModel::NewestAskingOverLessons() const {
    for (auto action = _navigationStack.rbegin(); action != _navigationStack.rend(); ++action) {
        const auto own =
            std::ranges::find_if(_dialogActions, [&](const auto& entry) { return entry.first == action->get(); });
        if (own != _dialogActions.end()) return own->second ? *action : nullptr;
    }
    return nullptr;
}

void RootViewModel::DisableUIPostEffect() {
    _cameraPostEffect.Set(nullptr);
    _cameraCommon.Set(std::make_shared<CameraViewModel>());
}

void RootViewModel::EnableUIPostEffect() {
    _cameraPostEffect.Set(std::make_shared<CameraViewModel>());
    _cameraCommon.Set(nullptr);
}

void RootViewModel::SetExceptions(SlotContent model) {
    Fill(_exceptions, std::move(model));
    // A change of zero alters no count but recomputes `isAsking`, which also depends on this slot.
    CountAsking(0);
}

// The blur counts whether a block screen is up, so that one replacing another, or a removal after the slot was
// emptied, leaves no blur behind.
void RootViewModel::SetBlockScreen(SlotContent model) {
    // Taken before `Fill` replaces the old value: empty to a screen gives 1, one screen to another
    // 0, a screen to empty -1.
    const int change = _isDisposed ? 0 : (model ? 1 : 0) - (_blockScreen.value() ? 1 : 0);
    Fill(_blockScreen, std::move(model));
    CountBlur(change);
}

// The code after the wait still uses the root's members, so the caller must keep the root alive
// until the task ends, as `ShowAndDispose` does with its shared pointer.
Async::Task<> RootViewModel::ShowDialog(DialogPtr dialog, DialogLayer layer, Async::CancellationToken token,
                                        bool blured) {
    List<DialogPtr>& dialogs = DialogsOf(layer);
    const Rx::Command<> close = Base::Deref(dialog).close();
    const auto waits = Async::CancellationTokenSource::Linked({token});
    // The waits start first, since a view may close its dialog as it is bound.
    const Async::Task<> gone =
        WaitUntilGone(Async::FirstValue<Rx::Unit>(close, waits.token()),
                      Async::FirstValue<Rx::Unit>(dialog->closed(), waits.token()), _dialogCloseTimeout, waits.token());
    if (blured) CountBlur(1);
    const Base::Disposable backAction = PushBackAction([close] { close.Execute(); });
    const int asks = dynamic_cast<const Meta::IMetaTutorialDialog*>(dialog.get()) ? 0 : 1;
    // Valid only right after `PushBackAction`, while this dialog's entry is the last one. The
    // pointer serves as a key and is not called.
    const std::function<void()>* const ownAction = _navigationStack.back().get();
    _dialogActions.emplace_back(ownAction, asks > 0);
    dialogs.Add(dialog);
    Restack(layer);
    CountAsking(asks);
    const auto leave = [weak = weak_from_this(), layer, leaving = dialog.get()] {
        const auto self = weak.lock();
        // `close` may run more than once, but the dialog is marked as leaving only once.
        if (!self || IsIn(self->StackOf(layer).leaving, leaving)) return;
        self->StackOf(layer).leaving.push_back(leaving);
        self->Restack(layer);
    };
    const Base::Disposable leaves = close.Subscribe(leave);

    // `Settled` waits without throwing, so the steps below run after a failure too; the last line
    // then rethrows it.
    co_await gone.Settled();
    // Ends the waits that are left over, such as the one for `closed` after a time-out.
    waits.Cancel();
    leaves.Dispose();
    dialogs.Remove(dialog);
    std::erase(StackOf(layer).leaving, dialog.get());
    Restack(layer);
    CountAsking(-asks);
    // Goes before the action is released, so that no key outlasts the address it stands for.
    std::erase_if(_dialogActions, [ownAction](const auto& entry) { return entry.first == ownAction; });
    backAction.Dispose();
    if (blured) CountBlur(-1);
    if (gone.IsFaulted()) gone.Result();
}

void RootViewModel::CloseAllDialogs(DialogLayer layer) {
    // Loops over a copy, since closing a dialog may change the list.
    for (const DialogPtr& dialog : DialogsOf(layer).ToVector()) dialog->close().Execute();
}

Async::Task<> RootViewModel::ShowHint(HintPtr hint) {
    // Listens before the hint is added, so that a hint hidden while it is being bound is not
    // missed.
    const Async::Task<> hidden = Async::FirstValue(Base::Deref(hint).ObserveHide());
    _hints->Add(hint);
    co_await hidden.Settled();
    co_await Async::NextFrame();
    _hints->Remove(hint);
}

Base::Disposable RootViewModel::StartDialogSequence() {
    // With two chains under way the count is 2, and ending one leaves `isDialogSequence` true.
    CountSequence(1);
    return Base::Disposable::Create([weak = weak_from_this()] {
        if (const auto self = weak.lock()) self->CountSequence(-1);
    });
}

void RootViewModel::Cleanup() {
    // This only asks the dialogs to close; each leaves its list when its own `ShowDialog` resumes.
    CloseAllDialogs();
    while (_hints->Count() > 0) {
        const HintPtr last = _hints->items().back();
        last->Hide();
        _hints->Remove(last);
    }
    for (const auto& slot : {_background, _cheats, _debug, _exceptions}) Empty(slot);
    CountAsking(0);
    // Goes through the setter to give back the block screen's share of the blur, and before the
    // cameras are emptied, while there is still one to update.
    SetBlockScreen(nullptr);
    Empty(_cameraPostEffect);
    if (const CameraPtr common = _cameraCommon.value()) common->clearFlags.Set(Engine::CameraClearMode::Depth);
    Empty(_cameraCommon);
}

void RootViewModel::Dispose() {
    if (_isDisposed) return;
    // Must run before `_isDisposed` is set, because from then on `Fill` leaves the slots as they
    // are.
    Cleanup();
    for (const auto& dialogs : {_foregroundDialogs, _backgroundDialogs}) {
        // Those that are open when the program ends never return to their openers.
        while (dialogs->Count() > 0) {
            const DialogPtr dialog = dialogs->At(0);
            dialogs->Remove(dialog);
            Vyx::RxMvvm::DisposeIfDisposable(dialog);
        }
        dialogs->Dispose();
    }
    _hints->Dispose();
    _isDisposed = true;
}

RootViewModel::List<DialogPtr>& RootViewModel::DialogsOf(DialogLayer layer) const {
    switch (layer) {
        case DialogLayer::Background: return *_backgroundDialogs;
        case DialogLayer::Foreground: return *_foregroundDialogs;
    }
    throw Base::NotSupportedException(Base::Format("Unhandled enum '{0}'", layer));
}

RootViewModel::Stack& RootViewModel::StackOf(DialogLayer layer) const {
    return layer == DialogLayer::Foreground ? *_foregroundStack : *_backgroundStack;
}

// Has to follow each change to the dialogs or to `leaving`, as the flags match the list by
// position: A, B, C with B leaving gives false, true, false.
void RootViewModel::Restack(DialogLayer layer) const {
    const List<DialogPtr>& dialogs = DialogsOf(layer);
    Stack& stack = StackOf(layer);
    std::vector<bool> flags;
    for (const DialogPtr& dialog : dialogs.items()) flags.push_back(IsIn(stack.leaving, dialog.get()));
    stack.flags.Set(std::move(flags));
}

void RootViewModel::Fill(const Rx::Property<SlotContent>& slot, SlotContent model) const {
    // After disposal the incoming model is disposed instead of shown, so ownership passes to the
    // root either way.
    const SlotContent leaving = _isDisposed ? model : slot.value();
    if (leaving) leaving->Dispose();
    if (!_isDisposed) slot.Set(std::move(model));
}

void RootViewModel::CountBlur(int change) {
    _blurUsageRef += change;
    // Both cameras are absent after `Cleanup`; the count is still kept then.
    const CameraPtr camera = _cameraPostEffect.value() ? _cameraPostEffect.value() : _cameraCommon.value();
    if (camera) camera->enabled.Set(_blurUsageRef > 0);
}

void RootViewModel::CountSequence(int change) {
    _dialogSequencesCount += change;
    _isDialogSequence.Set(_dialogSequencesCount > 0);
    CountAsking(0);
}

void RootViewModel::CountAsking(int change) {
    _askingDialogsCount += change;
    // Any one of the three reasons is enough, so closing the last dialog inside a chain keeps this
    // true.
    _isAsking.Set(_askingDialogsCount > 0 || _dialogSequencesCount > 0 || _exceptions.value() != nullptr);
}

}  // namespace Root
}  // namespace Qev::Qaz::UI
