#include "foundation/engine/on_tap.h"

#include <algorithm>

#include "engine/input/input.h"

namespace ReactiveEx {
namespace {

bool HasTouch(Engine::TouchPhase phase) {
    return std::ranges::count(Engine::Input::touches(), phase, &Engine::Touch::phase) > 0;
}

// The engine mirrors a finger as the mouse, so a cancelled touch also releases the button.
bool IsTapEnding() {
    return HasTouch(Engine::TouchPhase::Ended) ||
           (Engine::Input::GetMouseButtonUp(0) && !HasTouch(Engine::TouchPhase::Canceled));
}

}  // namespace

Rx::Observable<> OnTap() {
    return Rx::EveryUpdate().Where([](int64_t) { return IsTapEnding(); }).Select([](int64_t) { return Rx::Unit(); });
}

}  // namespace ReactiveEx
