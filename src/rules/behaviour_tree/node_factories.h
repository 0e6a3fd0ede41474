#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/reflection/value.h"
#include "content/records/behaviour_tree/config_node.h"
#include "rules/behaviour_tree/nodes.h"

namespace Qev::BehaviourTree::Model {

/// Makes live nodes of one kind from their records.
class INodeFactory {
public:
    virtual ~INodeFactory() = default;
    /// Null for a record of another kind, and for one whose parameters do not fit.
    virtual std::shared_ptr<INode> TryCreate(IBehaviourTreeModel& treeModel,
                                             const Portable::IConfigNode& configNode) const = 0;
};

using NodeFactories = std::vector<std::shared_ptr<const INodeFactory>>;

namespace Nodes {

/// Reads an authored text as one type.
class IBehaviourTreeDataConverter {
public:
    virtual ~IBehaviourTreeDataConverter() = default;
    virtual bool CanConvert(const Base::Type& to) const = 0;
    /// Nothing when `to` is the wrong type or the text does not parse.
    virtual std::optional<Base::Value> TryConvert(const std::string& input, const Base::Type& to) const = 0;
};

/// In order of priority.
using DataConverters = std::vector<std::shared_ptr<const IBehaviourTreeDataConverter>>;

/// To bool, double, record id, float, int, long and text.
DataConverters MakeDataConverters();

/// A factory for every kind of node. A bind's path starts with the class name of one of the data sources and goes on
/// through their described public members, as in "MetaNavigator.store.Open".
NodeFactories MakeNodeFactories(const std::vector<Base::Value>& reflectiveDataSources,
                                const DataConverters& dataConverters = MakeDataConverters());

}  // namespace Nodes
}  // namespace Qev::BehaviourTree::Model
