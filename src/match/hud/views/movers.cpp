// Views that place an overlay: over a point of the world, or along a flight.

#include <limits>

#include "app/shell/bezier.h"
#include "base/format.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "match/hud/elements/placement.h"
#include "match/hud/views/hud_view_base.h"
#include "match/play/hub/view_lifecycle.h"
#include "ui/mvvm/bind_base.h"

namespace Qev::Qaz::UI::Game {

using Jub::UI::Game::IMovingObjectWithVfxMarkers;

namespace {

Rx::Observable<> NowAndEveryHudTick() {
    return ViewLifecycle::EveryUpdate(ViewLifecycle::Phase::HUD).AsUnit().StartWith();
}

/// The latest value of a position stream, as a UI position.
std::function<Vector3()> Track(const Rx::Observable<Vector3>& positions, CameraHandle convertFrom,
                               const Engine::Component& view, Bindings& container) {
    return
        [latest = positions.ToProperty().AddTo(container), convertFrom, canvas = Handle(&ViewUtility::CanvasOf(view))] {
            return convertFrom ? ViewUtility::GameToUIPos(*canvas, *convertFrom, latest.value()) : latest.value();
        };
}

/// One flight: how far it has come, where that puts it, and who is told.
struct Flight {
    std::function<float()> progress;
    std::function<Vector3(float)> path;
    Rx::Subject<> onStart;
    Rx::Subject<> onComplete;

    static std::function<float()> Timed(float seconds) {
        return [seconds, start = Base::FrameLoop::Current().time()] {
            return seconds > 0 ? static_cast<float>(Base::FrameLoop::Current().time() - start) / seconds : 1.f;
        };
    }

    /// The landing is reported a frame after the last move, so that it is drawn.
    void Run(const Handle<RectTransform>& content, Bindings& container) const {
        const auto step = [flight = *this, content] {
            const float t = Engine::Math::Clamp01(flight.progress());
            if (content) content->SetPosition(flight.path(t));
            return t >= 1;
        };
        onStart.OnNext();
        NowAndEveryHudTick()
            .Where(step)
            .Take(1)
            .SelectMany([] { return Rx::NextFrame(); })
            .Subscribe([landed = onComplete] { landed.OnNext(); })
            .AddTo(container);
    }
};

/// Moves `content` by as little as brings its rectangle within `area`'s, and centres it on an area that is too small.
void KeepWithin(RectTransform& content, const RectTransform& area) {
    Vector2 low = Vector2::one * std::numeric_limits<float>::infinity();
    Vector2 high = -low;
    for (const Vector3& corner : content.WorldCorners()) {
        const Vector2 point = area.InverseTransformPoint(corner).xy();
        low = Vector2::Min(low, point);
        high = Vector2::Max(high, point);
    }
    const Engine::Rect bounds = area.rect();
    Vector2 shift;
    for (int axis : {0, 1}) {
        const float toMin = bounds.min()[axis] - low[axis];
        const float toMax = bounds.max()[axis] - high[axis];
        shift[axis] = high[axis] - low[axis] > bounds.size()[axis] ? (toMin + toMax) / 2
                                                                   : std::max(toMin, 0.f) + std::min(toMax, 0.f);
    }
    if (shift != Vector2::zero) content.SetPosition(content.position() + area.TransformVector(Vector3(shift)));
}

Vector3 AlongCurves(const Engine::Curve& xCurve, const Engine::Curve& yCurve, Vector3 from, Vector3 to, float t) {
    return {from.x + xCurve.Evaluate(t) * (to.x - from.x), from.y + yCurve.Evaluate(t) * (to.y - from.y), from.z};
}

}  // namespace

/// Keeps its content over a point of the world, and its content's rectangle wholly on the canvas: near an edge of the
/// screen it stops short of the point.
/// Its content stays within the rectangle of the object's parent, or of the canvas where it has none, so that a list
/// of such views can keep them clear of the bars.
/// With a `worldSize`, the content is as wide and as tall as that many units of the world look, so that it covers a
/// board's cell however large the camera shows the world.
class FollowSimulationObjectView final : public View<ISimulationObjectViewModel> {
public:
    Handle<RectTransform> content;
    /// None keeps the content's own size.
    float worldSize = 0;

