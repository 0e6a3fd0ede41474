#include "engine/app/main_loop.h"

#include "base/errors.h"
#include "base/frame_loop.h"
#include "engine/app/launch_options.h"
#include "engine/app/runtime.h"
#include "engine/app/window.h"
#include "engine/audio/audio_device.h"
#include "engine/device/application.h"
#include "engine/device/folders.h"

#include <semaphore.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <iostream>
#include <mutex>
#include <thread>

namespace Engine {
namespace {

constexpr int FailureExitCode = 1;
constexpr int UsageExitCode = 2;

/// Sleeps away what is left of each frame. A late frame is not made up for.
class FramePacer {
public:
    void WaitForNextFrame() {
        const auto period = std::chrono::nanoseconds(std::chrono::seconds(1)) / Application::targetFrameRate();
        _next = std::max(_next + period, Clock::now());
        std::this_thread::sleep_until(_next);
    }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point _next = Clock::now();
};

/// Ends the process when it has not ended a second after it was asked to, by a signal or through the window: a frame
/// that is busy loading, or a shutdown that waits, does not keep the game open. Saves are written whole or not at
/// all, so ending then loses nothing that was saved.
class QuitDeadline {
public:
    static constexpr auto Allowed = std::chrono::milliseconds(900);

    QuitDeadline() {
        sem_init(&_wake, 0, 0);
        current = this;
        struct sigaction action {};
        action.sa_handler = &OnSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGTERM, &action, &_previousTerm);
        sigaction(SIGINT, &action, &_previousInterrupt);
        _watcher = std::thread([this] { Watch(); });
    }
    QuitDeadline(const QuitDeadline&) = delete;
    QuitDeadline& operator=(const QuitDeadline&) = delete;
    ~QuitDeadline() {
        {
            const std::lock_guard lock(_mutex);
            _isOver = true;
        }
        _ended.notify_all();
        sem_post(&_wake);
        _watcher.join();
        sigaction(SIGTERM, &_previousTerm, nullptr);
        sigaction(SIGINT, &_previousInterrupt, nullptr);
        current = nullptr;
        sem_destroy(&_wake);
    }

    bool wasSignalled() const { return _isSignalled.load(); }
    /// The main thread has seen the request, and ends the program now.
    void Start() {
        _exitCode.store(Application::exitCode());
        sem_post(&_wake);
    }

private:
    static void OnSignal(int) {
        // Only what is safe in a signal handler.
        current->_isSignalled.store(true);
        sem_post(&current->_wake);
    }

    void Watch() {
        while (sem_wait(&_wake) != 0) {
        }
        std::unique_lock lock(_mutex);
        if (_ended.wait_for(lock, Allowed, [this] { return _isOver; })) return;
        std::cerr << "The game did not end within a second of being asked to, and is stopped.\n";
        _exit(_exitCode.load());
    }

    static inline QuitDeadline* current = nullptr;
    sem_t _wake{};
    std::atomic<bool> _isSignalled = false;
    /// The application's own is the main thread's.
    std::atomic<int> _exitCode = 0;
    std::mutex _mutex;
    std::condition_variable _ended;
    bool _isOver = false;
    struct sigaction _previousTerm {};
    struct sigaction _previousInterrupt {};
    std::thread _watcher;
};

void RunFrames(Window& window, Base::FrameLoop& loop, const QuitDeadline& deadline) {
    FramePacer pacer;
    while (!Application::isQuitRequested()) {
        if (deadline.wasSignalled()) {
            Application::Quit();
            break;
        }
        window.PumpEvents(Application::isPaused());
        if (Application::isPaused()) continue;
        loop.Tick();
        window.Present();
        pacer.WaitForNextFrame();
    }
}

int Play(const LaunchOptions& options, const StartUp& start) {
    if (!options.propertiesFile.empty()) {
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::status(options.propertiesFile, error);
        if (!std::filesystem::exists(status)) {
            throw Base::FileNotFoundException("there is no file " + options.propertiesFile.string());
        }
        // A pipe or a device would keep the start waiting, or never end.
        if (!std::filesystem::is_regular_file(status)) {
            throw Base::IOException(options.propertiesFile.string() +
                                    (std::filesystem::is_directory(status) ? " is a folder" : " is no plain file") +
                                    ", not a properties file");
        }
    }
    Application::SetPropertiesFile(options.propertiesFile);
    Folders::SetRoot(options.dataFolder);
    // Asking for it makes it, so a folder that cannot be had is reported before a window opens. Two games on one
    // folder would each save their whole state over the other's: one that another game holds, or that cannot be opened
    // or locked, is told of by the game in its window, which writes nothing there until the lock holds.
    const FolderLock lock(Folders::persistentData());

    // Before the window, whose library takes the signals only when nobody has.
    QuitDeadline deadline;
    Window window(options.windowSize);
    const auto audio = AudioDevice::Open();
    Base::FrameLoop loop;
    const Runtime runtime;
    const Base::Disposable program = start();
    RunFrames(window, loop, deadline);
    deadline.Start();
    Application::NotifyQuit();
    loop.RunGuarded([&] { program.Dispose(); });
    // Waiting tasks may still hold scene objects, so they go before the stage does.
    loop.Shutdown();
    // Closed while the folder was not held, as from the dialog that says so: the game could not be played.
    const int exitCode = Application::exitCode();
    return exitCode == 0 && !lock.isHeld() ? FailureExitCode : exitCode;
}

}  // namespace

int RunApplication(int argc, const char* const* argv, const StartUp& start) {
    std::optional<LaunchOptions> options;
    try {
        options = LaunchOptions::Parse(std::span(argv, static_cast<size_t>(argc)).subspan(argc > 0 ? 1 : 0));
        if (options->showHelp)
            std::cout << LaunchOptions::Usage();
        else if (options->showVersion)
            std::cout << Application::ProductName << ' ' << Application::Version << '\n';
        else
            return Play(*options, start);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "tillhouse: " << error.what() << (options ? "\n" : "; see --help\n");
        return options ? FailureExitCode : UsageExitCode;
    }
}

}  // namespace Engine
