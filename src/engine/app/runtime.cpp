#include "engine/app/runtime.h"

#include "base/frame_loop.h"
#include "engine/animation/registration.h"
#include "engine/audio/registration.h"
#include "engine/device/application.h"
#include "engine/input/input.h"
#include "engine/particles/registration.h"
#include "engine/render/graphics.h"
#include "engine/ui/registration.h"

namespace Engine {

void RegisterEngineTypes() {
    RegisterUiTypes();
    RegisterAnimationTypes();
    RegisterParticlesTypes();
    RegisterAudioTypes();
}

Runtime::Runtime() {
    RegisterEngineTypes();
    Base::FrameLoop& loop = Base::FrameLoop::Current();
    // Before the stage is made, so that input is up to date for whatever the stage runs.
    _subscriptions.Add(loop.Subscribe(Base::FramePhase::Input, &InputQueue::BeginFrame));
    _stage.emplace();
    _subscriptions.Add(loop.Subscribe(Base::FramePhase::Draw, [this] {
        if (drawsFrames) Graphics::RenderFrame();
    }));
    _subscriptions.Add(Application::OnPause([this](bool paused) { _stage->NotifyPause(paused); }));
    // What is held when another window takes the focus is let go there, as its release would never come.
    _subscriptions.Add(Application::OnFocus([this](bool focused) {
        if (!focused) InputQueue::ReleaseAll();
        _stage->NotifyFocus(focused);
    }));
    _subscriptions.Add(Application::OnQuit([this] { _stage->NotifyQuit(); }));
}

Runtime::~Runtime() { _subscriptions.Dispose(); }

}  // namespace Engine
