#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/offline/save_notices.h"
#include "backend/offline/save_preferences.h"
#include "base/time.h"

namespace Qev::JSON {
class IJSON;
}

namespace Qev::Jub::Meta::Protocol {

/// A player's save in the folder, by what it holds.
struct FoundSave {
    std::string id;
    /// Whether either file could be read.
    bool isReadable = false;
    Base::DateTime at;
    int wins = 0;
    /// Whether a newer version of the game wrote it, which this one cannot play.
    bool isNewer = false;

    /// The most progress first, then the last played; never by the files' times, which a copy does not keep.
    bool operator<(const FoundSave& other) const;
};

/// Which player's save the offline game goes on with, of those in the folder, and the id that names it in the
/// device's preferences.
class PlayerChoice {
public:
    /// Both end in the tag of the save format. A build with another tag starts a new player.
    static constexpr const char* PlayerIDKey = "offlinePlayerID_v9";
    static constexpr const char* GameStateIDKey = "offlineGameState_v9";
    /// Names the one player id that is meant to start anew although other saves exist.
    static constexpr const char* NewPlayerIDKey = "offlineNewPlayerID_v9";
    static constexpr const char* PreviousExtension = ".previous";

    /// Hears of each notice of the choice, which names the player whose start it is.
    using Tell = std::function<void(const SaveNotice& notice)>;

    /// Without a codec no save can be read, and each counts as one that cannot. The saves are in `folder`, the device's
    /// data folder where it is empty, and the player is named in `preferences`, the device's by default.
    PlayerChoice(std::shared_ptr<JSON::IJSON> json, Tell tell,
                 std::shared_ptr<ISavePreferences> preferences = ISavePreferences::OfDevice(),
                 std::filesystem::path folder = {})
        : _json(std::move(json)),
          _tell(std::move(tell)),
          _preferences(std::move(preferences)),
          _folder(std::move(folder)) {}

    /// Where none names a save, the save with the most progress goes on, by what the saves hold; a player whose save
    /// is gone, with only its digests left, starts anew under a new id, which leaves those traces be.
    std::string Choose() const;
    /// Every player's save in the folder, the best first. A previous version may be all that is left of one.
    std::vector<FoundSave> FindSaves() const;
    /// The progress of the game that a save's file holds, unless it holds no whole game.
    std::optional<FoundSave> ReadProgress(const std::filesystem::path& file) const;

    /// The next start goes on with another player's save, once the preferences are saved.
    void Name(const std::string& playerId) const;
    /// The next storage's load or save is a new player's, on the device. The old file stays.
    static void ResetPlayerId();

    /// The id that the preferences name, or none.
    std::string Stored() const;
    /// The save of a player in the folder.
    std::filesystem::path FileOf(const std::string& playerId) const;
    /// Whether an id can name a save of its own. The game makes ids of letters, digits and dashes; anything else
    /// would name another file, such as another save's previous version, or a file in another folder.
    static bool IsPlayerId(std::string_view id);
    /// The save of a player in the device's data folder.
    static std::filesystem::path SaveOf(const std::string& playerId);

private:
    std::string Store(std::string id) const;
    bool HasSaveOf(const std::string& id) const;
    /// Whether the digests of a player's save are still there, as after the save and its previous version were
    /// deleted. A digest of one version alone may be of a first save that the end of the game cut short, before there
    /// was a game.
    bool HasTracesOf(const std::string& id) const;
    std::filesystem::path Folder() const;

    std::shared_ptr<JSON::IJSON> _json;
    Tell _tell;
    std::shared_ptr<ISavePreferences> _preferences;
    std::filesystem::path _folder;
};

}  // namespace Qev::Jub::Meta::Protocol
