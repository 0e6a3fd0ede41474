#pragma once

#include <string>
#include <vector>

#include "base/collections.h"
#include "base/errors.h"
#include "content/records/behaviour_tree/config_node.h"

namespace Qev::Reference {
class IReference;
}

namespace Qev::BehaviourTree::Portable {

/// The ids of the nodes whose success is saved, in the order of saving.
struct BehaviourTreeState {
    std::vector<std::string> ids;
};

enum class CanSaveBehaviourTreeCheckFlags {
    NoError = 0,
    NullReference = 1,
    AlreadySaved = 2,
    NotSavable = 4,
    EmptyId = 8
};

/// A node was saved although the check refuses it.
class BehaviourTreeRuleException : public Base::Exception {
public:
    explicit BehaviourTreeRuleException(std::string message, Location where = Location::current());
    BehaviourTreeRuleException(const std::string& context, int errorCode, Location where = Location::current());
    BehaviourTreeRuleException(const std::string& context, int errorCode, const std::string& info,
                               Location where = Location::current());

    std::string ToString() const override;
};

/// Keeps the successes of savable nodes in the game state. A null node stands for an unknown id.
class IBehaviourTreeRules {
public:
    virtual ~IBehaviourTreeRules() = default;
    virtual bool IsSaved(const IConfigNode* node) const = 0;
    virtual CanSaveBehaviourTreeCheckFlags CanSave(const IConfigNode* node) const = 0;
    virtual void Save(const IConfigNode* node) = 0;
    virtual const IConfigNode* GetNodeById(const std::string& nodeId) const = 0;
};

/// The rules over the nodes of one tree.
class BehaviourTreeRules final : public IBehaviourTreeRules {
public:
    BehaviourTreeRules(const std::vector<const IConfigNode*>& nodes, BehaviourTreeState& behaviourTreeState);

    bool IsSaved(const IConfigNode* node) const override;
    CanSaveBehaviourTreeCheckFlags CanSave(const IConfigNode* node) const override;
    void Save(const IConfigNode* node) override;
    const IConfigNode* GetNodeById(const std::string& nodeId) const override;

private:
    BehaviourTreeState& _behaviourTreeState;
    Base::Map<std::string, const IConfigNode*> _nodesMap;
};

/// The nodes of the tree "Meta", which runs while the meta screens are up.
std::vector<const IConfigNode*> MetaTreeNodes(const Qev::Reference::IReference& reference);

}  // namespace Qev::BehaviourTree::Portable
