/*
 * Checks how cheats are declared, checked and run, and how a view tree arranges them in folders by
 * their dotted paths. A provider offers a list of cheats, the tree turns it into nodes whose ids
 * are computed from their full paths, and bookmarks are kept in the preferences. The provider here
 * does not repeat past offers, so a tree has to be built before the cheats are offered, and each
 * new tree needs its own offer.
 */
#include <gmock/gmock.h>

#include "engine/device/folders.h"
#include "engine/device/preferences.h"
#include "services/cheats/cheats_scope.h"

namespace {

using namespace Qev::Cheats;
using Base::Value;
using testing::ElementsAre;

// A subject passes a list on to those subscribed at that moment and keeps nothing for later ones.
struct Provider : ICheatItemProvider {
    Rx::Observable<CheatItems> items() const override { return offered; }
    Rx::Subject<CheatItems> offered;
};

std::shared_ptr<ICheatItem> Cheat(std::string name, std::string path) {
    return CheatBuilder().Configure(std::move(name), std::move(path)).BuildCommand([] {});
}

// Full paths start with root, so a cheat named Give in the folder Shop is found under
// root.Shop.Give.
int Id(const std::string& fullPath) { return CheatViewTree::GetNodeId(fullPath); }

class CheatTree : public testing::Test {
protected:
    // The temporary folders already exist when this body runs, so the reload replaces the values
    // of an earlier test with those of an empty folder.
    CheatTree() { Engine::Preferences::Reload(); }

    // The scope goes out of use on return; the caller's pointer keeps the tree, which still has to
    // react to later offers.
    std::shared_ptr<ICheatViewTree> NewTree() {
        const std::shared_ptr<ICheatsScope> scope = CheatsScopeBuilder().Build(provider);
        return scope->viewTree();
    }

    static std::vector<std::string> FullPaths(const ICheatViewTree& tree) {
        std::vector<std::string> paths;
        for (const int id : tree.TraverseDepthFirst()) paths.push_back(tree.GetFullPath(id));
        return paths;
    }

