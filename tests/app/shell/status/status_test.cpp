/*
 * Checks the screens the shell shows around the game: the error dialog, the loading screen and the
 * choice of runtime properties. Errors go in through Fail(), which hands a view model to the root
 * and lets the shell settle; the tests then read texts and press buttons by object name. The
 * dialog's restart callback counts its calls in the fixture and clears the root, so one shell can
 * go through many failures in a row. Delays are checked on both sides by advancing the app.
 */
#include <gmock/gmock.h>

#include "app/shell/status/fatal_error.h"
#include "app/shell/status/loading.h"
#include "app/shell/status/registration.h"
#include "app/shell/status/runtime_properties.h"
#include "backend/online/jov_server_protocol.h"
#include "base/file.h"
#include "delivery/content_bootstrap.h"
#include "engine/net/network.h"
#include "engine/ui/slider.h"
#include "foundation/platform/platform.h"
#include "support/driver/shipped_text.h"
#include "support/shell/shell_fixture.h"
#include "support/stage/stage_fixture.h"
#include "ui/mvvm/binding_errors.h"

namespace Qev::Qaz::UI {
namespace {

using Testing::ShippedText;
using namespace std::chrono_literals;
using namespace Jub::Meta::Protocol;
using std::make_exception_ptr;
using Vyx::Platform::Networking;

class StatusScreens : public Testing::ShellTest {
protected:
    StatusScreens() { RegisterShellStatusTypes(); }

    // The root and the caller share the dialog, so a test that wants to see it released must not
    // keep the returned pointer.
    std::shared_ptr<FatalErrorViewModel> Fail(const std::exception_ptr& error, bool reachesServers = true) {
        const auto restart = [this] {
            ++restarts;
            root->Cleanup();
        };
        const auto dialog = std::make_shared<FatalErrorViewModel>(error, restart, localization, reachesServers);
        root->SetExceptions(dialog);
        Settle();
        return dialog;
    }

