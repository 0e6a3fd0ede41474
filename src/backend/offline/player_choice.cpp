#include "backend/offline/player_choice.h"

#include <algorithm>
#include "backend/offline/saved_files.h"

#include "backend/offline/digested_file.h"
#include "backend/offline/save_summary.h"
#include "base/collections.h"
#include "base/encoding.h"
#include "base/errors.h"
#include "base/file.h"
#include "base/text.h"
#include "engine/device/folders.h"

namespace Qev::Jub::Meta::Protocol {
namespace {

using SavedFiles::IsThere;
using SavedFiles::Warn;

namespace fs = std::filesystem;

}  // namespace

bool FoundSave::operator<(const FoundSave& other) const {
    if (isReadable != other.isReadable) return isReadable;
    if (wins != other.wins) return wins > other.wins;
    if (at != other.at) return at > other.at;
    return id < other.id;
}

bool PlayerChoice::HasSaveOf(const std::string& id) const {
    std::error_code error;
    const fs::path save = FileOf(id);
    return fs::exists(save, error) || fs::exists(save.string() + PreviousExtension, error);
}

fs::path PlayerChoice::Folder() const { return _folder.empty() ? Engine::Folders::persistentData() : _folder; }

fs::path PlayerChoice::FileOf(const std::string& playerId) const {
    return Folder() / Base::Format("{0}_{1}", GameStateIDKey, playerId);
}

std::string PlayerChoice::Stored() const {
    try {
        return _preferences->GetString(PlayerIDKey);
    } catch (const Base::Exception&) {
        return {};
    }
}

bool PlayerChoice::IsPlayerId(std::string_view id) {
    const auto isAllowed = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; };
    return !id.empty() && std::ranges::all_of(id, isAllowed);
}

std::string PlayerChoice::Store(std::string id) const {
    _preferences->SetString(PlayerIDKey, id);
    _preferences->Save();
    return id;
}

fs::path PlayerChoice::SaveOf(const std::string& playerId) { return PlayerChoice(nullptr, nullptr).FileOf(playerId); }

bool PlayerChoice::HasTracesOf(const std::string& id) const {
    const fs::path save = FileOf(id);
    return IsThere(DigestedFile::DigestPathOf(save.string() + PreviousExtension)) ||
           DigestedFile(save, SaveSummary::MaxSaveBytes).ReadDigests().known.size() > 1;
}

std::optional<FoundSave> PlayerChoice::ReadProgress(const fs::path& file) const {
    if (!_json) return std::nullopt;
    std::string text;
    try {
        text = Base::File::ReadAllText(file, SaveSummary::MaxSaveBytes);
    } catch (const Base::Exception&) {
        return std::nullopt;
    }
    // Only a text that holds a whole state is played as it is: the figures of one that does not, though it may name
    // some, are not those of the game that goes on in its place, the version before it. A newer version of the game
    // may play one that this one cannot read.
    const SaveSummary summary = SaveSummary::Of(*_json, text);
    if (!summary.lastRequestTime || !summary.wins) return std::nullopt;
    if (!summary.isWhole && !SaveSummary::IsNewerVersion(summary.version)) return std::nullopt;
    FoundSave found{.isReadable = true, .wins = *summary.wins, .isNewer = SaveSummary::IsNewerVersion(summary.version)};
    try {
        found.at = Base::DateTime::FromUnixMilliseconds(*summary.lastRequestTime);
    } catch (const Base::Exception&) {
        return std::nullopt;
    }
    return found;
}

