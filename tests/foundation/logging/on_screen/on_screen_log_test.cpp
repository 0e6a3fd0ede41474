#include "foundation/logging/on_screen/on_screen_log.h"

#include <gmock/gmock.h>
#include <imgui.h>

#include "support/stage/stage_fixture.h"

namespace Qev::Diagnostics {
namespace {

class LogWindow : public Testing::StageTest {
protected:
    void SetUp() override {
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
        ImGui::GetIO().DisplaySize = {1000, 1000};
        ImGui::GetIO().Fonts->Build();
    }
    void TearDown() override { ImGui::DestroyContext(); }

    void Click(float x, float y) {
        for (const bool down : {false, false, false, true, false}) {
            ImGui::GetIO().MousePos = {x, y};
            ImGui::GetIO().MouseDown[0] = down;
            ImGui::NewFrame();
            log.Draw();
            ImGui::EndFrame();
        }
    }

    OnScreenLog& log = Engine::SceneObject::Create("Log").AddComponent<OnScreenLog>();
};

TEST_F(LogWindow, KeepsTheNewestRecordsAndObeysItsButtons) {
    std::vector<bool> changes;
    log.OnVisibilityChanged().Subscribe([&](bool visible) { changes.push_back(visible); }).AddTo(log);
    for (int i = 1; i <= 130; ++i) log.Handle({}, std::to_string(i));

    Click(50, 50);
    EXPECT_EQ(log.messages().front().formattedString, "31");
    Click(910, 720);
    EXPECT_FALSE(log.autoScroll);
    Click(960, 720);
    EXPECT_FALSE(log.Visible());
    log.SetVisible(false);
    EXPECT_THAT(changes, testing::ElementsAre(true, false));
}

}  // namespace
}  // namespace Qev::Diagnostics
