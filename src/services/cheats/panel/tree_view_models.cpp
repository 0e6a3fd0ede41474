/*
 * Turns the cheat tree into streams and commands for the panel. Node and navigation commands act
 * on the tree, whose changed signal then makes nodes ask their questions again and the panel renew
 * its current node and list. The two display flags belong to the panel and also renew the list.
 */
#include "services/cheats/panel/tree_view_models.h"

#include "foundation/reactive/observable_extensions.h"
#include "ui/collections/selection_lists.h"

namespace Qev::Cheats::Mvvm {

CheatTreeNodeViewModel::CheatTreeNodeViewModel(CheatViewTreePtr tree, int nodeId, CheatItemViewModelFactory itemFactory)
    : _tree(std::move(tree)), _nodeId(nodeId) {
    _changed.AddTo(*this);
    // Forced, because one Unit equals another and a plain set would signal nothing.
    _tree->changed().Subscribe([this] { _changed.ForceNotify(); }).AddTo(*this);

    // A folder has no item and gets null here, since the scope's item factory throws for an item
    // it cannot match.
    const auto present = [itemFactory = std::move(itemFactory)](const std::shared_ptr<ICheatItem>& item) {
        return item ? itemFactory(item) : nullptr;
    };
    // Without DistinctUntilChanged, any change of the tree, even a bookmark, would replace the
    // content and its parameter editors.
    _content = ReactiveEx::SwitchDisposable(Ask(&ICheatViewTree::GetContent).DistinctUntilChanged(), present)
                   .ToProperty()
                   .AddTo(*this);

    expand.AddTo(*this).Subscribe([this] { _tree->SetExpanded(_nodeId, !_tree->IsExpanded(_nodeId)); }).AddTo(*this);
    bookmark.AddTo(*this)
        .Subscribe([this] { _tree->SetBookmarked(_nodeId, !_tree->IsBookmarked(_nodeId)); })
        .AddTo(*this);
    // Captures copies instead of this, because navigating relists the panel and may dispose this
    // node during the call.
    navigate.AddTo(*this).Subscribe([tree = _tree, nodeId] { tree->NavigateTo(nodeId); }).AddTo(*this);
}

CheatTreeViewModel::CheatTreeViewModel(CheatViewTreePtr tree, const CheatTreeNodeViewModelFactory& nodeFactory)
    : _tree(std::move(tree)) {
    FlipOn(toggleDisplayAsList, displayAsList);
    FlipOn(toggleBookmarked, bookmarkedOnly);

    const auto present = [nodeFactory, tree = _tree](int nodeId) { return nodeFactory(tree, nodeId); };
    const auto selectedId = _tree->changed().Select([this] { return _tree->selectedNodeId(); }).DistinctUntilChanged();
    _currentPathNode = ReactiveEx::SwitchDisposable(selectedId, present).ToProperty().AddTo(*this);

    const auto relisted = Rx::MergeSignals(_tree->changed(), displayAsList.Changes(), bookmarkedOnly.Changes());
    _listNodes =
        Add(Vyx::RxMvvm::ToDisposableSelectionCollection(relisted.Select([this] { return ShownIds(); }), present));

    navigateHome.AddTo(*this).Subscribe([this] { _tree->NavigateTo(_tree->rootNodeId()); }).AddTo(*this);
    _navigateBack = Rx::Command<>(canNavigateBack()).AddTo(*this);
    _navigateBack.Subscribe([this] { _tree->NavigateBack(); }).AddTo(*this);
}

Rx::Observable<bool> CheatTreeViewModel::canNavigateBack() const {
    return _tree->changed().Select([tree = _tree] { return tree->CanNavigateBack(); });
}

void CheatTreeViewModel::FlipOn(const Rx::Command<>& toggle, const Rx::Property<bool>& flag) {
    flag.AddTo(*this);
    // The captured copy of flag shares its state with the member, so Set is seen by those who
    // observe the member.
    toggle.AddTo(*this).Subscribe([flag] { flag.Set(!flag.value()); }).AddTo(*this);
}

// Say folder 0 is selected and holds folder 1 and command 2, and folder 1 holds command 3. Folder
// mode shows 1 and 2; list mode shows 2 and 3. With only 3 bookmarked, bookmarkedOnly leaves 3 in
// list mode and nothing in folder mode.
std::vector<int> CheatTreeViewModel::ShownIds() const {
    const bool isList = displayAsList.value();
    std::vector<int> ids = isList ? _tree->TraverseDepthFirst() : _tree->GetChildren(_tree->selectedNodeId());
    std::erase_if(ids, [&](int id) {
        return (isList && !_tree->HasContent(id)) || (bookmarkedOnly.value() && !_tree->IsBookmarked(id));
    });
    return ids;
}

}  // namespace Qev::Cheats::Mvvm
