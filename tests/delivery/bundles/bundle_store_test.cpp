/*
 * Runs the bundle store and its downloader against a loopback server that serves four small
 * bundles packed in memory. The fixture prepares files, folders, server and settings, a test
 * adjusts them, and Open then creates the store and loads the resource map. Requests return tasks
 * that advance while the test pumps frames, so Finish or loop.Frames must run before a result is
 * looked at. Stalled replies hold a download halfway, which lets a test examine queueing,
 * cancellation and sharing at a known point. Further tests cover the bundle format, the fallback
 * loader, map lookups and extraction from a package.
 */
#include <gmock/gmock.h>

#include "base/file.h"
#include "delivery/bundles/asset_downloader.h"
#include "delivery/packing/bundle_packer.h"
#include "engine/device/folders.h"
#include "foundation/localization/resources/resources_localization_source.h"
#include "support/loopback/loopback_server.h"
#include "support/stage/stage_fixture.h"

namespace Qev::AssetManager {
namespace {

namespace File = Base::File;
using testing::ElementsAre;
using Testing::Fault;
using testing::HasSubstr;
using Texts = Vyx::Localization::LocalizationDataContainer;

// Pumps frames until the task ends and hands it back whether it succeeded or failed. A failure
// comes out when the caller asks for Result() or error(), so a dropped return value hides it.
template <class Task>
Task Finish(Task task) {
    EXPECT_TRUE(Testing::PumpUntil([&] { return task.IsCompleted(); }));
    return task;
}

// Packs one localization entry holding the text; Said reads it back from the loaded asset, so a
// test can compare plain strings.
PackedAsset Saying(const std::string& text) {
    return PackAsset(Vyx::Localization::LocalizationData{{{"ID", "", text}}});
}
std::string Said(const std::shared_ptr<Texts>& texts) { return Base::Deref(texts).data->entries.at(0).value; }

/// Bread and cake both need flour, which needs wheat.
class BundleStore : public Testing::StageTest {
protected:
    // The values are positions, used both in the list of packed files and in the store's bundles.
    // They must follow the order in which the bundles are passed to PackBundles below.
    enum Bundle { Bread, Cake, Flour, Wheat };

    // Member initializers run before this body, so packed and server are ready here. The types are
    // registered before any test reads a localization asset from a bundle.
    BundleStore() {
        Vyx::Localization::RegisterLocalizationResourcesTypes();
        for (const auto& [name, bytes] : packed.files) server.Reply("/" + name, {200, bytes});
    }

    // Kept apart from the constructor so that a test can first change settings or script replies.
    // Result() makes a map that failed to load stop the test here.
    void Open() {
        store = std::make_shared<AssetManager>(settings);
        downloader = AssetDownloader::Create(store);
        Finish(store->AddResourceMap(packed.mapFileName)).Result();
    }
    std::string FileOf(Bundle bundle) const { return packed.files.Keys().at(bundle); }
    BundleState StateOf(Bundle bundle) const { return store->bundles().at(bundle).state(); }
    // Counts the requests that reached the server, which shows whether a download was shared,
    // repeated or never begun.
    size_t FetchesOf(Bundle bundle) const { return server.RequestsTo("/" + FileOf(bundle)).size(); }
    // The first request gets half of the bytes and then waits; a second one gets the whole file. A
    // stalled download goes on after server.Resume().
    void StallOnce(Bundle bundle) {
        const std::string& bytes = packed.files.At(FileOf(bundle));
        server.Script("/" + FileOf(bundle), {{200, bytes, {}, Fault::StallHalfway}, {200, bytes}});
    }
    // True once part of the file is in. After StallOnce this means that the download is under way
    // but cannot have finished.
    [[nodiscard]] bool SomeHasArrivedOf(Bundle bundle) const {
        return Testing::PumpUntil([&] { return store->bundles().at(bundle).bytesDownloaded() > 0; });
    }

