/*
 * Plays story dialogs one after another while the screen is free, and decides what follows when
 * the player comes back to the application. StoryDialogMetaProvider takes the unfinished dialogs
 * at construction; signals from the meta model, the shared screen state and the root make it call
 * QueueDueDialogs, and ShowStoryDialogImpl drains the queue, with OnShown settling each dialog
 * that was read. MainMenuSuspendResumeHandler measures an absence and then either validates with
 * the server or raises SuspendTimeoutException.
 */
#include "app/shell/meta/meta_services.h"

#include "backend/protocol/server_protocol.h"
#include "content/records/records.h"
#include "foundation/di/factories.h"
#include "foundation/platform/platform.h"
#include "meta/models/meta_model.h"

namespace Qev::Qaz::UI::Meta {

using Jub::Meta::Model::IMetaModel;
using Jub::Meta::Protocol::IServerProtocol;
using Vyx::Portable::Reference::DialogTypes;

namespace {

// Both pointers are taken by value, so the coroutine's frame holds them and the check can outlive
// the handler that started it. The caller drops the task, so failures have to be dealt with in
// here.
Async::Task<> Validate(std::shared_ptr<IServerProtocol> server, std::shared_ptr<IRootExceptionProcessor> errors) {
    try {
        co_await server->ValidateTimeAndConfigsVersion();
    } catch (const Base::OperationCanceledException&) {
        // A restart has ended the session that was being checked.
    } catch (const Base::ObjectDisposedException&) {
        // So it has when the check was still queued.
    } catch (...) {
        // The player waits for no revalidation, so its failure cuts no day short; the protocol tells of a refusal.
        const std::exception_ptr error = std::current_exception();
        if (server->HasReported(error)) co_return;
        errors->AfterPlay([errors, error] { errors->ProcessException(error, true); });
    }
}

}  // namespace

std::shared_ptr<StoryDialogMetaProvider> StoryDialogMetaProvider::Create(
    std::shared_ptr<IMetaModel> meta, const std::shared_ptr<IMetaUIModel>& uiModel,
    std::shared_ptr<IRootViewModel> root, StoryDialogViewModelFactoryDelegate makeDialog) {
    // The conditions are built first, since the next statement moves meta and root away.
    auto conditions = MakeMetaStoryConditions(meta, uiModel, root);
    const std::shared_ptr<StoryDialogMetaProvider> provider(new StoryDialogMetaProvider(
        std::move(meta), uiModel, std::move(root), std::move(makeDialog), std::move(conditions)));
    // Watching starts once the provider is complete and owned, because uiModel's changed() signals
    // at subscription and can call QueueDueDialogs from inside Watch. With no unfinished dialog
    // nothing is subscribed.
    if (!provider->_dialogRefs.empty()) provider->Watch(uiModel);
    return provider;
}

StoryDialogMetaProvider::StoryDialogMetaProvider(std::shared_ptr<IMetaModel> meta,
                                                 std::shared_ptr<IMetaUIModel> uiModel,
                                                 std::shared_ptr<IRootViewModel> root,
                                                 StoryDialogViewModelFactoryDelegate makeDialog,
                                                 std::shared_ptr<IStoryDialogConditions> conditionsMap)
    : StoryDialogProviderBase(std::move(conditionsMap)),
      _meta(std::move(meta)),
      _uiModel(std::move(uiModel)),
      _root(std::move(root)),
      _makeDialog(std::move(makeDialog)) {
    // Read once: this class later removes entries as they are shown, but adds none.
    _dialogRefs = _meta->dialogs().GetNotFinishedDialogs(DialogTypes::Meta);
}

void StoryDialogMetaProvider::Watch(const std::shared_ptr<IMetaUIModel>& uiModel) {
    // Signals that come during a match are dropped, not kept. MetaNavigator signals again when the
    // match's handle is released, after lowering its counter, so due dialogs are looked for then.
    _trigger = Rx::MergeSignals(_meta->changed(), uiModel->changed(), _root->backgroundDialogs()->ObserveCountChanged(),
                                _root->foregroundDialogs()->ObserveCountChanged(), _root->isDialogSequence())
                   .Where([uiModel] { return !uiModel->isGameplayStarted(); })
                   .Subscribe([this] { QueueDueDialogs(); })
                   .AddTo(*this);
}

// A dialog that the program's end or a restart takes away has not been read: it stays queued and unfinished, so that
// the next start tells it again and pays for it then. The loop then ends cancelled, so that whoever waits for it knows.
Async::Task<> StoryDialogMetaProvider::ShowStoryDialogImpl() {
    while (!_dialogsQueue.empty()) {
        _lifetime.ThrowIfCancellationRequested();
        const DialogRef& dialog = *_dialogsQueue.front();
        // The delay runs before the wait for a free screen, so both can pass together: with 2000
        // ms and another dialog that closes after 3 seconds, this one opens after about 3 seconds,
        // not 5. Zero or less skips the delay.
        if (dialog.delayMils > 0) {
            co_await Async::DelayRealTime(Base::TimeSpan::FromMilliseconds(dialog.delayMils), _lifetime);
        }
        // One dialog at a time: a story that fell due as another dialog was about to open waits for it to close.
        co_await Async::WaitUntil([this] { return IsScreenFree(); }, _lifetime);
        co_await ShowAndDispose(_root, _makeDialog(dialog), _lifetime);
        _lifetime.ThrowIfCancellationRequested();
        OnShown(dialog);
        _dialogsQueue.pop_front();
    }
}

// The sequence flag is needed beside the counts, as both can be 0 in the gap between two dialogs
// of a chain.
bool StoryDialogMetaProvider::IsScreenFree() const {
    return !_uiModel->isGameplayStarted() && !_root->isDialogSequence().value() &&
           _root->foregroundDialogs()->Count() == 0 && _root->backgroundDialogs()->Count() == 0;
}

void StoryDialogMetaProvider::OnShown(const DialogRef& dialog) {
    if (dialog.dialogType == DialogTypes::Manual) return _meta->NotifyChanged();
    std::erase(_dialogRefs, &dialog);
    // After the last dialog the watch ends, and it does so before Finish or NotifyChanged, so
    // neither can reach QueueDueDialogs through it.
    if (_dialogRefs.empty()) _trigger.Dispose();
    // The dialog has left _dialogRefs by now, so a refusal does not put it back during this
    // provider's life.
    const auto refusal = _meta->dialogs().CanFinish(dialog);
    refusal == decltype(refusal)::NoError ? _meta->dialogs().Finish(dialog) : _meta->NotifyChanged();
}

MainMenuSuspendResumeHandler::MainMenuSuspendResumeHandler(
    std::shared_ptr<IServerProtocol> serverProtocol, int64_t suspendTimeoutSeconds,
    std::shared_ptr<IRootExceptionProcessor> rootExceptionProcessor)
    : _serverProtocol(std::move(serverProtocol)),
      _rootExceptionProcessor(std::move(rootExceptionProcessor)),
      _suspendTimeoutSeconds(suspendTimeoutSeconds) {
    Vyx::Platform::Events::onApplicationSuspend().Subscribe([this](bool isAway) { OnSuspend(isAway); }).AddTo(*this);
    ValidateTimeAndConfigsVersion();
}

void MainMenuSuspendResumeHandler::ValidateTimeAndConfigsVersion() const {
    Validate(_serverProtocol, _rootExceptionProcessor).Forget();
}

void MainMenuSuspendResumeHandler::OnSuspend(bool isSuspended) {
    const Base::DateTime now = Base::UtcNow();
    // Going away records the time; coming back clears it and yields the start of the absence. A
    // return with no recorded start leaves since empty and counts as a short absence.
    const auto since = std::exchange(_suspendedAt, isSuspended ? std::optional(now) : std::nullopt);
    if (isSuspended) return;
    // The limit itself still counts as short: with 300 seconds, an absence of 300.0 only
    // validates, while one of 300.5 restarts.
    const bool wasLongAway = since && (now - *since).totalSeconds() > static_cast<double>(_suspendTimeoutSeconds);
    if (!wasLongAway) return ValidateTimeAndConfigsVersion();
    // The restart disposes this handler.
    const auto errors = _rootExceptionProcessor;
    errors->ProcessException(std::make_exception_ptr(SuspendTimeoutException()), false);
}

void RegisterShellMetaServices(Vyx::DI::IScopeConfiguration& meta) {
    using namespace Vyx::DI;
    const auto makeProvider = [](IScope& scope) {
        const auto model = scope.Resolve<IMetaModel>();
        const auto uiModel = scope.Resolve<IMetaUIModel>();
        const auto root = scope.Resolve<IRootViewModel>();
        return StoryDialogMetaProvider::Create(model, uiModel, root,
                                               scope.Resolve<StoryDialogViewModelFactoryDelegate>());
    };
    meta.Register<IStoryDialogProvider>(makeProvider).ReuseScope();
    RegisterDelegate<MainMenuSuspendResumeHandlerFactory>(meta, [](const WeakScope& scope) {
        const auto server = scope->Resolve<IServerProtocol>();
        // The limit is read when the factory is called and copied as a number, so a handler keeps
        // the value it was made with.
        const auto& system = Base::Deref(scope->Resolve<IMetaModel>()->configRef().systemConfigRef);
        return std::make_shared<MainMenuSuspendResumeHandler>(server, system.metaSoftRestartAfterDelaySec,
                                                              scope->Resolve<IRootExceptionProcessor>());
    });
}

}  // namespace Qev::Qaz::UI::Meta
