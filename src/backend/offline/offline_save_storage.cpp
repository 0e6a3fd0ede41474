#include "backend/offline/offline_save_storage.h"

#include "base/encoding.h"
#include "base/file.h"
#include "base/md5.h"
#include "base/text.h"
#include "engine/device/folders.h"
#include "engine/device/preferences.h"
#include "foundation/json/json.h"
#include "foundation/logging/logger.h"
#include "foundation/storage/save_file.h"
#include "rules/game_state.h"

namespace Qev::Jub::Meta::Protocol {
namespace {

using Qaz::Portable::GameState;
using SaveFileUtility::SaveFile;
namespace fs = std::filesystem;

struct Logger : Diagnostics::StaticLogger<Logger> {
    static constexpr Diagnostics::LoggerNameAttribute loggerName{"Qev.Jub.Meta.Protocol.OfflineSaveStorage"};
};

fs::path DigestOf(const fs::path& file) { return file.string() + OfflineSaveStorage::DigestExtension; }

/// A digest file holds the digest of the file's content first, then those of the versions before it, so that a
/// write cut short between the two files leaves the file good.
std::vector<std::string> KnownDigests(const fs::path& file) {
    std::error_code error;
    if (!exists(DigestOf(file), error)) return {};
    return Base::Split(SaveFile::ReadAllText(DigestOf(file)), "\n", Base::SplitOptions::RemoveEmptyEntries);
}

void RequireDigest(const fs::path& file, std::string_view text, bool needsDigest) {
    const std::vector<std::string> known = KnownDigests(file);
    // A save of a build that wrote no digests.
    if (known.empty() && !needsDigest) return;
    if (!Base::Contains(known, Base::Md5Hex(text))) {
        throw Base::InvalidDataException(Base::Format("{0} does not match its digest", file.filename().string()));
    }
}

void WriteWithDigest(const fs::path& file, std::string_view text) {
    // The file may hold any version that its digests name, once a write was cut short between the two files.
    std::vector<std::string> digests = {Base::Md5Hex(text)};
    for (const std::string& known : KnownDigests(file)) {
        if (digests.size() < 3 && !Base::Contains(digests, known)) digests.push_back(known);
    }
    SaveFile::WriteAllText(DigestOf(file), Base::Join("\n", digests));
    SaveFile::WriteAllText(file, text);
}

std::string StoredPlayerId() {
    try {
        return Engine::Preferences::GetString(OfflineSaveStorage::PlayerIDKey);
    } catch (const Base::Exception&) {
        return {};
    }
}

std::string StorePlayerId(std::string id) {
    Engine::Preferences::SetString(OfflineSaveStorage::PlayerIDKey, id);
    Engine::Preferences::Save();
    return id;
}

bool HasSaveOf(const std::string& id) {
    std::error_code error;
    const fs::path save =
        Engine::Folders::persistentData() / Base::Format("{0}_{1}", OfflineSaveStorage::GameStateIDKey, id);
    return fs::exists(save, error) || fs::exists(save.string() + OfflineSaveStorage::PreviousExtension, error);
}

std::optional<std::string> OwnerOfNewestSave() {
    const std::string prefix = std::string(OfflineSaveStorage::GameStateIDKey) + "_";
    std::optional<std::filesystem::directory_entry> newest;
    for (const auto& file : std::filesystem::directory_iterator(Engine::Folders::persistentData())) {
        // One with an extension is unfinished, or has been set aside.
        if (!file.path().filename().string().starts_with(prefix) || file.path().has_extension()) continue;
        if (!newest || file.last_write_time() > newest->last_write_time()) newest = file;
    }
    if (!newest) return std::nullopt;
    return newest->path().filename().string().substr(prefix.size());
}

}  // namespace

std::shared_ptr<GameState> OfflineSaveStorage::Load() { return Read(SavePath(), false); }

std::shared_ptr<GameState> OfflineSaveStorage::LoadPrevious() { return Read(PreviousPath(), true); }

std::shared_ptr<GameState> OfflineSaveStorage::Read(const fs::path& file, bool needsDigest) {
    std::error_code error;
    if (const uintmax_t size = file_size(file, error); !error && size > MaxSaveBytes) {
        throw Base::InvalidDataException(
            Base::Format("{0} holds {1} bytes, far more than a save", file.filename().string(), size));
    }
    std::string text = SaveFile::ReadAllText(file);
    RequireDigest(file, text, needsDigest);
    auto state = _json->Decode<std::shared_ptr<GameState>>(text);
    if (!state) throw Base::InvalidDataException("The save holds no game state");
    _good = std::move(text);
    return state;
}

void OfflineSaveStorage::Save(const GameState& state) {
    const std::string text = _json->Encode(state, nullptr);
    if (_good) {
        const std::vector<std::string> previous = KnownDigests(PreviousPath());
        if (previous.empty() || previous.front() != Base::Md5Hex(*_good)) WriteWithDigest(PreviousPath(), *_good);
    }
    WriteWithDigest(SavePath(), text);
    _good = text;
}

fs::path OfflineSaveStorage::SetAside(std::optional<Base::DateTime> resumedAt) {
    const fs::path save = SavePath();
    std::error_code error;
    fs::path aside;
    for (int number = 1; exists(symlink_status(save, error)); ++number) {
        aside = Base::Format("{0}.unusable-{1}", save.string(), number);
        if (exists(symlink_status(aside, error))) continue;
        Base::File::Move(save, aside);
        break;
    }
    if (_onSetAside) _onSetAside(resumedAt);
    return aside;
}

std::string OfflineSaveStorage::GetPlayerId() {
    const std::string stored = StoredPlayerId();
    if (stored.empty()) return StorePlayerId(OwnerOfNewestSave().value_or(Base::NewGuid()));
    if (HasSaveOf(stored) || stored == Engine::Preferences::GetString(NewPlayerIDKey)) return stored;
    const std::optional<std::string> owner = OwnerOfNewestSave();
    if (!owner) return stored;
    // Past the logging macros, which the shipped game leaves out.
    Logger::LogImpl(
        Diagnostics::LogLevel::Warn, Diagnostics::Caller::Here(),
        Base::Format("The player id {0} names no save, so the newest save, of {1}, goes on", stored, *owner));
    return StorePlayerId(*owner);
}

void OfflineSaveStorage::ResetPlayerId() {
    const std::string id = Base::Replace(Base::NewGuid(), "-", "");
    Engine::Preferences::SetString(NewPlayerIDKey, id);
    StorePlayerId(id);
}

std::filesystem::path OfflineSaveStorage::SavePath() {
    return Engine::Folders::persistentData() / Base::Format("{0}_{1}", GameStateIDKey, GetPlayerId());
}

}  // namespace Qev::Jub::Meta::Protocol