std::vector<FoundSave> PlayerChoice::FindSaves() const {
    const std::string prefix = std::string(GameStateIDKey) + "_";
    std::vector<std::string> ids;
    std::error_code error;
    for (const auto& file : fs::directory_iterator(Folder(), error)) {
        // One with another extension is unfinished, or has been set aside.
        const fs::path& name = file.path();
        const bool isSave = !name.has_extension() || name.extension() == PreviousExtension;
        const std::string stem = name.stem().string();
        if (!stem.starts_with(prefix) || !isSave || !IsPlayerId(stem.substr(prefix.size()))) continue;
        // A link to nowhere, or a folder, is no save.
        if (!file.is_regular_file(error)) continue;
        if (!Base::Contains(ids, stem.substr(prefix.size()))) ids.push_back(stem.substr(prefix.size()));
    }
    std::vector<FoundSave> saves;
    for (const std::string& id : ids) {
        std::optional<FoundSave> found = ReadProgress(FileOf(id));
        if (!found) found = ReadProgress(FileOf(id).string() + PreviousExtension);
        saves.push_back(found.value_or(FoundSave()));
        saves.back().id = id;
    }
    std::stable_sort(saves.begin(), saves.end());
    return saves;
}

std::string PlayerChoice::Choose() const {
    const std::string stored = Stored();
    if (!stored.empty() && !IsPlayerId(stored))
        Warn(Base::Format("The player id \"{0}\" is none, and is replaced", stored));
    const bool isNamed = IsPlayerId(stored);
    if (isNamed && HasSaveOf(stored)) return stored;
    // The named player's save is gone, whatever else the folder holds and though the player had begun anew: that is
    // told, and another player's save is offered beside the new game rather than taken up in silence.
    if (isNamed && HasTracesOf(stored)) {
        // Meant to start anew, so that no later call takes up another player's save for it before it has saved.
        const std::string id = Base::NewGuid();
        // Kept by the one write that keeps the notice: an end of the game between two would lose the word.
        _preferences->SetString(NewPlayerIDKey, id);
        _preferences->SetString(PlayerIDKey, id);
        Warn(Base::Format("The save of {0} is gone, and only its digests are left; a new game begins as {1}", stored,
                          id));
        _tell({.kind = SaveNotice::Kind::Gone, .playerId = id});
        return id;
    }
    if (isNamed && stored == _preferences->GetString(NewPlayerIDKey)) return stored;
    std::vector<FoundSave> saves = FindSaves();
    // One that this version can play goes first: a newer version's stays for that version, and is offered beside.
    std::ranges::stable_partition(saves, [](const FoundSave& save) { return save.isReadable && !save.isNewer; });
    if (!saves.empty()) {
        const FoundSave& chosen = saves.front();
        std::optional<SaveNotice> notice;
        if (isNamed) {
            // Whether the player's files were deleted, or their first save was cut short, the save that goes on is
            // another's: the player hears so, and of the other saves after the start, each with the way to it. One that
            // cannot be read is told of as it is set aside.
            Warn(Base::Format("The player id {0} names no save, so the save of {1} goes on", stored, chosen.id));
            if (chosen.isReadable) {
                notice = {
                    .kind = SaveNotice::Kind::TakenUp, .playerId = chosen.id, .at = chosen.at, .wins = chosen.wins};
            }
        } else if (saves.size() > 1 && saves[1].isReadable) {
            // Among several, the player hears which went on, and of the next best.
            notice = {.kind = SaveNotice::Kind::Chosen,
                      .playerId = chosen.id,
                      .at = chosen.at,
                      .wins = chosen.wins,
                      .otherId = saves[1].id,
                      .otherAt = saves[1].at,
                      .otherWins = saves[1].wins};
        }
        if (!notice) return Store(chosen.id);
        // As with a save that is gone: the choice and the word of it are kept together.
        _preferences->SetString(PlayerIDKey, chosen.id);
        _tell(*notice);
        return chosen.id;
    }
    return isNamed ? stored : Store(Base::NewGuid());
}

void PlayerChoice::Name(const std::string& playerId) const {
    if (!IsPlayerId(playerId)) throw Base::ArgumentException(Base::Format("No player id: {0}", playerId));
    _preferences->SetString(PlayerIDKey, playerId);
}

void PlayerChoice::ResetPlayerId() {
    const PlayerChoice device(nullptr, nullptr);
    const std::string id = Base::Replace(Base::NewGuid(), "-", "");
    device._preferences->SetString(NewPlayerIDKey, id);
    device.Store(id);
}

}  // namespace Qev::Jub::Meta::Protocol
