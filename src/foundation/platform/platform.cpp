#include "foundation/platform/platform.h"

#include <iostream>

#include "base/errors.h"
#include "base/reflection/describe.h"
#include "engine/scene/stage.h"
#include "foundation/platform/main_thread_dispatcher.h"
#include "foundation/platform/platform_plugin.h"

namespace Vyx::Platform {
namespace {

using Implementation::PauseCatcher;
using Status = Networking::InternetConnectionStatus;

struct Connection {
    Status status = Status::Offline;
    Rx::Subject<Status> changed;
    std::weak_ptr<IPlatformPlugin> observedPlugin;
};

Connection& SharedConnection() {
    static Connection connection;
    return connection;
}

void Report(Status status) {
    MainThreadDispatcher::Dispatch([status] {
        SharedConnection().status = status;
        SharedConnection().changed.OnNext(status);
    });
}

void ReportConnected(int networkType) { Report(networkType == 1 || networkType == 6 ? Status::WiFi : Status::WWAN); }

PauseCatcher& FindOrCreatePauseCatcher() {
    if (auto* placed = Engine::Stage::Current().FindComponent<PauseCatcher>()) return *placed;
    Engine::SceneObject& host = Engine::SceneObject::Create("_Vyx.Platform.PauseCatcherObject");
    Engine::Stage::Current().MakePersistent(host);
    return host.AddComponent<PauseCatcher>();
}

}  // namespace

void Networking::EnsureInit() {
    Connection& connection = SharedConnection();
    // Reports are lost while there is no dispatcher, so a new one starts the observation afresh.
    const bool isNewDispatcher = MainThreadDispatcher::EnsureInit();
    if (!isNewDispatcher && connection.observedPlugin.lock() == CurrentPlugin()) return;
    connection.status = Status::Offline;
    connection.observedPlugin = CurrentPlugin();
    CurrentPlugin()->ObserveConnection({&ReportConnected, [] { Report(Status::Offline); }});
}

Status Networking::connectionStatus() {
    EnsureInit();
    return SharedConnection().status;
}

Rx::Observable<Status> Networking::onConnectionStatusChanged() {
    EnsureInit();
    return SharedConnection().changed;
}

Rx::Observable<bool> Events::onApplicationSuspend() {
    static Engine::Handle<PauseCatcher> catcher;
    if (!catcher) catcher = &FindOrCreatePauseCatcher();
    return catcher->externalEvent();
}

Rx::Observable<> Events::onReceivedMemoryWarning() { return Rx::Never<Rx::Unit>(); }

std::string Information::identifierForVendor() { throw Base::NotSupportedException(); }

int64_t Information::GetFileSystemSize() { return CurrentPlugin()->GetTotalSpace(); }

int64_t Information::GetFileSystemFreeSize() { return CurrentPlugin()->GetFreeSpace(); }

bool Information::isTablet() { return CurrentPlugin()->GetScreenDiagonalInches() >= 6.0; }

std::string Information::androidId() { return CurrentPlugin()->GetAndroidId(); }

bool Information::CheckPermission(const std::string& permissionName) {
    return CurrentPlugin()->CheckPermission(permissionName);
}

void Logging::LogToConsole(std::string_view text) { std::cout << text << '\n' << std::flush; }

void RegisterPlatformTypes() {
    DESCRIBE_ENUM("Vyx.Platform.Networking+", Networking::InternetConnectionStatus)
        .CONSTANTS(Unknown, Offline, WWAN, WiFi);
    DESCRIBE_CLASS("Vyx.Platform", MainThreadDispatcher);
    DESCRIBE_CLASS("Vyx.Platform.Implementation", PauseCatcher);
}

}  // namespace Vyx::Platform
