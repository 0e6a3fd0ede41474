#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace Qev::Jub::Meta::Protocol {

/// The preferences that the saved games keep beside them: which player is played, and what the player was told. The
/// device's, unless a caller gives others.
class ISavePreferences {
public:
    virtual ~ISavePreferences() = default;

    /// Empty where the key holds nothing.
    virtual std::string GetString(std::string_view key) const = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    /// Stores what was set. Throws `Base::IOException`, and keeps what was stored before, where it cannot.
    virtual void Save() = 0;

    /// The device's own preferences.
    static std::shared_ptr<ISavePreferences> OfDevice();
};

}  // namespace Qev::Jub::Meta::Protocol
