/*
 * Runs the start-up download of localisation bundles against a loopback server and checks which
 * texts end up in use. The fixture packs texts into bundles, serves them and builds the provider;
 * a run then fills a local folder and, when it succeeds, puts the server's texts in place of the
 * game's own. That folder outlives a relaunch, so a test can follow one start with another and see
 * what is fetched again or recovered from. `Serve` has to come before a run, because it also sets
 * the map name that the request carries.
 */
#include "delivery/content_bootstrap.h"

#include <gmock/gmock.h>

#include "base/file.h"
#include "base/text.h"
#include "delivery/packing/bundle_packer.h"
#include "engine/device/folders.h"
#include "foundation/localization/resources/resources_localization_source.h"
#include "support/loopback/loopback_server.h"
#include "support/stage/stage_fixture.h"

namespace Qev::Zov {
namespace {

using namespace std::chrono_literals;
using namespace DownloadableFiles;
using AssetManager::PackedFiles;
using testing::HasSubstr;
using testing::UnorderedElementsAreArray;
using Vyx::Localization::ResourcesLocalizationSource;

/// The same bundle, with the fields of its first asset written as ten levels of ten aliases each: 10^10 nodes in
/// some 400 bytes.
std::string WithAliasBomb(const std::string& bundle) {
    std::vector<AssetManager::BundleEntry> entries = Base::Deref(AssetManager::ReadBundle(bundle));
    std::string bomb = "a0: &a0 [x, x, x, x, x, x, x, x, x, x]\n";
    // Level n repeats the anchor of level n - 1 ten times, so a1 stands for 10 * 10 = 100 leaves
    // and a9 for 10^10. A YAML alias can refer only to an anchor earlier in the text, hence the
    // rising order.
    for (int level = 1; level < 10; ++level) {
        std::vector<std::string> aliases(10, Base::Format("*a{0}", level - 1));
        bomb += Base::Format("a{0}: &a{0} [{1}]\n", level, Base::Join(", ", aliases));
    }
    // Just this payload changes between reading and writing, so the result still opens as a bundle
    // and the failure has to come from the fields.
    entries.at(0).assets.at(0).payload = bomb;
    return AssetManager::WriteBundle(entries);
}

class ContentBootstrap : public Testing::StageTest {
protected:
    ContentBootstrap() {
        // The locale map comes first because packing plans from it. Its one entry is all
        // wildcards, so any language gets the English file.
        assets.Write("TestLocales.yaml",
                     "localeMap: [{locale: {_language: '*', _script: '*', _region: '*'}, file: texts/en}]");
        served = Pack("Hello from the server");
        Serve(served);
        Launch();
    }

    PackedFiles Pack(const std::string& greeting) {
        assets.Write("texts/en/all.yaml", "HELLO: " + greeting);
        PackedFiles packed = AssetManager::PackBundles("map", AssetManager::PlanLocalization("TestLocales"));
        // The game's own text goes back once packing is done, so that the greeting tells which
        // source a lookup came from.
        assets.Write("texts/en/all.yaml", "HELLO: Hello from the game");
        return packed;
    }
    static std::string PathOf(const std::string& file) { return "/liveops/assetbundles/" + file; }
    void Serve(const PackedFiles& packed) {
        mapName = packed.mapFileName;
        for (const auto& [name, bytes] : packed.files) server.Reply(PathOf(name), {200, bytes});
    }

