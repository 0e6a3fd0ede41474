#pragma once

#include <string>
#include <string_view>

namespace Engine {

/// The device's key-value store: a file in the persistent folder that only its owner can read.
///
/// Changes reach the file on `Save`, which the application also calls when it pauses or quits. The file is replaced
/// atomically; a damaged one is set aside and its readable entries are kept. Numbers are stored as text.
class Preferences {
public:
    static bool HasKey(std::string_view key);
    static std::string GetString(std::string_view key, std::string_view fallback = {});
    /// Also gives the fallback when the entry is not such a number.
    static int GetInt(std::string_view key, int fallback = 0);
    static float GetFloat(std::string_view key, float fallback = 0);

    static void SetString(std::string_view key, std::string_view value);
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    /// Throws `Base::IOException` and keeps the old file when the new one cannot be written. The same failure again,
    /// until a save succeeds, keeps the changes in memory without a throw: it has been told, and the game goes on.
    static void Save();
    /// Forgets unsaved changes, as a new process would. A change of the persistent folder does the same.
    static void Reload();
};

}  // namespace Engine
