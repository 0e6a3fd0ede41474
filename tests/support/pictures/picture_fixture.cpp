/*
 * Gives picture tests a fresh start and simple measures: shared shader state is emptied, console
 * entries other than information are gathered as complaints, and pixels are counted or compared.
 */
#include "support/pictures/picture_fixture.h"

#include "base/format.h"
#include "engine/device/console.h"
#include "engine/render/shader.h"

namespace Testing {

using namespace Engine;

PictureTest::PictureTest()
    : _listening(Console::OnEntry([this](const ConsoleEntry& entry) {
          if (entry.kind != ConsoleEntryKind::Information) complaints.push_back(entry.message);
      })) {
    // The driver makes its graphics context when it first draws.
    app.Screenshot();
    // Globals and keywords are reached through a static accessor, so what an earlier test set
    // could otherwise show in this one's pictures.
    Shader::globals().Clear();
    Shader::globals().ClearKeywords();
}

PictureTest::~PictureTest() { _listening.Dispose(); }

Bitmap PictureTest::Picture() {
    app.Tick();
    Bitmap picture = app.Screenshot();
    if (const char* folder = std::getenv("TILLHOUSE_PICTURES")) {
        const char* test = testing::UnitTest::GetInstance()->current_test_info()->name();
        picture.SavePng(Base::Format("{0}/{1}_{2:D2}.png", folder, test, _pictureCount++));
    }
    return picture;
}

int PictureTest::CountPixels(const Bitmap& picture, const std::function<bool(Color)>& matches) {
    return static_cast<int>(std::ranges::count_if(picture.pixels, matches));
}

int PictureTest::Difference(const Bitmap& a, const Bitmap& b) {
    int count = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        const Color32 x = a.pixels[i], y = b.pixels.at(i);
        // The widest of the three channel gaps decides: gaps of 2, 5 and 1 count, 4, 4 and 4 do
        // not.
        count += std::max({std::abs(x.r - y.r), std::abs(x.g - y.g), std::abs(x.b - y.b)}) > 4;
    }
    return count;
}

}  // namespace Testing
