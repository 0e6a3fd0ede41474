#pragma once

#include "match/presentation/names.h"

namespace Qev::Qaz::Game::Views {

/// The part of the screen that the HUD leaves free.
struct CameraHudAreaInfo {
    Vector2 centerScreenPoint;
    /// In pixels; empty where only the middle is known, and the world is then sized to the whole screen.
    Engine::Rect freeScreenRect;

    bool operator==(const CameraHudAreaInfo&) const = default;
};

/// The camera rig of a match scene.
class IGameplayCameraView {
public:
    virtual ~IGameplayCameraView() = default;

    virtual Handle<Engine::Camera> cameraMain() const = 0;
    /// Draws the shop behind the board.
    virtual Handle<Engine::Camera> cameraBack() const = 0;
    virtual const std::vector<Handle<Engine::Animator>>& animatedCameras() const = 0;
    virtual Vector3 position() const = 0;
    virtual void SetReversed(bool isReversed) = 0;
    virtual void SetSafeArea(CameraHudAreaInfo area) = 0;
    /// Has what the player carries drawn right over the board, under the HUD and the dialogs, or over them again.
    virtual void SetCarriedUnderInterface(bool isUnder) = 0;
};

/// Sizes its cameras so that a target area fits the screen, its width and the room that the board and the counter take
/// fit the HUD's free area, and puts the world's origin in the middle of that area, or, where the area leaves the
/// target's width to spare, as near the middle of the screen as the target stays inside it.
class GameplayCameraView final : public Engine::Component, public IGameplayCameraView {
public:
    struct OrthographicSettings {
        float pixelPerUnit = 32;
        float pixelPerUnitScale = 1;
        float targetWidth = 1080;
        float targetHeight = 1080;
        /// How much larger the world is shown on a screen wider than tall, where the bars stand beside it and leave it
        /// the whole height.
        float wideZoom = 1;
        /// How much of the world's height about its origin must lie in the HUD's free area: from the board's lowest
        /// cells to the top of the customers' orders. None leaves the height to the target.
        float roomHeight = 0;
    };

    OrthographicSettings orthographicSettings;
    std::vector<Handle<Engine::Camera>> orthographicCameras;
    Handle<Engine::Transform> cameraParent;
    /// Draws what the player carries, over the HUD.
    Handle<Engine::Camera> carriedCamera;

    Handle<Engine::Camera> cameraMain() const override { return _cameraMain; }
    Handle<Engine::Camera> cameraBack() const override { return _cameraBack; }
    const std::vector<Handle<Engine::Animator>>& animatedCameras() const override { return _animatedCameras; }
    Vector3 position() const override { return transform().position(); }
    void SetReversed(bool isReversed) override;
    void SetSafeArea(CameraHudAreaInfo area) override;
    void SetCarriedUnderInterface(bool isUnder) override;
    void UpdateCameras();

    static void Describe();

private:
    void OnCreated() override;
    void UpdateOrthographicSize();
    void UpdatePosition();
    /// Where on the screen the world's origin goes.
    Vector2 OriginScreenPoint() const;

    Handle<Engine::Camera> _cameraMain;
    Handle<Engine::Camera> _cameraBack;
    std::vector<Handle<Engine::Animator>> _animatedCameras;
    Vector2 _centerScreenPoint;
    Engine::Rect _freeScreenRect;
    bool _isReversed = false;
    /// The depth that the template gave the camera of what is carried.
    float _carriedDepth = 0;
};

/// How the camera stood in the latest camera phase.
class IGameplayCameraTrackingSetting {
public:
    virtual ~IGameplayCameraTrackingSetting() = default;

    virtual Vector3 lookAt() const = 0;
    virtual Engine::Quaternion rotation() const = 0;
    virtual void SetRotation(Engine::Quaternion rotation) = 0;
    virtual Vector3 position() const = 0;
    virtual bool isReversed() const = 0;
};

/// A match is always seen upright, looking at the origin.
class GameplayCameraTrackingSetting final : public IGameplayCameraTrackingSetting {
public:
    Vector3 lookAt() const override { return Vector3::zero; }
    Engine::Quaternion rotation() const override { return _rotation; }
    void SetRotation(Engine::Quaternion rotation) override { _rotation = rotation; }
    Vector3 position() const override { return _position; }
    void SetPosition(Vector3 position) { _position = position; }
    bool isReversed() const override { return false; }

private:
    Engine::Quaternion _rotation;
    Vector3 _position;
};

class IGameplayCameraViewController {
public:
    virtual ~IGameplayCameraViewController() = default;

    virtual std::shared_ptr<IGameplayCameraTrackingSetting> GetCameraSettings() const = 0;
    virtual void ShakeCamera() = 0;
    virtual void SetHudArea(CameraHudAreaInfo area) = 0;
};

/// Drives the rig through a match, and plays its "Defeat" when the local player has lost. While `isAsking` holds, a
/// dialog asks the player something, and what the player carries is drawn under it.
class GameplayCameraViewController final : public IGameplayCameraViewController, public WithCompositeDisposable {
public:
    GameplayCameraViewController(const WorldProperty& world, Handle<IGameplayCameraView> cameraView,
                                 int32_t selfPlayerIndex, const Rx::Observable<bool>& isAsking);

    std::shared_ptr<IGameplayCameraTrackingSetting> GetCameraSettings() const override { return _settings; }
    /// The shop's camera never shakes.
    void ShakeCamera() override {}
    void SetHudArea(CameraHudAreaInfo area) override { _gameplayCameraView->SetSafeArea(area); }

private:
    void UpdateCameraPosition();
    void TriggerAnimationForAllAnimatedCameras(std::string_view trigger) const;

    Handle<IGameplayCameraView> _gameplayCameraView;
    std::shared_ptr<GameplayCameraTrackingSetting> _settings = std::make_shared<GameplayCameraTrackingSetting>();
};

}  // namespace Qev::Qaz::Game::Views
