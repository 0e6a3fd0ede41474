#pragma once

#include <memory>

#include "backend/offline/offline_server_protocol.h"
#include "engine/device/folders.h"
#include "foundation/json/json.h"
#include "support/rules/rules_fixture.h"

namespace Testing {

/// The shop of `RulesTest` with the offline backend behind it, saving into a temporary folder.
class OfflineTest : public RulesTest {
protected:
    using OfflineServerProtocol = Qev::Jub::Meta::Protocol::OfflineServerProtocol;

    OfflineTest();

    /// A backend over `content` as a new process would make it, with no session yet.
    std::shared_ptr<OfflineServerProtocol> MakeProtocol();
    /// Starts the game: a new `protocol` with a session, and new `rules` over the copy of the state that it hands out.
    void Launch();
    /// The state in the save file.
    std::shared_ptr<Qev::Qaz::Portable::GameState> Saved() const;
    /// Storage as a new process makes it.
    void MakeStorage();

    /// The device's clock that the backends made from now on report, and how long they take to check versions.
    std::shared_ptr<Qev::Qaz::Portable::TrustDeviceTimeContext> deviceClock =
        std::make_shared<Qev::Qaz::Portable::TrustDeviceTimeContext>(timeOperations);
    float responseTime = 1;
    Engine::TemporaryFolders folders;
    std::shared_ptr<Qev::JSON::IJSON> json;
    std::shared_ptr<Qev::Jub::Meta::Protocol::OfflineSaveStorage> storage;
    std::shared_ptr<OfflineServerProtocol> protocol;
    /// What the player was told of the save that goes on: the time the game went back to, or nothing for a new game.
    std::vector<std::optional<Base::DateTime>> told;
    /// Every notice, of that save and of others, as it became due.
    std::vector<Qev::Jub::Meta::Protocol::SaveNotice> notices;
    Vyx::Portable::Datapackets::StartSessionResponsePayload session;
};

}  // namespace Testing
