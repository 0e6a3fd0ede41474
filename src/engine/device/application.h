#pragma once

#include "base/disposable.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace Engine {

/// The running program: who it is, what happens to it, and what it asks of its window.
class Application {
public:
    static constexpr std::string_view ProductName = "Tillhouse";
    static constexpr std::string_view Identifier = "games.tillhouse";
    /// Saved games carry it: changing it needs a conversion for them.
    static constexpr std::string_view Version = "0.0.1";
    static constexpr std::string_view EngineVersion = "1.0";
    static constexpr std::string_view PlatformName = "Linux";
    static constexpr bool IsMobilePlatform = false;

    /// Asks the main loop to end after this frame.
    static void Quit(int exitCode = 0);
    /// The window's close button: it quits, unless a handler answers it.
    static void RequestClose();
    /// The handler says whether it has answered the request itself, as by asking the player first. The latest one
    /// is asked first.
    static Base::Disposable OnCloseRequest(std::function<bool()> handler);
    static bool isQuitRequested();
    static int exitCode();
    /// True from the moment that the quit handlers run.
    static bool isQuitting();
    /// The window is minimised. No frames run meanwhile.
    static bool isPaused();
    static bool isFocused();

    static Base::Disposable OnPause(std::function<void(bool paused)> handler);
    static Base::Disposable OnFocus(std::function<void(bool focused)> handler);
    static Base::Disposable OnQuit(std::function<void()> handler);

    /// Frames per second; zero or less means 60.
    static int targetFrameRate();
    static void SetTargetFrameRate(int rate);
    static bool keepsScreenAwake();
    static void SetKeepsScreenAwake(bool awake);
    /// The file given with --properties, or empty.
    static const std::filesystem::path& propertiesFile();
    static void SetPropertiesFile(std::filesystem::path file);

    /// Hands an http, https or mailto address to the desktop, without a shell. False when it is refused or nothing
    /// could be started.
    static bool OpenUrl(const std::string& url);
    /// Whether `OpenUrl` takes the address at all.
    static bool CanOpenUrl(std::string_view url);
    /// Replaces the desktop's opener; an empty function brings it back.
    static void SetUrlOpener(std::function<bool(const std::string&)> opener);

    /// The window, or a test, reports these. A pause or a quit also saves the preferences.
    static void NotifyPause(bool paused);
    static void NotifyFocus(bool focused);
    static void NotifyQuit();
    /// Back to the state of a program that has just started. Handlers stay.
    static void Reset();
};

/// The system's clipboard while there is a window, and a private one otherwise.
class Clipboard {
public:
    static std::string GetText();
    static void SetText(const std::string& text);

    /// Empty functions bring the private clipboard back.
    static void Connect(std::function<std::string()> read, std::function<void(const std::string&)> write);
};

}  // namespace Engine
