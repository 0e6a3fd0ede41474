#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/collections.h"
#include "base/disposable.h"
#include "base/time.h"

namespace Morvaine::FPSMem {

/// The access point of a native frame-rate and memory meter. No platform has that meter, so its figures are 0.
struct FPSMem {
    static constexpr int FPS = 0;
    static constexpr int Memory = 0;
};

}  // namespace Morvaine::FPSMem

namespace Qev::FPSMemSpy {

using Record = Base::Map<std::string, std::string>;

/// Where the records go.
using Store = std::function<void(const Record&)>;
/// Posts each as a web form and ignores the outcome. With an empty address it sends nothing.
Store StoreWeb(std::string address);
/// Writes each as one line of the engine's log.
Store StoreConsole();

/// Reports the build, the device, the scene and custom events to quality assurance every five seconds.
class IFPSMemSpy {
public:
    virtual ~IFPSMemSpy() = default;
    virtual bool active() const = 0;
    /// Throws while active. The others throw while inactive.
    virtual void Start(std::function<std::string()> sceneName, std::string bundleId, std::string bundleVersion,
                       std::string buildTag) = 0;
    virtual void Stop() = 0;
    virtual void SendEventFloat(std::string name, std::string s1, std::string s2, std::string s3, float value) = 0;
    virtual void SendEventString(std::string name, std::string s1, std::string s2, std::string s3,
                                 std::string value) = 0;
};

/// A custom event that waits for the next record.
struct FPSMemSpyEvent {
    std::string type;
    std::string name;
    std::string s1;
    std::string s2;
    std::string s3;
    std::string value;
};

class FPSMemSpy final : public IFPSMemSpy {
public:
    /// The paths of the test lab's collection endpoints on its host.
    static constexpr std::string_view StorePath = "/store/0_5_0/store.php";
    static constexpr std::string_view AddressLookupPath = "/getMacAddress.php";

    /// Posts each record to the test lab at `labHost`, such as "https://lab.example.org", under the address by which
    /// the lab knows this device. Without a host nothing is sent or asked.
    explicit FPSMemSpy(const std::string& labHost = "");
    /// Asks `addressLookupUrl`, unless it is empty, for the address by which the test lab knows this device.
    explicit FPSMemSpy(Store store, const std::string& addressLookupUrl = "");

    /// One with no host: a desktop build knows of no test lab.
    static IFPSMemSpy& Instance();

    bool active() const override { return static_cast<bool>(_loop.current()); }
    void Start(std::function<std::string()> sceneName, std::string bundleId, std::string bundleVersion,
               std::string buildTag) override;
    void Stop() override;
    void SendEventFloat(std::string name, std::string s1, std::string s2, std::string s3, float value) override;
    void SendEventString(std::string name, std::string s1, std::string s2, std::string s3, std::string value) override;

private:
    void RequireActive() const;
    Record Collect();
    void CollectScene(Record& record);
    const std::string& SessionId() const;

    Store _store;
    Base::DateTime _createdAt;
    std::shared_ptr<std::string> _hardwareAddress = std::make_shared<std::string>("000000000000");
    std::function<std::string()> _sceneName;
    std::string _bundleId;
    std::string _bundleVersion;
    std::string _buildTag;
    std::optional<std::string> _previousScene;
    double _timeStartScene = 0;
    std::vector<FPSMemSpyEvent> _events;
    Base::SerialDisposable _loop;
};

}  // namespace Qev::FPSMemSpy
