/*
 * Registers the shell's view models, dialogs, hints and overlays with a scope configuration. The
 * delegates are given a weak scope and resolve what they need at each call. What they show meets
 * at the scope's IRootViewModel, which takes the dialogs, the hints, the block screen and the
 * loading background.
 */
#include "app/shell/generic_dialog.h"
#include "app/shell/meta_navigator.h"
#include "app/shell/overlays.h"
#include "app/shell/registration.h"
#include "app/shell/story_dialog.h"
#include "app/shell/widgets.h"
#include "content/records/records.h"
#include "engine/device/console.h"
#include "foundation/di/factories.h"

namespace Qev::Qaz::UI {
namespace {

using namespace Meta;
using namespace Vyx::DI;

// The dialog is configured in full before it is shown. Whatever is thrown while resolving,
// configuring or showing ends in the log, so an awaiting caller sees a normal completion either
// way.
Async::Task<> ShowGenericDialog(WeakScope scope, ConfigureGenericDialog configure, Async::CancellationToken token) {
    try {
        const auto dialog = std::make_shared<GenericDialogViewModel>(scope->Resolve<ILocalization>());
        configure(*dialog);
        co_await ShowAndDispose(scope->Resolve<IRootViewModel>(), dialog, token);
    } catch (...) {
        Engine::Console::LogError(Base::Describe(std::current_exception()));
    }
}

// Each hint stays until its own animation ends; the root's hint list stacks those that are on the screen together.
void ShowHint(const WeakScope& scope, const std::string& text) {
    const auto hint = std::make_shared<TextHintViewModel>(text);
    // The callback's copy of the pointer keeps the hint alive until it completes, and then
    // disposes of it.
    scope->Resolve<IRootViewModel>()->ShowHint(hint).OnCompleted([hint] { hint->Dispose(); });
}

void ShowLocalizedHint(const WeakScope& scope, const LocalizedStringId& key) {
    // A missing translation still shows something: id "LID_A" with context "B" gives "LID_A_B",
    // and without a context just "LID_A".
    const std::string fallback = key.context().empty() ? key.id() : key.id() + "_" + key.context();
    const std::string text = scope->Resolve<ILocalization>()->TryGetString(key).value_or(fallback);
    scope->Resolve<ShowTextHint>()(text);
}

Base::Disposable BlockScreen(const WeakScope& scope, bool visibleText) {
    const auto root = scope->Resolve<IRootViewModel>();
    root->SetBlockScreen(std::make_shared<BlockScreenPurchasingViewModel>(visibleText));
    // The block lasts until the caller disposes of this result. It holds the root itself, so
    // ending the block needs nothing from the scope.
    return Base::Disposable::Create([root] { root->SetBlockScreen(nullptr); });
}

std::shared_ptr<BackButtonHandler> MakeBackButtonHandler(IScope& scope) {
    // The handler is kept by the scope, so a strong reference here would make the two hold each
    // other.
    const auto confirmExit = [weak = scope.Weak()] { return weak->Resolve<ShowExitConfirmationDialog>()({}); };
    return std::make_shared<BackButtonHandler>(scope.Resolve<IRootViewModel>(), confirmExit);
}

}  // namespace

void RegisterShellServices(IScopeConfiguration& meta) {
    using Vyx::Portable::Reference::GameConfigRef;
    meta.Register<MetaNavigator>(
            Construct<MetaNavigator, IRootViewModel, const GameConfigRef*, MetaTutorialMessageViewModelFactory>)
        .ReuseScope();
    // The three interfaces are aliases, so that within a scope they share one navigator and its
    // state.
    meta.Register<IMetaUIModel>(Alias<MetaNavigator>).ReuseScope();
    meta.Register<IMetaUICallbacks>(Alias<MetaNavigator>).ReuseScope();
    meta.Register<IMetaUIController>(Alias<MetaNavigator>).ReuseScope();
    meta.Register<BackButtonHandler>(&MakeBackButtonHandler).ReuseScope();
    meta.Register<IVibrateService>(Construct<VibrateService>).ReuseScope();

    RegisterFactory<MetaTutorialMessageViewModelFactory, MetaTutorialMessageViewModel, IMetaUICallbacks>(meta);
    RegisterFactory<StoryDialogViewModelFactoryDelegate, StoryDialogViewModel, ILocalization>(meta);
    RegisterDelegate<ShowGenericDialogViewModel>(meta, &ShowGenericDialog);
    RegisterDelegate<ShowTextHint>(meta, &ShowHint);
    RegisterDelegate<ShowLocalizedTextHint>(meta, &ShowLocalizedHint);
    RegisterDelegate<ShowBlockScreenPurchasing>(meta, &BlockScreen);
    // Builds on the generic dialog's delegate, and so shares its handling of errors.
    RegisterDelegate<ShowExitConfirmationDialog>(meta, [](const WeakScope& scope, Async::CancellationToken token) {
        return ExitConfirmationDialog::ShowDialog(scope->Resolve<ShowGenericDialogViewModel>(), std::move(token));
    });
    RegisterDelegate<ShowLoadingMission>(meta, [](const WeakScope& scope) {
        scope->Resolve<IRootViewModel>()->SetBackground(std::make_shared<LoadingMissionViewModel>());
    });
}

}  // namespace Qev::Qaz::UI
