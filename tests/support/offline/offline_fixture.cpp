/*
 * Builds the offline backend for tests and starts sessions on it, as a new process would. A launch
 * reloads the preferences, replaces the storage, makes a backend over both and runs the loop until
 * the session starts. Notices gather in the fixture across launches, since nothing here clears
 * them.
 */
#include "support/offline/offline_fixture.h"

#include "engine/device/preferences.h"
#include "foundation/json/content/game_codecs.h"

namespace Testing {

using namespace Qev::Jub::Meta::Protocol;

OfflineTest::OfflineTest() : json(Qev::JSON::MakeRootCodec()) { MakeStorage(); }

void OfflineTest::MakeStorage() {
    storage = std::make_shared<OfflineSaveStorage>(json, [this](const SaveNotice& notice) {
        notices.push_back(notice);
        if (notice.isOfProgress()) told.push_back(notice.at);
    });
}

// Replaces `storage` but not `protocol`, so after a direct call `storage` belongs to the new
// backend, even while `protocol` is an earlier one.
std::shared_ptr<OfflineServerProtocol> OfflineTest::MakeProtocol() {
    Engine::Preferences::Reload();
    MakeStorage();
    return std::make_shared<OfflineServerProtocol>(OfflineServerProtocol::Services{
        .responseTime = responseTime,
        .json = json,
        .offlineGameStateFactory = MakeOfflineGameStateFactory(timeContext, timeOperations),
        .playRulesFactory = MakeOfflinePlayRulesFactory(timeOperations),
        .timeContext = timeContext,
        .trustDeviceTimeContext = deviceClock,
        .abTestingResolver =
            [](const std::string& playerId) {
                return Async::FromResult(ABTestingMap{{"for", playerId}});
            },
        .asyncReferenceFactory = [loaded = content](const ABTestingMap&) { return Async::FromResult(loaded); },
        .saveStorage = storage,
        .buildTag = "test-build",
    });
}

void OfflineTest::Launch() {
    protocol = MakeProtocol();
    const auto starting = protocol->StartSession();
    loop.AdvanceUntil([&] { return starting.IsCompleted(); });
    session = starting.Result();
    state = session.data;
    // Comes after `state` is replaced, so that the rules work on this session's state.
    RebuildRules();
}

// Reads through a separate storage with no notice callback, so a check adds nothing to `notices`
// or `told`.
std::shared_ptr<GameState> OfflineTest::Saved() const { return OfflineSaveStorage(json).Load(); }

}  // namespace Testing
