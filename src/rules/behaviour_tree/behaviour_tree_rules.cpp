/*
 * Decides which node successes may be recorded, and appends their ids to a state owned by the
 * caller. Nodes are found through a map filled once at construction, and a failed lookup gives
 * null, which the checks accept as input. Save goes through CanSave, so a refused node throws and
 * leaves the state as it was.
 */
#include "rules/behaviour_tree/behaviour_tree_rules.h"

#include "content/database/reference.h"
#include "content/records/behaviour_tree/nodes.h"

namespace Qev::BehaviourTree::Portable {
namespace {

// dynamic_cast turns a null node into null, so null simply counts as not savable.
bool IsSavable(const IConfigNode* node) {
    const auto* savable = dynamic_cast<const IConfigNodeSavable*>(node);
    return savable && savable->isSavable();
}

}  // namespace

BehaviourTreeRuleException::BehaviourTreeRuleException(std::string message, Location where)
    : Exception(std::move(message), nullptr, where) {}

// Saving a node twice, for example, gives "CanSaveBehaviourTree error code: 2".
BehaviourTreeRuleException::BehaviourTreeRuleException(const std::string& context, int errorCode, Location where)
    : BehaviourTreeRuleException(Base::Format("{0} error code: {1}", context, errorCode), where) {}

BehaviourTreeRuleException::BehaviourTreeRuleException(const std::string& context, int errorCode,
                                                       const std::string& info, Location where)
    : BehaviourTreeRuleException(Base::Format("{0} error code: {1}; {2}", context, errorCode, info), where) {}

std::string BehaviourTreeRuleException::ToString() const { return message() + " >> " + Exception::ToString(); }

// Both the state and the nodes are held without being copied, so they must outlive this object.
BehaviourTreeRules::BehaviourTreeRules(const std::vector<const IConfigNode*>& nodes,
                                       BehaviourTreeState& behaviourTreeState)
    : _behaviourTreeState(behaviourTreeState) {
    for (const IConfigNode* node : nodes) _nodesMap.Set(Base::Deref(node).nodeId(), node);
}

bool BehaviourTreeRules::IsSaved(const IConfigNode* node) const {
    // The savable test must come first, as it also keeps a null node from being dereferenced. A
    // node that is not savable reads as unsaved even if its id is in the state.
    return IsSavable(node) && Base::Contains(_behaviourTreeState.ids, node->nodeId());
}

// Returns only the first reason that applies, although the values are separate bits: a node with
// an empty id that is also not savable gives EmptyId.
CanSaveBehaviourTreeCheckFlags BehaviourTreeRules::CanSave(const IConfigNode* node) const {
    using enum CanSaveBehaviourTreeCheckFlags;
    if (!node) return NullReference;
    if (node->nodeId().empty()) return EmptyId;
    if (!IsSavable(node)) return NotSavable;
    return IsSaved(node) ? AlreadySaved : NoError;
}

void BehaviourTreeRules::Save(const IConfigNode* node) {
    if (const auto refusal = CanSave(node); refusal != CanSaveBehaviourTreeCheckFlags::NoError) {
        throw BehaviourTreeRuleException("CanSaveBehaviourTree", static_cast<int>(refusal));
    }
    _behaviourTreeState.ids.push_back(node->nodeId());
}

const IConfigNode* BehaviourTreeRules::GetNodeById(const std::string& nodeId) const {
    return _nodesMap.GetValueOrDefault(nodeId);
}

std::vector<const IConfigNode*> MetaTreeNodes(const Qev::Reference::IReference& reference) {
    std::vector<const IConfigNode*> nodes;
    for (const IConfigNode* node : reference.GetAll<Vyx::Portable::Reference::BehaviourTreeNodeRef>()) {
        // Roots of several trees in one list would make BehaviourTreeBuilder throw, so a single
        // tree is picked out here.
        if (node->treeId() == "Meta") nodes.push_back(node);
    }
    return nodes;
}

}  // namespace Qev::BehaviourTree::Portable
