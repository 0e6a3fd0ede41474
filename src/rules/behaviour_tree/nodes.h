#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/disposable.h"
#include "base/rx/observable.h"
#include "base/time.h"
#include "rules/behaviour_tree/job_list.h"

namespace Qev::BehaviourTree::Model {

enum class BehaviourTreeStatus { SUCCESS, FAILURE, RUNNING };

/// A live node. It disposes its children with itself, and throws if it is disposed twice.
class INode : public virtual Base::IDisposable {
public:
    virtual const std::string& id() const = 0;
    virtual int order() const = 0;
    /// The name of the node's kind, for inspection.
    virtual std::string_view type() const = 0;
    /// False before the first tick and after a reset.
    virtual bool hasStatus() const = 0;
    virtual BehaviourTreeStatus status() const = 0;
    /// By `order`, then in order of addition.
    virtual const std::vector<std::shared_ptr<INode>>& children() const = 0;
    virtual void AddChild(std::shared_ptr<INode> child) = 0;
    virtual void RemoveChild(const std::shared_ptr<INode>& child) = 0;
    virtual Base::DateTime tickDateTime() const = 0;
    virtual BehaviourTreeStatus Tick() = 0;
    virtual void ResetStatus() = 0;
    virtual Base::Disposable OnStatusChanged(std::function<void(INode&)> job) = 0;
};

/// A whole tree, and what its nodes may ask of it.
class IBehaviourTreeModel : public virtual Base::IDisposable {
public:
    /// Null for a tree without nodes.
    virtual const std::shared_ptr<INode>& tree() const = 0;
    virtual Base::Disposable OnPreTick(std::function<void()> job) = 0;
    virtual void Tick() = 0;
    virtual void Save(const std::string& nodeId) = 0;
    virtual bool IsSaved(const std::string& nodeId) const = 0;
    /// Resets that node alone, not its subtree.
    virtual void Reset(const std::string& nodeId) = 0;
};

namespace Nodes {

/// Keeps a node's children and status, and announces changes of the status.
class NodeBase : public INode {
public:
    NodeBase(std::string id, int order) : _id(std::move(id)), _order(order) {}

    const std::string& id() const final { return _id; }
    int order() const final { return _order; }
    bool hasStatus() const final { return _hasStatus; }
    BehaviourTreeStatus status() const final { return _status; }
    const std::vector<std::shared_ptr<INode>>& children() const final { return _children; }
    Base::DateTime tickDateTime() const final { return _tickDateTime; }

    void AddChild(std::shared_ptr<INode> child) final;
    void RemoveChild(const std::shared_ptr<INode>& child) final;
    BehaviourTreeStatus Tick() final;
    void ResetStatus() final;
    Base::Disposable OnStatusChanged(std::function<void(INode&)> job) final;
    void Dispose() final;

protected:
    using enum BehaviourTreeStatus;

    virtual BehaviourTreeStatus TickImpl() = 0;
    /// Ticks the children for as long as they answer `status`, and returns the first other answer, else `status`.
    BehaviourTreeStatus TickChildrenWhile(BehaviourTreeStatus status) const;
    INode& OnlyChild(const char* complaint) const;

    Base::CompositeDisposable _disposables;

private:
    std::string _id;
    int _order;
    bool _hasStatus = false;
    bool _isDisposed = false;
    BehaviourTreeStatus _status = SUCCESS;
    Base::DateTime _tickDateTime;
    std::vector<std::shared_ptr<INode>> _children;
    JobList<INode&> _onStatusChangedHandlers;
};

/// Succeeds without ticking its children.
class AlwaysSuccess final : public NodeBase {
public:
    using NodeBase::NodeBase;
    std::string_view type() const override { return "ALWAYS SUCCESS"; }

private:
    BehaviourTreeStatus TickImpl() override { return SUCCESS; }
};

/// Swaps the success and the failure of its one child.
class Inverter final : public NodeBase {
public:
    using NodeBase::NodeBase;
    std::string_view type() const override { return "INVERTER"; }

private:
    BehaviourTreeStatus TickImpl() override;
};

/// Ticks its children until one does not fail.
class Selector final : public NodeBase {
public:
    using NodeBase::NodeBase;
    std::string_view type() const override { return "SELECTOR"; }

private:
    BehaviourTreeStatus TickImpl() override { return TickChildrenWhile(FAILURE); }
};

/// Ticks its children until one does not succeed.
class Sequence final : public NodeBase {
public:
    using NodeBase::NodeBase;
    std::string_view type() const override { return "SEQUENCE"; }

private:
    BehaviourTreeStatus TickImpl() override { return TickChildrenWhile(SUCCESS); }
};

/// Ticks all its children and decides by how many succeed or fail. A required number below 1 means all of them.
class Parallel final : public NodeBase {
public:
    Parallel(std::string id, int order, int numRequiredToSuccess, int numRequiredToFail);
    std::string_view type() const override { return "PARALLEL"; }

private:
    BehaviourTreeStatus TickImpl() override;

    int _numRequiredToSuccess;
    int _numRequiredToFail;
};

/// Ticks its one child until that has succeeded once. A savable one remembers the success across runs.
class UntilSuccessed final : public NodeBase {
public:
    UntilSuccessed(std::string id, int order, bool isSavable, IBehaviourTreeModel& treeModel);
    std::string_view type() const override { return "UNTIL SUCCESSED"; }

private:
    BehaviourTreeStatus TickImpl() override;

    IBehaviourTreeModel& _treeModel;
    bool _isSavable;
    bool _isSaved;
};

/// Clears the status of another node.
class Reset final : public NodeBase {
public:
    Reset(std::string id, int order, std::string resetId, IBehaviourTreeModel& treeModel);
    std::string_view type() const override { return "RESET"; }

private:
    BehaviourTreeStatus TickImpl() override;

    IBehaviourTreeModel& _treeModel;
    std::string _resetId;
};

/// Runs a job at every tick. It fails when the job answers false or throws.
class MethodBind final : public NodeBase {
public:
    MethodBind(std::string id, int order, std::function<bool()> job);
    std::string_view type() const override { return "ACTION"; }

private:
    BehaviourTreeStatus TickImpl() override;

    std::function<bool()> _job;
};

/// Succeeds at the first tick after its stream has fired, and fails otherwise.
class ObservableBind final : public NodeBase {
public:
    ObservableBind(std::string id, int order, const Rx::Observable<>& rxEvent);
    std::string_view type() const override { return "ACTION"; }

private:
    BehaviourTreeStatus TickImpl() override;

    bool _isEventTriggered = false;
    bool _isErrorExists = false;
};

}  // namespace Nodes
}  // namespace Qev::BehaviourTree::Model
