/*
 * Runs a behaviour tree by putting a view on a persistent scene object and ticking the bound model
 * from the view's update. Starting creates the object and binds the model, then ties the unbinding
 * and the object's destruction to the disposal of the service.
 */
#include "rules/behaviour_tree/service/behaviour_tree_service.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/stage.h"

namespace Qev::BehaviourTree {

Base::Disposable BehaviourTreeView::Bind(std::shared_ptr<Model::IBehaviourTreeModel> model) {
    _model = std::move(model);
    // The subscription holds a handle rather than `this`, and tests it, since the view may be gone
    // before the subscription is disposed.
    return Base::Disposable::CreateSubscription([view = Engine::Handle<BehaviourTreeView>(this)] {
        if (view) view->_model = nullptr;
    });
}

void BehaviourTreeView::OnUpdate() {
    // A copy, since an action of the tree may unbind this view.
    if (const auto model = _model) model->Tick();
}

BehaviourTreeService::BehaviourTreeService(std::shared_ptr<Model::IBehaviourTreeModel> behaviourTreeModel,
                                           std::string serviceSceneObjectName)
    : _behaviourTreeModel(std::move(behaviourTreeModel)), _serviceSceneObjectName(std::move(serviceSceneObjectName)) {}

void BehaviourTreeService::StartBehaviourTree() {
    if (IsDisposed()) throw Base::Exception("Cannot StartBehaviourTree(): already disposed");
    if (_behaviourTreeView) return;

    Engine::SceneObject& host = Engine::SceneObject::Create(_serviceSceneObjectName);
    Engine::Stage::Current().MakePersistent(host);
    _behaviourTreeView = &host.AddComponent<BehaviourTreeView>();
    _behaviourTreeView->Bind(_behaviourTreeModel).AddTo(*this);
    // Tested for the same reason: the object may have been destroyed already.
    OnDispose([host = Engine::Handle<Engine::SceneObject>(&host)] {
        if (host) Engine::Destroy(host);
    });
}

}  // namespace Qev::BehaviourTree
