/*
 * Reads clips, named clip lists and controllers from asset nodes, and describes the animation
 * types for reflection. The readers fill an object that may already hold content: a track written
 * again replaces the one with its address and a state written again is filled in further, while
 * events and named clips start afresh. RegisterAnimationTypes hands these notations to the asset
 * reader.
 */
#include "engine/animation/registration.h"

#include "base/reflection/describe.h"
#include "base/text.h"
#include "engine/animation/animator_controller.h"
#include "engine/animation/clip_player.h"
#include "engine/animation/rig.h"
#include "engine/assets/addressing.h"
#include "engine/assets/asset_reader.h"
#include "engine/scene/registration.h"

namespace Engine {
namespace {

using Base::Yaml::Entry;
using Base::Yaml::Node;

/// Reads "Callback", "OnAnimationEvent complete" or "Coin:Play".
ClipEvent ReadEvent(AssetReader& reader, const Node& time, const Node& call) {
    const std::string_view text = call.text();
    const size_t space = text.find(' ');
    // Only the first space separates: "Say hello there" has the operation "Say" and the argument
    // "hello there". Without a space the whole text is the address.
    const auto [path, operation] = SplitMemberAddress(text.substr(0, space));
    ClipEvent event{std::nullopt, std::string(path), std::string(operation), std::nullopt, call.location()};
    // The word "end" leaves the time empty, because the clip's length may depend on tracks that
    // are not read yet.
    if (time.text() != "end") event.time = reader.Read<float>(time);
    if (space != text.npos) event.argument = text.substr(space + 1);
    return event;
}

void ReadEvents(AssetReader& reader, const Node& node, std::vector<ClipEvent>& events) {
    events.clear();
    for (const Entry& entry : node.entries()) {
        for (const Node& call : entry.value.isList() ? entry.value.items() : std::vector{entry.value}) {
            events.push_back(ReadEvent(reader, entry.key, call));
        }
    }
    // FireEvents goes through the events in this order. Calls at the same time stay as written,
    // and "end" counts as infinity, so it comes last.
    std::ranges::stable_sort(events, {}, [](const ClipEvent& event) { return event.time.value_or(INFINITY); });
}

bool ReadClip(AssetReader& reader, const Node& node, AnimationClip& clip) {
    for (const Entry& entry : node.entries()) {
        const std::string& key = entry.key.text();
        if (key == "loop") {
            reader.Read(entry.value, clip.loop);
        } else if (key == "length") {
            reader.Read(entry.value, clip.authoredLength);
        } else if (key == "name") {
            clip.SetName(entry.value.text());
        } else if (key == "events") {
            ReadEvents(reader, entry.value, clip.events);
        } else if (key != "include") {
            // Any other key is a track's address. The old track is replaced rather than changed,
            // as copies of the clip share it; a null value just removes it.
            std::erase_if(clip.tracks, [&](const auto& track) { return track->address().text() == key; });
            if (!entry.value.isNull()) clip.tracks.push_back(std::make_shared<Track>(entry.key, entry.value));
        }
    }
    return true;
}

/// A map gives each clip the name of its key.
bool ReadNamedClips(AssetReader& reader, const Node& node, std::vector<std::shared_ptr<AnimationClip>>& clips) {
    if (!node.isMap()) return false;
    clips.clear();
    for (const Entry& entry : node.entries()) {
        const auto clip = reader.Read<std::shared_ptr<AnimationClip>>(entry.value);
        // The copy takes the key as its name, so one clip can be listed under two keys and keep
        // its own name. A null entry becomes an empty clip.
        clips.push_back(clip ? std::make_shared<AnimationClip>(*clip) : std::make_shared<AnimationClip>());
        clips.back()->SetName(entry.key.text());
    }
    return true;
}

void ReadState(AssetReader& reader, const Entry& entry, AnimatorLayer& layer) {
    const std::string& name = entry.key.text();
    const AssetReader::Scope scope(reader, name);
    // A state that exists already keeps its place, which matters because a layer starts in its
    // first state.
    const int index = layer.IndexOf(name);
    AnimatorState& state = index < 0 ? layer.states.emplace_back() : layer.states[index];
    state.name = name;
    reader.ReadMembers(entry.value, Base::Value::Borrow(state));
}

bool ReadController(AssetReader& reader, const Node& node, AnimatorController& controller) {
    if (controller.layers.empty()) controller.layers.emplace_back();
    for (const Entry& entry : node.entries()) {
        const std::string& key = entry.key.text();
        if (key == "parameters") {
            reader.Read(entry.value, controller.parameters);
        } else if (key == "layers") {
            // States written at the top level belong to the first layer, which stays; the listed
            // layers follow it. OnLoaded refuses a layer without states, so the top level needs at
            // least one.
            controller.layers.resize(1);
            for (const Node& states : entry.value.items()) {
                AnimatorLayer& layer = controller.layers.emplace_back();
                for (const Entry& state : states.entries()) ReadState(reader, state, layer);
            }
        } else if (key != "include") {
            ReadState(reader, entry, controller.layers.front());
        }
    }
    return true;
}

}  // namespace

void RegisterAnimationTypes() {
    RegisterSceneTypes();
    DESCRIBE_STRUCT("Engine", ClipEvent);
    DESCRIBE_CLASS("Engine", AnimationClip).FIELDS(loop, authoredLength, tracks, events);
    DESCRIBE_STRUCT("Engine", Condition).Parser([](std::string_view text) { return Condition::Parse(text); });
    DESCRIBE_STRUCT("Engine", AnimatorState).FIELDS(clip, speed, when, to, next, fade, keep, behaviours);
    DESCRIBE_STRUCT("Engine", AnimatorLayer);
    DESCRIBE_CLASS("Engine", AnimatorController).FIELDS(layers, parameters);
    DESCRIBE_CLASS("Engine", Animator)
        .FIELDS(controller, speed, unscaled)
        .Method("SetTrigger", [](Self& animator, std::string name) { animator.SetTrigger(name); });
    // An empty name plays the default clip, or the first listed one if there is none.
    DESCRIBE_CLASS("Engine", ClipPlayer)
        .FIELDS(clip, clips, playAutomatically, unscaled)
        .Method("Play", [](Self& player, std::string name) { name.empty() ? player.Play() : player.Play(name); })
        .METHODS(Stop);
    AssetReader::AddNotation(&ReadClip);
    AssetReader::AddNotation(&ReadNamedClips);
    AssetReader::AddNotation(&ReadController);
}

}  // namespace Engine
