#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

/// What a start tells the player of their saved games. It stays due, in the device's preferences, from the moment the
/// storage knows it until the player has read it, so that a start that ends early tells it again at the next.
struct SaveNotice {
    /// Kept by number in the preferences, so a new kind goes last.
    enum class Kind {
        /// The save was damaged, and the version before it goes on.
        Damaged,
        /// The save was missing, and the version before it goes on.
        Missing,
        /// The game ended while it saved: the version before the last thing the player did goes on.
        CutShort,
        /// The save holds an older version than the last one that was written.
        Older,
        /// Nothing could check the save, which goes on; it may not be the last one written.
        Unchecked,
        /// Neither the save nor the version before it could be read; they are kept aside, and a new game begins.
        SetAside,
        /// Only traces of the save were left, and a new game begins.
        Gone,
        /// The folder holds another player's save as well.
        Other,
        /// Nothing named the player, and the save that goes on was chosen over another.
        Chosen,
        /// The player named had no save in the folder, and the one that it holds goes on.
        TakenUp,
        /// The folder holds a save of another player that cannot be read.
        OtherUnreadable,
        /// A copy of the save that the game could not tell was older than the one that goes on was put aside unread.
        /// Its new file name, after the save's own prefix, is `otherId`.
        KeptAside,
    };

    Kind kind = Kind::Damaged;
    /// Whose start it was.
    std::string playerId;
    /// When the save that goes on was played last, and how many days it has won, where they are told.
    std::optional<Base::DateTime> at;
    int wins = 0;
    /// The other save, for `Other`, `Chosen`, `OtherUnreadable` and `KeptAside`.
    std::string otherId;
    Base::DateTime otherAt;
    int otherWins = 0;

    bool operator==(const SaveNotice&) const = default;
    /// Whether it tells of the save that goes on, as against another in the folder.
    bool isOfProgress() const {
        return kind != Kind::Other && kind != Kind::Chosen && kind != Kind::OtherUnreadable && kind != Kind::KeptAside;
    }

    /// Those that the players have not read yet: those of progress first, then those of other saves, each oldest first.
    static std::vector<SaveNotice> Due();
    /// Stores it at once, if the preferences can be written.
    static void Add(const SaveNotice& notice);
    /// The player has read it. Another save that it tells of is news again only once it has been played again.
    static void Read(const SaveNotice& notice);
};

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
};

/// One JSON file per player in the persistent folder, and the player's id in the device's preferences.
class OfflineSaveStorage final : public IOfflineSaveStorage {
public:
    /// Both end in the tag of the save format. A build with another tag starts a new player.
    static constexpr const char* PlayerIDKey = "offlinePlayerID_v9";
    static constexpr const char* GameStateIDKey = "offlineGameState_v9";
    /// Names the one player id that is meant to start anew although other saves exist.
    static constexpr const char* NewPlayerIDKey = "offlineNewPlayerID_v9";
    /// The notices that the player has not read yet, and the other players' saves that they have heard of.
    static constexpr const char* DueNoticesKey = "offlineSaveNotices_v9";
    static constexpr const char* ToldSavesKey = "offlineToldSaves_v9";
    /// A save is some kilobytes. A far larger file is damaged, and reading it would keep the game from starting.
    static constexpr uintmax_t MaxSaveBytes = 16 << 20;
    /// A digest file is three lines. A larger one is garbled, and is not read.
    static constexpr uintmax_t MaxDigestBytes = 4 << 10;
    /// Each beside the save, which gives their names.
    static constexpr const char* DigestExtension = ".digest";
    static constexpr const char* PreviousExtension = ".previous";
    /// Files put aside beside the save are numbered, and of each name this many of the newest are kept: the others go
    /// unless one is all that is left of progress that the game which goes on lacks.
    static constexpr size_t KeptAsideCount = 3;

    /// Hears of each notice as it becomes due.
    using TellPlayer = std::function<void(const SaveNotice& notice)>;

    explicit OfflineSaveStorage(std::shared_ptr<JSON::IJSON> json, TellPlayer tell = nullptr)
        : _json(std::move(json)), _tell(std::move(tell)) {}

    std::shared_ptr<Qaz::Portable::GameState> Load() override;
    std::shared_ptr<Qaz::Portable::GameState> LoadPrevious() override;
    void GoOnWith(const Qaz::Portable::GameState& state) override;
    void TellOfOtherSaves(const Qaz::Portable::GameState& playing) override;
    void Save(const Qaz::Portable::GameState& state) override;
    std::vector<std::filesystem::path> SetAside() override;
    std::string GetPlayerId() override;

    /// The next storage's load or save is a new player's. The old file stays.
    static void ResetPlayerId();
    /// The next start goes on with another player's save; the one played now is not told of as another's.
    void SwitchTo(const std::string& playerId);
    std::filesystem::path SavePath();
    std::filesystem::path PreviousPath() { return SavePath().string() + PreviousExtension; }

private:
    enum class Source { None, Save, Previous };

    std::shared_ptr<Qaz::Portable::GameState> Read(Source source);
    std::filesystem::path PathOf(Source source);
    /// Moves a file that may not be written over out of the way.
    /// Whether it did.
    /// A file that may hold what the game going on lacks is told of.
    bool ClearForWriting(const std::filesystem::path& file, bool mayReplace, const Qaz::Portable::GameState& goingOn);
    void Tell(SaveNotice notice, const Qaz::Portable::GameState* state = nullptr);
    std::string ChoosePlayerId();

    std::shared_ptr<JSON::IJSON> _json;
    TellPlayer _tell;
    /// Whose files these are, from the first time that it was asked.
    std::optional<std::string> _playerId;
    /// The text that the save held when it was read or saved last, which becomes the previous version.
    std::optional<std::string> _good;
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
