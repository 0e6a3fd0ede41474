/*
 * Supplies the ids of device and player: the advertising id arrives through a callback, and the
 * login id comes from a file, the stored preference or the device, in that order.
 */
#include "backend/online/client_identity.h"

#include "base/file.h"
#include "engine/device/device.h"
#include "engine/device/folders.h"
#include "engine/device/preferences.h"
#include "foundation/platform/platform.h"

namespace Qev::Jub::Meta::Protocol {

AdvertismentIdentifier::AdvertismentIdentifier()
    : AdvertismentIdentifier([](Answer answer) { Engine::Device::RequestAdvertisingIdentifier(std::move(answer)); }) {}

AdvertismentIdentifier::AdvertismentIdentifier(const std::function<void(Answer)>& requestAdvertisingId) {
    if (!requestAdvertisingId) return;
    // Captures the shared string instead of `this`, so an answer that comes after the object is
    // gone still has a place to write.
    requestAdvertisingId([idfa = _idfa](const std::string& advertisingId, bool isTrackingEnabled) {
        if (isTrackingEnabled) *idfa = advertisingId;
    });
}

std::string AdvertismentIdentifier::idfv() const { return Vyx::Platform::Information::androidId(); }

std::string ChooseLoginId() {
    const std::filesystem::path custom = Engine::Folders::persistentData() / "custom_login.txt";
    if (Base::File::Exists(custom)) return Base::File::ReadAllText(custom);

    std::string id = Engine::Preferences::GetString(GeneralConstants::LoginIdString);
    if (!id.empty()) return id;
    id = Engine::Device::uniqueIdentifier();
    // Stored at once, so later calls return this id without asking the device again.
    Engine::Preferences::SetString(GeneralConstants::LoginIdString, id);
    Engine::Preferences::Save();
    return id;
}

}  // namespace Qev::Jub::Meta::Protocol
