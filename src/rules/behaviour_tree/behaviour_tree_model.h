#pragma once

#include <memory>
#include <string>
#include <vector>

#include "rules/behaviour_tree/behaviour_tree_protocol.h"
#include "rules/behaviour_tree/behaviour_tree_rules.h"
#include "rules/behaviour_tree/node_factories.h"

namespace Qev::BehaviourTree::Model {

using ConfigNodes = std::vector<const Portable::IConfigNode*>;

/// Links flat records, each naming its parent, into one tree.
struct BehaviourTreeBuilder {
    struct Result {
        /// Null when no record is a root.
        std::shared_ptr<INode> root;
        Base::Map<std::string, std::shared_ptr<INode>> nodesById;
    };

    /// Throws for a record that no factory takes, for several roots, and for a node that the root does not reach.
    static Result Build(IBehaviourTreeModel& treeModel, const ConfigNodes& confNodes, const NodeFactories& factories);
};

/// Builds and ticks a tree, and saves the successes of its savable nodes.
class BehaviourTreeModel final : public IBehaviourTreeModel {
public:
    /// The rules and the protocol may be null.
    BehaviourTreeModel(std::shared_ptr<Portable::IBehaviourTreeRules> treeRules,
                       std::shared_ptr<IBehaviourTreeProtocol> dataSaverProtocol, const ConfigNodes& confNodes,
                       const NodeFactories& factories);

    const std::shared_ptr<INode>& tree() const override { return _built.root; }
    Base::Disposable OnPreTick(std::function<void()> job) override { return _onPreTickHandlers.Add(std::move(job)); }
    void Tick() override;
    void Save(const std::string& nodeId) override;
    bool IsSaved(const std::string& nodeId) const override;
    void Reset(const std::string& nodeId) override;
    void Dispose() override;

private:
    std::shared_ptr<Portable::IBehaviourTreeRules> _treeRules;
    std::shared_ptr<IBehaviourTreeProtocol> _dataSaverProtocol;
    JobList<> _onPreTickHandlers;
    BehaviourTreeBuilder::Result _built;
};

}  // namespace Qev::BehaviourTree::Model
