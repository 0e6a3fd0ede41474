/*
 * Fits the match's orthographic cameras to the screen and the HUD's free area, and moves their rig
 * so that the world's origin lands on a chosen screen point. A new area or a reversal recomputes
 * both, the size first, because the position is worked out from what the resized cameras see. In
 * each camera phase the controller copies the resulting pose into one settings object, which it
 * shares with whoever asked for it.
 */
#include "match/presentation/camera.h"

#include "base/reflection/describe.h"
#include "engine/animation/animator.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "match/play/hub/view_lifecycle.h"

namespace Qev::Qaz::Game::Views {

void GameplayCameraView::Describe() {
    DESCRIBE_STRUCT("Qev.Qaz.Game.Views.GameplayCameraView+", OrthographicSettings)
        .FIELDS(pixelPerUnit, pixelPerUnitScale, targetWidth, targetHeight, wideZoom, roomHeight);
    DESCRIBE_CLASS("Qev.Qaz.Game.Views", GameplayCameraView)
        .FIELDS(orthographicSettings, orthographicCameras, cameraParent, carriedCamera)
        .Field("cameraMain", &Self::_cameraMain)
        .Field("cameraBack", &Self::_cameraBack)
        .Field("animatedCameras", &Self::_animatedCameras);
}

void GameplayCameraView::OnCreated() {
    // Until SetSafeArea brings the HUD's area, the origin goes to the middle of the screen.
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
    // Squared, because it is compared with a squared distance: centres less than 1e-5 apart count
    // as the same.
    constexpr float SamePoint = 1e-5f * 1e-5f;
    if ((area.centerScreenPoint - _centerScreenPoint).sqrMagnitude() < SamePoint &&
        area.freeScreenRect == _freeScreenRect) {
        return;
    }
    _centerScreenPoint = area.centerScreenPoint;
    _freeScreenRect = area.freeScreenRect;
    UpdateCameras();
}

void GameplayCameraView::UpdateCameras() {
    UpdateOrthographicSize();
    UpdatePosition();
}

void GameplayCameraView::UpdateOrthographicSize() {
    // The names bind by position, so this list must keep the order of the fields in
    // OrthographicSettings; they are all floats, and a swap would still compile.
    const auto& [pixelPerUnit, pixelPerUnitScale, targetWidth, targetHeight, wideZoom, roomHeight] =
        orthographicSettings;
    const Vector2 screen = Engine::Screen::size();
    // A screen narrower in shape than the target must show more height to fit the width. With the
    // default settings, 1080 by 2160 gives a share of 0.5 and a size of 1080 / 0.5 / 2 / 32 =
    // 33.75, which is half the visible height in units.
    const float widthShare = std::min(screen.x / screen.y / (targetWidth / targetHeight), 1.f);
    const float zoom = screen.x > screen.y ? wideZoom : 1;
    const float unitsPerPixel = 1 / (pixelPerUnit * pixelPerUnitScale);
    float size = targetHeight / widthShare / (2 * zoom) * unitsPerPixel;
    // Where the HUD leaves the world less than the screen, the world is shown smaller, so that nothing of the HUD
    // stands over the board.
    const Engine::Rect& free = _freeScreenRect;
    // On that same screen, a free width of 900 raises the size from 33.75 to 40.5, and the
    // target's 33.75 units then cover just 900 pixels. An empty rectangle is skipped, which also
    // avoids a division by zero.
    if (free.width > 0) size = std::max(size, targetWidth * screen.y / (2 * free.width) * unitsPerPixel);
    if (free.height > 0) size = std::max(size, roomHeight * screen.y / (2 * free.height) * unitsPerPixel);
    for (const auto& camera : orthographicCameras) camera->orthographicSize = size;
}

Vector2 GameplayCameraView::OriginScreenPoint() const {
    if (_freeScreenRect.width <= 0 || orthographicCameras.empty()) return _centerScreenPoint;
    const Engine::Camera& camera = *orthographicCameras.front();
    const float pixelsPerUnit = Engine::Screen::size().y / (2 * camera.orthographicSize);
    const float halfTarget = orthographicSettings.targetWidth /
                             (orthographicSettings.pixelPerUnit * orthographicSettings.pixelPerUnitScale) *
                             pixelsPerUnit / 2;
    const float middle = Engine::Screen::size().x / 2;
    const float lowest = _freeScreenRect.xMin() + halfTarget;
    const float highest = _freeScreenRect.xMax() - halfTarget;
    // If the target spans 540 pixels to each side and the free area runs from 600 to 1900 on a
    // screen 1920 wide, the limits are 1140 and 1360, so the middle, 960, moves to 1140. The
    // limits can cross when the target barely fits or does not fit, and std::clamp must not be
    // called with crossed limits.
    const float x = lowest > highest ? _freeScreenRect.center().x : std::clamp(middle, lowest, highest);
    return {x, _centerScreenPoint.y};
}

void GameplayCameraView::UpdatePosition() {
    Engine::Transform& parent = *cameraParent;
    // Undoes an earlier half turn; without a reversal, nothing below sets the rotation again.
    parent.SetRotation(Engine::Quaternion::identity);
    const Vector3 centre = _cameraMain->ScreenToWorldPoint({OriginScreenPoint(), _cameraMain->nearClipPlane});
    // Taking the difference of two points in the parent's own space cancels where the rig stands
    // now, so repeated calls do not add up.
    parent.SetLocalPosition(parent.InverseTransformPoint(_cameraMain->transform().position()) -
                            parent.InverseTransformPoint(centre));
    if (!_isReversed) return;
    const auto halfTurn = Engine::Quaternion::AngleAxis(180, Vector3::forward);
    // Position and rotation turn together about the world's origin, so the origin keeps its screen
    // point while the picture is upside down. A rig at (2, 5) goes to (-2, -5).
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
            // Every result ordered above Won counts as a defeat, so the order of that enum matters
            // here. Later worlds still match, and Take(1) keeps the trigger from firing again.
            return Base::At(current->state().gameplayResults.results, selfPlayerIndex) > GameplayResults::Won;
        })
        .Take(1)
        .Subscribe([this] { TriggerAnimationForAllAnimatedCameras("Defeat"); })
        .AddTo(*this);
}

void GameplayCameraViewController::UpdateCameraPosition() {
    // Comes before the copies, so that they hold the upright pose; it recomputes nothing if the
    // rig is upright already.
    _gameplayCameraView->SetReversed(false);
    _settings->SetPosition(_gameplayCameraView->position());
    _settings->SetRotation(_gameplayCameraView->cameraMain()->transform().rotation());
}

void GameplayCameraViewController::TriggerAnimationForAllAnimatedCameras(std::string_view trigger) const {
    for (const auto& animator : _gameplayCameraView->animatedCameras()) animator->SetTrigger(trigger);
}

}  // namespace Qev::Qaz::Game::Views