    Engine::TemporaryFolders folders;
    std::shared_ptr<Provider> provider = std::make_shared<Provider>();
};

// The user info set before the parameters is dropped when one is added, as its function could not
// take the new argument; hence the empty text below. It has to be set after the last parameter.
TEST(CheatCommands, SpreadTheirArgumentsAndRefuseThoseThatDoNotFit) {
    std::string ran;
    const auto command = CheatBuilder()
                             .Configure("Give", "")
                             .WithUserInfo([] { return "lost with the next parameter"; })
                             .AddParam<std::string>("item", "bun")
                             .AddParam("count", 1, {1, 5})
                             .BuildCommand([&](std::string item, int count) { ran = item + std::to_string(count); });
    // The 3 is not among the offered options 1 and 5, and the command still runs: Execute checks
    // the number and the types of the values, not the options.
    const std::vector<Value> fitting = {"loaf", 3};
    command->Execute(fitting);
    EXPECT_EQ(ran, "loaf3");
    EXPECT_EQ(command->GetUserInfo(fitting), "");
    EXPECT_THROW(command->Execute(std::vector<Value>{"loaf"}), Base::ArgumentException);
    EXPECT_THROW(command->Execute(std::vector<Value>{3, "loaf"}), Base::ArgumentException);
}

// These concepts ask at compile time which calls a configurator offers. The nullptr stands for any
// callable, since nothing is ever run.
template <class Configurator>
concept TakesAnotherParameter = requires(const Configurator& configurator) { configurator.AddParam("n", 0); };
template <class Configurator>
concept FinishesWithBuild = requires(const Configurator& configurator) { configurator.Build(nullptr); };
template <class Configurator>
concept FinishesWithBuildCommand = requires(const Configurator& configurator) { configurator.BuildCommand(nullptr); };

// Seven parameters are the limit: six leave room for one more, seven do not.
static_assert(TakesAnotherParameter<CheatConfigurator<int, int, int, int, int, int>>);
static_assert(!TakesAnotherParameter<CheatConfigurator<int, int, int, int, int, int, int>>);
// A command with exactly one parameter is finished with Build, one with none by BuildCommand,
// which is also what the commands with two or more parameters use.
static_assert(FinishesWithBuild<CheatConfigurator<int>> && !FinishesWithBuildCommand<CheatConfigurator<int>>);
static_assert(FinishesWithBuildCommand<CheatConfigurator<>> && !FinishesWithBuild<CheatConfigurator<>>);
static_assert(std::is_base_of_v<CheatConfiguratorBase<CheatConfigurator<int>>, CheatConfigurator<int>>);

TEST_F(CheatTree, ADeclarationEndsInTheCollectionAndTheTree) {
    CheatItems declared;
    int given = 0;
    const ICheatBuilder& builder = CheatBuilder();
    // AddTo appends the command to the list and returns the same object, so it can be declared and
    // kept in one expression.
    const auto give = CheatExtensions::AddTo(builder.Configure("Give", "Shop")
                                                 .AddParam("coins", 5)
                                                 .WithUserInfo([&](int coins) { return std::to_string(given + coins); })
                                                 .Build([&](int coins) { given += coins; }),
                                             declared);
    CheatExtensions::AddTo(
        CheatConfigurationUtility::BuildCommand("Reset", "Shop", {}, std::function<void()>([&] { given = 0; })),
        declared);
    ASSERT_EQ(declared.size(), 2u);
    EXPECT_EQ(declared.front(), give);
    const std::vector<Value> three = {3};
    // Running with 3 raises given from 0 to 3, and the info then adds the argument to it: 3 + 3 =
    // 6.
    give->Execute(three);
    EXPECT_EQ(give->GetUserInfo(three), "6");
    EXPECT_EQ(std::dynamic_pointer_cast<ICheatCommand>(declared.back())->GetUserInfo({}), "");

    const CheatCommandParam plain = CheatParamAOTTest::Create<std::string>("name", "bun");
    EXPECT_EQ(plain.defaultValue.As<std::string>(), "bun");
    EXPECT_TRUE(plain.options.empty());

    // The tree hands back the very object that was declared, not a copy.
    const auto tree = NewTree();
    provider->offered.OnNext(declared);
    EXPECT_EQ(tree->GetContent(Id("root.Shop.Give")), give);
}

TEST_F(CheatTree, StoredNumbersHaveAFixedFormAndDamageIsRefused) {
    CheatPrefs prefs;
    prefs.SetIntArray("ids", {1});
    // The exact text is checked because arrays stored by one build must still be readable by the
    // next.
    EXPECT_EQ(Engine::Preferences::GetString("cheats.ids"), "AQAAAAEAAAA=");
    prefs.SetIntArray("ids", {-7, 1 << 30});
    EXPECT_THAT(prefs.GetIntArray("ids"), ElementsAre(-7, 1 << 30));
    // Damaged texts must end in an exception, not in a shorter or invented array. An empty text
    // counts as damaged too and does not mean an empty array.
    for (const char* damaged : {"", "AgAAAAEAAAA=", "/////w==", "////fw==", "not base64"}) {
        prefs.SetValue("ids", damaged);
        EXPECT_THROW(prefs.GetIntArray("ids"), Base::Exception) << damaged;
    }
}

TEST_F(CheatTree, DotsInPathsAndNamesMakeFolders) {
    const auto tree = NewTree();
    EXPECT_EQ(tree->selectedNodeId(), -864299122);
    // Three cheats make five nodes. A path that is just root is not doubled, an empty path means
    // the root as well, and the dot in a.a2 puts that cheat into the folder a beside a1.
    provider->offered.OnNext({Cheat("a1", "a"), Cheat("b", "root"), Cheat("a.a2", "")});
    EXPECT_THAT(FullPaths(*tree), ElementsAre("root", "root.a", "root.a.a1", "root.a.a2", "root.b"));
    EXPECT_EQ(tree->GetPath(Id("root.a.a2")), "root.a");
    // Both cheats come to root.b, since root and an empty path are the same place. Two cheats with
    // one full path are refused.
    EXPECT_THROW(provider->offered.OnNext({Cheat("b", "root"), Cheat("b", "")}), Base::Exception);
    // The folder came from the earlier list and cannot be reached any more once the next list has
    // been refused.
    EXPECT_THROW(tree->NavigateTo(Id("root.a")), Base::ArgumentException);
}

TEST_F(CheatTree, AWalkInTheCallersStorageLeavesItEmpty) {
    const auto tree = NewTree();
    provider->offered.OnNext({Cheat("a1", "a"), Cheat("a2", "a"), Cheat("b", "")});
    Base::Set<int> visitedIds;
    std::vector<int> ids;
    std::vector<std::string> walked;
    // The second round uses the same storage again. It can give the same five paths only if the
    // first one left nothing behind, as a leftover visited id would hide its node.
    for (int walk = 0; walk < 2; ++walk) {
        CheatViewTreeExtensions::TraverseDepthFirstNonAlloc(*tree, visitedIds, ids,
                                                            [&](int id) { walked.push_back(tree->GetFullPath(id)); });
        EXPECT_TRUE(ids.empty() && visitedIds.empty());
    }
    EXPECT_THAT(walked, ElementsAre("root", "root.a", "root.a.a1", "root.a.a2", "root.b", "root", "root.a", "root.a.a1",
                                    "root.a.a2", "root.b"));
    // Storage that is not empty on entry is refused before it can mix foreign ids into the walk.
    ids.push_back(1);
    EXPECT_THROW(CheatViewTreeExtensions::TraverseDepthFirstNonAlloc(*tree, visitedIds, ids, [](int) {}),
                 Base::ArgumentException);
}

TEST_F(CheatTree, ABookmarkMarksItsFoldersAndOutlastsItsCommand) {
    const CheatItems items = {Cheat("win", "match.end")};
    const auto tree = NewTree();
    provider->offered.OnNext(items);
    // Only commands can be bookmarked by hand. Asking it of a folder has no effect, as the
    // unmarked root shows.
    tree->SetBookmarked(Id("root.match"), true);
    EXPECT_FALSE(tree->IsBookmarked(tree->rootNodeId()));
    tree->SetBookmarked(Id("root.match.end.win"), true);

    const auto later = NewTree();
    // A folder counts as bookmarked because of a command inside it. The mark is already stored,
    // but without commands the new tree has nothing to derive it from until the list is offered.
    EXPECT_FALSE(later->IsBookmarked(later->rootNodeId()));
    provider->offered.OnNext(items);
    EXPECT_TRUE(later->IsBookmarked(Id("root.match")));
    // Taking the mark from the one bookmarked command clears the folders above it as well.
    later->SetBookmarked(Id("root.match.end.win"), false);
    EXPECT_FALSE(later->IsBookmarked(later->rootNodeId()));
}

TEST_F(CheatTree, JoinedProvidersWaitForEachOther) {
    const auto second = std::make_shared<Provider>();
    // The tree is built directly here, because NewTree passes on a single provider.
    const CheatViewTree tree(std::make_shared<CompositeCheatItemProvider>(
                                 std::vector<std::shared_ptr<ICheatItemProvider>>{provider, second}),
                             std::make_shared<CheatPrefs>());
    // One answer is not enough: the joined list appears once both providers have offered
    // something. It then starts with a, although b was offered first.
    second->offered.OnNext({Cheat("b", "")});
    EXPECT_THAT(FullPaths(tree), ElementsAre("root"));
    provider->offered.OnNext({Cheat("a", "")});
    EXPECT_THAT(FullPaths(tree), ElementsAre("root", "root.a", "root.b"));
}

}  // namespace
