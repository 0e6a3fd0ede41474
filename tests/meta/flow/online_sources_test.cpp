#include <fstream>
#include <sstream>

#include "content/database/lz4/container.h"
#include "content/database/reference.h"
#include "content/records/records.h"
#include "delivery/files/downloadable_files.h"
#include "engine/assets/resources.h"
#include "engine/device/preferences.h"
#include "foundation/json/codec.h"
#include "meta/flow/online_reference_factory.h"
#include "rules/registration.h"
#include "support/game/game_fixture.h"
#include "support/loopback/loopback_server.h"

namespace Qev::Qaz::Meta {
namespace {

using namespace Testing;

template <class T>
T Await(const Async::Task<T>& task) {
    EXPECT_TRUE(PumpUntil([&] { return task.IsCompleted(); }));
    return task.Result();
}

class OnlineSources : public AppTest {
protected:
    EnvironmentState Environment(LoopbackReply reply) {
        server.Reply("/Environment.config", std::move(reply));
        return Await(
            OnlineEnvironmentStateFactory(server.url(), "Environment.config", std::make_shared<JSON::JSONCodec>())
                .Create());
    }

    LoopbackServer server;
};

TEST_F(OnlineSources, AnErrorStatusFailsUnlessItAnnouncesMaintenance) {
    EXPECT_EQ(Environment({.body = R"({"jovId": "eu"})"}).jovId, "eu");
    EXPECT_THROW(Environment({.status = 500, .body = "{}"}), Base::IOException);
    EXPECT_TRUE(Environment({.status = 503, .body = R"({"maintenance": true})"}).maintenance);
}

TEST_F(OnlineSources, ThePlayerKeepsHisVariantUnlessAPreferenceChoosesOne) {
    server.Reply("/ABTesting.xml", {.body = R"(<Test>
        <Variant><Data><Item Key="referenceId" Value="a"/></Data></Variant>
        <Variant><Data><Item Key="referenceId" Value="b"/></Data></Variant></Test>)"});
    const OfflineABTestingStateFactory variants(server.url(), "ABTesting.xml");
    const auto variantOf = [&](const char* player) { return Await(variants.Fetch(player)).At("referenceId"); };
    EXPECT_EQ(variantOf("1"), variantOf("1"));
    EXPECT_NE(variantOf("1"), variantOf("2"));

    Engine::Preferences::SetInt("ABTestingIndex", 2);
    EXPECT_EQ(variantOf("1") + variantOf("2"), "bb");
}

TEST_F(OnlineSources, PackedContentIsDownloadedOnceAndThenComesFromTheCache) {
    Portable::RegisterRulesTypes();
    std::ifstream plain(Engine::Resources::DefaultRoot() / "content.bytes", std::ios::binary);
    std::ostringstream packed;
    LZ4::LZ4Encoder::Compress(plain, packed);
    int downloads = 0;
    server.Handle([&](const LoopbackRequest& request) -> LoopbackReply {
        if (request.Header("If-None-Match")) return {.status = 304, .headers = {{"ETag", "\"1\""}}};
        if (request.method == "GET") ++downloads;
        return {.body = packed.str(), .headers = {{"ETag", "\"1\""}}};
    });

    for (int start = 0; start < 2; ++start) {
        using namespace DownloadableFiles;
        const auto files = std::make_shared<DownloadableFilesDB>(Engine::Folders::temporaryCache());
        const OnlineReferenceFactory factory(std::make_shared<EngineWebRequestDownloadableFilesFactory>(files));
        const auto content = Await(factory.Create({{"reference_binary", server.url("/content.lz4")}}));
        EXPECT_EQ(content->GetAll<Vyx::Portable::Reference::GameConfigRef>().size(), 1u);
    }
    EXPECT_EQ(downloads, 1);
}

}  // namespace
}  // namespace Qev::Qaz::Meta
