/*
 * Draws lines with one scene object and `LineRenderer` per id, and takes them away by timer.
 * `DrawPoly` and `RegisterDynamic` take their ids from the counter in `Lines`. A polygon is
 * removed whole after its duration, while a trail loses its oldest point with each timer that runs
 * out. The delays hold `Lines` or `Trail` by shared pointer, so they can still run after the
 * `DebugDraw` is gone.
 */
#include "services/devtools/debug_draw.h"

#include "base/collections.h"
#include "base/reflection/describe.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_object.h"

namespace Qev::Utils {
namespace {

using Engine::Color;
using Engine::LineRenderer;
using Engine::Vector3;

/// In world units, where a slot of the board is about one wide.
constexpr float LineWidth = 0.04f;

void AfterSeconds(float seconds, std::function<void()> action) {
    Base::FrameLoop::Current().After(Base::TimeSpan::FromSeconds(seconds), std::move(action));
}

}  // namespace

struct DebugDraw::Lines {
    LineRenderer* Find(int id) const { return renderers.GetValueOrDefault(id); }

    // The color counts only when the renderer is made; an existing one keeps its own.
    LineRenderer& FindOrCreate(int id, Color color) {
        if (LineRenderer* existing = Find(id)) return *existing;
        Engine::SceneObject& object = Engine::SceneObject::Create(GetRendererName(id));
        object.SetLayer(static_cast<int>(Engine::Layer::GameVFX));
        auto& renderer = object.AddComponent<LineRenderer>();
        renderer.colorGradient = {.colorKeys = {{color, 0}, {color, 1}}, .alphaKeys = {{color.a, 0}}};
        renderer.startWidth = renderer.endWidth = LineWidth;
        renderers.Set(id, &renderer);
        idCounter = std::max(idCounter, id + 1);
        return renderer;
    }

    void Remove(int id) {
        // Finding nothing is normal here: a timer may fire after `Dispose` has removed its line.
        if (LineRenderer* renderer = Find(id)) Engine::Destroy(&renderer->sceneObject());
        renderers.Remove(id);
    }

    Base::Map<int, Engine::Handle<LineRenderer>> renderers;
    int idCounter = 0;
    bool isEnabled = false;
};

struct DebugDraw::Trail : std::enable_shared_from_this<Trail> {
    void Extend(const Rx::Pair<Vector3>& step) {
        // The first pair brings two points. Later on, `step.previous` is already the last point in
        // the list.
        if (points.empty()) points.push_back(step.previous);
        points.push_back(step.current);
        if (!lines->isEnabled) return;
        lines->FindOrCreate(id, color).positions = points;
        // Each step starts its own timer, and each timer drops one point. Three steps give four
        // points, and after three timers the last one remains as the start of the next step.
        AfterSeconds(timeToDisappear, [self = shared_from_this()] { self->Shorten(); });
    }

    void Shorten() {
        if (!points.empty()) points.erase(points.begin());
        // `Find` and not `FindOrCreate`, or a timer that fires after the line's removal would
        // bring it back.
        if (LineRenderer* renderer = lines->Find(id)) renderer->positions = points;
    }

    std::shared_ptr<Lines> lines;
    int id = 0;
    Color color;
    float timeToDisappear = 0;
    std::vector<Vector3> points;
};

DebugDraw::DebugDraw() : _lines(std::make_shared<Lines>()) {}

bool DebugDraw::enabled() const { return _lines->isEnabled; }

void DebugDraw::SetEnabled(bool enabled) {
    _lines->isEnabled = enabled;
    if (!enabled) Dispose();
}

void DebugDraw::DrawPoly(const std::vector<Engine::Vector2>& poly, Color color, float duration) {
    if (!enabled()) return;
    // The id is fresh, so the renderer starts without points and those below are simply appended.
    const int id = _lines->idCounter++;
    LineRenderer& renderer = GetById(id, color);
    for (const Engine::Vector2 point : poly) renderer.positions.push_back({point.x, point.y, 0});
    AfterSeconds(duration, [lines = _lines, id] { lines->Remove(id); });
}

void DebugDraw::DrawLine(Vector3 a, Vector3 b, Color color, float duration) {
    // The z of both ends is dropped.
    DrawPoly({{a.x, a.y}, {b.x, b.y}}, color, duration);
}

Base::Disposable DebugDraw::RegisterDynamic(const Rx::Observable<Vector3>& pointEmitter, Color color,
                                            float timeToDisappear) {
    const auto trail = std::make_shared<Trail>();
    trail->lines = _lines;
    trail->id = _lines->idCounter++;
    trail->color = color;
    trail->timeToDisappear = timeToDisappear;
    // `Pairwise` needs two points before it gives anything, so a single one draws nothing. When
    // the stream completes, the line goes at once, whatever timers are still pending.
    return pointEmitter.Pairwise().Subscribe([trail](const Rx::Pair<Vector3>& step) { trail->Extend(step); }, nullptr,
                                             [trail] { trail->lines->Remove(trail->id); });
}

LineRenderer& DebugDraw::GetById(int id, Color colorForCreated) { return _lines->FindOrCreate(id, colorForCreated); }

std::string DebugDraw::GetRendererName(int id) { return Base::Format("debugLR{0}", id); }

void DebugDraw::Dispose() {
    for (const int id : _lines->renderers.Keys()) _lines->Remove(id);
}

void RegisterDevToolsTypes() { DESCRIBE_CLASS("Qev.Utils", WheelDummy).FIELDS(size); }

}  // namespace Qev::Utils
