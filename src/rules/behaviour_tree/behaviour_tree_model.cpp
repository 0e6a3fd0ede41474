/*
 * Turns flat config records into one linked tree and then drives it tick by tick. The builder
 * makes a node for each record, groups the nodes by parent, and links downward from the single
 * root, counting what it reaches to prove that nothing was left out. The model keeps the result,
 * runs its pre-tick jobs ahead of the root, and passes saves to the rules and then to the backend.
 */
#include "rules/behaviour_tree/behaviour_tree_model.h"

namespace Qev::BehaviourTree::Model {
namespace {

std::shared_ptr<INode> CreateNode(IBehaviourTreeModel& treeModel, const Portable::IConfigNode& confNode,
                                  const NodeFactories& factories) {
    // The first factory to return a node wins, so the order of the factories matters when several
    // accept the same record.
    for (const auto& factory : factories) {
        if (std::shared_ptr<INode> node = factory->TryCreate(treeModel, confNode)) return node;
    }
    throw Base::Exception("BehaviourTreeBuilder >> Failed to find behaviour tree node factory for node with id '" +
                          confNode.nodeId() + "'");
}

using ChildrenByParent = Base::Map<INode*, std::vector<std::shared_ptr<INode>>>;

/// Links what `node` reaches and returns the size of that subtree. Nodes on a cycle stay unlinked, and so are freed.
size_t Link(INode& node, const ChildrenByParent& childrenByParent) {
    size_t size = 1;
    // A leaf has no entry here and counts as 1, so a root with two leaves returns 3.
    for (const auto& child : childrenByParent.GetValueOrDefault(&node)) {
        node.AddChild(child);
        size += Link(*child, childrenByParent);
    }
    return size;
}

}  // namespace

BehaviourTreeBuilder::Result BehaviourTreeBuilder::Build(IBehaviourTreeModel& treeModel, const ConfigNodes& confNodes,
                                                         const NodeFactories& factories) {
    Result result;
    for (const Portable::IConfigNode* confNode : confNodes) {
        const std::string& id = Base::Deref(confNode).nodeId();
        result.nodesById.Set(id, CreateNode(treeModel, *confNode, factories));
    }

    std::vector<std::shared_ptr<INode>> roots;
    ChildrenByParent childrenByParent;
    // A second pass, because a record may stand before its parent in the list and the parent's
    // node must exist by now.
    for (const Portable::IConfigNode* confNode : confNodes) {
        const Portable::IConfigNode* parent = confNode->parrentNode();
        auto& siblings = parent ? childrenByParent[result.nodesById.At(parent->nodeId()).get()] : roots;
        siblings.push_back(result.nodesById.At(confNode->nodeId()));
    }
    if (roots.empty()) return result;
    if (roots.size() > 1) throw Base::Exception("BehaviourTreeBuilder >> multiple utmost-root nodes not supported");

    result.root = roots.front();
    // Ids are checked first because the count alone can miss a duplicate: a root "a" with two
    // child records "b" puts the same node in the list twice, and Link would return 3 for 3
    // records. Unique ids also give each node one parent, so the walk from the parentless root
    // cannot run into a cycle.
    const bool idsAreUnique = result.nodesById.size() == confNodes.size();
    if (!idsAreUnique || Link(*result.root, childrenByParent) != confNodes.size()) {
        throw Base::Exception("BehaviourTreeConfigReader.ImportFrom() >> behaviour tree for rules building failed");
    }
    return result;
}

BehaviourTreeModel::BehaviourTreeModel(std::shared_ptr<Portable::IBehaviourTreeRules> treeRules,
                                       std::shared_ptr<IBehaviourTreeProtocol> dataSaverProtocol,
                                       const ConfigNodes& confNodes, const NodeFactories& factories)
    : _treeRules(std::move(treeRules)), _dataSaverProtocol(std::move(dataSaverProtocol)) {
    // The factories receive this model while the result is still empty, so tree() is null for as
    // long as nodes are being created.
    _built = BehaviourTreeBuilder::Build(*this, confNodes, factories);
}

void BehaviourTreeModel::Tick() {
    // A copy, since an action may dispose this model.
    const std::shared_ptr<INode> root = tree();
    if (!root) return;
    _onPreTickHandlers.Run();
    root->Tick();
}

void BehaviourTreeModel::Save(const std::string& nodeId) {
    // The rules go first: if they throw on a refused node, the backend is not told. The backend's
    // task is not awaited.
    if (_treeRules) _treeRules->Save(_treeRules->GetNodeById(nodeId));
    if (_dataSaverProtocol) _dataSaverProtocol->SaveBehaviourTree(nodeId).Ignore();
}

bool BehaviourTreeModel::IsSaved(const std::string& nodeId) const {
    return _treeRules && _treeRules->IsSaved(_treeRules->GetNodeById(nodeId));
}

void BehaviourTreeModel::Reset(const std::string& nodeId) { _built.nodesById.At(nodeId)->ResetStatus(); }

void BehaviourTreeModel::Dispose() {
    // The root is moved out before it is disposed, so a repeated or nested call finds null and
    // later ticks do nothing.
    if (const std::shared_ptr<INode> root = std::move(_built.root)) root->Dispose();
    _onPreTickHandlers.Clear();
}

}  // namespace Qev::BehaviourTree::Model
