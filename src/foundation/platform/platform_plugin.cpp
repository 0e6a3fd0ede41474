#include "foundation/platform/platform_plugin.h"

#include "engine/device/device.h"
#include "engine/device/folders.h"
#include "engine/input/screen.h"

namespace Vyx::Platform {
namespace {

std::shared_ptr<IPlatformPlugin>& Installed() {
    static std::shared_ptr<IPlatformPlugin> plugin;
    if (!plugin) plugin = std::make_shared<DesktopPlugin>();
    return plugin;
}

Engine::StorageSpace Storage() { return Engine::Device::StorageOf(Engine::Folders::persistentData()); }

}  // namespace

void DesktopPlugin::ObserveConnection(ConnectionCallback callback) {
    constexpr int kWiFi = 1;
    callback.Connect(kWiFi);
}

int64_t DesktopPlugin::GetTotalSpace() const { return Storage().totalBytes; }

int64_t DesktopPlugin::GetFreeSpace() const { return Storage().freeBytes; }

double DesktopPlugin::GetScreenDiagonalInches() const {
    return Engine::Screen::dpi() > 0 ? Engine::Screen::size().magnitude() / Engine::Screen::dpi() : 0;
}

std::string DesktopPlugin::GetAndroidId() const { return Engine::Device::uniqueIdentifier(); }

const std::shared_ptr<IPlatformPlugin>& CurrentPlugin() { return Installed(); }

void InstallPlugin(std::shared_ptr<IPlatformPlugin> plugin) { Installed() = std::move(plugin); }

}  // namespace Vyx::Platform