    void Bind(const std::shared_ptr<ISimulationObjectViewModel>& anchor, ITypedBinder&, Bindings& container) override {
        const CameraHandle camera = anchor->gameCamera();
        const auto position = Track(anchor->position(), camera, *this, container);
        const auto worldPosition = Track(anchor->position(), nullptr, *this, container);
        RectTransform* room = transform().parent();
        WhileBound(*this, container, NowAndEveryHudTick(),
                   [this, camera, position, worldPosition,
                    room = Handle(room ? room : &ViewUtility::CanvasOf(*this).transform())] {
                       if (!camera) return;
                       if (worldSize > 0) Resize(*camera, worldPosition());
                       content->SetPosition(position());
                       if (room) KeepWithin(*content, *room);
                   });
    }

private:
    void Resize(const Engine::Camera& camera, Vector3 middle) {
        const Engine::Canvas& canvas = ViewUtility::CanvasOf(*this);
        const Vector3 half = Vector3(Vector2::one * (worldSize / 2));
        const RectTransform& parent = content->parent() ? *content->parent() : canvas.transform();
        const Vector3 low = parent.InverseTransformPoint(ViewUtility::GameToUIPos(canvas, camera, middle - half));
        const Vector3 high = parent.InverseTransformPoint(ViewUtility::GameToUIPos(canvas, camera, middle + half));
        const Vector2 size{std::abs(high.x - low.x), std::abs(high.y - low.y)};
        if ((size - content->rect().size()).sqrMagnitude() > 1e-4f) {
            content->SetSizeWithCurrentAnchors(Engine::Axis::Horizontal, size.x);
            content->SetSizeWithCurrentAnchors(Engine::Axis::Vertical, size.y);
        }
    }
};

/// The base of the views that fly their content between a view model's two positions.
template <class TViewModel>
class MovingObjectView : public View<TViewModel> {
public:
    Handle<RectTransform> content;
    /// In seconds; unused when the view model says how far the flight has come.
    float movingTime = 0;

protected:
    void Fly(const IFromToMovingObjectViewModel& mover, Bindings& container,
             std::function<Vector3(Vector3 from, Vector3 to, float t)> between) {
        const CameraHandle camera = mover.gameCamera();
        const auto from = Track(mover.startPos(), mover.convertStartPos() ? camera : nullptr, *this, container);
        const auto to = Track(mover.endPos(), mover.convertEndPos() ? camera : nullptr, *this, container);
        Flight flight;
        flight.path = [=](float t) { return between(from(), to(), t); };
        flight.progress = Flight::Timed(movingTime);
        if (const auto* timed = dynamic_cast<const IFromToMovingObjectWithTimeViewModel*>(&mover)) {
            flight.progress = [ratio = timed->ratio().ToProperty().AddTo(container)] { return ratio.value(); };
        }
        if (const auto* told = dynamic_cast<const IFromToMovingObjectWithCallbacksViewModel*>(&mover)) {
            flight.onStart = told->onAnimationStart();
            flight.onComplete = told->onAnimationComplete();
        }
        flight.Run(content, container);
    }
};

/// Flies with a curve for each axis.
class FromToMovingObjectView final : public MovingObjectView<IFromToMovingObjectViewModel> {
public:
    Engine::Curve xCurve = Engine::Curve::Linear(0, 0, 1, 1);
    Engine::Curve yCurve = Engine::Curve::Linear(0, 0, 1, 1);

    void Bind(const std::shared_ptr<IFromToMovingObjectViewModel>& mover, ITypedBinder&, Bindings& container) override {
        Fly(*mover, container, std::bind_front(&AlongCurves, xCurve, yCurve));
    }
};

/// Flies along a cubic curve.
class BezierMovingObjectView final : public MovingObjectView<ICubicBezierMovingObjectViewModel> {
public:
    void Bind(const std::shared_ptr<ICubicBezierMovingObjectViewModel>& mover, ITypedBinder&,
              Bindings& container) override {
        const auto p1 = Track(mover->p1(), nullptr, *this, container);
        const auto p2 = Track(mover->p2(), nullptr, *this, container);
        Fly(*mover, container, [p1, p2](Vector3 from, Vector3 to, float t) {
            return ::UI::Utils::BezierUtil::Cubic(from, p1(), p2(), to, t);
        });
    }
};

/// Flies between two marked places. If either is missing, it lands at once and unseen.
class MovingObjectWithVfxMarkersView final : public View<IMovingObjectWithVfxMarkers> {
public:
    Handle<RectTransform> content;
    Engine::Curve xCurve = Engine::Curve::Linear(0, 0, 1, 1);
    Engine::Curve yCurve = Engine::Curve::Linear(0, 0, 1, 1);
    std::string startMarker;
    std::string endMarker;
    float movingTime = 0;

