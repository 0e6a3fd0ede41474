#pragma once

#include <map>
#include <vector>

#include "base/rx/subject.h"
#include "engine/scene/component.h"

namespace Qev::Utils {

/// Watches for a sequence of quick taps on areas of the screen.
class SecretTapsDetectorService final : public Engine::Component {
public:
    /// The longest press that counts as a tap, and the longest pause between two taps, in seconds.
    float detectionTimeout = .5f;
    /// Indices into `rects`.
    std::vector<int> tapSequence;
    /// In shares of the screen, from its top left corner.
    std::vector<Engine::Rect> rects;

    Rx::Observable<> onSecretTapsDetected() const { return _detected; }
    /// It also switches itself off when the sequence names no area.
    bool isDetectionEnabled() const { return _isDetectionEnabled; }

    void StartDetection();
    void StopDetection();
    void ResetDetection();

protected:
    void OnEnabled() override { ResetDetection(); }
    void OnDisabled() override { ResetDetection(); }
    void OnApplicationPause(bool) override { ResetDetection(); }
    void OnUpdate() override;

private:
    bool ValidateConfig() const;
    /// The taps that ended in this frame.
    std::vector<Engine::Vector2> RefreshTaps();

    Rx::Subject<> _detected;
    /// When each finger touched down.
    std::map<int, double> _holdOnTaps;
    size_t _matchedTaps = 0;
    float _timer = 0;
    bool _isDetectionEnabled = false;
};

}  // namespace Qev::Utils