    // The first text contains quotes, a line break, a backslash and a non-ASCII letter, so it
    // survives only if packing and reading escape alike. Bread has two assets under one path for
    // the sub-asset test, and wheat belongs to no set.
    const PackedFiles packed =
        PackBundles("map", {{"bread", {{"bread", {Saying("a \"loaf\"\n\\é"), Saying("crumb")}}}, {"BAKED"}, {"flour"}},
                            {"cake", {{"cake", {Saying("slice")}}}, {"BAKED"}, {"flour"}},
                            {"flour", {{"flour", {Saying("sack")}}}, {}, {"wheat"}},
                            {"wheat", {{"wheat", {Saying("ear")}}}}});
    // Declaration order matters: settings reads server and folders while it is being initialized,
    // so both must come before it. Destruction runs the other way round.
    Engine::TemporaryFolders folders;
    Testing::LoopbackServer server;
    // The address is built with three slashes, while the replies are registered under a single one
    // followed by the file name.
    AssetManager::Settings settings{
        .onlineDir = server.url("///"),
        .localDir = folders.root() / "bundles",
        .downloadableFilesFactory = std::make_shared<DownloadableFiles::EngineWebRequestDownloadableFilesFactory>(
            std::make_shared<DownloadableFiles::DownloadableFilesDB>(folders.root())),
    };
    std::shared_ptr<AssetManager> store;
    std::shared_ptr<AssetDownloader> downloader;
};

TEST_F(BundleStore, NoCutOrLengthenedFileIsABundle) {
    const std::string whole = packed.files.At(FileOf(Bread));
    ASSERT_TRUE(AssetBundle::FromBytes(whole));
    // Tries every shorter length, including 0, so a cut inside any field is covered. ASSERT stops
    // at the first length that fails.
    for (size_t length = 0; length < whole.size(); ++length)
        ASSERT_FALSE(AssetBundle::FromBytes(whole.substr(0, length)));
    EXPECT_FALSE(AssetBundle::FromBytes(whole + " "));
    EXPECT_FALSE(AssetBundle::FromBytes(WriteBundle({{"a", {{"NoSuchType", ""}}}})));
    // FromBytes answers a bad bundle with nothing, while Read throws and names the path and the
    // unknown kind.
    EXPECT_THAT(
        [] {
            AssetBundle::Read(WriteBundle({{"a", {{"NoSuchType", ""}}}}));
        },
        testing::ThrowsMessage<Base::InvalidDataException>("a: there is no kind of asset 'NoSuchType'"));
    // The bundle itself is well formed here and the kind is not the point: the asset's text has a
    // list that is never closed.
    EXPECT_FALSE(AssetBundle::FromBytes(WriteBundle({{"a", {{"LocaleMap", "localeMap: [unclosed"}}}})));
}

TEST_F(BundleStore, PathsWithoutAssetsAreNotKeptAndNoCountPassesTheBytes) {
    // Many paths with no assets come before a single real one, which must still be found. Asking
    // for one of the bare paths gives nullopt, not an empty list.
    std::vector<BundleEntry> entries(100'000);
    for (size_t index = 0; index < entries.size(); ++index) entries[index].path = Base::Format("empty/{0}", index);
    entries.push_back({"bread", {Saying("loaf")}});
    const auto bundle = AssetBundle::Read(WriteBundle(entries));
    EXPECT_EQ(bundle->LoadAssetWithSubAssets("empty/7", Base::TypeOf<Texts>()), std::nullopt);
    EXPECT_EQ(Said(std::dynamic_pointer_cast<Texts>(bundle->LoadAsset("bread", Base::TypeOf<Texts>()))), "loaf");

    // The magic word and the version, then numbers as the file writes them.
    const std::string header = WriteBundle({}).substr(0, 12);
    // Writes the lowest byte first, so 3 becomes the bytes 3, 0, 0, 0.
    const auto number = [](uint32_t value) {
        return std::string{char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
    };
    // The bytes in each message are those left after the count. The last two rows are one byte
    // short of eight per part: 3 * 8 = 24 against 23, and 2 * 8 = 16 against 15. The count has to
    // be refused before it is used to reserve memory.
    const std::pair<std::string, const char*> counts[] = {
        {header + number(UINT32_MAX), "The bundle counts 4294967295 parts in 0 bytes"},
        {header + number(3) + std::string(23, 'x'), "The bundle counts 3 parts in 23 bytes"},
        {header + number(1) + number(0) + number(2) + std::string(15, 'x'), "The bundle counts 2 parts in 15 bytes"},
    };
    for (const auto& [bytes, error] : counts)
        EXPECT_THAT([&] { AssetBundle::Read(bytes); }, testing::ThrowsMessage<Base::InvalidDataException>(error));
}

TEST_F(BundleStore, CollectionsShareTheirBundlesAndGiveUpTheirAssets) {
    Open();
    // Each asset's bundle is followed by what it needs, and repeats are dropped: Bread brings
    // Flour and Wheat, so Cake adds only itself. Wheat comes along although bread names just
    // flour.
    EXPECT_THAT(downloader->GetCollection({"BAKED"}, {}).bundles, ElementsAre(Bread, Flour, Wheat, Cake));
    // Set names are matched with their case, so "baked" is unknown.
    EXPECT_THAT([&] { downloader->GetCollection({"baked"}, {}); },
                testing::ThrowsMessage<Base::Exception>("Set baked is not in any loaded resource map"));
    const AssetCollection bread = downloader->GetCollection("bread");
    EXPECT_THROW(store->LoadBundle(Bread).Result(), BundleNotDownloadedException);

    const auto loaf = downloader->DownloadAndLoadAsset<Texts>(bread, {QueuePriority::Immediate});
    // Started before the bread request is finished, so both want Flour at the same time; the
    // single fetch checked below shows that they share it.
    const auto cake =
        downloader->DownloadAndLoadAssetAsync<Texts>(downloader->GetCollection("cake"), {QueuePriority::Immediate});
    EXPECT_EQ(Said(Finish(loaf).Result()), "a \"loaf\"\n\\é");
    EXPECT_EQ(Said(Finish(cake).Result()), "slice");
    EXPECT_EQ(FetchesOf(Flour), 1u);
    EXPECT_EQ(Said(downloader->LoadAssetWithSubAssets<Texts>(bread).at(1)), "crumb");
    // An asset of another type gives null from the direct call, whereas the asynchronous one fails
    // with a message naming asset and bundle.
    EXPECT_EQ(downloader->LoadAsset<ResourceMapContainer>(bread), nullptr);
    EXPECT_THAT(Base::MessageOf(Finish(downloader->LoadAssetAsync<ResourceMapContainer>(bread)).error()),
                HasSubstr("Can't load asset bread from bundle bread_"));
}

TEST_F(BundleStore, UnloadingSparesBlockedAndBusyBundles) {
    Open();
    Finish(downloader->DownloadAndLoadCollection(downloader->GetCollection({"BAKED"}, {}), {})).Result();
    // Holding this block keeps the collection's bundles loaded until Dispose is called.
    const auto block = downloader->DoNotUnloadCollection(downloader->GetCollection("wheat"));
    EXPECT_THAT(block->collection().assets, ElementsAre("wheat"));
    EXPECT_THAT(block->collection().bundles, ElementsAre(Wheat));
    // Left unfinished on purpose: no frame runs before the next lines, so Cake counts as busy.
    const auto loading = store->LoadAssetAsync(Cake, "cake", &Base::TypeOf<Texts>());
    EXPECT_THAT([&] { store->UnloadBundle(Cake); },
                testing::ThrowsMessage<BundleBusyException>(HasSubstr("while it is loading or something is being")));

    // Three bundles stay for three reasons: Cake is busy, Flour is named and Wheat is blocked.
    // Bread has none and drops to Downloaded, so loading from it throws.
    store->UnloadAllExcept({Flour});
    for (const Bundle bundle : {Cake, Flour, Wheat}) EXPECT_EQ(StateOf(bundle), BundleState::Loaded);
    EXPECT_THAT([&] { downloader->LoadAsset<Texts>(downloader->GetCollection("bread")); },
                testing::ThrowsMessage<Base::Exception>(HasSubstr("Bundle is in Downloaded state")));

    Finish(loading).Result();
    block->Dispose();
    // With the load finished and the block gone nothing is spared. The state falls back to
    // Downloaded, not Online, as unloading keeps the files.
    store->UnloadAllExcept({});
    for (const Bundle bundle : {Cake, Flour, Wheat}) EXPECT_EQ(StateOf(bundle), BundleState::Downloaded);
}

TEST_F(BundleStore, ALoadSharedByOthersOutlivesTheTokenOfItsCaller) {
    Open();
    const AssetCollection baked = downloader->GetCollection({"BAKED"}, {});
    Finish(downloader->DownloadCollection(baked, {})).Result();
    const Async::CancellationTokenSource leaving;
    const auto loading = downloader->LoadCollection(baked, leaving.token());
    const auto cake = downloader->LoadAssetAsync<Texts>(downloader->GetCollection("cake"), leaving.token());
    // Both loads were started with this token and still succeed: cancelling it does not stop a
    // load that is already under way.
    leaving.Cancel();
    Finish(loading).Result();
    EXPECT_EQ(Said(Finish(cake).Result()), "slice");
    EXPECT_TRUE(downloader->IsCollectionLoaded(baked));

    store->UnloadAllExcept({});
    // The token is already cancelled when this load begins, and the load completes all the same.
    const auto some = downloader->LoadDownloadedBundlesInCollection(baked, leaving.token());
    Finish(some).Result();
    EXPECT_TRUE(downloader->IsCollectionLoaded(baked));
}

TEST_F(BundleStore, AnImmediateRequestStopsABackgroundOneWhichFinishesLater) {
    Open();
    StallOnce(Cake);
    StallOnce(Bread);
    // Names the bundle directly instead of using GetCollection, so no dependencies join the
    // download and the fetch count concerns Cake alone.
    const AssetCollection cake{.bundles = {Cake}};
    const auto background = downloader->DownloadCollection(cake, {QueuePriority::Background});
    ASSERT_TRUE(SomeHasArrivedOf(Cake));

    // Arrives while Cake hangs halfway. Cake falls back to Online, which shows that it was stopped
    // and not merely slowed down.
    const auto immediate = downloader->DownloadCollection({.bundles = {Bread}}, {QueuePriority::Immediate});
    ASSERT_TRUE(SomeHasArrivedOf(Bread));
    loop.Frames(3);
    EXPECT_EQ(StateOf(Cake), BundleState::Online);

    server.Resume();
    Finish(immediate).Result();
    // Progress is checked at every poll, so a count that passes the total at any moment between
    // the stop and the second download is caught, not just a wrong final one.
    EXPECT_TRUE(Testing::PumpUntil([&] {
        const CollectionDownloadProgress progress = downloader->GetCollectionDownloadProgress(cake);
        EXPECT_LE(progress.bytesDownloaded, progress.bytesToDownload);
        return background.IsSucceeded();
    }));
    // One fetch was stopped and one completed. The file must equal the packed bytes, so nothing of
    // the first attempt may be left doubled or missing.
    EXPECT_EQ(FetchesOf(Cake), 2u);
    EXPECT_EQ(File::ReadAllText(settings.localDir / FileOf(Cake)), packed.files.At(FileOf(Cake)));
}

TEST_F(BundleStore, ImmediateRequestsRunAloneAndOtherwiseEachNewHeadStartsBesideWhatRuns) {
    Open();
    // Flour is left out, so its download could finish at once if it were started too early.
    for (const Bundle bundle : {Bread, Cake, Wheat}) StallOnce(bundle);
    const auto bread = downloader->DownloadCollection({.bundles = {Bread}}, {QueuePriority::Immediate});
    const auto cake = downloader->DownloadCollection({.bundles = {Cake}}, {});
    const auto flour = downloader->DownloadCollection({.bundles = {Flour}}, {});
    ASSERT_TRUE(SomeHasArrivedOf(Bread));
    loop.Frames(3);
    // Unknown means that the store has not even checked the bundle yet, so the queued requests
    // have not been touched.
    EXPECT_EQ(StateOf(Cake), BundleState::Unknown) << "nothing runs beside an immediate request";
    EXPECT_EQ(StateOf(Flour), BundleState::Unknown);

    server.Resume();
    Finish(bread).Result();
    ASSERT_TRUE(SomeHasArrivedOf(Cake));
    // Placed at the head while Cake is stalled. Wheat starts beside it, but Flour, further back,
    // still has to wait.
    const auto wheat = downloader->DownloadCollection({.bundles = {Wheat}}, {.position = QueuePosition::Head});
    const auto nothing = downloader->DownloadCollection({}, {});
    const auto breadAgain = downloader->DownloadCollection({.bundles = {Bread}}, {});
    loop.Frames();
    EXPECT_TRUE(nothing.IsSucceeded());
    EXPECT_TRUE(breadAgain.IsSucceeded()) << "what is at hand needs no turn";
    EXPECT_EQ(StateOf(Wheat), BundleState::Downloading) << "a new head starts in the next frame";
    EXPECT_EQ(StateOf(Cake), BundleState::Downloading) << "and what runs goes on";
    EXPECT_EQ(StateOf(Flour), BundleState::Unknown) << "one head at a time";
    EXPECT_FALSE(flour.IsCompleted()) << "a bundle never checked is not at hand";

    // Cake and Wheat began after the first Resume, so they need another. Waiting for Wheat's first
    // bytes ensures that its stall is there to be released.
    ASSERT_TRUE(SomeHasArrivedOf(Wheat));
    server.Resume();
    for (const auto& task : {cake, wheat, flour}) Finish(task).Result();
    EXPECT_EQ(FetchesOf(Flour), 1u);
}

TEST_F(BundleStore, ASharedDownloadStopsOnlyWithItsLastCaller) {
    Open();
    StallOnce(Wheat);
    const Async::CancellationTokenSource first, second;
    const auto one = store->DownloadBundle(Wheat, first.token());
    const auto other = store->DownloadBundle(Wheat, second.token());
    // Ends only the first caller's task; the transfer goes on for the second. When that one is
    // cancelled too, the bundle returns to Online.
    first.Cancel();
    loop.Frames(2);
    EXPECT_TRUE(one.IsCanceled());
    EXPECT_EQ(StateOf(Wheat), BundleState::Downloading);
    second.Cancel();
    loop.Frames(2);
    EXPECT_TRUE(other.IsCanceled());
    EXPECT_EQ(StateOf(Wheat), BundleState::Online);
}

TEST_F(BundleStore, QueuedRequestsEndOnCancellationAndOnShutdown) {
    Open();
    StallOnce(Wheat);
    const auto running = downloader->DownloadCollection(downloader->GetCollection("wheat"), {});
    const auto waiting = downloader->DownloadCollection(downloader->GetCollection("cake"), {});
    loop.Frames(2);
    // Entry 0 is the running wheat request, so entry 1 is the waiting one. It is cancelled through
    // the queue, without a token, and no request for Cake is ever sent.
    downloader->downloadQueue().at(1)->Cancel();
    loop.Frames();
    EXPECT_TRUE(waiting.IsCanceled());
    EXPECT_EQ(FetchesOf(Cake), 0u);

    // Calling Shutdown again gives an equal result rather than a second shutdown. Later calls
    // throw, and the request still stalled ends with the same exception.
    EXPECT_EQ(store->Shutdown(), store->Shutdown());
    EXPECT_THROW(store->CheckAllBundles(), AssetManagerShutdownException);
    EXPECT_THROW(Finish(running).Result(), AssetManagerShutdownException);
}

TEST_F(BundleStore, ASecondMapExtendsSetsButMayNotRepeatAnAsset) {
    Open();
    // Packs a map with one bundle and writes both to the local folder, so the server needs no
    // reply for them. The task is returned unchecked, since some callers expect a failure.
    const auto add = [this](const std::string& asset) {
        const PackedFiles more = PackBundles(asset + "_map", {{asset, {{asset, {Saying("more")}}}, {"BAKED"}}});
        more.WriteTo(settings.localDir);
        return Finish(store->AddResourceMap(more.mapFileName));
    };
    add("bun").Result();
    // The new bundle gets the next free index, 4, after the four of the first map, and joins the
    // set that both maps name.
    EXPECT_THAT(store->GetBundlesForAssets({"BAKED"}, {}).ToList(), ElementsAre(Bread, Flour, Wheat, Cake, 4));
    // The same map file is refused by name. The "cake" map is new, but its asset already exists,
    // which is a different error.
    EXPECT_THAT(Base::MessageOf(add("bun").error()), HasSubstr("has already been loaded"));
    EXPECT_THROW(add("cake").Result(), Base::ArgumentException);
}

TEST_F(BundleStore, ShippedBundlesNeedNoServerAndAreNeverDeleted) {
    // These settings must be in place before Open, because the map is loaded there and should come
    // from the shipped folder as well.
    settings.streamingAssetsDir = folders.root() / "shipped";
    settings.filesInStreamingAssets = packed.files.Keys();
    packed.WriteTo(settings.streamingAssetsDir);
    const std::filesystem::path cake = folders.root() / "shipped" / FileOf(Cake);
    // A damaged file still opens as a file, so the error arises while reading the bundle. The file
    // must remain afterwards, as this folder is not the store's to delete from.
    File::WriteAllText(cake, "damaged");
    Open();
    EXPECT_EQ(Said(Finish(downloader->DownloadAndLoadAsset<Texts>(downloader->GetCollection("wheat"), {})).Result()),
              "ear");
    EXPECT_EQ(Base::MessageOf(Finish(store->LoadBundle(Cake)).error()),
              "Failed to load asset bundle " + cake.string() + ": The file is not a bundle");
    EXPECT_TRUE(File::Exists(cake));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(BundleStore, TheFallbackLoaderServesWhatNoMapKnows) {
    assets.Write("greeting.yaml", Saying("hello").payload);
    settings.fallbackAssetLoader = std::make_shared<FallbackResourcesLoader>();
    Open();
    // With a fallback loader set, the indices of mapped bundles move up by one, so the Bundle
    // names do not fit here: wheat is 4.
    EXPECT_THAT(downloader->GetCollection("wheat").bundles, ElementsAre(Wheat + 1));
    EXPECT_EQ(Said(downloader->LoadAsset<Texts>(downloader->GetCollection("greeting"))), "hello");
    EXPECT_EQ(Base::MessageOf(Finish(downloader->LoadAssetAsync<Texts>(downloader->GetCollection("none"))).error()),
              "Can't load asset none from resources");
}

TEST_F(BundleStore, TheFallbackLoaderAnswersInTheNextFrameAndFailsForWhatIsMissing) {
    assets.Write("greeting.yaml", Saying("hello").payload);
    FallbackResourcesLoader loader;
    const Base::Type* texts = &Base::TypeOf<Texts>();
    const Async::Task<AssetPtr> later = loader.LoadAssetAsync("greeting", texts);
    // The result is not there on return, even though the asset exists; a caller has to let a frame
    // pass.
    EXPECT_FALSE(later.IsCompleted());
    EXPECT_EQ(Said(std::dynamic_pointer_cast<Texts>(Finish(later).Result())), "hello");
    EXPECT_EQ(Base::MessageOf(Finish(loader.LoadAssetAsync("none", texts)).error()),
              "Can't load asset none from resources");

    // Loading with sub-assets differs in two ways: the task is complete at once, and a missing
    // asset gives an empty list instead of a failure.
    const Async::Task<std::vector<AssetPtr>> all = loader.LoadAssetWithSubAssetsAsync("greeting", texts);
    ASSERT_TRUE(all.IsCompleted());
    EXPECT_EQ(all.Result().size(), 1u);
    EXPECT_TRUE(loader.LoadAssetWithSubAssetsAsync("none", texts).Result().empty());
}

TEST(ResourceMapLookups, FollowOneLevelOfDependenciesAndNamesAsTheyAreWritten) {
    // Numbers in sets are positions in assets, and those in dependencies are positions in bundles.
    // "BAKED" appears twice to show that the first one wins: bread and roll, without cake.
    const ResourceMap map{.sets = {{"BAKED", {0, 1}}, {"BAKED", {2}}, {"GRAIN", {3}}},
                          .assets = {{"bread", 0}, {"roll", 0}, {"cake", 1}, {"wheat", 3}},
                          .bundles = {{.name = "a", .dependencies = {2}},
                                      {.name = "b", .dependencies = {0}},
                                      {.name = "c", .dependencies = {3}},
                                      {.name = "d"}}};
    const std::vector<int> none;
    EXPECT_THAT([&] { FirstIndexOf(none, [](int) { return true; }); },
                testing::ThrowsMessage<Base::KeyNotFoundException>("Item not found"));
    EXPECT_EQ(FirstIndexOfOrNegative(none, [](int) { return true; }), -1);
    EXPECT_EQ(FirstIndexOf(map.assets, [](const AssetData& asset) { return asset.bundle == 1; }), 2);

    // Compares addresses, so the lookup must return the map's own list and not a copy. An unknown
    // name gives an empty list.
    EXPECT_EQ(&map.GetAllAssetIndicesInSet("BAKED"), &map.sets[0].assets);
    EXPECT_TRUE(map.GetAllAssetIndicesInSet("baked").empty());
    EXPECT_THAT(map.GetAllAssetsInSet("BAKED"), ElementsAre("bread", "roll"));
    const auto grain = map.GetAllAssetsInSet(2);
    EXPECT_THAT(std::vector<std::string>(grain.begin(), grain.end()), ElementsAre("wheat"));
    // The range is lazy: asking for set 7 of three throws nothing, and the error comes once the
    // range is walked.
    const auto missing = map.GetAllAssetIndicesInSet(7);
    EXPECT_THROW((void)std::ranges::distance(missing), Base::IndexOutOfRangeException);

    // "a" needs "c", which needs "d": only what the asset's own bundle lists comes along.
    EXPECT_THAT(map.GetAllBundlesIndicesForRequest(std::vector<int>{0}, {2}).ToList(), ElementsAre(0, 2, 1));
    // An unknown set name, here "Baked", adds nothing, while an unknown asset name throws. GRAIN
    // gives 3; bread gives 0 and its dependency 2.
    EXPECT_THAT(map.GetAllBundlesIndicesForRequest({"GRAIN", "Baked"}, {"bread"}).ToList(), ElementsAre(3, 0, 2));
    EXPECT_THROW(map.GetAllBundlesIndicesForRequest(std::vector<std::string>{}, {"Bread"}), Base::KeyNotFoundException);
}

/// A package that is a plain folder; it copies one file each time that it is asked whether it has finished.
class FolderPackage : public IPackageReader {
public:
    using Paths = std::vector<std::filesystem::path>;

    struct Copying : IOperation {
        Paths from, to;
        size_t done = 0;

        // Asking does the work: with one file the first call copies it and returns false, and the
        // second returns true. copy_file throws if the target already exists, so asking for a file
        // that is present would fail the test.
        bool GetIsFinished() override {
            if (done == from.size()) return true;
            std::filesystem::copy_file(from[done], to[done]);
            ++done;
            return false;
        }
        std::string GetError() override { return {}; }
        int GetExtractedFiles() override { return static_cast<int>(done); }
        void Cancel() override {}
    };

    explicit FolderPackage(std::filesystem::path root) : _root(std::move(root)) {}

    // Sources are relative to the package root, while destinations are used as given. The two
    // lists are paired by index and must be equally long.
    std::unique_ptr<IOperation> Extract(const Paths& sources, const Paths& destinations) override {
        auto copying = std::make_unique<Copying>();
        for (const auto& source : sources) copying->from.push_back(_root / source);
        copying->to = destinations;
        return copying;
    }

private:
    std::filesystem::path _root;
};

TEST_F(BundleStore, ExtractsOnlyWhatIsMissingFromAPackage) {
    packed.WriteTo(folders.root() / "assets");
    packed.WriteTo(settings.localDir);
    // Cake is now the one shipped file without a local copy, so exactly one extraction is
    // expected.
    File::Delete(settings.localDir / FileOf(Cake));
    // The folder after "!" corresponds to "assets" under the root of the FolderPackage, where the
    // files were written above.
    settings.streamingAssetsDir = "jar:file:///game.apk!/assets";
    settings.filesInStreamingAssets = packed.files.Keys();
    settings.packageReader = [this](int, int) { return std::make_unique<FolderPackage>(folders.root()); };
    // Created without Open, since extraction needs neither a map nor a downloader.
    store = std::make_shared<AssetManager>(settings);

    const auto progress = std::make_shared<ExtractionProgress>();
    Finish(store->DecompressStreamingAssets(progress)).Result();
    EXPECT_EQ(progress->filesToDecompress, 1);
    EXPECT_TRUE(File::Exists(settings.localDir / FileOf(Cake)));
    // Once everything is extracted the store reports the local folder as the place of its shipped
    // files.
    EXPECT_EQ(store->streamingAssetsDir(), settings.localDir);
}

}  // namespace
}  // namespace Qev::AssetManager
