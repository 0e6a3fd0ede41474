/*
 * Counts the allocations of walking a tree of cheats in two ways: with buffers that the caller
 * keeps, and with a call that returns its own result.
 */
#include <string>

#include "engine/device/folders.h"
#include "engine/device/preferences.h"
#include "services/cheats/cheats_scope.h"
#include "support/bench/measure.h"

namespace {

using namespace Qev::Cheats;

struct Provider : ICheatItemProvider {
    Rx::Observable<CheatItems> items() const override { return Rx::Return(cheats); }
    CheatItems cheats;
};

/// A panel of two hundred commands in twenty folders, walked as the list view walks it.
MEASUREMENT(CheatTreeWalk, "cheats.tree_walk") {
    Engine::TemporaryFolders folders;
    // Preferences are reloaded once the temporary folders are in place.
    Engine::Preferences::Reload();
    const auto provider = std::make_shared<Provider>();
    for (int i = 0; i < 200; ++i) {
        provider->cheats.push_back(
            CheatBuilder().Configure("cheat" + std::to_string(i), "folder" + std::to_string(i % 20)).BuildCommand([] {
            }));
    }
    const auto scope = CheatsScopeBuilder().Build(provider);
    const auto tree = scope->viewTree();
    Base::Set<int> visitedIds;
    std::vector<int> ids;
    int64_t visited = 0;
    // The set and the list live outside the lambda, so each walk is handed the same buffers.
    const auto walk = [&] {
        CheatViewTreeExtensions::TraverseDepthFirstNonAlloc(*tree, visitedIds, ids, [&](int) { ++visited; });
    };
    // An uncounted walk lets the buffers grow first, so the count below shows what a repeated walk
    // costs.
    walk();
    Bench::Report("cheats.tree_walk_allocations", Bench::CountAllocations(walk), "allocations");
    Bench::Report("cheats.tree_walk_collected_allocations",
                  Bench::CountAllocations([&] { benchmark::DoNotOptimize(tree->TraverseDepthFirst()); }),
                  "allocations");
    scope->Dispose();
}

}  // namespace
