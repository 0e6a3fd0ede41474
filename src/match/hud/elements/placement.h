#pragma once

// How a view model says where its overlay stands or flies. A game position is in the space of the match's camera, and
// a UI position is a world position on the HUD's canvas.

#include "match/hud/names.h"

namespace Qev::Qaz::UI::Game {

/// Stands over a game position.
class ISimulationObjectViewModel {
public:
    virtual ~ISimulationObjectViewModel() = default;

    virtual CameraHandle gameCamera() const = 0;
    virtual Rx::Observable<Vector3> position() const = 0;
};

/// Flies once from one position to another. An end that is to be converted is a game position.
class IFromToMovingObjectViewModel {
public:
    virtual ~IFromToMovingObjectViewModel() = default;

    virtual CameraHandle gameCamera() const = 0;
    virtual Rx::Observable<Vector3> startPos() const = 0;
    virtual bool convertStartPos() const = 0;
    virtual Rx::Observable<Vector3> endPos() const = 0;
    virtual bool convertEndPos() const = 0;
};

/// Is told when its flight starts and when it has landed.
class IFromToMovingObjectWithCallbacksViewModel : public virtual IFromToMovingObjectViewModel {
public:
    virtual Rx::Subject<> onAnimationStart() const = 0;
    virtual Rx::Subject<> onAnimationComplete() const = 0;
};

/// Says itself how far its flight has come.
class IFromToMovingObjectWithTimeViewModel : public virtual IFromToMovingObjectViewModel {
public:
    virtual Rx::Observable<float> ratio() const = 0;
};

/// Flies along a curve whose two inner control points are UI positions.
class ICubicBezierMovingObjectViewModel : public virtual IFromToMovingObjectViewModel {
public:
    virtual Rx::Observable<Vector3> p1() const = 0;
    virtual Rx::Observable<Vector3> p2() const = 0;
};

/// The base of overlays that stay over one point of the level.
class AnchoredViewModel : public WithCompositeDisposable, public virtual ISimulationObjectViewModel {
public:
    CameraHandle gameCamera() const final { return _gameCamera; }
    Rx::Observable<Vector3> position() const final { return Rx::Return(_position); }

protected:
    AnchoredViewModel(CameraHandle gameCamera, FVector2 position)
        : _gameCamera(std::move(gameCamera)), _position(position.To<Vector3>()) {}

private:
    CameraHandle _gameCamera;
    Vector3 _position;
};

}  // namespace Qev::Qaz::UI::Game

namespace Qev::Jub::UI::Game {

/// Flies between two places that views have marked.
class IMovingObjectWithVfxMarkers {
public:
    virtual ~IMovingObjectWithVfxMarkers() = default;

    virtual Rx::Subject<> onAnimationStart() const = 0;
    virtual Rx::Subject<> onAnimationComplete() const = 0;
    virtual std::string FormatStartMarker(const std::string& marker) const = 0;
    virtual std::string FormatEndMarker(const std::string& marker) const = 0;
};

}  // namespace Qev::Jub::UI::Game
