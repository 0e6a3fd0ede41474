#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/offline/digested_file.h"
#include "backend/offline/player_choice.h"
#include "backend/offline/save_notices.h"
#include "backend/offline/save_rotation.h"
#include "backend/offline/save_summary.h"
#include "backend/offline/set_aside_files.h"
#include "base/errors.h"
#include "base/time.h"
#include "rules/rules_fwd.h"

namespace Qev::JSON {
class IJSON;
}

namespace Qev::Jub::Meta::Protocol {

/// A save that a newer version of the game wrote, which this one can neither play nor write over.
BASE_DECLARE_EXCEPTION(NewerSaveException, Base::Exception, "The save was written by a newer version of the game.");
/// A save that the game may not read, as when another user owns it. It tells nothing of what the file holds.
BASE_DECLARE_EXCEPTION(ForbiddenSaveException, Base::Exception, "The game may not read its save.");

/// Where the offline game survives between runs. Beside the save it keeps the version before it, so that a save that
/// was damaged on the disk costs the player only what they did last. No file is written over that was neither read
/// nor put aside under a name of its own.
class IOfflineSaveStorage {
public:
    virtual ~IOfflineSaveStorage() = default;

    /// The save, or the previous version where the digests show that one written after it, as when the two were
    /// swapped by hand. Throws `Base::FileNotFoundException` when there is no save, `NewerSaveException` when a newer
    /// version of the game wrote it, `ForbiddenSaveException` when the game may not read it, and another error when it
    /// is unusable or damaged. A save whose digest is lost,
    /// garbled or cannot be read is read all the same.
    virtual std::shared_ptr<Qaz::Portable::GameState> Load() = 0;
    /// The other of the two, older than what `Load` reads: usually the version that the save replaced. Throws like
    /// `Load`.
    virtual std::shared_ptr<Qaz::Portable::GameState> LoadPrevious() = 0;
    /// The game goes on with `state`, from the file read last. A previous version has the save put aside; a file that
    /// its digest could not vouch for gets a new one. The player is told when the game steps back, or may have.
    virtual void GoOnWith(const Qaz::Portable::GameState& state) = 0;
    /// Tells the player of each save of another player in the folder that they have not heard of yet.
    virtual void TellOfOtherSaves(const Qaz::Portable::GameState& playing) = 0;
    /// Keeps the version that was read or saved last as the previous one. A failure leaves the save whole.
    virtual void Save(const Qaz::Portable::GameState& state) = 0;
    /// Before a new game: puts the save and the previous version, whatever is left of them, under unused names beside
    /// them, so that nothing writes over them, and tells the player. Returns the new names.
    virtual std::vector<std::filesystem::path> SetAside() = 0;
    /// Made on first use, and the same for the storage's life. Where none names a save, the save with the most progress
    /// goes on, by what the saves hold; a player whose save is gone, with only its digests left, starts anew under a
    /// new id, which leaves those traces be.
    virtual std::string GetPlayerId() = 0;

    /// Every player's save in the folder, the one of most progress first, by what the files say. Writes nothing.
    virtual std::vector<FoundSave> FindSaves() = 0;
    /// The storage of another player's save in the same folder, which reads it without choosing that player.
    virtual std::shared_ptr<IOfflineSaveStorage> Of(const std::string& playerId) = 0;
    /// The next start goes on with another player's save, and offers the way back to the one played now. Nothing
    /// checks that the other save can be played. The way back names the figures of `chosen`, the state that the next
    /// start goes on with, where it is known, and otherwise what the file says; and those of the save left, as its file
    /// holds them.
    virtual void SwitchTo(const std::string& playerId, const Qaz::Portable::GameState* chosen = nullptr) = 0;
};

/// One JSON file per player in the persistent folder, and the player's id in the device's preferences.
class OfflineSaveStorage final : public IOfflineSaveStorage {
public:
    /// Each is kept beside the part of the storage that uses it.
    static constexpr const char* PlayerIDKey = PlayerChoice::PlayerIDKey;
    static constexpr const char* GameStateIDKey = PlayerChoice::GameStateIDKey;
    static constexpr const char* NewPlayerIDKey = PlayerChoice::NewPlayerIDKey;
    static constexpr const char* DueNoticesKey = SaveNotices::DueNoticesKey;
    static constexpr const char* ToldSavesKey = SaveNotices::ToldSavesKey;
    static constexpr uintmax_t MaxSaveBytes = SaveSummary::MaxSaveBytes;
    static constexpr uintmax_t MaxDigestBytes = DigestedFile::MaxDigestBytes;
    static constexpr const char* DigestExtension = DigestedFile::Extension;
    static constexpr const char* PreviousExtension = SaveRotation::PreviousExtension;
    static constexpr size_t KeptAsideCount = SetAsideFiles::KeptCount;

    /// Hears of each notice as it becomes due.
    using TellPlayer = std::function<void(const SaveNotice& notice)>;