    /// Builds everything anew, as a new process does.
    void Launch() {
        // Null on the first call, from the constructor. The folders on disk are not touched, so a
        // relaunch meets what the last run stored.
        if (factory) factory->Dispose();
        const auto files = std::make_shared<EngineWebRequestDownloadableFilesFactory>(
            std::make_shared<DownloadableFilesDB>(folders.root()));
        factory = std::make_shared<AssetDownloaderFactory>(files, nullptr, "", localDir, "");
        texts = std::make_shared<Vyx::Localization::Localization>(
            Vyx::Localization::Locale("en", "", ""), std::make_shared<ResourcesLocalizationSource>("TestLocales"));
        provider = std::make_shared<AssetDownloadProvider>(factory, std::make_shared<LocalizationContentChecker>(""),
                                                           texts, texts);
    }
    Async::Task<> Begin() {
        // The map's address has another host and a query, while the server answers under `PathOf`:
        // the provider has to take the bare file name and join it to the base address.
        return provider->Download(
            {{"bundlesBaseUrl", server.url()}, {"localizationMap_", "https://cdn.example/x/" + mapName + "?v=1"}});
    }
    /// Polls the progress in every frame, as the loading screen does.
    Async::Task<> Run() {
        const Async::Task<> step = Begin();
        EXPECT_TRUE(Testing::PumpUntil([&] {
            EXPECT_LE(provider->GetProgress().bytesDownloaded, provider->GetProgress().bytesToDownload);
            return step.IsCompleted();
        }));
        // Completed by now, unless the pump has recorded a failure, so callers read `Result()` or
        // `error()` without waiting.
        return step;
    }
    std::vector<std::string> LocalFiles() const {
        std::vector<std::string> names;
        // The walk is not recursive, but a folder left behind still shows up as a name.
        for (const auto& entry : std::filesystem::directory_iterator(localDir))
            names.push_back(entry.path().filename());
        return names;
    }
    void ExpectTheNextStartToRecover() {
        // The good answers replace the faulty one, while `localDir` keeps whatever the failed run
        // left there.
        Serve(served);
        Launch();
        Run().Result();
        EXPECT_EQ(texts->GetString("HELLO"), "Hello from the server");
    }

