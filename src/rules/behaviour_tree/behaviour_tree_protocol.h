#pragma once

#include <string>

#include "base/async/task.h"

namespace Qev::BehaviourTree::Model {

/// Tells the backend that a node's success was saved.
class IBehaviourTreeProtocol {
public:
    virtual ~IBehaviourTreeProtocol() = default;
    virtual Async::Task<> SaveBehaviourTree(std::string nodeId) = 0;
};

}  // namespace Qev::BehaviourTree::Model
