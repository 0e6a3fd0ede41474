#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "backend/offline/save_preferences.h"
#include "engine/device/preferences.h"

namespace Testing {

/// Preferences in a file of their own, kept as the device keeps its own, beside none of the device's.
class FilePreferences final : public Qev::Jub::Meta::Protocol::ISavePreferences {
public:
    explicit FilePreferences(std::filesystem::path file) : _file(std::move(file)) {}

    std::string GetString(std::string_view key) const override {
        const auto found = _file.entries().find(key);
        return found == _file.entries().end() ? std::string() : found->second;
    }
    void SetString(std::string_view key, std::string_view value) override { _file.Edit()[std::string(key)] = value; }
    void Save() override { _file.Save(); }

    /// What a new process reads of the file.
    std::string Stored(std::string_view key) const { return FilePreferences(_file.path()).GetString(key); }

private:
    Engine::PreferenceFile _file;
};

}  // namespace Testing
