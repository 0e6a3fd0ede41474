#pragma once

#include <memory>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "foundation/di/with_composite_disposable.h"
#include "rules/behaviour_tree/nodes.h"

namespace Qev::BehaviourTree {

/// Ticks a model once in every frame for as long as it is bound.
class BehaviourTreeView final : public Engine::Component {
public:
    Base::Disposable Bind(std::shared_ptr<Model::IBehaviourTreeModel> model);
    /// Null while nothing is bound.
    const std::shared_ptr<Model::IBehaviourTreeModel>& TryGetBehaviourTreeModel() const { return _model; }

private:
    void OnUpdate() override;

    std::shared_ptr<Model::IBehaviourTreeModel> _model;
};

/// Runs a tree from a scene object that outlives scene loads. Disposing it stops the ticks and leaves the model alone.
class BehaviourTreeService final : public Qaz::WithCompositeDisposable {
public:
    BehaviourTreeService(std::shared_ptr<Model::IBehaviourTreeModel> behaviourTreeModel,
                         std::string serviceSceneObjectName);

    /// A second call does nothing.
    void StartBehaviourTree();

private:
    std::shared_ptr<Model::IBehaviourTreeModel> _behaviourTreeModel;
    std::string _serviceSceneObjectName;
    Engine::Handle<BehaviourTreeView> _behaviourTreeView;
};

}  // namespace Qev::BehaviourTree
