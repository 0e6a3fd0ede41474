#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/rx/observable.h"
#include "engine/scene/component.h"

namespace Engine {
class LineRenderer;
}

namespace Qev::Utils {

/// Draws short-lived lines and fading trails into the scene. It starts disabled, and then draws nothing.
class DebugDraw final : public virtual Base::IDisposable {
public:
    DebugDraw();

    bool enabled() const;
    /// Disabling removes all that is drawn.
    void SetEnabled(bool enabled);

    /// An open line at depth 0, for `duration` seconds.
    void DrawPoly(const std::vector<Engine::Vector2>& poly, Engine::Color color, float duration);
    void DrawLine(Engine::Vector3 a, Engine::Vector3 b, Engine::Color color, float duration);
    /// A trail through the stream's points, each of which stays for `timeToDisappear` seconds.
    Base::Disposable RegisterDynamic(const Rx::Observable<Engine::Vector3>& pointEmitter, Engine::Color color,
                                     float timeToDisappear);

    /// The renderer of that id, which is made if there is none.
    Engine::LineRenderer& GetById(int id, Engine::Color colorForCreated);
    static std::string GetRendererName(int id);
    void Dispose() override;

private:
    struct Lines;
    struct Trail;
    /// Shared with the delays and trails, which may outlive this.
    std::shared_ptr<Lines> _lines;
};

/// Marks a place in a scene for the people who edit it.
class WheelDummy final : public Engine::Component {
public:
    float size = 1;
};

void RegisterDevToolsTypes();

}  // namespace Qev::Utils
