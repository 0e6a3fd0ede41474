#include "engine/device/preferences.h"

#include "base/errors.h"
#include "base/file.h"
#include "base/text.h"
#include "engine/device/console.h"
#include "engine/device/folders.h"
#include "engine/device/private_file.h"

#include <charconv>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>

// The file has one "key<TAB>value" line for each entry, with backslash escapes for tab, line feed and backslash.
namespace Engine {
namespace fs = std::filesystem;
namespace {

using Entries = PreferenceFile::Entries;

std::string Escape(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '\\' || c == '\t' || c == '\n') escaped += '\\';
        escaped += c == '\t' ? 't' : c == '\n' ? 'n' : c;
    }
    return escaped;
}

std::optional<std::string> Unescape(std::string_view text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            plain += text[i];
            continue;
        }
        const char code = ++i < text.size() ? text[i] : '\0';
        if (code != 't' && code != 'n' && code != '\\') return std::nullopt;
        plain += code == 't' ? '\t' : code == 'n' ? '\n' : '\\';
    }
    return plain;
}

bool ReadEntry(std::string_view line, Entries& entries) {
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return false;
    const auto key = Unescape(line.substr(0, tab));
    const auto value = Unescape(line.substr(tab + 1));
    if (key && value) entries[*key] = *value;
    return key && value;
}

/// Far more than the game's own keys take.
constexpr size_t MaxBytes = 1 << 20;

}  // namespace

PreferenceFile::PreferenceFile(fs::path file) : _file(std::move(file)) {
    std::error_code error;
    const bool isThere = fs::exists(_file, error);
    // As where another user's folder keeps the file from the game: nothing is known of it, so it is not written
    // over. A game that waits to hold the folder reads it again once it does.
    if (error) _unknown = error.message();
    if (!isThere || ReadFile()) return;
    _isDamaged = true;
    _changed = true;
    // A game that waits for another to close the folder writes nothing there: it reads the file again once it
    // holds the folder, and the other game may have written it anew by then.
    // One that cannot be set aside now is tried again before it would be written over.
    if (FolderLock::permitsWriting()) SetDamagedFileAside();
}

void PreferenceFile::Save() {
    // Another game may hold the folder, and write its own preferences there: they would be written over.
    if (!_changed || !FolderLock::permitsWriting()) return;
    if (_unknown) throw Base::IOException("Cannot read " + _file.string() + ": " + *_unknown);
    if (const std::error_code error = _isDamaged ? SetDamagedFileAside() : std::error_code()) {
        throw Base::IOException("Cannot keep the damaged " + _file.string() + " as " + _file.string() +
                                ".damaged: " + error.message());
    }
    std::string text;
    for (const auto& [key, value] : _entries) text += Escape(key) + '\t' + Escape(value) + '\n';
    ReplacePrivateFile(_file, text);
    _changed = false;
}

bool PreferenceFile::ReadFile() {
    std::string text;
    try {
        text = Base::File::ReadAllText(_file, MaxBytes);
    } catch (const Base::UnauthorizedAccessException& failure) {
        _forbidden = failure.message();
        return false;
    } catch (const Base::Exception&) {
        return false;
    }
    bool intact = true;
    std::string_view rest = text;
    for (size_t end = rest.find('\n'); !rest.empty(); end = rest.find('\n')) {
        // A last line without its line feed was cut short, so its value cannot be trusted.
        intact &= end != std::string_view::npos && ReadEntry(rest.substr(0, end), _entries);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    return intact;
}

std::error_code PreferenceFile::SetDamagedFileAside() {
    const std::string aside = _file.string() + ".damaged";
    std::error_code error;
    // Whatever stood at that name goes first, so that a link there is not written through.
    fs::remove(aside, error);
    // A copy, so that the file stays until new ones are written; but not of one larger than any the game writes,
    // which could fill the disk.
    const uintmax_t size = fs::file_size(_file, error);
    if (!error && size <= MaxBytes) fs::copy_file(_file, aside, fs::copy_options::overwrite_existing, error);
    if (error || size > MaxBytes) fs::rename(_file, aside, error);
    // Then the file stays, and is not written over.
    if (error) return error;
    // One that may not be read tells nothing of what it holds.
    if (_forbidden) {
        std::cerr << "The preferences cannot be read (" << Base::TrimEnd(*_forbidden, ".") << "); they are kept as "
                  << aside << ", and new ones begin\n";
    } else {
        std::cerr << "The preferences are damaged; what could be read is kept. See " << aside << '\n';
    }
    _isDamaged = false;
    return {};
}

namespace {

std::mutex storeMutex;
std::optional<PreferenceFile> store;
fs::path storeRoot;
/// The failure of the last save, as it was thrown.
std::optional<std::string> lastFailure;
/// That failure, once the player has been told of it: the same failure again keeps the changes in memory rather than
/// stopping each start that writes a preference. A caller that kept the failure to itself told nobody.
std::optional<std::string> toldFailure;

bool IsLoaded() { return store && storeRoot == Folders::root(); }

PreferenceFile& Loaded() {
    if (!IsLoaded()) {
        store.emplace(Folders::persistentData() / "preferences");
        storeRoot = Folders::root();
    }
    return *store;
}

template <class Number>
Number GetNumber(std::string_view key, Number fallback) {
    const std::string text = Preferences::GetString(key);
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc{} && end == text.data() + text.size()) return value;
    if (!text.empty())
        Console::LogWarning("The preference " + std::string(key) + " is not a number; its default is used");
    return fallback;
}

template <class Number>
void SetNumber(std::string_view key, Number value) {
    char text[32];
    Preferences::SetString(key, {text, std::to_chars(std::begin(text), std::end(text), value).ptr});
}

}  // namespace

bool Preferences::HasKey(std::string_view key) {
    const std::lock_guard lock(storeMutex);
    return Loaded().entries().contains(key);
}

std::string Preferences::GetString(std::string_view key, std::string_view fallback) {
    const std::lock_guard lock(storeMutex);
    const Entries& entries = Loaded().entries();
    const auto entry = entries.find(key);
    return entry != entries.end() ? entry->second : std::string(fallback);
}

int Preferences::GetInt(std::string_view key, int fallback) { return GetNumber(key, fallback); }
float Preferences::GetFloat(std::string_view key, float fallback) { return GetNumber(key, fallback); }

void Preferences::SetString(std::string_view key, std::string_view value) {
    const std::lock_guard lock(storeMutex);
    Loaded().Edit()[std::string(key)] = value;
}

void Preferences::SetInt(std::string_view key, int value) { SetNumber(key, value); }
void Preferences::SetFloat(std::string_view key, float value) { SetNumber(key, value); }

void Preferences::DeleteKey(std::string_view key) {
    const std::lock_guard lock(storeMutex);
    Loaded().Edit().erase(std::string(key));
}

void Preferences::DeleteAll() {
    const std::lock_guard lock(storeMutex);
    Loaded().Edit().clear();
}

void Preferences::Save() {
    const std::lock_guard lock(storeMutex);
    if (!IsLoaded()) return;
    try {
        store->Save();
        lastFailure.reset();
        toldFailure.reset();
    } catch (const Base::IOException& failure) {
        if (toldFailure == failure.message()) return;
        lastFailure = failure.message();
        throw;
    }
}

void Preferences::FailureTold(std::string_view failure) {
    const std::lock_guard lock(storeMutex);
    if (lastFailure == failure) toldFailure = lastFailure;
}

void Preferences::Reload() {
    const std::lock_guard lock(storeMutex);
    store.reset();
}

}  // namespace Engine
