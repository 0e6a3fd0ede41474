#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/scene/scene_object.h"

namespace Engine {

class Rig;

/// Where a clip player stands in one of its clips.
struct ClipState {
    std::shared_ptr<AnimationClip> clip;
    /// From 0 at the start to 1 at the end, and beyond for a loop. Back to 0 when the clip stops.
    float normalizedTime = 0;
    /// At 0 a playing clip holds its pose and never ends.
    float speed = 1;
};

/// Plays one of its clips at a time, by name. What a clip has written stays when it stops.
class ClipPlayer : public Component {
public:
    ClipPlayer();
    ~ClipPlayer() override;

    /// The default clip. It need not be listed in `clips`.
    std::shared_ptr<AnimationClip> clip;
    std::vector<std::shared_ptr<AnimationClip>> clips;
    /// Plays `clip` whenever the component is enabled.
    bool playAutomatically = true;
    bool unscaled = false;

    /// Null for an unknown name.
    std::shared_ptr<AnimationClip> FindClip(std::string_view name) const;
    ClipState* FindState(std::string_view name);
    /// One for each clip.
    std::vector<ClipState*> states();

    /// Stops any other clip, and goes on from the state's own time. False when there is no such clip. Without a name
    /// it plays `clip`, or else the first of `clips`.
    bool Play();
    bool Play(std::string_view name);
    /// Plays the clip of that name, which is added first if the player has none.
    bool Play(const std::shared_ptr<AnimationClip>& wanted);
    void Stop();
    void Rewind();
    bool isPlaying() const { return _playing != nullptr; }
    bool IsPlaying(std::string_view name) const;
    /// Applies the pose of the playing clip now.
    void Sample();

protected:
    void OnEnabled() override;
    void OnAnimate() override;
    void OnDisabled() override;

private:
    ClipState& StateOf(const std::shared_ptr<AnimationClip>& wanted);

    std::vector<std::unique_ptr<ClipState>> _states;
    std::unique_ptr<Rig> _rig;
    ClipState* _playing = nullptr;
    /// Where the last frame left the clip that it played.
    struct {
        const ClipState* state = nullptr;
        float normalizedTime = 0;
        float time = 0;
    } _lastFrame;
    bool _isAtStart = false;
    int _playCount = 0;
};

}  // namespace Engine
