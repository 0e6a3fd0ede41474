#include "engine/app/main_loop.h"

#include "base/errors.h"
#include "base/frame_loop.h"
#include "engine/app/launch_options.h"
#include "engine/app/runtime.h"
#include "engine/app/window.h"
#include "engine/audio/audio_device.h"
#include "engine/device/application.h"
#include "engine/device/folders.h"

#include <chrono>
#include <iostream>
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

void RunFrames(Window& window, Base::FrameLoop& loop) {
    FramePacer pacer;
    while (!Application::isQuitRequested()) {
        window.PumpEvents(Application::isPaused());
        if (Application::isPaused()) continue;
        loop.Tick();
        window.Present();
        pacer.WaitForNextFrame();
    }
}

int Play(const LaunchOptions& options, const StartUp& start) {
    if (!options.propertiesFile.empty() && !std::filesystem::is_regular_file(options.propertiesFile)) {
        throw Base::FileNotFoundException("there is no file " + options.propertiesFile.string());
    }
    Application::SetPropertiesFile(options.propertiesFile);
    Folders::SetRoot(options.dataFolder);
    // Asking for it makes it, so a folder that cannot be had is reported before a window opens.
    Folders::persistentData();

    Window window(options.windowSize);
    const auto audio = AudioDevice::Open();
    Base::FrameLoop loop;
    const Runtime runtime;
    const Base::Disposable program = start();
    RunFrames(window, loop);
    Application::NotifyQuit();
    loop.RunGuarded([&] { program.Dispose(); });
    // Waiting tasks may still hold scene objects, so they go before the stage does.
    loop.Shutdown();
    return Application::exitCode();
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
