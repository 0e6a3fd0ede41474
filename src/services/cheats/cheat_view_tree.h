#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/collections.h"
#include "base/reflection/function_ref.h"
#include "base/rx/rx.h"
#include "foundation/di/with_composite_disposable.h"
#include "services/cheats/cheat.h"
#include "services/cheats/cheat_prefs.h"

namespace Qev::Cheats {

/// Offers cheats. Each emission replaces the whole set.
class ICheatItemProvider {
public:
    virtual ~ICheatItemProvider() = default;
    virtual Rx::Observable<CheatItems> items() const = 0;
};

/// Joins the latest sets of several providers, once each has emitted.
class CompositeCheatItemProvider final : public ICheatItemProvider {
public:
    explicit CompositeCheatItemProvider(std::vector<std::shared_ptr<ICheatItemProvider>> providers)
        : _providers(std::move(providers)) {}

    Rx::Observable<CheatItems> items() const override;

private:
    std::vector<std::shared_ptr<ICheatItemProvider>> _providers;
};

/// The cheats arranged by their paths, with what the panel shows of them. Asking about an unknown node throws.
class ICheatViewTree {
public:
    virtual ~ICheatViewTree() = default;

    /// Signals at once, and after every change.
    virtual Rx::Observable<> changed() const = 0;
    virtual int rootNodeId() const = 0;
    virtual int selectedNodeId() const = 0;

    virtual void NavigateTo(int nodeId) = 0;
    virtual bool CanNavigateBack() const = 0;
    virtual void NavigateBack() = 0;

    bool CanBeBookmarked(int nodeId) const { return HasContent(nodeId); }
    virtual void SetBookmarked(int nodeId, bool value) = 0;
    /// A folder is bookmarked while any command below it is.
    virtual bool IsBookmarked(int nodeId) const = 0;

    bool IsExpandable(int nodeId) const { return HasContent(nodeId); }
    virtual bool IsExpanded(int nodeId) const = 0;
    virtual void SetExpanded(int nodeId, bool value) = 0;

    bool HasChildren(int nodeId) const { return !GetChildren(nodeId).empty(); }
    virtual const std::vector<int>& GetChildren(int nodeId) const = 0;
    virtual std::string GetName(int nodeId) const = 0;
    /// The parent's full path.
    virtual std::string GetPath(int nodeId) const = 0;
    virtual std::string GetFullPath(int nodeId) const = 0;
    bool HasContent(int nodeId) const { return GetContent(nodeId) != nullptr; }
    virtual std::shared_ptr<ICheatItem> GetContent(int nodeId) const = 0;

    /// Every node, each before its children.
    std::vector<int> TraverseDepthFirst() const;
};

namespace CheatViewTreeExtensions {

/// Visits every node, each before its children, in their order. The walk works in the caller's set and stack, which
/// must be empty and are empty again afterwards, so that a walk repeated with them allocates nothing.
void TraverseDepthFirstNonAlloc(const ICheatViewTree& tree, Base::Set<int>& visitedIds, std::vector<int>& ids,
                                Base::FunctionRef<void(int)> visit);

}  // namespace CheatViewTreeExtensions

class CheatViewTree final : public Qaz::WithCompositeDisposable, public ICheatViewTree {
public:
    static constexpr auto RootName = "root";
    static constexpr auto BookmarkedIdsPrefName = "bookmarkedIds";

    CheatViewTree(const std::shared_ptr<ICheatItemProvider>& itemProvider, std::shared_ptr<ICheatPrefs> prefs);

    /// The same in every run, because bookmarks are stored by id.
    static int GetNodeId(const std::string& fullPath);

    Rx::Observable<> changed() const override { return _changed; }
    int rootNodeId() const override { return _selection.front(); }
    int selectedNodeId() const override { return _selection.back(); }
    void NavigateTo(int nodeId) override;
    bool CanNavigateBack() const override { return _selection.size() > 1; }
    void NavigateBack() override;
    void SetBookmarked(int nodeId, bool value) override;
    bool IsBookmarked(int nodeId) const override;
    bool IsExpanded(int nodeId) const override { return _expanded.Contains(nodeId); }
    void SetExpanded(int nodeId, bool value) override;
    const std::vector<int>& GetChildren(int nodeId) const override { return _nodes.At(nodeId).children; }
    std::string GetName(int nodeId) const override { return _nodes.At(nodeId).name; }
    std::string GetPath(int nodeId) const override;
    std::string GetFullPath(int nodeId) const override { return _nodes.At(nodeId).fullPath; }
    std::shared_ptr<ICheatItem> GetContent(int nodeId) const override { return _nodes.At(nodeId).content; }

private:
    struct Node {
        std::string name;
        std::string fullPath;
        Node* parent = nullptr;
        std::vector<int> children;
        std::shared_ptr<ICheatItem> content;
        int bookmarkedChildCounter = 0;
    };

    void RebuildNodes(const CheatItems& items);
    void Place(const std::shared_ptr<ICheatItem>& item);
    Node& BuildNodesAlongPath(const std::string& fullPath);
    static void CountBookmark(const Node& node, int change);

    std::shared_ptr<ICheatPrefs> _prefs;
    Rx::Property<Rx::Unit> _changed;
    Base::Map<int, Node> _nodes;
    std::vector<int> _selection;
    Base::Set<int> _bookmarked;
    Base::Set<int> _expanded;
};

}  // namespace Qev::Cheats
