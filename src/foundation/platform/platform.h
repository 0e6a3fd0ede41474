#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/rx/rx.h"
#include "engine/scene/component.h"

namespace Vyx::Platform {

/// The connection as the platform reports it. A report takes effect in the next frame.
class Networking {
public:
    enum class InternetConnectionStatus { Unknown, Offline, WWAN, WiFi };

    /// Starts listening, as the other two do; it needs a stage. The program calls it before its first scene, so that
    /// the first read does not find the initial `Offline`.
    static void EnsureInit();
    static InternetConnectionStatus connectionStatus();
    /// Fires for every report, even one that changes nothing.
    static Rx::Observable<InternetConnectionStatus> onConnectionStatusChanged();
};

/// What happens to the application.
class Events {
public:
    /// True on a pause and false on resuming.
    static Rx::Observable<bool> onApplicationSuspend();
    /// No platform raises it at present.
    static Rx::Observable<> onReceivedMemoryWarning();
};

/// Facts about the device.
class Information {
public:
    /// Throws `NotSupportedException` on this platform.
    static std::string identifierForVendor();
    /// In bytes.
    static int64_t GetFileSystemSize();
    static int64_t GetFileSystemFreeSize();
    /// From six inches up.
    static bool isTablet();
    static std::string androidId();
    static bool CheckPermission(const std::string& permissionName);
};

/// The platform's own log.
class Logging {
public:
    /// Writes a line to standard output.
    static void LogToConsole(std::string_view text);
};

namespace Implementation {

/// Turns the stage's pause notice into a stream.
class PauseCatcher final : public Engine::Component {
public:
    Rx::Observable<bool> externalEvent() const { return _externalEvent; }

private:
    void OnApplicationPause(bool isPaused) override { _externalEvent.OnNext(isPaused); }

    Rx::Subject<bool> _externalEvent;
};

}  // namespace Implementation

void RegisterPlatformTypes();

}  // namespace Vyx::Platform
