/*
 * Arranges a flat set of cheats as a tree of nodes, found by the hash of their full paths. Each
 * emission of the provider rebuilds all nodes, while the selection, bookmarks and expansion are
 * kept as ids and so outlast a rebuild. Changes to that state end by notifying the observers,
 * after the data is consistent. Only the bookmarks are written to the preferences.
 */
#include "services/cheats/cheat_view_tree.h"

#include "base/errors.h"
#include "base/text.h"
#include "base/utf16.h"

namespace Qev::Cheats {
namespace {

/// True if the set changed.
bool SetMember(Base::Set<int>& ids, int id, bool isMember) { return isMember ? ids.Add(id) : ids.Remove(id); }

}  // namespace

Rx::Observable<CheatItems> CompositeCheatItemProvider::items() const {
    if (_providers.empty()) return Rx::Return(CheatItems());
    std::vector<Rx::Observable<CheatItems>> streams;
    for (const auto& provider : _providers) streams.push_back(provider->items());
    // The sets are joined in the order of the providers, and duplicates are kept.
    return Rx::CombineLatest(streams).Select([](const std::vector<CheatItems>& sets) {
        CheatItems all;
        for (const CheatItems& set : sets) all.insert(all.end(), set.begin(), set.end());
        return all;
    });
}

std::vector<int> ICheatViewTree::TraverseDepthFirst() const {
    std::vector<int> visited;
    Base::Set<int> visitedIds;
    std::vector<int> ids;
    CheatViewTreeExtensions::TraverseDepthFirstNonAlloc(*this, visitedIds, ids, [&](int id) { visited.push_back(id); });
    return visited;
}

void CheatViewTreeExtensions::TraverseDepthFirstNonAlloc(const ICheatViewTree& tree, Base::Set<int>& visitedIds,
                                                         std::vector<int>& ids, Base::FunctionRef<void(int)> visit) {
    if (!visitedIds.empty()) throw Base::ArgumentException("Must be empty", "visitedIds");
    if (!ids.empty()) throw Base::ArgumentException("Must be empty", "ids");
    for (ids.push_back(tree.rootNodeId()); !ids.empty();) {
        const int id = ids.back();
        ids.pop_back();
        const std::vector<int>& children = tree.GetChildren(id);
        // The children go on the stack in reverse, so the first is popped first. For a root with
        // children A and B, where A has the child C, the visits are root, A, C, B.
        ids.insert(ids.end(), children.rbegin(), children.rend());
        visit(id);
    }
}

CheatViewTree::CheatViewTree(const std::shared_ptr<ICheatItemProvider>& itemProvider,
                             std::shared_ptr<ICheatPrefs> prefs)
    : _prefs(std::move(prefs)), _selection{GetNodeId(RootName)} {
    // Loaded before the subscription below, because a rebuild counts the bookmarks into the
    // folders. Damaged numbers make the construction throw.
    _bookmarked.UnionWith(_prefs->GetIntArray(BookmarkedIdsPrefName));
    _changed.AddTo(*this);
    // StartWith puts an empty set in front, so the root node exists even before the provider has
    // emitted.
    itemProvider->items().StartWith().Subscribe([this](const CheatItems& items) { RebuildNodes(items); }).AddTo(*this);
}

// The hash covers the root's name too, so changing RootName or the hash would detach the stored
// bookmarks from their cheats.
int CheatViewTree::GetNodeId(const std::string& fullPath) { return Base::Utf16Hash(fullPath); }

void CheatViewTree::RebuildNodes(const CheatItems& items) {
    _nodes.Clear();
    BuildNodesAlongPath(RootName);
    for (const auto& item : items) Place(item);
    // New nodes start with a counter of zero, so the bookmarks are counted afresh. An id without a
    // node is passed over but stays in the set, and counts again once its cheat returns.
    for (const int id : _bookmarked) {
        if (const Node* node = _nodes.Find(id)) CountBookmark(*node, 1);
    }
    _changed.ForceNotify();
}

void CheatViewTree::Place(const std::shared_ptr<ICheatItem>& item) {
    const std::string& path = Base::Deref(item).path();
    // Path "shop" and name "Add" give "root.shop.Add", and an empty path gives "root.Add". A dot
    // within the name makes a further level.
    const std::string prefix = path.empty() || path == RootName ? RootName : RootName + ("." + path);
    Node& node = BuildNodesAlongPath(prefix + "." + item->name());
    if (node.content) {
        throw Base::Exception(
            Base::Format("Couldn't add {0} because node with name {1} and path {2} already has item {3}."
                         " Ensure that all items within same path has unique name",
                         item, item->name(), path, node.content));
    }
    node.content = item;
}

// Returns the last node of the path and makes those that are lacking: "root.a.b" goes through
// "root", "root.a" and "root.a.b". Parents are held as plain pointers, so the map must not move
// its nodes when it grows.
CheatViewTree::Node& CheatViewTree::BuildNodesAlongPath(const std::string& fullPath) {
    Node* node = nullptr;
    std::string prefix;
    for (const std::string& segment : Base::Split(fullPath, ".")) {
        prefix += node ? "." + segment : segment;
        const int id = GetNodeId(prefix);
        const bool isNew = _nodes.TryAdd(id, {.name = segment, .fullPath = prefix, .parent = node});
        if (isNew && node) node->children.push_back(id);
        node = &_nodes.At(id);
    }
    return *node;
}

// Starts at the parent, so a node's counter covers only the bookmarks below it.
void CheatViewTree::CountBookmark(const Node& node, int change) {
    for (Node* ancestor = node.parent; ancestor; ancestor = ancestor->parent)
        ancestor->bookmarkedChildCounter += change;
}

void CheatViewTree::NavigateTo(int nodeId) {
    if (!_nodes.ContainsKey(nodeId)) throw Base::ArgumentException(Base::Format("Invalid nodeId {0}", nodeId));
    // Without this, going back from a node selected twice would seem to do nothing. Returning to
    // an earlier node still adds a step: root, A, root makes three entries.
    if (nodeId == selectedNodeId()) return;
    _selection.push_back(nodeId);
    _changed.ForceNotify();
}

void CheatViewTree::NavigateBack() {
    if (!CanNavigateBack()) return;
    _selection.pop_back();
    _changed.ForceNotify();
}

void CheatViewTree::SetBookmarked(int nodeId, bool value) {
    // A folder is ignored. So is a value that is already set, which would otherwise be counted
    // twice in the folders above.
    if (!HasContent(nodeId) || !SetMember(_bookmarked, nodeId, value)) return;
    CountBookmark(_nodes.At(nodeId), value ? 1 : -1);
    _prefs->SetIntArray(BookmarkedIdsPrefName, _bookmarked.ToList());
    _changed.ForceNotify();
}

bool CheatViewTree::IsBookmarked(int nodeId) const {
    return _bookmarked.Contains(nodeId) || _nodes.At(nodeId).bookmarkedChildCounter > 0;
}

void CheatViewTree::SetExpanded(int nodeId, bool value) {
    if (SetMember(_expanded, nodeId, value)) _changed.ForceNotify();
}

std::string CheatViewTree::GetPath(int nodeId) const {
    const Node* parent = _nodes.At(nodeId).parent;
    return parent ? parent->fullPath : "";
}

}  // namespace Qev::Cheats
