/*
 * Describes the debug and cheat view models to reflection and puts the debug panel into a
 * dependency scope. Registering the screen runs the descriptions first, so one call does both. The
 * cheat view models are described here but not registered in the scope.
 */
#include "meta/screens/debug/registration.h"

#include "base/reflection/describe.h"
#include "foundation/di/container.h"
#include "foundation/preferences/local_client_persistent_settings.h"
#include "meta/screens/debug/debug_panels.h"
#include "meta/screens/items/registration.h"
#include "services/cheats/panel/registration.h"

namespace Qev::Qaz::UI::Meta {

void RegisterDebugScreenTypes() {
    // The libraries below are described from here, so a caller needs no separate calls for them.
    RegisterItemScreenTypes();
    Cheats::Mvvm::RegisterCheatPanelTypes();
    DESCRIBE_CLASS(ScreensNamespace, DebugViewModel).PROPERTIES(toggle, toggleText, buttonEnabled);
    DESCRIBE_CLASS(ScreensNamespace, MetaCheatsViewModel).PROPERTIES(visible, toggle, tree);
    DESCRIBE_CLASS(ScreensNamespace, CheatOptionViewModel).PROPERTIES(name, select);
    DESCRIBE_CLASS(ScreensNamespace, CheatOptionsDialogViewModel).PROPERTIES(title, options);
    DESCRIBE_CLASS(ScreensNamespace, CheatNetworkNotificationViewModel).PROPERTIES(requestTime, requestId);
    DESCRIBE_CLASS(ScreensNamespace, ServerNotificationCheatsViewModel).PROPERTIES(commands);
}

void RegisterDebugScreens(Vyx::DI::IScopeConfiguration& meta) {
    RegisterDebugScreenTypes();
    // The container builds the view model from the persistent settings and reuses that instance
    // within the scope.
    meta.Register<DebugViewModel>(Vyx::DI::Construct<DebugViewModel, LocalClientPersistentSettings>).ReuseScope();
}

}  // namespace Qev::Qaz::UI::Meta
