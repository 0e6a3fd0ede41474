/*
 * Resolves the addresses in a clip to fields of scene objects, and writes interpolated values to
 * them. A track reads its keys once for each type of field it meets; a rig keeps one channel per
 * field, shared by its clips, so that rest value and blend start outlast a change of clip. Begin
 * records those two values, and has to come before a Pose with a weight below 1. FireEvents works
 * apart from posing and calls the operations that fall between two times.
 */
#include "engine/animation/rig.h"

#include "base/frame_loop.h"
#include "base/numeric.h"
#include "base/text.h"
#include "engine/assets/addressing.h"
#include "engine/assets/asset_reader.h"
#include "engine/scene/operation_call.h"

namespace Engine {
namespace {

using Base::Type;
using Base::TypeOf;
using Base::Value;
using Base::Yaml::Node;

/// How many floats a value of this type consists of; 0 for any other type.
int FloatCount(const Type& type) {
    static const Type* const Types[] = {&TypeOf<float>(), &TypeOf<Vector2>(), &TypeOf<Vector3>(), &TypeOf<Vector4>(),
                                        &TypeOf<Color>()};
    const bool isFloats = std::ranges::find(Types, &type) != std::end(Types);
    return isFloats ? static_cast<int>(type.size() / sizeof(float)) : 0;
}

float* Floats(const Value& value) { return static_cast<float*>(value.data()); }

/// Numbers, vectors and colours travel; anything else jumps on arrival.
Value Blend(const Value& from, const Value& to, float t) {
    // At 1 the target is returned as it is, free of rounding and even without a start. Below 1, a
    // missing end leaves the start in place.
    if (t == 1 || from.isNull() || to.isNull()) return t == 1 ? to : from;
    if (to.type().kind() == Base::TypeKind::Int32) {
        return static_cast<int>(std::lround(std::lerp(from.ToDouble(), to.ToDouble(), t)));
    }
    const Value blended = from;
    for (int i = FloatCount(to.type()); i-- > 0;)
        Floats(blended)[i] = Math::LerpUnclamped(Floats(from)[i], Floats(to)[i], t);
    return blended;
}

// Needs sorted keys, at least one. With keys at 0, 1 and 3, time 2 lies halfway from 1 to 3, and
// the 0.5 is shaped by the ease of the key at 3. Of two keys at one time the later written wins,
// which makes a jump, and the pair that is blended never has equal times.
Value Evaluate(const std::vector<Track::Key>& keys, float time) {
    const auto next = std::ranges::upper_bound(keys, time, {}, &Track::Key::time);
    if (next == keys.begin()) return next->value;
    const auto previous = next - 1;
    if (next == keys.end()) return previous->value;
    return Blend(previous->value, next->value,
                 ApplyEase(next->ease, Math::InverseLerp(previous->time, next->time, time)));
}

/// Spells out the transform's short names: "scale.x" is "Transform.localScale.x".
std::vector<std::string> MemberWords(std::string_view text) {
    static constexpr std::pair<std::string_view, std::string_view> ShortNames[] = {{"position", "anchoredPosition"},
                                                                                   {"offset", "anchoredPosition"},
                                                                                   {"size", "sizeDelta"},
                                                                                   {"scale", "localScale"},
                                                                                   {"rotation", "localEulerAngles"}};
    // A bare "rotation" means the turn about z, so it ends as Transform, localEulerAngles, z.
    std::vector<std::string> words = Base::Split(text == "rotation" ? "rotation.z" : text, ".");
    for (const auto& [shortName, member] : ShortNames) {
        if (words.front() != shortName) continue;
        words.front() = member;
        words.insert(words.begin(), "Transform");
    }
    return words;
}

int PartNamed(std::string_view name) {
    const size_t index = std::string_view("xyzwrgba").find(name);
    // Both spellings share indices: "g" is found at 5, and 5 % 4 is 1, as for "y". The size check
    // turns away "xy" and an empty name, which find would accept.
    return name.size() == 1 && index != name.npos ? static_cast<int>(index % 4) : -1;
}

}  // namespace

float AnimationClip::length() const {
    if (authoredLength) return *authoredLength;
    float last = 0;
    for (const auto& track : tracks) last = std::max(last, track->duration());
    // An "end" event counts as 0 here, since its own time is taken from this length.
    for (const ClipEvent& event : events) last = std::max(last, event.time.value_or(0));
    return last;
}

Track::Track(Node address, Node keys) : _address(std::move(address)), _written(std::move(keys)) {
    if (!_written.isMap()) {
        Node start = _address;
        start.SetText("0", false);
        Node constant;
        constant.Set(start, _written);
        _written = std::move(constant);
    }
    // Evaluate takes the first key without checking that there is one.
    if (_written.entries().empty()) _address.Fail("a track needs a key");
    for (const Base::Yaml::Entry& key : _written.entries())
        _duration = std::max(_duration, AssetReader().Read<float>(key.key));
}

// Keys are cached by type, with _types and _keysByType in step; both grow only after every key was
// read, so a key that throws leaves no half entry. Bindings keep the address of the result, so
// _keysByType must not move its elements.
const std::vector<Track::Key>& Track::KeysLike(const Value& blank) const {
    const Type& type = blank.type();
    if (const auto known = std::ranges::find(_types, &type); known != _types.end()) {
        return *std::next(_keysByType.begin(), known - _types.begin());
    }
    AssetReader reader;
    const AssetReader::Scope scope(reader, _address.text());
    std::vector<Key> keys;
    for (const Base::Yaml::Entry& entry : _written.entries()) {
        const auto [written, ease] = SplitEase(entry.value);
        const Value buffer = type.Create();
        type.Copy(buffer.data(), blank.data());
        reader.Read(written, type, buffer.data());
        keys.push_back({reader.Read<float>(entry.key), type.Load(buffer.data()), ease});
    }
    std::ranges::stable_sort(keys, {}, &Key::time);
    _types.push_back(&type);
    return _keysByType.emplace_back(std::move(keys));
}

Channel::Channel(const SceneObject& root, const Node& address) {
    const auto [path, member] = SplitMemberAddress(address.text());
    SceneObject* object = FindBelow(root, path);
    if (!object) address.Fail("there is no object '" + std::string(path) + "' below '" + root.path() + "'");
    // Taken from the written word, because MemberWords turns both "offset" and "position" into
    // anchoredPosition.
    _isOffset = member.starts_with("offset");
    ResolveMember(address, *object, MemberWords(member));
}

void Channel::ResolveMember(const Node& address, SceneObject& object, std::vector<std::string> words) {
    _target = &object;
    // One word is a field of the object itself; with more, the first names a component.
    // "Transform.localScale.x" leaves localScale as the field and x as the part.
    if (words.size() > 1) {
        _component = FindComponent(object, words.front());
        if (!_component) address.Fail("'" + object.path() + "' has no " + words.front());
        _target = _component;
        words.erase(words.begin());
    }
    _instance = Value::Borrow(*_target);
    _member = _instance.type().FindMember(words.front());
    if (!_member || !_member->canWrite()) address.Fail(_target->ToString() + " has no field '" + words.front() + "'");
    if (words.size() == 1) return;
    _part = PartNamed(words.back());
    // A Vector2 has parts 0 and 1, so "z", which is 2, fails; a field not made of floats has a
    // count of 0 and takes no part.
    if (words.size() > 2 || _part < 0 || _part >= FloatCount(_member->type())) {
        address.Fail("'" + words.front() + "' has no part '" + words.back() + "'");
    }
}

bool Channel::IsSameField(const Channel& other) const {
    return _target == other._target && _member == other._member && _part == other._part && _isOffset == other._isOffset;
}

Value Channel::blank() const {
    if (_part >= 0) return 0.f;
    return _member->name() == "localScale" ? Value::From(Vector3::one) : _member->type().Create();
}

Vector2 Channel::CurrentOffset() const {
    // On an axis where something else has placed the object since, that place is the new rest.
    const Vector2 position = _target->transform().anchoredPosition();
    return {position.x == _shiftedPosition.x ? _offset.x : 0, position.y == _shiftedPosition.y ? _offset.y : 0};
}

Value Channel::Read() const {
    if (!_target) return {};
    const Value whole = _isOffset ? Value::From(CurrentOffset()) : _member->Get(_instance);
    return _part < 0 ? whole : Value(Floats(whole)[_part]);
}

void Channel::Write(const Value& value) {
    if (!_target || Read() == value) return;
    Value whole = value;
    // The other parts are read afresh, so tracks for x and y of one field do not undo each other.
    if (_part >= 0) {
        whole = _isOffset ? Value::From(CurrentOffset()) : _member->Get(_instance);
        Floats(whole)[_part] = value.Get<float>();
    }
    if (_isOffset) {
        RectTransform& transform = _target->transform();
        // At x 10 with no offset, writing 5 gives 15, and then 8 gives 15 - 5 + 8 = 18. If other
        // code moves the object to 100, the next 8 gives 108. _offset must change after this line,
        // as CurrentOffset still needs the old one.
        _shiftedPosition = transform.anchoredPosition() - CurrentOffset() + whole.Get<Vector2>();
        _offset = whole.Get<Vector2>();
        transform.SetAnchoredPosition(_shiftedPosition);
    } else {
        _member->Set(_instance, whole);
    }
    if (_component) _component->OnAnimated();
}

const std::vector<Rig::Binding>& Rig::Bind(const AnimationClip* clip) {
    for (const auto& [known, bindings] : _bindings) {
        if (known == clip) return bindings;
    }
    // The entry is made before the tracks are resolved, so a track that fails is not tried again.
    // Bindings point at channels, so _channels must keep its elements in place.
    std::vector<Binding>& bindings = _bindings.emplace_back(clip, std::vector<Binding>()).second;
    if (!clip) return bindings;
    for (const std::shared_ptr<const Track>& track : clip->tracks) {
        // A broken track is reported once, and the rest of the clip still plays and ends.
        Base::FrameLoop::Current().RunGuarded([&] {
            Channel wanted(_root, track->address());
            const std::vector<Track::Key>& keys = track->KeysLike(wanted.blank());
            const auto same =
                std::ranges::find_if(_channels, [&](const Channel& other) { return other.IsSameField(wanted); });
            bindings.push_back({same != _channels.end() ? &*same : &_channels.emplace_back(std::move(wanted)), &keys});
        });
    }
    return bindings;
}

void Rig::Begin(const AnimationClip* clip) {
    for (const Binding& binding : Bind(clip)) {
        // A rest value already held is kept: it dates from before the field was animated, while
        // the present value may come from an earlier clip.
        if (!binding.channel->rest) binding.channel->rest = binding.channel->Read();
    }
    // Comes after Bind, which may add channels. Channels outside the clip are included because
    // Pose blends them back to rest.
    for (Channel& channel : _channels) channel.blendStart = channel.Read();
}

void Rig::Pose(const AnimationClip* clip, float time, float weight, bool restoreOthers) {
    const std::vector<Binding>& bindings = Bind(clip);
    // Others are put back before the clip writes, so that where a whole field and one of its parts
    // overlap, the clip has the last word. At full weight the rest is dropped, and a later Begin
    // takes a new one.
    for (Channel& channel : _channels) {
        if (!restoreOthers || !channel.rest || std::ranges::count(bindings, &channel, &Binding::channel) > 0) continue;
        const Value value = Blend(channel.blendStart, *channel.rest, weight);
        if (weight == 1) channel.rest.reset();
        channel.Write(value);
    }
    if (clip && clip->loop) time = Math::Repeat(time, clip->length());
    for (const Binding& binding : bindings) {
        binding.channel->Write(Blend(binding.channel->blendStart, Evaluate(*binding.keys, time), weight));
    }
}

// An event fires when its time is after `from` and not after `to`, so frames that meet at a time
// fire it once. Played backwards, nothing fires.
void Rig::FireEvents(const AnimationClip& clip, float from, float to, Base::FunctionRef<bool()> goesOn) const {
    if (clip.events.empty()) return;
    const float length = clip.length();
    const bool repeats = clip.loop && length > 0;
    // With a length of 2, a step from 1.9 to 2.6 ends in round 1, so rounds 0 and 1 are looked at,
    // and an event at 0.5 fires for its time of 2.5.
    const float lastRound = repeats ? std::floor(to / length) : 0;
    // After a stall, the rounds that were skipped as a whole stay silent.
    for (float round = std::max(lastRound - 1, 0.f); round <= lastRound; ++round) {
        for (const ClipEvent& event : clip.events) {
            const float time = round * length + std::min(event.time.value_or(length), length);
            if (time > from && time <= to && goesOn()) Base::FrameLoop::Current().RunGuarded([&] { Fire(event); });
        }
    }
}

void Rig::Fire(const ClipEvent& event) const {
    const SceneObject* object = FindBelow(_root, event.path);
    bool wasReceived = false;
    // Goes over a copy of the list, so a handler may add or remove components; one that it
    // destroys is skipped. The others are all asked, even after one has answered.
    for (Component* component : object ? object->components() : std::vector<Component*>()) {
        if (component->isDestroyed()) continue;
        wasReceived |= InvokeOperation(*component, event.operation, Value::From(event.argument));
    }
    if (wasReceived) return;
    throw Base::Yaml::Error(event.location + ": nothing on '" + (object ? object->path() : event.path) +
                            "' has the operation '" + event.operation + "'");
}

}  // namespace Engine
