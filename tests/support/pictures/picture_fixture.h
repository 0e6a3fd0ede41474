#pragma once

#include <functional>

#include "engine/render/bitmap.h"
#include "support/driver/app_driver.h"

namespace Testing {

/// For tests that build a small scene and read the pixels that it draws, on a square screen.
class PictureTest : public testing::Test {
protected:
    static constexpr int Side = 200;

    PictureTest();
    ~PictureTest() override;

    /// Lets the scene settle for two frames and takes its picture. With TILLHOUSE_PICTURES naming a folder, it is
    /// also saved there.
    Engine::Bitmap Picture();

    static int CountPixels(const Engine::Bitmap& picture, const std::function<bool(Engine::Color)>& matches);
    /// How many pixels differ visibly.
    static int Difference(const Engine::Bitmap& a, const Engine::Bitmap& b);

    AppDriver app{Side, Side};
    /// The warnings and errors so far.
    std::vector<std::string> complaints;

private:
    Base::Disposable _listening;
    int _pictureCount = 0;
};

}  // namespace Testing
