/*
 * Keeps the state of the running program and tells subscribers when it changes. Plain values live
 * in `state` and callbacks in `TheHooks()`, so a reset can clear the first and keep the second.
 * The `Notify` methods store the new value, raise the handlers and, on a pause or quit, save the
 * preferences last. Quitting has two stages: a request is merely recorded, and `NotifyQuit` then
 * runs the handlers.
 */
#include "engine/device/application.h"

#include "base/frame_loop.h"
#include "engine/device/preferences.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace Engine {
namespace {

constexpr int DefaultFrameRate = 60;

/// Handlers that may unsubscribe, or throw, while they are being called.
template <class... Arguments>
class Handlers {
public:
    using Handler = std::function<void(Arguments...)>;

    Base::Disposable Add(Handler handler) {
        auto entry = _entries.emplace_back(std::make_shared<Handler>(std::move(handler)));
        // The subscription holds the handler weakly, so disposing of it again finds nothing to
        // remove. The locked pointer lives until the erasure is over, so the handler is not
        // destroyed while the list is being changed.
        return Base::Disposable::CreateSubscription(
            [this, weak = std::weak_ptr(entry)] { std::erase(_entries, weak.lock()); });
    }

    void Raise(Arguments... arguments) {
        // Walks a copy, which keeps each handler alive during its own call and lets handlers
        // change the list. Those added meanwhile wait for the next round.
        for (const auto& entry : std::vector(_entries)) {
            // Skips a handler that an earlier one in this round has unsubscribed.
            if (std::find(_entries.begin(), _entries.end(), entry) == _entries.end()) continue;
            Base::FrameLoop::Current().RunGuarded([&] { (*entry)(arguments...); });
        }
    }

private:
    std::vector<std::shared_ptr<Handler>> _entries;
};

struct RunState {
    bool quitRequested = false;
    bool quitting = false;
    bool paused = false;
    bool focused = true;
    bool keepsScreenAwake = false;
    int exitCode = 0;
    int targetFrameRate = DefaultFrameRate;
    std::filesystem::path propertiesFile;
};

struct Hooks {
    // Kept apart from `Handlers`, since these return an answer and are asked from last to first.
    std::vector<std::shared_ptr<std::function<bool()>>> closeRequest;
    Handlers<bool> pause;
    Handlers<bool> focus;
    Handlers<> quit;
    std::function<bool(const std::string&)> urlOpener;
    std::function<std::string()> readClipboard;
    std::function<void(const std::string&)> writeClipboard;
    std::string privateClipboard;
};

RunState state;

/// Never destroyed, since static objects may unsubscribe at exit.
Hooks& TheHooks() {
    static auto* hooks = new Hooks;
    return *hooks;
}

bool IsWebOrMailAddress(std::string_view url) {
    // Taken as unsigned, or the bytes of non-ASCII characters could be negative and count as
    // control characters.
    const bool hasControlCharacter = std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < ' '; });
    return !hasControlCharacter &&
           (url.starts_with("https://") || url.starts_with("http://") || url.starts_with("mailto:"));
}

// The address is taken by value because the argument array needs writable characters. It is passed
// as one argument, so spaces or quotes in it are not interpreted by a shell.
bool OpenWithDesktop(std::string url) {
    std::string program = "xdg-open";
    char* arguments[] = {program.data(), url.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, arguments, environ) != 0) return false;
    // Waits for the child so that it does not remain as a zombie, on a thread of its own so that
    // the caller is not held up. The result tells only that the program started, not that it
    // opened the address.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    return true;
}

void SavePreferences() { Base::FrameLoop::Current().RunGuarded(&Preferences::Save); }

}  // namespace

void Application::Quit(int exitCode) {
    state.quitRequested = true;
    state.exitCode = exitCode;
}

void Application::RequestClose() {
    // A copy, so that a handler may unsubscribe while it is asked. Unlike in `Raise`, one removed
    // during the round is still asked.
    const auto handlers = TheHooks().closeRequest;
    for (auto handler = handlers.rbegin(); handler != handlers.rend(); ++handler) {
        // Stays false when the handler throws, so the next one is asked and the window can still
        // close.
        bool isAnswered = false;
        Base::FrameLoop::Current().RunGuarded([&] { isAnswered = (**handler)(); });
        if (isAnswered) return;
    }
    Quit();
}

