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
    /// Keeps the version that was read or saved last as the previous one. A failure leaves the save whole.
    virtual void Save(const Qaz::Portable::GameState& state) = 0;
    /// Before a new game: puts the save and the previous version, whatever is left of them, under unused names beside
    /// them, so that nothing writes over them, and tells the player. Returns the new names.
    virtual std::vector<std::filesystem::path> SetAside() = 0;
    /// Made on first use. One that has been lost, or that names no save while others exist, is taken from the newest.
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

    using TellPlayer = std::function<void(std::optional<Base::DateTime> resumedAt)>;

    explicit OfflineSaveStorage(std::shared_ptr<JSON::IJSON> json, TellPlayer tell = nullptr)
        : _json(std::move(json)), _tell(std::move(tell)) {}

    std::shared_ptr<Qaz::Portable::GameState> Load() override;
    std::shared_ptr<Qaz::Portable::GameState> LoadPrevious() override;
    void GoOnWith(const Qaz::Portable::GameState& state) override;
    void Save(const Qaz::Portable::GameState& state) override;
    std::vector<std::filesystem::path> SetAside() override;
    std::string GetPlayerId() override;

    /// The next load or save is a new player's. The old file stays.
    static void ResetPlayerId();
    std::filesystem::path SavePath();
    std::filesystem::path PreviousPath() { return SavePath().string() + PreviousExtension; }

private:
    enum class Source { None, Save, Previous };

    std::shared_ptr<Qaz::Portable::GameState> Read(Source source);
    std::filesystem::path PathOf(Source source);
    /// Moves a file that may not be written over out of the way.
    /// Whether it did.
    bool ClearForWriting(const std::filesystem::path& file, bool mayReplace);
    void Tell(std::optional<Base::DateTime> resumedAt) const;

    std::shared_ptr<JSON::IJSON> _json;
    TellPlayer _tell;
    /// The text that the save held when it was read or saved last, which becomes the previous version.
    std::optional<std::string> _good;
    Source _read = Source::None;
    /// The newer of the two, which `Load` reads.
    Source _first = Source::Save;
    /// Why the digest of the file read last cannot vouch for it, if it cannot.
    std::optional<std::string> _doubt;
    /// Whether the player is to hear of that doubt: a digest that cannot be read tells nothing of the file.
    bool _isDoubtTold = false;
    bool _mayReplaceSave = false;
    bool _mayReplacePrevious = false;
};

}  // namespace Qev::Jub::Meta::Protocol
