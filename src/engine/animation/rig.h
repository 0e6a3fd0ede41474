#pragma once

// Private to the animation library: how clips reach the fields that they animate.

#include <list>

#include "base/reflection/value.h"
#include "base/yaml/node.h"
#include "engine/animation/animation_clip.h"
#include "engine/scene/scene_object.h"

namespace Engine {

/// The keys of one field. They are read when they are first bound, since only the field knows their type.
class Track {
public:
    struct Key {
        float time;
        Base::Value value;
        Ease ease;
    };

    Track(Base::Yaml::Node address, Base::Yaml::Node keys);

    const Base::Yaml::Node& address() const { return _address; }
    float duration() const { return _duration; }
    /// In order of time. `blank` has the field's type and supplies the parts that a key leaves out.
    const std::vector<Key>& KeysLike(const Base::Value& blank) const;

private:
    Base::Yaml::Node _address;
    Base::Yaml::Node _written;
    float _duration = 0;
    mutable std::vector<const Base::Type*> _types;
    mutable std::list<std::vector<Key>> _keysByType;
};

/// One animated field of one object.
class Channel {
public:
    /// Throws, naming where the address was written, when it leads nowhere.
    Channel(const SceneObject& root, const Base::Yaml::Node& address);

    bool IsSameField(const Channel& other) const;
    Base::Value blank() const;
    /// Null when the target is gone.
    Base::Value Read() const;
    void Write(const Base::Value& value);

    /// What the field held before the clips took it over; absent while they leave it alone.
    std::optional<Base::Value> rest;
    /// What it held when the current blend began.
    Base::Value blendStart;

private:
    void ResolveMember(const Base::Yaml::Node& address, SceneObject& object, std::vector<std::string> words);
    Vector2 CurrentOffset() const;

    Handle<Entity> _target;
    Handle<Component> _component;
    Base::Value _instance;
    const Base::Member* _member = nullptr;
    /// The one number of a vector or colour that is animated, or -1 for the whole value.
    int _part = -1;
    /// Moves the object relative to wherever layout or code has put it.
    bool _isOffset = false;
    Vector2 _offset;
    Vector2 _shiftedPosition;
};

/// Poses the objects below one root from clips.
class Rig {
public:
    explicit Rig(SceneObject& root) : _root(root) {}

    /// Notes the present pose, for `Pose` to blend from and to go back to, before `clip` (if any) takes over.
    void Begin(const AnimationClip* clip);
    /// `weight` blends from the pose noted by `Begin`. With `restoreOthers`, the fields that earlier clips animated
    /// and this one does not go back to rest.
    void Pose(const AnimationClip* clip, float time, float weight = 1, bool restoreOthers = false);

    /// Makes the calls that lie after `from`, up to and with `to`, for as long as `goesOn` holds. Times are in
    /// seconds and run past the end of a looping clip; a negative `from` takes in the very start.
    void FireEvents(const AnimationClip& clip, float from, float to, Base::FunctionRef<bool()> goesOn) const;

private:
    struct Binding {
        Channel* channel;
        const std::vector<Track::Key>* keys;
    };

    const std::vector<Binding>& Bind(const AnimationClip* clip);
    void Fire(const ClipEvent& event) const;

    SceneObject& _root;
    std::list<Channel> _channels;
    std::list<std::pair<const AnimationClip*, std::vector<Binding>>> _bindings;
};

}  // namespace Engine
