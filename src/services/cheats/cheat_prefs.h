#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Qev::Cheats {

/// Keeps bookmarks and parameter values between runs.
class ICheatPrefs {
public:
    virtual ~ICheatPrefs() = default;
    virtual void SetValue(const std::string& key, const std::string& value) = 0;
    virtual std::string GetValue(const std::string& key, const std::string& defaultValue) const = 0;
    virtual bool HasKey(const std::string& key) const = 0;

    /// Stores the Base64 of the count and the items, each as four little-endian bytes.
    void SetIntArray(const std::string& key, const std::vector<int32_t>& items);
    /// Empty for a key that was never written. Throws for a damaged text.
    std::vector<int32_t> GetIntArray(const std::string& key) const;
};

/// In the device's preferences, and so shared by all its players.
class CheatPrefs final : public ICheatPrefs {
public:
    static std::string FormatKey(const std::string& key) { return "cheats." + key; }

    void SetValue(const std::string& key, const std::string& value) override;
    std::string GetValue(const std::string& key, const std::string& defaultValue) const override;
    bool HasKey(const std::string& key) const override;
};

}  // namespace Qev::Cheats
