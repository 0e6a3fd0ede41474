#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace Engine {

/// One file of preferences, read when it is made: the device's, or another that a caller keeps apart from them.
///
/// A damaged file is set aside and its readable entries are kept; one that may not be read is not written over. `Save`
/// replaces the file atomically, private to its owner, and writes nothing while another game holds the data folder.
class PreferenceFile {
public:
    using Entries = std::map<std::string, std::string, std::less<>>;

    explicit PreferenceFile(std::filesystem::path file);

    const std::filesystem::path& path() const { return _file; }
    const Entries& entries() const { return _entries; }
    /// The entries, to change; `Save` writes them.
    Entries& Edit() {
        _changed = true;
        return _entries;
    }
    /// Throws `Base::IOException` and keeps the old file when the new one cannot be written.
    void Save();

private:
    bool ReadFile();
    /// Keeps the damaged file under a name of its own, or says why it cannot.
    std::error_code SetDamagedFileAside();

    std::filesystem::path _file;
    /// Why the file may not be read, if it may not.
    std::optional<std::string> _forbidden;
    /// Why nothing could be learnt of the file, not even whether it is there.
    std::optional<std::string> _unknown;
    Entries _entries;
    /// Whether the file read is damaged and not yet set aside.
    bool _isDamaged = false;
    bool _changed = false;
};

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

    /// Throws `Base::IOException` and keeps the old file when the new one cannot be written. Once the player has been
    /// told of the failure (`FailureTold`), the same failure again, until a save succeeds, keeps the changes in memory
    /// without a throw, and the game goes on.
    static void Save();
    /// The player has been shown the failure of that message; nothing for one that is not the last save's failure.
    static void FailureTold(std::string_view failure);
    /// Forgets unsaved changes, as a new process would. A change of the persistent folder does the same.
    static void Reload();
};

}  // namespace Engine
