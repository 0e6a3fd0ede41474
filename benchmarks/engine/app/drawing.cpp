#include "engine/device/device.h"
#include "engine/render/graphics.h"
#include "support/bench/measure.h"
#include "support/driver/app_driver.h"

#include <chrono>

namespace {

constexpr int SpriteCount = 500;
constexpr int LabelCount = 50;
constexpr int Columns = 20;
constexpr int TimedFrames = 60;

/// How a crowd is authored: its root, and the components of a sprite and of a label.
struct Crowd {
    std::string root, sprite, label;
};

/// A grid that fills the screen, with a label over every tenth sprite.
std::string TemplateOf(const Crowd& crowd) {
    std::string yaml = crowd.root + "\n";
    for (int i = 0; i < SpriteCount; ++i) {
        const std::string place = ", position: [" + std::to_string(i % Columns * 52 - 494) + ", " +
                                  std::to_string(i / Columns * 74 - 888) + "]";
        yaml += "/Sprite" + std::to_string(i) + ": {" + crowd.sprite + place + "}\n";
        if (i % (SpriteCount / LabelCount) == 0)
            yaml += "/Label" + std::to_string(i) + ": {" + crowd.label + place + "}\n";
    }
    return yaml;
}

void Measure(const std::string& name, const Crowd& crowd) {
    // As many rasterizer threads as the game would have.
    setenv("LP_NUM_THREADS", std::to_string(Engine::Device::processorCount()).c_str(), 0);
    Testing::AppDriver app;
    app.Build(TemplateOf(crowd));
    app.SetDrawing(true);
    app.Frames(3);
    Bench::Report(name + ".draw_calls", Engine::Graphics::statistics().drawCalls, "calls");
    Bench::Report(name + ".idle_allocations", static_cast<double>(Bench::CountAllocations([&] { app.Frames(); })),
                  "allocations");

    // Reading the picture back waits for the rasterizer, as showing it would.
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < TimedFrames; ++frame) app.Screenshot();
    const std::chrono::duration<double, std::milli> time = std::chrono::steady_clock::now() - start;
    Bench::Report(name + ".frame", time.count() / TimedFrames, "ms");
}

}  // namespace

MEASUREMENT(World, "draw.world.") {
    Measure("draw.world", {"/Camera: {position: [0, 0, -1000], Camera: {orthographicSize: 960}}",
                           "scale: 25, SpriteRenderer: {sprite: icons/coin}",
                           "TextRenderer: {text: x125, outlineWidth: 3, sortingOrder: 1}"});
}

MEASUREMENT(Canvas, "draw.canvas.") {
    Measure("draw.canvas", {"Canvas: {}\nCanvasScaler: {}", "rect: 48 48, Image: {sprite: icons/coin}",
                            "rect: 100 50, RichLabel: {text: x125, outlineWidth: 3}"});
}
