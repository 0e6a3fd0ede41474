#include "backend/offline/offline_save_storage.h"

#include "base/encoding.h"
#include "base/file.h"
#include "base/text.h"
#include "engine/device/folders.h"
#include "engine/device/preferences.h"
#include "foundation/json/json.h"
#include "foundation/storage/save_file.h"
#include "rules/game_state.h"

namespace Qev::Jub::Meta::Protocol {
namespace {

using Qaz::Portable::GameState;
using SaveFileUtility::SaveFile;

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

std::shared_ptr<GameState> OfflineSaveStorage::Load() {
    auto state = _json->Decode<std::shared_ptr<GameState>>(SaveFile::ReadAllText(SavePath()));
    if (!state) throw Base::InvalidDataException("The save holds no game state");
    return state;
}

void OfflineSaveStorage::Save(const GameState& state) {
    SaveFile::WriteAllText(SavePath(), _json->Encode(state, nullptr));
}

std::filesystem::path OfflineSaveStorage::SetAside() {
    const std::filesystem::path save = SavePath();
    for (int number = 1;; ++number) {
        const std::filesystem::path aside = Base::Format("{0}.unusable-{1}", save.string(), number);
        std::error_code error;
        if (exists(symlink_status(aside, error))) continue;
        Base::File::Move(save, aside);
        if (_onSetAside) _onSetAside();
        return aside;
    }
}

std::string OfflineSaveStorage::GetPlayerId() {
    const std::string stored = StoredPlayerId();
    return stored.empty() ? StorePlayerId(OwnerOfNewestSave().value_or(Base::NewGuid())) : stored;
}

void OfflineSaveStorage::ResetPlayerId() { StorePlayerId(Base::Replace(Base::NewGuid(), "-", "")); }

std::filesystem::path OfflineSaveStorage::SavePath() {
    return Engine::Folders::persistentData() / Base::Format("{0}_{1}", GameStateIDKey, GetPlayerId());
}

}  // namespace Qev::Jub::Meta::Protocol
