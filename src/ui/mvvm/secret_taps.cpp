/*
 * Recognises a sequence of taps on given areas, frame by frame while detection is on.
 * `RefreshTaps` turns raw touches into finished taps, and `OnUpdate` matches them against the
 * sequence, with `_matchedTaps` as the index of the area expected next.
 */
#include "ui/mvvm/secret_taps.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/input/screen.h"

namespace Qev::Utils {

using Engine::TouchPhase;
using Engine::Vector2;

void SecretTapsDetectorService::StartDetection() {
    ResetDetection();
    _isDetectionEnabled = true;
}

void SecretTapsDetectorService::StopDetection() {
    ResetDetection();
    _isDetectionEnabled = false;
}

void SecretTapsDetectorService::ResetDetection() {
    _matchedTaps = 0;
    _timer = 0;
}

bool SecretTapsDetectorService::ValidateConfig() const {
    const auto namesArea = [this](int index) { return index >= 0 && index < std::ssize(rects); };
    return !tapSequence.empty() && std::ranges::all_of(tapSequence, namesArea);
}

std::vector<Vector2> SecretTapsDetectorService::RefreshTaps() {
    const double now = Base::FrameLoop::Current().unscaledTime();
    const Vector2 screen = Engine::Screen::size();
    std::vector<Vector2> taps;
    for (const Engine::Touch& touch : Engine::Input::touches()) {
        if (touch.phase == TouchPhase::Began) _holdOnTaps[touch.fingerId] = now;
        if (touch.phase == TouchPhase::Canceled) _holdOnTaps.erase(touch.fingerId);
        // `erase` finds nothing if the press was cancelled or dropped for lasting too long, so
        // such a release is no tap.
        if (touch.phase == TouchPhase::Ended && _holdOnTaps.erase(touch.fingerId) > 0) {
            // Touches count y from the bottom and `rects` from the top: y = 810 on a screen 1080
            // high gives 0.25.
            taps.push_back({touch.position.x / screen.x, Engine::Math::Clamp01(1 - touch.position.y / screen.y)});
        }
    }
    std::erase_if(_holdOnTaps, [&](const auto& hold) { return now - hold.second > detectionTimeout; });
    return taps;
}

void SecretTapsDetectorService::OnUpdate() {
    if (!_isDetectionEnabled) return;
    // The fields are public and may change, so the indices are checked again in each frame before
    // they are used below.
    if (!ValidateConfig()) return StopDetection();

    const std::vector<Vector2> taps = RefreshTaps();
    if (_matchedTaps > 0) _timer += Base::FrameLoop::Current().unscaledDeltaTime();
    // Several taps ending in one frame are ignored: they neither advance the match nor restart the
    // timer.
    if (taps.size() == 1) {
        _matchedTaps = rects[tapSequence[_matchedTaps]].Contains(taps.front()) ? _matchedTaps + 1 : 0;
        _timer = 0;
    }
    if (_timer > detectionTimeout) ResetDetection();
    if (_matchedTaps < tapSequence.size()) return;
    // Resetting before notifying lets subscribers find the detector ready for a new sequence, and
    // keeps `_matchedTaps` from indexing past the end in the next frame.
    ResetDetection();
    _detected.OnNext();
}

}  // namespace Qev::Utils
