/*
 * Times a frame of a scene with 300 glows, first with none of them moving and then with one. Both
 * runs share an app, so each destroys its glows at the end and the next doesn't pay for them.
 */
#include <string>

#include "engine/scene/transform.h"
#include "graphics/scene/registration.h"
#include "graphics/scene/volumetric_glow.h"
#include "support/bench/measure.h"
#include "support/driver/app_driver.h"

namespace {

using namespace Engine;

constexpr int GlowCount = 300;

/// A frame of a scene with many static glows, in which `moving` of them move.
void MeasureStatic(Testing::AppDriver& app, int moving) {
    std::vector<Transform*> glows;
    for (int i = 0; i < GlowCount; ++i) {
        // Rows of twenty: glow 45 stands at (5, 2, 0).
        glows.push_back(&app.Build("{position: [" + std::to_string(i % 20) + ", " + std::to_string(i / 20) +
                                   ", 0], StaticVolumetricGlow: {}}")
                             .transform());
    }
    app.Frames(2);
    float step = 0;
    Bench::Report("glow.static_frame_" + std::to_string(moving) + "_moving_of_" + std::to_string(GlowCount),
                  Bench::NanosecondsPerIteration([&](benchmark::State& state) {
                      for (auto _ : state) {
                          // The step keeps growing across iterations, so a moving glow gets a new
                          // position rather than the one it already has.
                          step += 0.001f;
                          for (int i = 0; i < moving; ++i) glows[i]->SetLocalPosition({step, float(i), 1});
                          // `moving` indexes the list, so it must not exceed GlowCount.
                          app.Frames(1);
                      }
                  }),
                  "ns");
    for (Transform* glow : glows) DestroyImmediate(&glow->sceneObject());
}

MEASUREMENT(StaticGlows, "glow.") {
    Vyx::Ubn::RegisterSceneEffectTypes();
    Testing::AppDriver app;
    MeasureStatic(app, 0);
    MeasureStatic(app, 1);
}

}  // namespace
