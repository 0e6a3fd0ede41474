/*
 * Ticks a tree of nodes and reports how each one's status changes. NodeBase::Tick wraps the
 * TickImpl of each kind: it stamps the time, gets the answer, stores it and runs the handlers if
 * it changed. Composite nodes call Tick on their children in turn, so control goes down the tree
 * and statuses come back up. During TickImpl a node still shows the status of its previous tick,
 * which UntilSuccessed relies on.
 */
#include "rules/behaviour_tree/nodes.h"

#include <algorithm>

#include "base/frame_loop.h"

namespace Qev::BehaviourTree::Model::Nodes {

void NodeBase::AddChild(std::shared_ptr<INode> child) {
    // Goes after children of equal order: a new 2 among 1, 2, 3 lands just before the 3. The
    // search needs the list to be sorted already, which holds because children are inserted only
    // here.
    const auto place = std::ranges::upper_bound(_children, Base::Deref(child).order(), {}, &INode::order);
    _children.insert(place, std::move(child));
}

void NodeBase::RemoveChild(const std::shared_ptr<INode>& child) { Base::Remove(_children, child); }

BehaviourTreeStatus NodeBase::Tick() {
    _tickDateTime = Base::LocalNow();
    const BehaviourTreeStatus result = TickImpl();
    if (!_hasStatus || result != _status) {
        // Stored before the handlers run, so that they read the new status from the node.
        _status = result;
        _hasStatus = true;
        _onStatusChangedHandlers.Run(*this);
    }
    return result;
}

void NodeBase::ResetStatus() {
    // A second reset in a row is silent. The old value stays in `_status`, so check hasStatus()
    // before reading it.
    if (std::exchange(_hasStatus, false)) _onStatusChangedHandlers.Run(*this);
}

Base::Disposable NodeBase::OnStatusChanged(std::function<void(INode&)> job) {
    return _onStatusChangedHandlers.Add(std::move(job));
}

void NodeBase::Dispose() {
    // The flag is set before anything is disposed, which lets a running TickChildrenWhile stop.
    if (std::exchange(_isDisposed, true)) throw Base::Exception("Already disposed");
    for (const auto& child : _children) child->Dispose();
    _disposables.Dispose();
    _onStatusChangedHandlers.Clear();
}

BehaviourTreeStatus NodeBase::TickChildrenWhile(BehaviourTreeStatus status) const {
    // A child's action may dispose the whole tree, which ends this tick too.
    for (size_t index = 0; index < _children.size() && !_isDisposed; ++index) {
        // Each tick starts again at the first child, even if a later one was running. Without
        // children the answer is `status`: SUCCESS for a Sequence, FAILURE for a Selector.
        if (const BehaviourTreeStatus result = _children[index]->Tick(); result != status) return result;
    }
    return status;
}

INode& NodeBase::OnlyChild(const char* complaint) const {
    if (_children.size() != 1) throw Base::Exception(complaint);
    return *_children.front();
}

BehaviourTreeStatus Inverter::TickImpl() {
    const BehaviourTreeStatus result = OnlyChild("Inverter must have one and only one child node!").Tick();
    if (result == RUNNING) return RUNNING;
    return result == SUCCESS ? FAILURE : SUCCESS;
}

Parallel::Parallel(std::string id, int order, int numRequiredToSuccess, int numRequiredToFail)
    : NodeBase(std::move(id), order),
      _numRequiredToSuccess(numRequiredToSuccess),
      _numRequiredToFail(numRequiredToFail) {}

BehaviourTreeStatus Parallel::TickImpl() {
    std::vector<BehaviourTreeStatus> results;
    // Iterates over a copy, since a child's action may add or remove children during the loop.
    for (const auto& child : std::vector(children())) results.push_back(child->Tick());
    const auto isReached = [&](BehaviourTreeStatus status, int required) {
        const auto count = std::ranges::count(results, status);
        // With 2 required, two of three are enough; with 0 or 5 required, all three must match. No
        // children at all counts as success, which is tested first.
        return (required > 0 && count >= required) || count == Base::Count(results);
    };
    if (isReached(SUCCESS, _numRequiredToSuccess)) return SUCCESS;
    return isReached(FAILURE, _numRequiredToFail) ? FAILURE : RUNNING;
}

UntilSuccessed::UntilSuccessed(std::string id, int order, bool isSavable, IBehaviourTreeModel& treeModel)
    : NodeBase(std::move(id), order),
      _treeModel(treeModel),
      _isSavable(isSavable),
      _isSaved(isSavable && treeModel.IsSaved(this->id())) {}

BehaviourTreeStatus UntilSuccessed::TickImpl() {
    INode& child = OnlyChild("UntilSuccessedNode must have ONE child node!");
    // ResetStatus makes the node tick its child again, but not once the success has been saved.
    if (_isSaved || (hasStatus() && status() == SUCCESS)) return SUCCESS;
    const BehaviourTreeStatus result = child.Tick();
    if (result == SUCCESS && _isSavable) {
        _treeModel.Save(id());
        _isSaved = true;
    }
    return result;
}

Reset::Reset(std::string id, int order, std::string resetId, IBehaviourTreeModel& treeModel)
    : NodeBase(std::move(id), order), _treeModel(treeModel), _resetId(std::move(resetId)) {}

BehaviourTreeStatus Reset::TickImpl() {
    _treeModel.Reset(_resetId);
    return SUCCESS;
}

MethodBind::MethodBind(std::string id, int order, std::function<bool()> job)
    : NodeBase(std::move(id), order), _job(std::move(job)) {
    // The job holds its data source, which may in turn hold the tree.
    _disposables.OnDispose([this] { _job = nullptr; });
}

BehaviourTreeStatus MethodBind::TickImpl() {
    // The job may dispose the tree, which empties `_job` during the call; the copy keeps the
    // running function alive. After disposal the empty job answers FAILURE.
    const std::function<bool()> job = _job;
    try {
        return job && job() ? SUCCESS : FAILURE;
    } catch (const std::exception&) {
        return FAILURE;
    }
}

ObservableBind::ObservableBind(std::string id, int order, const Rx::Observable<>& rxEvent)
    : NodeBase(std::move(id), order) {
    // The callbacks capture this node, so the subscription must end when the node is disposed.
    rxEvent
        .Subscribe([this] { _isEventTriggered = true; }, [this](const std::exception_ptr&) { _isErrorExists = true; })
        .AddTo(_disposables);
}

BehaviourTreeStatus ObservableBind::TickImpl() {
    // Both flags are cleared at each tick. Several events between two ticks count as one, and an
    // error in the same interval turns them into FAILURE.
    const bool fired = std::exchange(_isEventTriggered, false);
    const bool failed = std::exchange(_isErrorExists, false);
    return fired && !failed ? SUCCESS : FAILURE;
}

}  // namespace Qev::BehaviourTree::Model::Nodes
