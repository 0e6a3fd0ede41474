#pragma once

#include "base/frame_loop.h"
#include "base/reflection/describe.h"
#include "match/hud/views/view_utility.h"
#include "ui/mvvm/typed_binder.h"

namespace Qev::Qaz::UI::Game {

using Engine::Handle;
using Engine::RectTransform;
using Engine::SceneObject;

/// Follows a stream for a view, whose object may be destroyed before it is unbound.
template <class T, class Handler>
void WhileBound(Engine::Component& view, Bindings& container, const Rx::Observable<T>& stream, Handler handler) {
    stream.Where([alive = Handle<Engine::Component>(&view)] { return static_cast<bool>(alive); })
        .Subscribe(std::move(handler))
        .AddTo(container);
}

inline float DeltaTime() { return Base::FrameLoop::Current().deltaTime(); }

// Views are reached only through templates, so each file keeps its classes to itself and describes them.
void DescribeMovers();
void DescribeOverlayViews();
void DescribeConditionViews();
void DescribeHudViews();
void DescribeCheatViews();

}  // namespace Qev::Qaz::UI::Game
