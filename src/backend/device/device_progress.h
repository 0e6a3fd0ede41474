#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/offline/offline_server_protocol.h"

namespace Qev::Jub::Meta::Protocol {

/// One change that the player made and a backend could not be told of, as the meta game asked for it.
struct DeviceChange {
    /// The command of the protocol.
    std::string command;
    /// When the player made it: it is played again at that instant.
    Base::DateTime time;
    /// The decor, customer, dialog, mission or region.
    std::string record;
    /// The level that an upgrade reached, the relationship points given, the lives bought, or 1 for a watched video.
    int64_t amount = 0;
    /// Of an exchange.
    ItemMap items;
    /// Of a day's end.
    std::shared_ptr<MatchContext> match;
    std::shared_ptr<GameResultForPlayerPayload> result;
};

/// What the device keeps of one player's changes, in the order they were made.
struct DeviceProgressFile {
    std::vector<DeviceChange> changes;
};

/// Keeps on the device, in a file of each player's own beside the save, what the player did that the backend has no
/// command for, and plays it again over the state of each session that the backend starts. A change stays until the
/// backend's state shows it already, or no longer allows it.
class DeviceProgress {
public:
    /// The file's name begins with it, and ends in a digest of the player's id.
    static constexpr const char* FileKey = "deviceProgress_v9";
    /// Far more than years of play. A larger file is damaged, and reading it would keep the game from starting.
    static constexpr size_t MaxFileBytes = 16 << 20;

    DeviceProgress(std::shared_ptr<JSON::IJSON> json, PlayRulesFactory playRulesFactory);

    /// Reads the player's kept changes, and plays those over `state` that it still lacks, each at its own instant but
    /// none after `now`. What it changes is also what later changes are kept against.
    void ReplayOver(const std::string& playerId, std::shared_ptr<GameState> state,
                    std::shared_ptr<const IReference> reference, Base::DateTime now);
    /// Adds a change that the meta game has just made to the state handed to `ReplayOver`, and writes the file
    /// before it returns. Throws, keeping nothing, where the file cannot be written, or would grow past what can be
    /// read again.
    void Keep(DeviceChange change);

    /// Makes `change` over the backend's own state, as its session handed it out and as the commands sent since have
    /// changed it, and tells whether that state allows it. Where it does not, that state stays as it was: the
    /// backend would refuse the command, which must then be kept here.
    bool BackendAllows(Base::DateTime now, const std::function<void(IPlayRules&)>& change);

    /// The state that the meta game plays on. Null before `ReplayOver`.
    const GameState* state() const { return _state.get(); }
    std::filesystem::path FilePath() const;

private:
    std::vector<DeviceChange> Read();
    void Write() const;
    /// Whether the change is one that the backend's state shows already, or has moved past.
    bool IsOvertaken(DeviceChange& change, Base::DateTime now, const std::shared_ptr<const IReference>& reference);

    std::shared_ptr<JSON::IJSON> _json;
    PlayRulesFactory _playRulesFactory;
    std::string _playerId;
    std::shared_ptr<GameState> _state;
    /// The session's state before the kept changes.
    std::shared_ptr<GameState> _served;
    std::shared_ptr<const IReference> _reference;
    std::vector<DeviceChange> _changes;
};

/// Describes the kept changes for the JSON codec.
void RegisterDeviceProgressTypes();

}  // namespace Qev::Jub::Meta::Protocol
