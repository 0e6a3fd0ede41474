/*
 * Clones, switches, looks up and destroys scene objects. Disposing a view that owns its object
 * goes through `SceneObjectExtension::Destroy`, which hands over to the object's `IDestruction`
 * component if it has one. The two such components defined here play a clip and then call the
 * engine's own `Destroy`, not the extension's, which would lead straight back to them.
 */
#include "ui/mvvm/scene_object_view.h"

#include "base/errors.h"
#include "engine/animation/clip_player.h"
#include "engine/assets/resources.h"
#include "engine/ui/canvas.h"

namespace Vyx::RxMvvm {
namespace {

Engine::ClipPlayer& PlayerOf(const Engine::Entity& entity) {
    return Base::Deref(entity.GetComponent<Engine::ClipPlayer>());
}

void DestroyAfterClip(Engine::SceneObject& object, const std::shared_ptr<Engine::AnimationClip>& clip) {
    // The length is read before anything is played or scheduled. It becomes the delay of the
    // destruction, so a clip of 0.5 seconds keeps the object for that long.
    const float length = Base::Deref(clip).length();
    PlayerOf(object).Play(clip);
    Engine::Destroy(&object, length);
}

}  // namespace

void SceneObjectView::Dispose() {
    // A second call stops here, so the outro is not started again.
    if (_binds.IsDisposed()) return;
    // Unbinding may free this handle.
    const Engine::Handle<Engine::SceneObject> owned = _isOwner ? _sceneObject : nullptr;
    // No member may be touched after this. `owned` lives on the stack and, being a handle, reads
    // as null if unbinding has already destroyed the object.
    _binds.Dispose();
    SceneObjectExtension::Destroy(owned);
}

void AnimationDestruction::Destroy() {
    DestroyAfterClip(sceneObject(), PlayerOf(*this).FindClip(destructionAnimation));
}

void AnimationClipDestruction::Destroy() { DestroyAfterClip(sceneObject(), clip); }

void SceneObjectExtension::Destroy(Engine::SceneObject* sceneObject) {
    if (!sceneObject || sceneObject->isDestroyed()) return;
    if (auto* destruction = sceneObject->GetComponent<IDestruction>()) return destruction->Destroy();
    Engine::Destroy(sceneObject);
}

void SceneObjectExtension::SetActiveAllChild(Engine::SceneObject* parrent, bool isActive) {
    if (!parrent || parrent->isDestroyed()) return;
    parrent->SetActive(isActive);
    // A child may come or go as its parent is switched.
    const std::vector<Engine::RectTransform*> children = parrent->transform().children();
    for (Engine::RectTransform* child : children) SetActiveAllChild(&child->sceneObject(), isActive);
}

std::string SceneObjectExtension::GetFullName(const Engine::Entity& entity) {
    return "/" + entity.sceneObject().path();
}

Engine::Canvas* SceneObjectExtension::FindRootCanvas(const Engine::Transform& currentTransform) {
    for (Engine::Canvas* canvas : currentTransform.GetComponentsInParent<Engine::Canvas>(true)) {
        // Nested canvases are passed over until the root is met.
        if (canvas->isRootCanvas()) return canvas;
    }
    return nullptr;
}

Engine::SceneObject& TemplateLoader::Load(const std::string& templateName, Engine::Transform* parent) {
    if (templateName.empty()) throw Base::ArgumentException("templateName must not be null or empty");
    const Engine::SceneObject* original = Engine::Resources::LoadTemplate(templateName);
    // Both failures throw, which lets the caller take the result as a reference without a null
    // test.
    if (!original) throw Base::InvalidOperationException("Couldn't load template " + templateName + " from resources");
    return Engine::Instantiate(*original, parent);
}

}  // namespace Vyx::RxMvvm
