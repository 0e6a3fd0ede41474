#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "rules/rules_fwd.h"

namespace Qev::JSON {
class IJSON;
}

namespace Qev::Jub::Meta::Protocol {

/// Where the offline game survives between runs.
class IOfflineSaveStorage {
public:
    virtual ~IOfflineSaveStorage() = default;

    /// Throws `Base::FileNotFoundException` when there is no save, and another error when it is unusable.
    virtual std::shared_ptr<Qaz::Portable::GameState> Load() = 0;
    /// A failure leaves the previous save whole.
    virtual void Save(const Qaz::Portable::GameState& state) = 0;
    /// Renames the save to an unused name beside it, which it returns, so that a new game does not overwrite it.
    virtual std::filesystem::path SetAside() = 0;
    /// Made on first use. One that has been lost is taken from the newest save.
    virtual std::string GetPlayerId() = 0;
};

/// One JSON file per player in the persistent folder, and the player's id in the device's preferences.
class OfflineSaveStorage final : public IOfflineSaveStorage {
public:
    /// Both end in the tag of the save format. A build with another tag starts a new player.
    static constexpr const char* PlayerIDKey = "offlinePlayerID_v9";
    static constexpr const char* GameStateIDKey = "offlineGameState_v9";

    explicit OfflineSaveStorage(std::shared_ptr<JSON::IJSON> json, std::function<void()> onSetAside = nullptr)
        : _json(std::move(json)), _onSetAside(std::move(onSetAside)) {}

    std::shared_ptr<Qaz::Portable::GameState> Load() override;
    void Save(const Qaz::Portable::GameState& state) override;
    std::filesystem::path SetAside() override;
    std::string GetPlayerId() override;

    /// The next load or save is a new player's. The old file stays.
    static void ResetPlayerId();
    std::filesystem::path SavePath();

private:
    std::shared_ptr<JSON::IJSON> _json;
    std::function<void()> _onSetAside;
};

}  // namespace Qev::Jub::Meta::Protocol
