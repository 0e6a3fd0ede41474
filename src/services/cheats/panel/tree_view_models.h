/*
 * Presents a cheat tree as a panel view model and one view model per shown node, along with the
 * factory types that create them. Names, expansion, bookmarks and selection stay in the
 * ICheatViewTree, and the view models refer to nodes by id and ask again when the tree changes. A
 * command therefore shows its effect through the tree's signal, not by setting a property here.
 */
#pragma once

#include <functional>
#include <memory>

#include "services/cheats/cheat_view_tree.h"
#include "services/cheats/panel/command_view_model.h"

namespace Qev::Cheats::Mvvm {

using CheatViewTreePtr = std::shared_ptr<ICheatViewTree>;

// A struct instead of an alias gives the factory a type of its own, by which the container
// registers and resolves it. The inherited constructors let a lambda be returned where this type
// is expected.
struct CheatItemViewModelFactory
    : std::function<std::shared_ptr<ICheatItemViewModel>(const std::shared_ptr<ICheatItem>&)> {
    using function::function;
};

/// One folder or command. Its streams give the tree's answers anew after every change of the tree.
class CheatTreeNodeViewModel final : public Qaz::WithCompositeDisposable {
public:
    // The item factory is taken by value because the content stream keeps it and calls it again
    // when the node's item changes.
    CheatTreeNodeViewModel(CheatViewTreePtr tree, int nodeId, CheatItemViewModelFactory itemFactory);

    Rx::Observable<std::string> name() const { return Ask(&ICheatViewTree::GetName); }
    Rx::Observable<std::string> path() const { return Ask(&ICheatViewTree::GetPath); }
    Rx::Observable<std::string> fullPath() const { return Ask(&ICheatViewTree::GetFullPath); }
    Rx::Observable<bool> isExpandable() const { return Ask(&ICheatViewTree::IsExpandable); }
    Rx::Observable<bool> isExpanded() const { return Ask(&ICheatViewTree::IsExpanded); }
    Rx::Observable<bool> canBeBookmarked() const { return Ask(&ICheatViewTree::CanBeBookmarked); }
    Rx::Observable<bool> isBookmarked() const { return Ask(&ICheatViewTree::IsBookmarked); }
    Rx::Observable<bool> hasChildren() const { return Ask(&ICheatViewTree::HasChildren); }
    Rx::Observable<bool> hasContent() const { return Ask(&ICheatViewTree::HasContent); }
    /// Null for a folder.
    Rx::ReadOnlyProperty<std::shared_ptr<ICheatItemViewModel>> content() const { return _content; }

    // Flips the state, so running it on an expanded node collapses it; bookmark works the same
    // way.
    const Rx::Command<> expand;
    const Rx::Command<> bookmark;
    const Rx::Command<> navigate;

private:
    // Turns a question about a node into a stream: for node 7, Ask(&ICheatViewTree::GetName) gives
    // tree->GetName(7) at each signal of _changed. The tree and id are copied into the lambda, so
    // it does not depend on this object.
    template <class T>
    Rx::Observable<T> Ask(T (ICheatViewTree::*question)(int) const) const {
        return _changed.Select([tree = _tree, id = _nodeId, question] { return (*tree.*question)(id); });
    }

    CheatViewTreePtr _tree;
    int _nodeId;
    /// The tree's changes for as long as this lives; the node may be gone afterwards.
    Rx::Property<Rx::Unit> _changed;
    Rx::ReadOnlyProperty<std::shared_ptr<ICheatItemViewModel>> _content;
};

using CheatTreeNodePtr = std::shared_ptr<CheatTreeNodeViewModel>;

struct CheatTreeNodeViewModelFactory : std::function<CheatTreeNodePtr(const CheatViewTreePtr&, int nodeId)> {
    using function::function;
};

/// The panel: the selected folder's entries, or all commands as one list, either of them cut to the bookmarks.
class CheatTreeViewModel final : public Qaz::WithCompositeDisposable {
public:
    CheatTreeViewModel(CheatViewTreePtr tree, const CheatTreeNodeViewModelFactory& nodeFactory);

    // Built apart from the nodes in listNodes, so one id can have two view models. They agree on
    // expansion and bookmarks, which the tree holds, but each has its own content.
    Rx::ReadOnlyProperty<CheatTreeNodePtr> currentPathNode() const { return _currentPathNode; }
    Vyx::RxMvvm::SelectionListPtr<CheatTreeNodePtr> listNodes() const { return _listNodes; }
    Rx::Observable<bool> canNavigateBack() const;

    // Both flags are read by ShownIds, and a change of either renews the list without touching the
    // tree.
    const Rx::Property<bool> displayAsList;
    const Rx::Command<> toggleDisplayAsList;
    const Rx::Property<bool> bookmarkedOnly;
    const Rx::Command<> toggleBookmarked;
    const Rx::Command<> navigateHome;
    Rx::Command<> navigateBack() const { return _navigateBack; }

private:
    void FlipOn(const Rx::Command<>& toggle, const Rx::Property<bool>& flag);
    std::vector<int> ShownIds() const;

    CheatViewTreePtr _tree;
    // Assigned in the constructor's body, as it takes its enabled state from a stream over _tree.
    Rx::Command<> _navigateBack;
    Rx::ReadOnlyProperty<CheatTreeNodePtr> _currentPathNode;
    Vyx::RxMvvm::SelectionListPtr<CheatTreeNodePtr> _listNodes;
};

struct CheatTreeViewModelFactory : std::function<std::shared_ptr<CheatTreeViewModel>(const CheatViewTreePtr&)> {
    using function::function;
};

}  // namespace Qev::Cheats::Mvvm
