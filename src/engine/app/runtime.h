#pragma once

#include "base/disposable.h"
#include "engine/scene/stage.h"

#include <optional>

namespace Engine {

/// Registers the types of every engine library with the reflection registry.
void RegisterEngineTypes();

/// The engine at work on the current frame loop, with or without a window: input at the start of each frame, the stage,
/// drawing, and the application's events passed on to components.
class Runtime {
public:
    Runtime();
    ~Runtime();

    Stage& stage() { return *_stage; }

    /// Frames do everything but draw while this is off.
    bool drawsFrames = true;

private:
    Base::CompositeDisposable _subscriptions;
    std::optional<Stage> _stage;
};

}  // namespace Engine
