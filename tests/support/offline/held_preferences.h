#pragma once

#include <map>
#include <string>
#include <string_view>

#include "backend/offline/save_preferences.h"
#include "base/errors.h"

namespace Testing {

/// Preferences of their own, which keep what was set once it is saved, unless they are made read-only.
class HeldPreferences final : public Qev::Jub::Meta::Protocol::ISavePreferences {
public:
    std::string GetString(std::string_view key) const override {
        const auto found = set.find(key);
        return found == set.end() ? std::string() : found->second;
    }
    void SetString(std::string_view key, std::string_view value) override { set[std::string(key)] = value; }
    void Save() override {
        ++saves;
        if (isReadOnly) throw Base::IOException("The folder is read-only");
        stored = set;
    }

    std::map<std::string, std::string, std::less<>> set, stored;
    bool isReadOnly = false;
    int saves = 0;
};

}  // namespace Testing
