/*
 * Times two kinds of shadow upkeep: a frame with 300 blob casters of which one moves, and the
 * update of a shadow camera that follows a view and a light. The casters are plain structs that
 * the manager reaches through an interface, while the camera setup is built from templates.
 */
#include <string>
#include <vector>

#include "graphics/shadows/registration.h"
#include "graphics/shadows/shadow_blobs.h"
#include "graphics/shadows/shadow_light.h"
#include "graphics/shadows/shadow_trackers.h"
#include "support/bench/measure.h"
#include "support/driver/app_driver.h"

namespace {

using namespace Engine;
using namespace Vyx::Ubn;

constexpr int CasterCount = 300;

// The position is read on each call, so writing the field is all it takes to move a ball.
struct Ball final : IShadowBlobCaster {
    float GetShadowBlobMaxDistance() const override { return 4; }
    Placement GetShadowBlobPositionAndSize() const override { return {position, 0.25f}; }
    Vector3 position;
};

MEASUREMENT(ShadowBlobs, "shadows.blobs") {
    Testing::AppDriver app;
    app.Build("{scale: [100, 1, 100], position: [0, -0.5, 0], BoxCollider: {}}");
    // Sized once, because the casters below are pointers into this vector and growth would leave
    // them dangling.
    std::vector<Ball> balls(CasterCount);
    std::vector<IShadowBlobCaster*> casters;
    for (int i = 0; i < CasterCount; ++i) {
        // Rows of twenty at height 1: ball 45 stands at (-5, 1, -8).
        balls[i].position = {float(i % 20) - 10, 1, float(i / 20) - 10};
        casters.push_back(&balls[i]);
    }
    ShadowBlobManager::Get(LayerMask::Everything(), casters);
    app.Frames(2);
    float step = 0;
    Bench::Report("shadows.blobs_frame_1_moving_of_" + std::to_string(CasterCount),
                  Bench::NanosecondsPerIteration([&](benchmark::State& state) {
                      for (auto _ : state) {
                          // The step is raised within the expression, so ball 0 goes from x = -10
                          // to -9.99, then -9.98, and is displaced in each timed frame.
                          balls[0].position.x = -10 + (step += 0.01f);
                          app.Frames(1);
                      }
                  }),
                  "ns");
}

MEASUREMENT(ShadowTrackers, "shadows.tracker") {
    RegisterShadowTypes();
    Testing::AppDriver app;
    auto& eye = *app.Build(
                        "{position: [0, 7, -7], rotation: [45, 0, 0], Camera: {farClipPlane: 30}, "
                        "ShadowTrackerCamera: {farDistance: 16}}")
                     .GetComponent<ShadowTrackerCamera>();
    auto& sun =
        *app.Build("{name: Sun, active: false, rotation: [45, 90, 0], ShadowLight: {}}").GetComponent<ShadowLight>();
    auto& probe = SceneObject::Create("Probe").AddComponent<Camera>();
    // The tracker gets its light and camera before the first update. Nothing moves between the
    // updates, so the figure is for an unchanged view.
    eye.InitShadowCamera(sun, probe);
    Bench::Report("shadows.tracker_camera_still", Bench::NanosecondsPerIteration([&](benchmark::State& state) {
                      for (auto _ : state) benchmark::DoNotOptimize(eye.UpdateShadowCamera());
                  }),
                  "ns");
}

}  // namespace
