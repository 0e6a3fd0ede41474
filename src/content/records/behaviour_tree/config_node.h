#pragma once

#include <cstdint>
#include <string>

namespace Qev::BehaviourTree::Portable {

/// The definition of one node of a behaviour tree.
class IConfigNode {
public:
    virtual ~IConfigNode() = default;

    virtual const std::string& treeId() const = 0;
    virtual const std::string& nodeId() const = 0;
    /// The place among the siblings.
    virtual int32_t order() const = 0;
    /// Null for a root.
    virtual const IConfigNode* parrentNode() const = 0;
};

/// A node whose first success may be kept in the player's saved game.
class IConfigNodeSavable : public virtual IConfigNode {
public:
    virtual bool isSavable() const = 0;
};

}  // namespace Qev::BehaviourTree::Portable
