#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/time.h"

#include "rules/rules_fwd.h"

namespace Qev::JSON {
class IJSON;
}

namespace Qev::Jub::Meta::Protocol {

/// Where the offline game survives between runs. Beside the save it keeps the version before it, so that a save that
/// was damaged on the disk costs the player only what they did last.
class IOfflineSaveStorage {
public:
    virtual ~IOfflineSaveStorage() = default;

    /// Throws `Base::FileNotFoundException` when there is no save, and another error when it is unusable or damaged.
    virtual std::shared_ptr<Qaz::Portable::GameState> Load() = 0;
    /// The good version that the save replaced. Throws like `Load`.
    virtual std::shared_ptr<Qaz::Portable::GameState> LoadPrevious() = 0;
    /// Keeps the version that was loaded or saved last as the previous one. A failure leaves the save whole.
    virtual void Save(const Qaz::Portable::GameState& state) = 0;
    /// Renames the save, if there is one, to an unused name beside it, so that nothing writes over it, and tells the
    /// player: the game goes on from the previous save of `resumedAt`, or, without one, starts anew.
    virtual std::filesystem::path SetAside(std::optional<Base::DateTime> resumedAt) = 0;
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
    /// Each beside the save, which gives their names.
    static constexpr const char* DigestExtension = ".digest";
    static constexpr const char* PreviousExtension = ".previous";

    using TellPlayer = std::function<void(std::optional<Base::DateTime> resumedAt)>;

    explicit OfflineSaveStorage(std::shared_ptr<JSON::IJSON> json, TellPlayer onSetAside = nullptr)
        : _json(std::move(json)), _onSetAside(std::move(onSetAside)) {}

    std::shared_ptr<Qaz::Portable::GameState> Load() override;
    std::shared_ptr<Qaz::Portable::GameState> LoadPrevious() override;
    void Save(const Qaz::Portable::GameState& state) override;
    std::filesystem::path SetAside(std::optional<Base::DateTime> resumedAt) override;
    std::string GetPlayerId() override;

    /// The next load or save is a new player's. The old file stays.
    static void ResetPlayerId();
    std::filesystem::path SavePath();
    std::filesystem::path PreviousPath() { return SavePath().string() + PreviousExtension; }

private:
    std::shared_ptr<Qaz::Portable::GameState> Read(const std::filesystem::path& file, bool needsDigest);

    std::shared_ptr<JSON::IJSON> _json;
    TellPlayer _onSetAside;
    /// The text that the save holds, once it is known to be good.
    std::optional<std::string> _good;
};

}  // namespace Qev::Jub::Meta::Protocol
