#include "match/presentation/camera.h"

#include "base/reflection/describe.h"
#include "engine/animation/animator.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "match/play/hub/view_lifecycle.h"

namespace Qev::Qaz::Game::Views {

void GameplayCameraView::Describe() {
    DESCRIBE_STRUCT("Qev.Qaz.Game.Views.GameplayCameraView+", OrthographicSettings)
        .FIELDS(pixelPerUnit, pixelPerUnitScale, targetWidth, targetHeight, wideZoom);
    DESCRIBE_CLASS("Qev.Qaz.Game.Views", GameplayCameraView)
        .FIELDS(orthographicSettings, orthographicCameras, cameraParent, carriedCamera)
        .Field("cameraMain", &Self::_cameraMain)
        .Field("cameraBack", &Self::_cameraBack)
        .Field("animatedCameras", &Self::_animatedCameras);
}

void GameplayCameraView::OnCreated() {
    _centerScreenPoint = Engine::Screen::size() / 2;
    if (carriedCamera) _carriedDepth = carriedCamera->depth;
    UpdateCameras();
}

// Right after the board, which is drawn before the interface's camera.
void GameplayCameraView::SetCarriedUnderInterface(bool isUnder) {
    if (carriedCamera) carriedCamera->depth = isUnder ? _cameraMain->depth + 1 : _carriedDepth;
}

void GameplayCameraView::SetReversed(bool isReversed) {
    if (std::exchange(_isReversed, isReversed) != isReversed) UpdateCameras();
}

void GameplayCameraView::SetSafeArea(CameraHudAreaInfo area) {
    constexpr float SamePoint = 1e-5f * 1e-5f;
    if ((area.centerScreenPoint - _centerScreenPoint).sqrMagnitude() < SamePoint) return;
    _centerScreenPoint = area.centerScreenPoint;
    UpdateCameras();
}

void GameplayCameraView::UpdateCameras() {
    UpdateOrthographicSize();
    UpdatePosition();
}

void GameplayCameraView::UpdateOrthographicSize() {
    const auto& [pixelPerUnit, pixelPerUnitScale, targetWidth, targetHeight, wideZoom] = orthographicSettings;
    const Vector2 screen = Engine::Screen::size();
    const float widthShare = std::min(screen.x / screen.y / (targetWidth / targetHeight), 1.f);
    const float zoom = screen.x > screen.y ? wideZoom : 1;
    const float size = targetHeight / widthShare / (pixelPerUnit * 2 * pixelPerUnitScale * zoom);
    for (const auto& camera : orthographicCameras) camera->orthographicSize = size;
}

void GameplayCameraView::UpdatePosition() {
    Engine::Transform& parent = *cameraParent;
    parent.SetRotation(Engine::Quaternion::identity);
    const Vector3 centre = _cameraMain->ScreenToWorldPoint({_centerScreenPoint, _cameraMain->nearClipPlane});
    parent.SetLocalPosition(parent.InverseTransformPoint(_cameraMain->transform().position()) -
                            parent.InverseTransformPoint(centre));
    if (!_isReversed) return;
    const auto halfTurn = Engine::Quaternion::AngleAxis(180, Vector3::forward);
    parent.SetPosition(halfTurn * parent.position());
    parent.SetRotation(halfTurn);
}

GameplayCameraViewController::GameplayCameraViewController(const WorldProperty& world,
                                                           Handle<IGameplayCameraView> cameraView,
                                                           int32_t selfPlayerIndex,
                                                           const Rx::Observable<bool>& isAsking)
    : _gameplayCameraView(std::move(cameraView)) {
    ViewLifecycle::EveryUpdate(ViewLifecycle::Phase::Camera).Subscribe([this] { UpdateCameraPosition(); }).AddTo(*this);
    isAsking.Subscribe([this](bool isUnder) { _gameplayCameraView->SetCarriedUnderInterface(isUnder); }).AddTo(*this);
    world
        .Where([selfPlayerIndex](const WorldPtr& current) {
            return Base::At(current->state().gameplayResults.results, selfPlayerIndex) > GameplayResults::Won;
        })
        .Take(1)
        .Subscribe([this] { TriggerAnimationForAllAnimatedCameras("Defeat"); })
        .AddTo(*this);
}

void GameplayCameraViewController::UpdateCameraPosition() {
    _gameplayCameraView->SetReversed(false);
    _settings->SetPosition(_gameplayCameraView->position());
    _settings->SetRotation(_gameplayCameraView->cameraMain()->transform().rotation());
}

void GameplayCameraViewController::TriggerAnimationForAllAnimatedCameras(std::string_view trigger) const {
    for (const auto& animator : _gameplayCameraView->animatedCameras()) animator->SetTrigger(trigger);
}

}  // namespace Qev::Qaz::Game::Views