    Engine::TemporaryFolders folders;
    Testing::LoopbackServer server;
    // Built from `folders`, which must stay declared above it, as members initialise in that
    // order.
    const std::filesystem::path localDir = folders.root() / "AssetsBundles";
    PackedFiles served;
    std::string mapName;
    std::shared_ptr<AssetDownloaderFactory> factory;
    std::shared_ptr<Vyx::Localization::Localization> texts;
    std::shared_ptr<AssetDownloadProvider> provider;
};

TEST_F(ContentBootstrap, DownloadsOnceAndThenOnlyWhatANewMapChanges) {
    EXPECT_EQ(provider->GetProgress(), CollectionDownloadProgress());
    Run().Result();
    EXPECT_EQ(texts->GetString("HELLO"), "Hello from the server");
    EXPECT_GT(provider->GetProgress().bytesDownloaded, 0);
    EXPECT_EQ(server.requests().size(), 3u);

    Launch();
    Run().Result();
    EXPECT_EQ(texts->GetString("HELLO"), "Hello from the server");
    // Still three: the second start takes even the map from the local folder.
    EXPECT_EQ(server.requests().size(), 3u);

    const PackedFiles update = Pack("Hello again");
    Serve(update);
    // A nested leftover that the update does not contain. The comparison of names at the end fails
    // unless the folder goes with its contents.
    Base::File::CreateDirectory(localDir / "old" / "older");
    Base::File::WriteAllText(localDir / "old" / "older" / "stale.bundle", "");
    // No relaunch here: the same provider runs a second time. It makes 5 - 3 = 2 requests, one
    // fewer than the first start, as an unchanged bundle is not fetched again.
    Run().Result();
    EXPECT_EQ(texts->GetString("HELLO"), "Hello again");
    EXPECT_EQ(server.requests().size(), 5u);
    EXPECT_THAT(LocalFiles(), UnorderedElementsAreArray(update.files.Keys()));
}

TEST_F(ContentBootstrap, EachBadAnswerGivesItsErrorAndTheNextStartRecovers) {
    // Wraps the map in a well-formed bundle, so that what is wrong lies in the map's content.
    const auto mapOf = [](const AssetManager::ResourceMap& map) {
        return AssetManager::WriteBundle({{"map", {AssetManager::PackAsset(map)}}});
    };
    const std::string textsFile = served.files.Keys().at(1);
    const struct {
        std::string file;
        Testing::LoopbackReply reply;
        const char* error;
    } faults[] = {
        {mapName, {404}, "Status Code was 404"},
        {textsFile, {404}, "Status Code was 404"},
        {mapName, {200, "<html>Log in to our network</html>"}, "Failed to load asset bundle"},
        {textsFile, {200, served.files.At(textsFile).substr(0, 60)}, "Failed to load asset bundle"},
        {textsFile, {200, WithAliasBomb(served.files.At(textsFile))}, "the aliases stand for more than"},
        {mapName, {200, mapOf({.bundles = {{.fileName = "../save"}}})}, "\"../save\" is not allowed"},
        {mapName, {200, mapOf({.bundles = {{.fileName = "/tmp/save"}}})}, "is not allowed"},
        // A name that no file could have would end in an error of the device's storage.
        {mapName, {200, mapOf({.bundles = {{.fileName = "texts/" + std::string(201, 't')}}})}, "is not allowed"},
        {mapName, {200, mapOf({.assets = {{"a", 7}}})}, "7"},
    };
    for (const auto& fault : faults) {
        // The recovery of the previous round filled this folder, and a start that found those
        // files would not ask for the faulty answer.
        std::filesystem::remove_all(localDir);
        server.Reply(PathOf(fault.file), fault.reply);
        Launch();
        EXPECT_THAT(Base::MessageOf(Run().error()), HasSubstr(fault.error));
        EXPECT_EQ(texts->GetString("HELLO"), "Hello from the game");
        ExpectTheNextStartToRecover();
    }
}

TEST_F(ContentBootstrap, BundlesWithoutTheTextsTheirMapNamesLeaveTheGamesOwnInUse) {
    const std::shared_ptr<Vyx::Localization::ILocalizationSource> own = texts->source();
    // The map names the file of texts, but what lies under its name is no table of texts.
    std::vector<AssetManager::BundlePlan> plans = AssetManager::PlanLocalization("TestLocales");
    // A list of locale and file pairs packs as a valid asset, so the bundle itself loads and the
    // failure comes at the lookup of the texts.
    plans.at(1).entries.at(0).assets = {AssetManager::PackAsset(std::vector<Vyx::Localization::LocaleFilePair>())};
    Serve(AssetManager::PackBundles("map", plans));
    EXPECT_EQ(Base::MessageOf(Run().error()),
              "Failed to load LocalizationDataContainer from dlc, path: Assets/Localization/Resources/texts/en.asset");
    EXPECT_EQ(texts->source(), own);
    EXPECT_EQ(texts->locale(), Vyx::Localization::Locale("en", "", ""));
    // A later reread, as a change of language makes, still finds the texts.
    texts->SetSourceAndLocale(Vyx::Localization::Locale("fr", "", ""), texts->source());
    // French has no entry of its own and falls to the wildcard, which leads to the same English
    // file.
    EXPECT_EQ(texts->GetString("HELLO"), "Hello from the game");
    ExpectTheNextStartToRecover();
}

TEST_F(ContentBootstrap, AStalledServerTimesOut) {
    server.Reply(PathOf(mapName), {.fault = Testing::Fault::Stall});
    const Async::Task<> step = Begin();
    // The request must be waiting at the server before the clock moves. `Run` would not do above,
    // since it pumps until the step ends.
    server.WaitForRequests(1);
    loop.Jump(16s);
    EXPECT_THROW(step.Result(), Base::TimeoutException);
    ExpectTheNextStartToRecover();
}

TEST_F(ContentBootstrap, TheGamesOwnTextsSurviveThePacker) {
    Serve(AssetManager::PackBundles("map", AssetManager::PlanLocalization("LocaleMap")));
    Run().Result();
    const auto entries = ResourcesLocalizationSource("LocaleMap").GetEntriesForLocale(texts->locale());
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(entries.empty());
    for (const auto& entry : entries) ASSERT_EQ(texts->GetString(entry.id), entry.value);
}

}  // namespace
}  // namespace Qev::Zov
