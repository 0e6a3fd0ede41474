#include <fstream>
#include <limits>
#include <sstream>

#include "base/encoding.h"
#include "base/file.h"
#include "base/md5.h"
#include "base/utf16.h"
#include "content/database/lz4/container.h"
#include "content/database/reference.h"
#include "content/records/records.h"
#include "delivery/files/downloadable_files.h"
#include "engine/assets/resources.h"
#include "engine/device/preferences.h"
#include "engine/net/network.h"
#include "foundation/json/codec.h"
#include "foundation/platform/skip_constants.h"
#include "meta/flow/online_reference_factory.h"
#include "rules/registration.h"
#include "support/game/game_fixture.h"
#include "support/loopback/loopback_server.h"

namespace Qev::Qaz::Meta {
namespace {

using namespace Testing;

// Pumps until the task has completed, then takes its result. A failed task throws from Result(),
// which the EXPECT_THROW checks below rely on. A pump that gives up is noted as a failure, but the
// result is asked for all the same.
template <class T>
T Await(const Async::Task<T>& task) {
    EXPECT_TRUE(PumpUntil([&] { return task.IsCompleted(); }));
    return task.Result();
}

// Hands the error out as a value instead of throwing it, so that a test can look at its type,
// message and inner error. The tests take an empty pointer to mean that the task did not fail.
template <class T>
std::exception_ptr ErrorOf(const Async::Task<T>& task) {
    EXPECT_TRUE(PumpUntil([&] { return task.IsCompleted(); }));
    return task.error();
}

// All instances have the same signature whatever E is, so a table of cases can hold them as
// function pointers.
template <class E>
bool IsA(const std::exception_ptr& error) {
    return Base::ErrorAs<E>(error) != nullptr;
}

// Reads in binary mode, so that no byte is translated on the way. A file that cannot be opened
// gives an empty string, not an error.
std::string ContentFile() {
    std::ifstream file(Engine::Resources::DefaultRoot() / "content.bytes", std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

class OnlineSources : public AppTest {
protected:
    // Sets the reply before it fetches, and builds a new factory for each call, so one test can
    // try several replies at the same path in turn.
    EnvironmentState Environment(LoopbackReply reply) {
        server.Reply("/Environment.config", std::move(reply));
        return Await(
            OnlineEnvironmentStateFactory(server.url(), "Environment.config", std::make_shared<JSON::JSONCodec>())
                .Create());
    }

    LoopbackServer server;
};

TEST_F(OnlineSources, AnErrorStatusFailsUnlessItAnnouncesMaintenance) {
    // The status decides before the body does: the 500 carries well-formed JSON and still throws,
    // while the 503 is read because its body announces maintenance.
    EXPECT_EQ(Environment({.body = R"({"jovId": "eu"})"}).jovId, "eu");
    EXPECT_THROW(Environment({.status = 500, .body = "{}"}), Base::IOException);
    EXPECT_TRUE(Environment({.status = 503, .body = R"({"maintenance": true})"}).maintenance);
}

TEST_F(OnlineSources, AServerThatAnswersWronglyIsNamedAndOnlyOneThatCannotBeReachedIsATimeOut) {
    LoopbackServer untrusted(Tls::Untrusted);
    // The temporary server is gone once the lambda has returned its port, which leaves a port
    // number with nobody listening behind it.
    const int closedPort = [] { return LoopbackServer().port(); }();
    server.Reply("/endless/Environment.config", {.fault = Fault::Endless});
    server.Reply("/loop/Environment.config", {302, "", {{"Location", "/loop/Environment.config"}}});
    server.Reply("/file/Environment.config", {302, "", {{"Location", "file:///etc/passwd"}}});
    // A chunked reply announces no length in advance, so that it is too large can be noticed only
    // while the body is coming in.
    server.Reply("/endless/ABTesting.xml", {.headers = {{"Transfer-Encoding", "chunked"}}, .fault = Fault::Endless});
    const struct {
        std::string baseUrl;
        bool (*isCause)(const std::exception_ptr&);
    } cases[] = {
        {server.url("/endless"), &IsA<Engine::ReplyTooLargeException>},
        {untrusted.url(), &IsA<Engine::UntrustedServerException>},
        {server.url("/loop"), &IsA<Engine::RedirectRefusedException>},
        {server.url("/file"), &IsA<Engine::RedirectRefusedException>},
    };
    const auto json = std::make_shared<JSON::JSONCodec>();
    for (const auto& [baseUrl, isCause] : cases) {
        const std::exception_ptr error =
            ErrorOf(OnlineEnvironmentStateFactory(baseUrl, "Environment.config", json).Create());
        EXPECT_TRUE(isCause(error)) << baseUrl << ": " << Base::MessageOf(error);
        // Checked apart from the cause: a server that did answer, however wrongly, must not be
        // reported as one that timed out.
        EXPECT_FALSE(IsA<Base::TimeoutException>(error)) << baseUrl;
    }
    EXPECT_TRUE(IsA<Engine::ReplyTooLargeException>(
        ErrorOf(OfflineABTestingStateFactory(server.url("/endless"), "ABTesting.xml").Fetch("1"))));

    const std::exception_ptr nobody = ErrorOf(
        OnlineEnvironmentStateFactory("http://127.0.0.1:" + std::to_string(closedPort), "Environment.config", json)
            .Create());
    // For a server that cannot be reached, the outer error is a time-out whose message is the
    // factory's name; the real cause, UnreachableException, is kept inside it.
    EXPECT_EQ(Base::MessageOf(nobody), "OnlineEnvironmentStateFactory");
    EXPECT_TRUE(IsA<Base::TimeoutException>(nobody));
    EXPECT_TRUE(IsA<Engine::UnreachableException>(Base::Deref(Base::ErrorAs(nobody)).inner()));
}

TEST_F(OnlineSources, ThePlayerKeepsHisVariantUnlessAPreferenceChoosesOne) {
    server.Reply("/ABTesting.xml", {.body = R"(<Test>
        <Variant><Data><Item Key="referenceId" Value="a"/></Data></Variant>
        <Variant><Data><Item Key="referenceId" Value="b"/></Data></Variant></Test>)"});
    const OfflineABTestingStateFactory variants(server.url(), "ABTesting.xml");
    const auto variantOf = [&](const char* player) { return Await(variants.Fetch(player)).At("referenceId"); };
    EXPECT_EQ(variantOf("1"), variantOf("1"));
    // Players "1" and "2" are picked because they fall on different variants of the two; with
    // other names this check could fail without anything being wrong.
    EXPECT_NE(variantOf("1"), variantOf("2"));

    // The preference counts from 1: 2 chooses the second variant, "b", for both players, hence
    // "bb". It stays set, so the checks of the players' own variants have to come before it.
    Engine::Preferences::SetInt("ABTestingIndex", 2);
    EXPECT_EQ(variantOf("1") + variantOf("2"), "bb");
}

TEST_F(OnlineSources, APlayerWhoseHashIsTheLowestNumberStillGetsAVariant) {
    server.Reply("/ABTesting.xml", {.body = R"(<Test>
        <Variant><Data><Item Key="referenceId" Value="a"/></Data></Variant>
        <Variant><Data><Item Key="referenceId" Value="b"/></Data></Variant>
        <Variant><Data><Item Key="referenceId" Value="c"/></Data></Variant></Test>)"});
    // "ap" and two more letters, whose hash is -2147483648.
    const std::string player = "ap\xE2\xA4\x8C\xEC\x98\xAD";
    // The lowest 32-bit number has no positive counterpart in 32 bits, so plain negation
    // overflows, and a remainder taken with its sign could give an index below zero. Its
    // magnitude, 2147483648, leaves 2 when divided by 3, which counted from zero is the third
    // variant, "c".
    ASSERT_EQ(Base::Utf16Hash(player), std::numeric_limits<int32_t>::min());
    const ABTestingMap variant = Await(OfflineABTestingStateFactory(server.url(), "ABTesting.xml").Fetch(player));
    EXPECT_EQ(variant.At("referenceId"), "c");
}

TEST_F(OnlineSources, AVariantFileIsReadStrictly) {
    const ABTestingMap builtIn = Await(OfflineABTestingStateFactory("", "ABTesting.xml").Fetch("1"));
    EXPECT_EQ(builtIn, (ABTestingMap{{"replays_cdn", ""}, {"referenceId", "internal"}}));

    // Wraps the items in a single variant, so whatever the player's hash is, there is one variant
    // to land on.
    const auto fetch = [&](const char* data) {
        server.Reply("/ABTesting.xml", {.body = std::string("<T><Variant><Data>") + data + "</Data></Variant></T>"});
        return Await(OfflineABTestingStateFactory(server.url(), "ABTesting.xml").Fetch("1"));
    };
    // The names of the elements do not matter, A and B serve as well as Item; the Key and Value
    // attributes make the entry.
    EXPECT_EQ(fetch(R"(<A Key="referenceId" Value="a"/><B Key="cdn" Value=""/>)"),
              (ABTestingMap{{"referenceId", "a"}, {"cdn", ""}}));
    // An item without a key, one without a value and a key given twice each fail the whole file;
    // none of them is skipped.
    for (const char* broken :
         {"<A/>", R"(<A Key="referenceId"/>)", R"(<A Key="a" Value="1"/><A Key="a" Value="2"/>)"}) {
        EXPECT_THROW(fetch(broken), Base::Exception) << broken;
    }
    // The file has one variant and the preference asks for the second: the result is an empty map,
    // neither an error nor a fall back to the player's own variant.
    Engine::Preferences::SetInt("ABTestingIndex", 2);
    EXPECT_TRUE(fetch(R"(<A Key="referenceId" Value="a"/>)").empty());
}

TEST(OnlineReferenceFactory, OnlyTwoLeadingLettersMarkAPackedFile) {
    const std::vector<uint8_t> packed{'Z', 'V', 1}, plain{'Z', 'X'}, single{'Z'};
    EXPECT_TRUE(OnlineReferenceFactory::StartsWithZV(packed, 0));
    EXPECT_FALSE(OnlineReferenceFactory::StartsWithZV(packed, 1));
    EXPECT_FALSE(OnlineReferenceFactory::StartsWithZV(plain, 0));
    // One letter, and no data at all, must give false without a read past the end.
    EXPECT_FALSE(OnlineReferenceFactory::StartsWithZV(single, 0));
    EXPECT_FALSE(OnlineReferenceFactory::StartsWithZV({}, 0));
}

TEST_F(OnlineSources, PackedContentIsDownloadedOnceAndThenComesFromTheCache) {
    // The record types are registered before any content is opened, here and in the other tests
    // that open it.
    Portable::RegisterRulesTypes();
    std::istringstream plain(ContentFile());
    std::ostringstream packed;
    LZ4::LZ4Encoder::Compress(plain, packed);
    int downloads = 0;
    server.Handle([&](const LoopbackRequest& request) -> LoopbackReply {
        // A request that names an ETag is told that nothing has changed and is not counted, so
        // downloads counts the times that the whole body was asked for with GET.
        if (request.Header("If-None-Match")) return {.status = 304, .headers = {{"ETag", "\"1\""}}};
        if (request.method == "GET") ++downloads;
        return {.body = packed.str(), .headers = {{"ETag", "\"1\""}}};
    });

    // Only a developer gets the copies of the packed and unpacked file.
    for (const bool isDeveloper : {false, true}) {
        // The setting outlives its pass, so the pass without it has to come first: by then no
        // copies can have been written.
        if (isDeveloper) SkipConstants::WriteText(SkipConstants::enableLogException, "");
        using namespace DownloadableFiles;
        // A new database over the same folder plays the part of a restarted game: what the second
        // pass knows of the first, it has from the disk.
        const auto files = std::make_shared<DownloadableFilesDB>(Engine::Folders::temporaryCache());
        const OnlineReferenceFactory factory(std::make_shared<EngineWebRequestDownloadableFilesFactory>(files));
        const auto content = Await(factory.Create({{"reference_binary", server.url("/content.lz4")}}));
        EXPECT_EQ(content->GetAll<Vyx::Portable::Reference::GameConfigRef>().size(), 1u);
        for (const char* copy : {"packed.txt", "unpacked.txt"}) {
            EXPECT_EQ(std::filesystem::exists(Engine::Folders::persistentData() / copy), isDeveloper) << copy;
        }
    }
    // Two starts and one full download: the second start was served from the cached file.
    EXPECT_EQ(downloads, 1);
}

TEST_F(OnlineSources, ADamagedCachedContentFileIsFetchedOnceMoreBeforeTheStartGivesUp) {
    Portable::RegisterRulesTypes();
    std::string served = ContentFile();
    std::string eTag = "\"1\"";
    int downloads = 0;
    // The handler holds served and eTag by reference, so the test can change later on what the
    // same address sends.
    server.Handle([&](const LoopbackRequest& request) -> LoopbackReply {
        downloads += request.method == "GET";
        return {.body = served, .headers = {{"ETag", eTag}}};
    });
    const std::string url = server.url("/content.bytes");
    // Follows the cache's own naming, the MD5 of the whole address, an underscore and the last
    // part of the path. If that naming changes, the damage below lands in a file that nobody
    // reads.
    const std::filesystem::path cached = Engine::Folders::temporaryCache() / (Base::Md5Hex(url) + "_content.bytes");
    const auto refusals = std::make_shared<Delivery::RefusedContent>();
    // One call is one start of the game: new database and factory, same cache folder, same
    // refusals. The factory is gone when the call returns, while the task may still be running, so
    // the task must not depend on it.
    const auto start = [&](const std::string& shipped = "") {
        using namespace DownloadableFiles;
        const auto files = std::make_shared<DownloadableFilesDB>(Engine::Folders::temporaryCache());
        const OnlineReferenceFactory factory(std::make_shared<EngineWebRequestDownloadableFilesFactory>(files), shipped,
                                             refusals);
        return factory.Create({{"reference_binary", url}});
    };
    // A good start first: it fills the cache and leaves the kept copy that the later steps fall
    // back on.
    Await(start());
    // An empty file, text that is no content, a file cut in half, and plain content behind the
    // letters that mark a packed file, which sends it to the unpacker.
    const std::string damages[] = {"", "not content", served.substr(0, served.size() / 2), "ZV" + served};
    for (const std::string& damage : damages) {
        Base::File::WriteAllText(cached, damage);
        downloads = 0;
        EXPECT_EQ(Await(start())->GetAll<Vyx::Portable::Reference::GameConfigRef>().size(), 1u);
        EXPECT_EQ(downloads, 1);
        // The fresh download must also replace the damaged file, or the next start would have to
        // fetch again.
        EXPECT_EQ(Base::File::ReadAllText(cached), served);
    }

    EXPECT_TRUE(refusals->Take().empty());

    // A server that keeps sending damage is asked once more, and then the content that opened last stands in; with
    // no such copy, and none that came with the game, the start fails.
    served = "not content";
    eTag = "\"2\"";
    downloads = 0;
    EXPECT_EQ(Await(start())->GetAll<Vyx::Portable::Reference::GameConfigRef>().size(), 1u);
    // One download for the start itself and one more try after the content did not open; there is
    // no third.
    EXPECT_EQ(downloads, 2);
    using Refusal = Delivery::RefusedContent::Refusal;
    // Take also empties the list: the next check finds its own refusal alone, without this one.
    EXPECT_THAT(refusals->Take(), testing::ElementsAre(Refusal{Delivery::RefusedContent::Part::Content,
                                                               Delivery::RefusedContent::StandIn::LastKept}));
    // A kept copy that is damaged gives way to the content that came with the game.
    const std::string kept = Base::File::ReadAllText(OnlineReferenceFactory::KeptPath());
    // One missing byte at the end is enough for the kept copy to be refused. The start is given
    // "content", the name of the content that came with the game, to fall back on.
    Base::File::WriteAllText(OnlineReferenceFactory::KeptPath(), kept.substr(0, kept.size() - 1));
    EXPECT_EQ(Await(start("content"))->GetAll<Vyx::Portable::Reference::GameConfigRef>().size(), 1u);
    EXPECT_THAT(refusals->Take(), testing::ElementsAre(Refusal{Delivery::RefusedContent::Part::Content,
                                                               Delivery::RefusedContent::StandIn::Shipped}));
    std::filesystem::remove(OnlineReferenceFactory::KeptPath());
    // With the server still sending damage, no kept copy and no shipped name given, nothing is
    // left to open.
    EXPECT_TRUE(ErrorOf(start()));
}

TEST_F(OnlineSources, ContentThatTheServerFailsToSendGivesWayToTheKeptCopyAndOnlyAnUntrustedOrAbsentServerFails) {
    Portable::RegisterRulesTypes();
    using Delivery::ContentFailure;
    using Refusal = Delivery::RefusedContent::Refusal;
    const auto refusals = std::make_shared<Delivery::RefusedContent>();
    const auto start = [&](const std::string& url) {
        using namespace DownloadableFiles;
        const auto files = std::make_shared<DownloadableFilesDB>(Engine::Folders::temporaryCache());
        const OnlineReferenceFactory factory(std::make_shared<EngineWebRequestDownloadableFilesFactory>(files), "",
                                             refusals);
        return factory.Create({{"reference_binary", url}});
    };
    server.Reply("/content.bytes", {.body = ContentFile(), .headers = {{"ETag", "\"1\""}}});
    // This start leaves the kept copy that all the failing addresses below fall back on. They are
    // other addresses, so the file cached for this one does not serve them.
    Await(start(server.url("/content.bytes")));
    server.Reply("/404", {404, "Not found"});
    server.Reply("/500", {500, "Internal error"});
    server.Reply("/503", {503, "Try later"});
    server.Reply("/429", {429, "Too many requests"});
    server.Reply("/loop", {302, "", {{"Location", "/loop"}}});
    // The link breaks once half of the file has come.
    server.Reply("/cut", {.body = ContentFile(), .fault = Fault::CutHalfway});
    // The answer falls silent halfway, as one that comes too slowly to be waited for.
    server.Reply("/stall", {.body = ContentFile(), .fault = Fault::StallHalfway});
    for (const char* path : {"/404", "/500", "/503", "/429", "/loop", "/cut", "/stall"}) {
        SCOPED_TRACE(path);
        const Async::Task<std::shared_ptr<const Reference::IReference>> content = start(server.url(path));
        // The stalled answer does not end by itself, so this wait works on the app and the server,
        // for up to five minutes, instead of going through Await.
        ASSERT_TRUE(AdvanceWhileStalled(
            app, server, [&] { return content.IsCompleted(); }, Base::TimeSpan::FromMinutes(5)));
        // Asserted before Result() is called, which would throw for a failed task and end the test
        // without the address's message.
        ASSERT_TRUE(content.IsSucceeded()) << Base::MessageOf(content.error());
        EXPECT_EQ(content.Result()->GetAll<Vyx::Portable::Reference::GameConfigRef>().size(), 1u);
        // The third field tells this case from damaged content: there the content came and did not
        // open, here it did not come whole.
        EXPECT_THAT(refusals->Take(), testing::ElementsAre(Refusal{Delivery::RefusedContent::Part::Content,
                                                                   Delivery::RefusedContent::StandIn::LastKept,
                                                                   ContentFailure::Undelivered}));
    }

    // Whatever a server that cannot be trusted or reached would have sent stays unknown: the start fails.
    LoopbackServer untrusted(Tls::Untrusted);
    const int closedPort = [] { return LoopbackServer().port(); }();
    for (const std::string& url :
         {untrusted.url("/content.bytes"), "http://127.0.0.1:" + std::to_string(closedPort) + "/content.bytes"}) {
        SCOPED_TRACE(url);
        const std::exception_ptr error = ErrorOf(start(url));
        ASSERT_TRUE(error);
        // None means that this error is not a failure to deliver content. The kept copy from the
        // first start is still there, but it must not stand in, and no refusal is noted.
        EXPECT_EQ(Delivery::ContentFailureOf(error), ContentFailure::None) << Base::MessageOf(error);
        EXPECT_TRUE(refusals->Take().empty());
    }
}

TEST_F(OnlineSources, ServedContentWithAPriceBelowZeroIsRefusedAsUnusable) {
    Portable::RegisterRulesTypes();
    // The real content is opened, changed in memory and written out again, so the served file is
    // well formed and the price is all that is wrong with it.
    const auto content = Reference::Reference::CreateFromBytes(Base::AsBytes(ContentFile()), false);
    const Vyx::Portable::Reference::DecorUpgradeRef* upgrade = nullptr;
    for (const auto* candidate : content->GetAll<Vyx::Portable::Reference::DecorUpgradeRef>()) {
        if (!candidate->price.empty()) upgrade = candidate;
    }
    ASSERT_TRUE(upgrade);
    // The content hands its records out as const, and the change has to be made in place for
    // Serialize to write it.
    auto& price = const_cast<Vyx::Portable::Reference::Amounts&>(upgrade->price);
    // A copy of the key, not a reference into the map, so it is still good for the message after
    // Set has changed the map.
    const auto currency = price.begin()->first;
    price.Set(currency, -500);
    std::ostringstream served;
    content->Serialize(served);
    int downloads = 0;
    server.Handle([&](const LoopbackRequest& request) -> LoopbackReply {
        downloads += request.method == "GET";
        return {.body = served.str(), .headers = {{"ETag", "\"1\""}}};
    });

    using namespace DownloadableFiles;
    const auto files = std::make_shared<DownloadableFilesDB>(Engine::Folders::temporaryCache());
    const OnlineReferenceFactory factory(std::make_shared<EngineWebRequestDownloadableFilesFactory>(files));
    const std::exception_ptr error = ErrorOf(factory.Create({{"reference_binary", server.url("/content.bytes")}}));
    EXPECT_EQ(Base::MessageOf(error),
              Base::Format("The record '{0}' has '{1}': -500 in its field price: an amount is never below zero.",
                           upgrade->id, currency));
    EXPECT_EQ(downloads, 2) << "fetched once more, as any content that does not open";
}

TEST_F(OnlineSources, ServedContentThatWouldGoWrongInPlayIsRefusedAsTheContentCompilerRefusesIt) {
    Portable::RegisterRulesTypes();
    const auto content = Reference::Reference::CreateFromBytes(Base::AsBytes(ContentFile()), false);
    const auto* upgrade = content->GetAll<Vyx::Portable::Reference::DecorUpgradeRef>().front();
    // The amount is above zero, so the check of the test before does not catch it; it is the
    // currency that is refused.
    const_cast<Vyx::Portable::Reference::Amounts&>(upgrade->price).Set("doubloons", 5);
    std::ostringstream served;
    content->Serialize(served);
    server.Reply("/content.bytes", {.body = served.str()});

    using namespace DownloadableFiles;
    const auto files = std::make_shared<DownloadableFilesDB>(Engine::Folders::temporaryCache());
    const OnlineReferenceFactory factory(std::make_shared<EngineWebRequestDownloadableFilesFactory>(files));
    const std::exception_ptr error = ErrorOf(factory.Create({{"reference_binary", server.url("/content.bytes")}}));
    // One change, one problem: the count also shows that the rest of the content passes the same
    // check.
    EXPECT_THAT(
        Base::MessageOf(error),
        testing::StartsWith("The content would go wrong in play (1 problems): " + upgrade->id.ToString() + ".price: "));
    EXPECT_THAT(Base::MessageOf(error), testing::HasSubstr("doubloons"));
}

TEST_F(OnlineSources, PackedContentThatUnpacksToFarTooMuchIsRefused) {
    // Blocks of zeros, which unpack to more than a thousand times their size.
    std::istringstream zeros(std::string(LZ4::maxUncompressedSize, '\0'));
    std::ostringstream block;
    // A run of one repeated byte packs extremely well, so a small body can stand for a huge
    // result.
    LZ4::LZ4Encoder::Compress(zeros, block);
    std::string bomb;
    // The body consists of whole blocks, so the division gives their number exactly, and times
    // maxUncompressedSize it is the unpacked size. The loop stops at the first number of blocks
    // that goes over the limit, not at one that just meets it.
    while (bomb.size() / block.str().size() * LZ4::maxUncompressedSize <= OnlineReferenceFactory::MaxContentBytes) {
        bomb += block.str();
    }
    server.Reply("/content.lz4", {.body = bomb});
    using namespace DownloadableFiles;
    const auto files = std::make_shared<DownloadableFilesDB>(Engine::Folders::temporaryCache());
    const OnlineReferenceFactory factory(std::make_shared<EngineWebRequestDownloadableFilesFactory>(files));
    const std::exception_ptr error = ErrorOf(factory.Create({{"reference_binary", server.url("/content.lz4")}}));
    // The limit named is 32 × 1024 × 1024 bytes. The record types are not registered in this test,
    // as the refusal comes while unpacking, before any record is read.
    EXPECT_EQ(Base::MessageOf(error), "The packed data unpacks to more than 33554432 bytes.");
}

TEST_F(OnlineSources, PlainContentIsReadAsDownloadedAndEachAddressHasAFileOfItsOwn) {
    Portable::RegisterRulesTypes();
    const std::string plain = ContentFile();
    // The same body and the same ETag for whatever is asked, so nothing but the address can keep
    // the cached files apart.
    server.Handle([&](const LoopbackRequest&) -> LoopbackReply {
        return {.body = plain, .headers = {{"ETag", "\"1\""}}};
    });
    using namespace DownloadableFiles;
    const auto files = std::make_shared<DownloadableFilesDB>(Engine::Folders::temporaryCache());
    const OnlineReferenceFactory factory(std::make_shared<EngineWebRequestDownloadableFilesFactory>(files));
    // An address of a name too long for a file has one all the same.
    for (const std::string& version :
         {std::string("/content.bytes?v=1"), std::string("/content.bytes?v=2"), "/" + std::string(300, 'c')}) {
        // One factory and one database serve all three addresses here. The last has a name of 300
        // letters, more than the 255 bytes that common file systems allow.
        const auto content = Await(factory.Create({{"reference_binary", server.url(version)}}));
        EXPECT_EQ(content->GetAll<Vyx::Portable::Reference::GameConfigRef>().size(), 1u);
    }
    int cached = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Engine::Folders::temporaryCache())) {
        // Looks for the two names that keep their query. The file of the overlong address ends
        // otherwise and is not counted, hence 2 and not 3.
        cached += entry.path().filename().string().ends_with("_content.bytes?v=1") ||
                  entry.path().filename().string().ends_with("_content.bytes?v=2");
    }
    EXPECT_EQ(cached, 2);
    EXPECT_FALSE(std::filesystem::exists(Engine::Folders::persistentData() / "packed.txt"));
}

}  // namespace
}  // namespace Qev::Qaz::Meta
