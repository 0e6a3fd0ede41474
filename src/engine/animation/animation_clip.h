#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/asset.h"

namespace Engine {

class Track;

/// A call that a clip makes when it passes a time.
struct ClipEvent {
    /// Absent for the end of the clip.
    std::optional<float> time;
    /// The object whose components are called, from the animated one.
    std::string path;
    std::string operation;
    std::optional<std::string> argument;
    /// Where it was written, for errors.
    std::string location;
};

/// Keyframed values for the fields of an object and its descendants, with events. See docs/animation.md.
class AnimationClip : public Asset {
public:
    bool loop = false;
    /// Without it the clip ends with its last key or event.
    std::optional<float> authoredLength;
    std::vector<std::shared_ptr<const Track>> tracks;
    /// In order of time.
    std::vector<ClipEvent> events;

    /// In seconds.
    float length() const;
};

}  // namespace Engine
