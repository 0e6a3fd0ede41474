/*
 * Puts the shell's root template on the stage and binds it to a root view model, so that dialogs
 * and backgrounds go through the real view.
 */
#include "support/shell/shell_fixture.h"

#include "app/shell/registration.h"
#include "app/shell/views.h"

namespace Testing {

using namespace Qev::Qaz::UI;

ShellTest::ShellTest() : root(std::make_shared<Root::RootViewModel>(3000)) {
    RegisterShellTypes();
    Engine::SceneObject& object = app.Instantiate("shell/Root");
    const auto& view = Base::Deref(object.GetComponent<Root::RootView>());
    layer = object.transform().FindDescendant("Background");
    // Replaces the layers of the plain canvas that `ViewTest` set, before the first bind can use
    // them.
    binder->settings().tooltipsLayer = view.tooltipsLayer;
    binder->settings().vfxLayer = view.vfxLayer;
    binder->Bind(root, &object, _rootBindings);
    app.Frames();
}

// Dialogs still open are cancelled through their token while the view model and its bindings are
// alive.
ShellTest::~ShellTest() {
    _openDialogs.Cancel();
    root->Dispose();
    _rootBindings.Dispose();
}

Async::Task<> ShellTest::Open(DialogPtr dialog, DialogLayer dialogLayer) {
    const Async::Task<> shown = root->ShowDialog(std::move(dialog), dialogLayer, _openDialogs.token());
    Settle();
    return shown;
}

void ShellTest::Settle() { app.Advance(std::chrono::milliseconds(400)); }

}  // namespace Testing
