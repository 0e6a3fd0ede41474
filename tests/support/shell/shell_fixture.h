#pragma once

#include "app/shell/root_view_model.h"
#include "support/views/view_fixture.h"

namespace Testing {

/// The game's real root view, bound to a root view model: `root->ShowDialog(dialog)`, `root->SetBackground(screen)`.
class ShellTest : public ViewTest {
protected:
    ShellTest();
    ~ShellTest() override;

    /// Shows a dialog and lets its opening animation play.
    Async::Task<> Open(Qev::Qaz::UI::DialogPtr dialog,
                       Qev::Qaz::UI::DialogLayer dialogLayer = Qev::Qaz::UI::DialogLayer::Foreground);
    /// Runs long enough for dialogs to open and to close.
    void Settle();

    std::shared_ptr<Qev::Qaz::UI::Root::RootViewModel> root;

private:
    Base::CompositeDisposable _rootBindings;
    Async::CancellationTokenSource _openDialogs;
};

}  // namespace Testing
