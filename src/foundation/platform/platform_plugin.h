#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Vyx::Platform {

/// What a plugin calls, on any thread, when the connection changes.
struct ConnectionCallback {
    std::function<void(int networkType)> Connect;
    std::function<void()> Disconnect;
};

/// The services that each platform supplies in its own way.
class IPlatformPlugin {
public:
    virtual ~IPlatformPlugin() = default;

    /// Reports the present connection and each change. It replaces an earlier callback.
    virtual void ObserveConnection(ConnectionCallback callback) = 0;
    /// In bytes.
    virtual int64_t GetTotalSpace() const = 0;
    virtual int64_t GetFreeSpace() const = 0;
    virtual double GetScreenDiagonalInches() const = 0;
    virtual std::string GetAndroidId() const = 0;
    virtual bool CheckPermission(const std::string& permissionName) const = 0;
};

/// A desktop counts as always on Wi-Fi and grants every permission. Its id is random for each installation.
class DesktopPlugin : public IPlatformPlugin {
public:
    void ObserveConnection(ConnectionCallback callback) override;
    int64_t GetTotalSpace() const override;
    int64_t GetFreeSpace() const override;
    double GetScreenDiagonalInches() const override;
    std::string GetAndroidId() const override;
    bool CheckPermission(const std::string&) const override { return true; }
};

/// The plugin in use; the desktop's unless another was installed.
const std::shared_ptr<IPlatformPlugin>& CurrentPlugin();
/// Null brings the desktop's back.
void InstallPlugin(std::shared_ptr<IPlatformPlugin> plugin);

}  // namespace Vyx::Platform