    void Bind(const std::shared_ptr<IMovingObjectWithVfxMarkers>& mover, ITypedBinder& binder,
              Bindings& container) override {
        const IVfxTransformCollection& markers = Base::Deref(binder.vfxTransforms());
        const Handle<RectTransform> start = markers.TryGet(mover->FormatStartMarker(startMarker));
        const Handle<RectTransform> end = markers.TryGet(mover->FormatEndMarker(endMarker));
        const bool hasWay = start && end;
        content->sceneObject().SetActive(hasWay);
        Vector3 from = hasWay ? start->position() : Vector3::zero;
        from.z = Base::Deref(content->parent()).position().z;
        const Flight flight{Flight::Timed(hasWay ? movingTime : 0),
                            std::bind_front(&AlongCurves, xCurve, yCurve, from, hasWay ? end->position() : from),
                            mover->onAnimationStart(), mover->onAnimationComplete()};
        flight.Run(content, container);
    }
};

/// Drives the anchors and the anchored position of a rectangle. An anchor property gives the minimum and the maximum
/// on its axis, or one number for both.
class RectTransformPositionBind final : public BindBase {
public:
    static void Describe() {
        DESCRIBE_CLASS(HudScope, RectTransformPositionBind)
            .FIELDS(_AnchorXPropertyName, _AnchorYPropertyName, _PivotPropertyName, _Target);
    }

    void ReflectViewModelType(const Base::Type& viewModelType) override {
        const auto find = [&](const std::string& name) {
            return name.find_first_not_of(" \t") == std::string::npos ? Getter()
                                                                      : GetPropertyGetMethod(viewModelType, name);
        };
        _anchorX = find(_AnchorXPropertyName);
        _anchorY = find(_AnchorYPropertyName);
        _pivot = find(_PivotPropertyName);
    }

    void ReflectiveBind(const Base::Value& viewModel, ITypedBinder&, Bindings& container) override {
        if (viewModel.isNull()) return;
        const Handle<RectTransform> target = _Target ? _Target : Handle(&transform());
        Drive(_anchorX, viewModel, container, [target](Vector2 x) {
            target->SetAnchorMin({x.x, target->anchorMin().y});
            target->SetAnchorMax({x.y, target->anchorMax().y});
        });
        Drive(_anchorY, viewModel, container, [target](Vector2 y) {
            target->SetAnchorMin({target->anchorMin().x, y.x});
            target->SetAnchorMax({target->anchorMax().x, y.y});
        });
        Drive(_pivot, viewModel, container, [target](Vector2 position) { target->SetAnchoredPosition(position); });
    }

private:
    void Drive(const Getter& property, const Base::Value& viewModel, Bindings& container,
               std::function<void(Vector2)> apply) {
        if (property) WhileBound(*this, container, Pairs(property, viewModel), std::move(apply));
    }

    Rx::Observable<Vector2> Pairs(const Getter& property, const Base::Value& viewModel) const {
        if (property.IsStreamOf<Vector2>() || property.Is<Vector2>()) return Follow<Vector2>(property, viewModel);
        if (property.IsStreamOf<float>() || property.Is<float>()) {
            return Follow<float>(property, viewModel).Select([](float value) { return Vector2(value, value); });
        }
        Fail(Base::Format(
            "Problem binding pivot position. Property name {0} was specified, but return type {1} was not suitable",
            property.member().name(), property.type().name()));
    }

    /// A plain value is read again in every frame.
    template <class T>
    static Rx::Observable<T> Follow(const Getter& property, const Base::Value& viewModel) {
        if (property.IsStreamOf<T>()) return property.StreamOf<T>(viewModel);
        const auto read = [property, viewModel] { return property.As<T>(viewModel); };
        return Rx::EveryUpdate().AsUnit().StartWith().Select(read).DistinctUntilChanged();
    }

    Handle<RectTransform> _Target;
    std::string _AnchorXPropertyName;
    std::string _AnchorYPropertyName;
    std::string _PivotPropertyName;
    Getter _anchorX;
    Getter _anchorY;
    Getter _pivot;
};

void DescribeMovers() {
    DESCRIBE_CLASS(HudScope, FollowSimulationObjectView).FIELDS(content, worldSize);
    DESCRIBE_CLASS(HudScope, FromToMovingObjectView).FIELDS(content, xCurve, yCurve, movingTime);
    DESCRIBE_CLASS(HudScope, BezierMovingObjectView).FIELDS(content, movingTime);
    DESCRIBE_CLASS("Qev.Jub.UI.Game", MovingObjectWithVfxMarkersView)
        .FIELDS(content, xCurve, yCurve, startMarker, endMarker, movingTime);
    RectTransformPositionBind::Describe();
}

}  // namespace Qev::Qaz::UI::Game