    /// The saves are in `folder`, or in the device's data folder, found anew at each use, where it is empty; the player
    /// and what they were told are named in `preferences`.
    OfflineSaveStorage(std::shared_ptr<JSON::IJSON> json, std::shared_ptr<ISavePreferences> preferences,
                       std::filesystem::path folder, TellPlayer tell = nullptr);
    /// Over the device's data folder and preferences.
    explicit OfflineSaveStorage(std::shared_ptr<JSON::IJSON> json, TellPlayer tell = nullptr)
        : OfflineSaveStorage(std::move(json), ISavePreferences::OfDevice(), {}, std::move(tell)) {}

    std::shared_ptr<Qaz::Portable::GameState> Load() override;
    std::shared_ptr<Qaz::Portable::GameState> LoadPrevious() override;
    void GoOnWith(const Qaz::Portable::GameState& state) override;
    void TellOfOtherSaves(const Qaz::Portable::GameState& playing) override;
    void Save(const Qaz::Portable::GameState& state) override;
    std::vector<std::filesystem::path> SetAside() override;
    std::string GetPlayerId() override;
    std::vector<FoundSave> FindSaves() override { return Choice().FindSaves(); }
    std::shared_ptr<IOfflineSaveStorage> Of(const std::string& playerId) override;
    void SwitchTo(const std::string& playerId, const Qaz::Portable::GameState* chosen = nullptr) override;

    /// The next storage's load or save on the device is a new player's. The old file stays.
    static void ResetPlayerId() { PlayerChoice::ResetPlayerId(); }
    /// The save of the player whose files these are, or of the player that the preferences name while none has been
    /// chosen yet. Reading it chooses nothing and writes nothing.
    std::filesystem::path SavePath() const;
    std::filesystem::path PreviousPath() const { return SavePath().string() + PreviousExtension; }

private:
    using Source = SaveRotation::Source;

    std::shared_ptr<Qaz::Portable::GameState> Read(Source source);
    std::filesystem::path PathOf(Source source);
    /// The player's save, once the player is chosen.
    std::filesystem::path ChosenSave() { return Choice().FileOf(GetPlayerId()); }
    std::filesystem::path ChosenPrevious() { return ChosenSave().string() + PreviousExtension; }
    SaveRotation Rotation() { return SaveRotation(ChosenSave()); }
    SetAsideFiles Asides();
    PlayerChoice Choice(PlayerChoice::Tell tell = nullptr) const {
        return PlayerChoice(_json, std::move(tell), _preferences, _folder);
    }
    SaveNotices Notices() const { return SaveNotices(_json, _preferences); }
    /// Of the files put aside, those that hold nothing that the game going on lacks may go.
    void RemoveOldAsides(const Qaz::Portable::GameState* goingOn);
    /// Moves a file that may not be written over out of the way.
    /// Whether it did.
    /// A file that may hold what the game going on lacks is told of.
    bool ClearForWriting(const std::filesystem::path& file, bool mayReplace, const Qaz::Portable::GameState& goingOn);
    /// Tells that the save that goes on stepped back from `newer`, which could not be played, and puts it aside.
    void StepBackFrom(const std::filesystem::path& newer, const Qaz::Portable::GameState& state);
    /// Whether the file's place is empty as the game leaves it once it has put the file aside, damaged.
    bool IsSetAsideAfter(const std::filesystem::path& newer) const;
    /// Lets a file go on that its digest does not name, if it is a whole version other than the one named: it decoded
    /// whole, or, where it did not, by its times. Throws for damage.
    void AcceptOtherVersion(SaveRotation::Check& check, const std::optional<DigestedFile::Stamp>& read,
                            bool isWhole) const;
    /// Names `playerId` for the next start, reads what offered it and offers the way back to `current`, as `left`
    /// holds it, and stores that by one write. The way back names the figures of `chosen`, where they are known.
    void Switch(const PlayerChoice& choice, const std::string& playerId, const std::string& current,
                const std::optional<FoundSave>& left, const std::optional<FoundSave>& chosen);
    /// The notice with whose start it is, and of what goes on.
    SaveNotice Told(SaveNotice notice, const Qaz::Portable::GameState* state);
    void Tell(SaveNotice notice, const Qaz::Portable::GameState* state = nullptr);
    /// The progress of a file that holds more days won or more time played than the game going on, if it does.
    std::optional<FoundSave> AheadOf(const std::filesystem::path& file, const Qaz::Portable::GameState& goingOn);

    std::shared_ptr<JSON::IJSON> _json;
    std::shared_ptr<ISavePreferences> _preferences;
    std::filesystem::path _folder;
    TellPlayer _tell;
    /// Whose files these are, from the first time that it was asked.
    std::optional<std::string> _playerId;
    /// The text that the save held when it was read or saved last, which becomes the previous version.
    std::optional<std::string> _good;
    std::optional<DigestedFile::Stamp> _goodStamp;
    Source _read = Source::None;
    /// The newer of the two, which `Load` reads.
    Source _first = Source::Save;
    /// Why the digest of the file read last cannot vouch for it, if it cannot.
    std::optional<std::string> _doubt;
    /// What the player is to hear of that doubt: a digest that is missing or cannot be read tells nothing of the file.
    std::optional<SaveNotice::Kind> _doubtTold;
    bool _mayReplaceSave = false;
    bool _mayReplacePrevious = false;
};

}  // namespace Qev::Jub::Meta::Protocol
