/*
 * Measures a template of animated cards in two ways: cloning and destroying it, and running a
 * frame while one clone stays alive. The template is built as YAML and parsed once, so neither
 * figure includes parsing.
 */
#include "engine/animation/registration.h"
#include "engine/assets/resources.h"
#include "support/bench/measure.h"
#include "support/loop/virtual_loop.h"

namespace {

/// A dialog-sized tree: 50 animated cards of two objects each.
std::shared_ptr<Engine::SceneObject> MakeCards() {
    Engine::RegisterAnimationTypes();
    std::string yaml;
    for (int i = 0; i < 50; ++i) {
        yaml += "/Card" + std::to_string(i) + R"(:
  Animator: {controller: {Idle: {clip: {loop: true, scale: {0: 1, 1: 2}, Icon:offset.y: {0: 0, 1: 9}}}}}
  /Icon: {rect: 64 64, BoxCollider: {size: 64}}
)";
    }
    return Engine::ParseTemplate(yaml);
}

}  // namespace

MEASUREMENT(Templates, "scene.") {
    Testing::VirtualLoop loop;
    Engine::Stage stage;
    const auto cards = MakeCards();
    const double life = Bench::NanosecondsPerIteration([&](benchmark::State& state) {
        for (auto _ : state) {
            // The frame that follows is part of the iteration, so its time counts towards the
            // clone-and-destroy figure.
            Engine::Destroy(&Engine::Instantiate(*cards));
            loop.Frames();
        }
    });
    Bench::Report("scene.clone_and_destroy_100_objects", life / 1000, "us");

    // The loop above destroys each clone it makes; this one is kept, so the timed frames have
    // animators to run.
    Engine::Instantiate(*cards);
    const double frame = Bench::NanosecondsPerIteration([&](benchmark::State& state) {
        for (auto _ : state) loop.Frames();
    });
    Bench::Report("scene.frame_of_50_animators", frame / 1000, "us");
}
