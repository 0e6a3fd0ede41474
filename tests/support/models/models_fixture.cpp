/*
 * Builds a MetaModel on top of the offline launch, with mocks for the support desk and videos that
 * a test left unset, and disposes of it again.
 */
#include "support/models/models_fixture.h"

#include "backend/protocol/server_info.h"
#include "foundation/preferences/local_client_prefs.h"
#include "services/sdk/support_desk.h"

namespace Testing {

using namespace Qev::Jub::Meta;

ModelsTest::~ModelsTest() {
    if (meta) meta->Dispose();
}

void ModelsTest::Open() {
    // The old model goes before Launch runs again beneath it.
    if (meta) meta->Dispose();
    if (!supportDesk) supportDesk = std::make_shared<Qev::Qaz::TobelSupport_Mock>();
    if (!videos) videos = [](Model::IMetaCallbacks&) { return std::make_shared<Model::CvaVideoPresenterMock>(); };
    Launch();
    const auto prefs = std::make_shared<Qev::Qaz::LocalClientPrefs>(protocol->playerId(), json);
    meta = std::make_shared<Model::MetaModel>(rules, protocol, analytics, prefs, supportDesk, videos,
                                              std::make_shared<Protocol::ServerInfo>(session), json, purchases);
    meta->changed().Subscribe([this] { ++changes; }).AddTo(*meta);
    // Anything counted while subscribing is dropped, so a test starts from zero.
    changes = 0;
}

void ModelsTest::Grant(const ItemMap& items) {
    Launch();
    rules->inventory().Give(items);
    storage->Save(*state);
}

}  // namespace Testing
