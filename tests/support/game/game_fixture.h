#pragma once

#include <gmock/gmock.h>

#include "app/shell/status/runtime_properties.h"
#include "foundation/di/container.h"
#include "meta/models/meta_model.h"
#include "support/driver/app_driver.h"

namespace Testing {

/// The whole application, started as the program starts it, on a virtual clock. Its files last for the whole test.
class GameTest : public testing::Test {
protected:
    using IMetaModel = Qev::Jub::Meta::Model::IMetaModel;

    ~GameTest() override { Quit(); }

    /// Changes the shipped properties before each launch.
    virtual void Configure(RuntimeGameProperties&) {}

    /// Starts the program, after ending it if it runs. No frame has run yet.
    void Launch();
    /// Launches, and waits for the meta game. A new player's begins with a tutorial.
    void Open();
    /// Opens the landing screen of a player who is past every tutorial.
    void OpenMenu();
    /// Ends the program as the main loop does once it is asked to quit: the application hears of it, and the game is
    /// disposed. Its files stay for the next `Launch`.
    void Quit();
    /// Delivers a signal, as a shell's `kill` would, and ends the program as the main loop does on one.
    void Terminate(int signal);
    /// Ends the program as SIGKILL does: the next `Launch` finds only what had reached the disk by now.
    void Kill();
    /// Opens the landing screen after so many wins in the first region. Until the second, a guide locks the screen.
    void OpenMenuAfterWins(int wins);

    /// Runs frames until there is a meta game. Throws if there is none after a minute.
    void WaitForMeta();
    /// Lets dialogs and pages finish opening or closing.
    void Settle();
    /// Saves a picture of the screen if TILLHOUSE_SCREENSHOTS names a folder.
    void Shot(const std::string& name);

    Vyx::DI::IScope& rootScope() const;
    /// Null while the meta game loads.
    std::shared_ptr<Vyx::DI::IScope> metaScope() const;
    template <class T>
    Vyx::DI::Instance<T> Resolve() const {
        return Base::Deref(metaScope()).Resolve<T>();
    }
    IMetaModel& meta() const { return *Resolve<IMetaModel>(); }

    /// There from `Launch` to `Quit`.
    std::optional<AppDriver> app;
    /// The size of the window at each launch.
    int windowWidth = 540, windowHeight = 960;
    /// Where in the temporary folder the files are kept at each launch, as a player names a folder with --data-dir.
    std::filesystem::path folderName;

private:
    void FinishIntroductions();

    Engine::TemporaryFolders _folders;
    Base::Disposable _game;
    bool _isIntroduced = false;
};

}  // namespace Testing
