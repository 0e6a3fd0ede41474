/*
 * Checks the debug display, the cheats panel and the options dialog inside a running app. Display
 * binds a panel under Background, and the test then drives it through its settings or through raw
 * touches and keys; the options dialog is shown on the root instead and answered with a tap.
 */
#include "backend/protocol/server_protocol.h"
#include "engine/input/input.h"
#include "foundation/preferences/local_client_persistent_settings.h"
#include "meta/screens/debug/debug_panels.h"
#include "meta/screens/debug/registration.h"
#include "services/cheats/cheats_scope.h"
#include "services/cheats/panel/cheats_mvvm_scope.h"
#include "support/screens/screens_fixture.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using namespace Vyx::DI;

class DebugPanels : public Testing::ScreensTest {
protected:
    // Virtual calls made from a constructor stop at this class, so a Compose overridden in a class
    // derived from DebugPanels would not be used.
    DebugPanels() { Open(); }
    ~DebugPanels() override { owned.Dispose(); }

    void Compose(IScopeConfiguration& configuration) override { RegisterDebugScreens(configuration); }

    // Puts both the view and the panel into owned, so the test need not dispose them itself.
    template <class T>
    std::shared_ptr<T> Display(std::shared_ptr<T> panel) {
        owned.Add(binder->CreateChild(panel, &app.Find("Background").transform()));
        return owned.Add(panel);
    }

    Base::CompositeDisposable owned;
};

TEST_F(DebugPanels, TheDisplayAppearsAsSoonAsItIsSwitchedOn) {
    const auto settings = owned.Add(std::make_shared<LocalClientPersistentSettings>(Resolve<ILocalClientPrefs>()));
    Display(std::make_shared<DebugViewModel>(settings));
    EXPECT_FALSE(app.IsShown("Debug/Panel"));
    // Changed after the panel was bound, so the panel has to follow the setting and not just read
    // it once.
    settings->DebugDisplayEnabled().Set(true);
    EXPECT_EQ(app.TextOf("Debug/Panel/Text"), "0\n0");
}

struct NoCheats final : Cheats::ICheatItemProvider {
    Rx::Observable<Cheats::CheatItems> items() const override { return Rx::Return(Cheats::CheatItems()); }
};

TEST_F(DebugPanels, HoldingThreeFingersOrTheKeyTogglesTheCheatsOnce) {
    const auto cheats = owned.Add(Cheats::CheatsScopeBuilder().Build(std::make_shared<NoCheats>()));
    const auto panels = owned.Add(Cheats::Mvvm::CheatsMvvmScopeBuilder().Build(Resolve<IReference>()));
    Display(std::make_shared<MetaCheatsViewModel>(cheats->viewTree(), panels->treeViewModelFactory()));
    const auto fingers = [&](Engine::TouchPhase phase) {
        for (int finger = 0; finger < 3; ++finger) Engine::InputQueue::PushTouch(finger, phase, {5, 5});
        Settle();
    };
    Engine::Input::SetMultiTouchEnabled(true);
    fingers(Engine::TouchPhase::Began);
    EXPECT_TRUE(app.IsShown("CheatTree"));
    // Lifting the fingers must not count as a second toggle, which would close the tree again.
    fingers(Engine::TouchPhase::Ended);
    EXPECT_TRUE(app.IsShown("CheatTree"));

    app.PressKey(Engine::Key::BackQuote);
    Settle();
    EXPECT_FALSE(app.IsShown("CheatTree"));
}

TEST_F(DebugPanels, AChoiceClosesTheOptions) {
    // The text "a" occurs twice, so the expected 2 shows that the choice is kept by position; a
    // search by text would give 0.
    const auto dialog = std::make_shared<CheatOptionsDialogViewModel>("Pick", std::vector<std::string>{"a", "b", "a"});
    const Async::Task<> shown = ShowAndDispose(root, dialog, {});
    Settle();
    app.Tap(app.Find("Options/Content").transform().GetChild(2));
    Settle();
    EXPECT_TRUE(shown.IsCompleted());
    EXPECT_EQ(dialog->selectedIndex(), 2);
}

}  // namespace
}  // namespace Qev::Qaz::UI::Meta
