#pragma once

#include "content/records/behaviour_tree/config_node.h"
#include "content/records/records_fwd.h"

namespace Vyx::Portable::Reference {

/// The base of a behaviour tree's nodes. The tree is stored flat: each node names its parent.
struct BehaviourTreeNodeRef : EntityRef, virtual Qev::BehaviourTree::Portable::IConfigNode {
    const std::string& treeId() const override { return storedTreeId; }
    const std::string& nodeId() const override { return id.ToString(); }
    int32_t order() const override { return storedOrder; }
    const IConfigNode* parrentNode() const override { return parrentRef; }

    /// Content calls these two "treeId" and "order".
    Text storedTreeId;
    int32_t storedOrder = 0;
    const BehaviourTreeNodeRef* parrentRef = nullptr;
};

/// Succeeds without running its children.
struct BehaviourTreeAlwaysSuccessNodeRef : BehaviourTreeNodeRef {};

/// Swaps the success and the failure of its one child.
struct BehaviourTreeInverterNodeRef : BehaviourTreeNodeRef {};

/// Calls a method, named by a dotted path from a data source.
struct BehaviourTreeMethodBindNodeRef : BehaviourTreeNodeRef {
    Text methodName;
    /// The result that counts as success; empty for any.
    Text returnParameter;
    List<Text> invokeParameters;
};

/// Succeeds when a stream, named by a dotted path, has fired since the last tick.
struct BehaviourTreeObservableBindNodeRef : BehaviourTreeNodeRef {
    Text methodOrPropertyName;
    List<Text> methodInvokeParameters;
};

/// Runs all children and decides by how many succeed or fail; a count of 0 means all.
struct BehaviourTreeParallelNodeRef : BehaviourTreeNodeRef {
    int32_t successedChildrenCount = 0;
    int32_t failedChildrenCount = 0;
};

/// Clears the status of another node.
struct BehaviourTreeResetNodeRef : BehaviourTreeNodeRef {
    const BehaviourTreeNodeRef* resetNodeRef = nullptr;
};

/// Runs its children until one does not fail.
struct BehaviourTreeSelectorNodeRef : BehaviourTreeNodeRef {};

/// Runs its children until one does not succeed.
struct BehaviourTreeSequenceNodeRef : BehaviourTreeNodeRef {};

/// Runs its one child until that has succeeded once.
struct BehaviourTreeUntilSuccessedNodeRef : BehaviourTreeNodeRef, Qev::BehaviourTree::Portable::IConfigNodeSavable {
    bool isSavable() const override { return storedIsSavable; }

    /// Content calls it "isSavable".
    bool storedIsSavable = false;
};

}  // namespace Vyx::Portable::Reference
