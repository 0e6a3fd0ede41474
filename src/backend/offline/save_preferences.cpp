/*
 * Passes each preference call straight to the engine's static functions, behind an interface for
 * which a caller can substitute another.
 */
#include "backend/offline/save_preferences.h"

#include "engine/device/preferences.h"

namespace Qev::Jub::Meta::Protocol {
namespace {

class DevicePreferences final : public ISavePreferences {
public:
    std::string GetString(std::string_view key) const override { return Engine::Preferences::GetString(key); }
    void SetString(std::string_view key, std::string_view value) override {
        Engine::Preferences::SetString(key, value);
    }
    void Save() override { Engine::Preferences::Save(); }
};

}  // namespace

std::shared_ptr<ISavePreferences> ISavePreferences::OfDevice() {
    // Built on the first call, which the language makes thread-safe; later calls share the same
    // object.
    static const auto device = std::make_shared<DevicePreferences>();
    return device;
}

}  // namespace Qev::Jub::Meta::Protocol