Base::Disposable Application::OnCloseRequest(std::function<bool()> handler) {
    auto entry = std::make_shared<std::function<bool()>>(std::move(handler));
    TheHooks().closeRequest.push_back(entry);
    return Base::Disposable::Create([weak = std::weak_ptr(entry)] {
        if (const auto gone = weak.lock()) std::erase(TheHooks().closeRequest, gone);
    });
}

bool Application::isQuitRequested() { return state.quitRequested; }
int Application::exitCode() { return state.exitCode; }
bool Application::isQuitting() { return state.quitting; }
bool Application::isPaused() { return state.paused; }
bool Application::isFocused() { return state.focused; }

Base::Disposable Application::OnPause(std::function<void(bool)> handler) {
    return TheHooks().pause.Add(std::move(handler));
}
Base::Disposable Application::OnFocus(std::function<void(bool)> handler) {
    return TheHooks().focus.Add(std::move(handler));
}
Base::Disposable Application::OnQuit(std::function<void()> handler) { return TheHooks().quit.Add(std::move(handler)); }

int Application::targetFrameRate() { return state.targetFrameRate; }
void Application::SetTargetFrameRate(int rate) { state.targetFrameRate = rate > 0 ? rate : DefaultFrameRate; }
bool Application::keepsScreenAwake() { return state.keepsScreenAwake; }
void Application::SetKeepsScreenAwake(bool awake) { state.keepsScreenAwake = awake; }
const std::filesystem::path& Application::propertiesFile() { return state.propertiesFile; }
void Application::SetPropertiesFile(std::filesystem::path file) { state.propertiesFile = std::move(file); }

bool Application::CanOpenUrl(std::string_view url) { return IsWebOrMailAddress(url); }

bool Application::OpenUrl(const std::string& url) {
    if (!CanOpenUrl(url)) return false;
    // The address has been checked by now, so a replacement opener also gets only web and mail
    // addresses.
    return TheHooks().urlOpener ? TheHooks().urlOpener(url) : OpenWithDesktop(url);
}

void Application::SetUrlOpener(std::function<bool(const std::string&)> opener) {
    TheHooks().urlOpener = std::move(opener);
}

void Application::NotifyPause(bool paused) {
    // The value is stored before the handlers run, so `isPaused` already agrees with what they are
    // told. A repeated report stops here.
    if (std::exchange(state.paused, paused) == paused) return;
    TheHooks().pause.Raise(paused);
    // Comes after the handlers so that preferences they set are saved too.
    if (paused) SavePreferences();
}

void Application::NotifyFocus(bool focused) {
    if (std::exchange(state.focused, focused) != focused) TheHooks().focus.Raise(focused);
}

void Application::NotifyQuit() {
    // The handlers run once, however often this is called, until `Reset` clears the flag.
    if (std::exchange(state.quitting, true)) return;
    // Set here as well, for a quit that did not come through `Quit`. The exit code is left as it
    // is.
    state.quitRequested = true;
    TheHooks().quit.Raise();
    SavePreferences();
}

void Application::Reset() { state = {}; }

std::string Clipboard::GetText() {
    return TheHooks().readClipboard ? TheHooks().readClipboard() : TheHooks().privateClipboard;
}

void Clipboard::SetText(const std::string& text) {
    // Kept even when a system clipboard is connected, though `GetText` then prefers the connected
    // reader.
    TheHooks().privateClipboard = text;
    if (TheHooks().writeClipboard) TheHooks().writeClipboard(text);
}

void Clipboard::Connect(std::function<std::string()> read, std::function<void(const std::string&)> write) {
    TheHooks().readClipboard = std::move(read);
    TheHooks().writeClipboard = std::move(write);
    // Text from before the switch does not turn up again once the private clipboard is back in
    // use.
    TheHooks().privateClipboard.clear();
}

}  // namespace Engine
