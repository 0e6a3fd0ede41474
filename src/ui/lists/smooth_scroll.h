#pragma once

#include <optional>

#include "base/async/task.h"
#include "engine/scene/scene_object.h"
#include "ui/mvvm/view.h"

namespace Engine {
class LayoutGroup;
class ScrollView;
}  // namespace Engine

namespace Vyx::RxMvvm {

/// Glides the scroll view on its object to a position, and counts the locks that keep the player from scrolling it.
class SmoothScrollTo final : public Engine::Component {
public:
    /// Adds the component when the view has none.
    static SmoothScrollTo& Of(const Engine::ScrollView& scrollView);

    /// Cancels the running move. The new one holds a lock until it ends.
    Async::Task<> MoveTo(Engine::Vector2 targetPos, const Async::CancellationToken& token = {});
    void DisableScroll();
    void EnableScroll();
    /// The view scrolls along one of its own directions, even while the player is kept from scrolling it.
    bool canMove() const { return _ownDirections && (_ownDirections->horizontal || _ownDirections->vertical); }

protected:
    void OnCreated() override { ownDirections(); }
    void OnDestroyed() override { _move.Cancel(); }

private:
    struct Directions {
        bool horizontal = false;
        bool vertical = false;
    };

    static Async::Task<> Glide(Engine::Handle<SmoothScrollTo> self, Engine::Vector2 target,
                               Async::CancellationToken token);

    Engine::ScrollView& view() const;
    /// Those in which the view scrolled before it was ever locked.
    Directions ownDirections();
    void Allow(Directions directions) const;

    std::optional<Directions> _ownDirections;
    int _scrollLocks = 0;
    Async::CancellationTokenSource _move;
    Async::Task<> _glide;
};

namespace ScrollRectUtility {

/// The normalized position, not clamped, that puts a point of the child on a point of the viewport.
Engine::Vector2 GetRelativeChildOffset(const Engine::ScrollView& scrollView, const Engine::RectTransform& child,
                                       Engine::Vector2 viewportPivot = {.5f, .5f},
                                       Engine::Vector2 childPivot = {.5f, .5f}, Engine::Vector2 childOffset = {});
Async::Task<> SmoothScrollTo(const Engine::ScrollView& scrollView, Engine::Vector2 position,
                             const Async::CancellationToken& token = {});
/// The box around the child in the local space of `parent`.
Engine::Bounds GetRelativeBounds(const Engine::Transform& parent, const Engine::RectTransform& child);

}  // namespace ScrollRectUtility

/// Shrinks a layout group that has grown wider than it, or its parent, was at first.
class ScaleLayoutGroupToFitWidth final : public View<> {
public:
    enum class Source { Self, Parent };

    Engine::Handle<Engine::LayoutGroup> target;
    Source fitDimensionsOf = Source::Self;

    void Bind(const Base::Value& viewModel, ITypedBinder& binder, Bindings& container) override;

protected:
    void OnCreated() override { origin(); }

private:
    struct Origin {
        float width;
        Engine::Vector3 scale;
    };

    Origin origin();
    void ScaleToFit();

    std::optional<Origin> _origin;
};

}  // namespace Vyx::RxMvvm