    int restarts = 0;
};

TEST_F(StatusScreens, TheErrorDialogFitsTheErrorAndItsButtonRestarts) {
    Networking::EnsureInit();
    app.Frames(2);
    // Some headers depend on the connection of the machine running the test, so the table below is
    // built from the status read here.
    const bool isOffline = Networking::connectionStatus() == Networking::InternetConnectionStatus::Offline;
    struct Case {
        std::exception_ptr error;
        bool reachesServers;
        const char* headerId;
    };
    // Hides the cause inside a download error, so the right header can only come from searching
    // the inner exceptions. The cause keeps its own type because make_exception_ptr goes by the
    // static type of its argument.
    const auto causedBy = [](auto cause) {
        return make_exception_ptr(Base::Exception("Download from Url: x", make_exception_ptr(cause)));
    };
    // A game that plays offline by choice has no connection to lose. A server that answered wrongly was no matter of
    // the connection either, and one that could not be trusted is said to be so, whatever the connection.
    const char* network = "LID_NETWORK_ERROR_TITLE";
    const char* untrusted = "LID_UNTRUSTED_SERVER_HEADER";
    const char* fatal = "LID_FATAL_ERROR_HEADER";
    const char* update = "LID_CONTENT_UPDATE_HEADER";
    const Case cases[] = {
        {make_exception_ptr(JovContentUpdateRequiredException()), true, update},
        {make_exception_ptr(JovTokenExpiredException()), true, fatal},
        {make_exception_ptr(Base::TimeoutException()), true, network},
        {causedBy(Engine::UnreachableException()), true, network},
        {causedBy(Engine::UntrustedServerException()), true, untrusted},
        {causedBy(Engine::UntrustedServerException()), false, fatal},
        {causedBy(Engine::RedirectRefusedException()), true, isOffline ? network : fatal},
        {make_exception_ptr(Engine::ReplyTooLargeException()), true, isOffline ? network : fatal},
        {make_exception_ptr(Base::InvalidDataException()), true, fatal},
        {nullptr, true, fatal},
        {make_exception_ptr(JovContentUpdateRequiredException()), false, update},
        {make_exception_ptr(Base::TimeoutException()), false, fatal},
        {nullptr, false, fatal},
    };
    for (const auto& [error, reachesServers, headerId] : cases) {
        app.SetTimeScale(0);
        // The shared pointer from Fail() dies with this statement, so only the shell keeps the
        // dialog alive. Once the button has cleared the root, nothing may still hold it.
        const std::weak_ptr shown = Fail(error, reachesServers);
        EXPECT_EQ(app.timeScale(), 1);
        EXPECT_EQ(app.TextOf("Title"), ShippedText(headerId));
        app.Tap("Buttons/GenericDialogButtonText");
        app.Frames();
        EXPECT_TRUE(shown.expired());
    }
    EXPECT_EQ(restarts, std::ssize(cases));
}

TEST_F(StatusScreens, ADeveloperCanReadAndSaveTheWholeChain) {
    const auto inner = make_exception_ptr(Base::FormatException("no flour"));
    const auto cause = make_exception_ptr(Base::IOException("no bread", inner));
    const auto error = make_exception_ptr(Vyx::RxMvvm::ViewBindingException(7, &layer->sceneObject(), {cause}));
    const std::string text = FatalErrorViewModel::FormatException(error);
    EXPECT_THAT(
        text, testing::AllOf(testing::StartsWith("ViewBindingException\n"),
                             testing::HasSubstr("\n\nBinding exception 0 (view='Background')\nIOException\nno bread\n"),
                             testing::HasSubstr("\n\nInner Exception:\nFormatException\nno flour\n")));

    const auto dialog = Fail(error);
    for (const auto& [label, handler] : dialog->GetHandlers()) handler->Execute(text);
    app.Frames();
    EXPECT_EQ(app.TextOf("Report"), text);
    app.Tap("Dismiss");
    EXPECT_EQ(dialog->exceptionInfo().value(), nullptr);
    // The name carries a time stamp, so this relies on the test running at a fixed time. The file
    // ends with one line break more than the report.
    EXPECT_EQ(Base::File::ReadAllText(Engine::Folders::persistentData() / "ExceptionMessage_[01.15.24_12-00-00].txt"),
              text + "\n");
}

TEST_F(StatusScreens, TheLoadingScreenShowsABarOnceThereIsADownload) {
    struct Downloads : Zov::IAssetDownloadProgressProvider {
        Zov::CollectionDownloadProgress GetProgress() override { return {250, 1000}; }
    };
    root->SetBackground(std::make_shared<LoadingViewModel>(std::make_shared<Downloads>()));
    app.Advance(900ms);
    EXPECT_FALSE(app.IsShown("Download"));
    app.Advance(200ms);
    EXPECT_EQ(app.Find<Engine::Slider>("Download").normalizedValue(), .25f);
}

// With no choice made, the embedded file is picked somewhere between 1.9 s and 4.9 s. Ids are
// appended, not assigned, so a second pick would leave "77" and fail.
TEST_F(StatusScreens, TheSelectorPicksTheEmbeddedPropertiesOnceWhenNobodyAsks) {
    Testing::TemporaryAssets assets;
    assets.Write("RuntimeGameProperties_DeviceEmbedded.yaml", "{zelkAppId: '7', serverProtocolType: Jov}");
    std::string picked;
    app.Build("RuntimeGamePropertiesSelectorView: {}")
        .GetComponent<RuntimeGamePropertiesSelectorView>()
        ->onSelect()
        .Subscribe([&](const auto& properties) { picked += properties->zelkAppId; });
    app.Advance(1900ms);
    EXPECT_EQ(picked, "");
    app.Advance(3s);
    EXPECT_EQ(picked, "7");
}

}  // namespace
}  // namespace Qev::Qaz::UI
