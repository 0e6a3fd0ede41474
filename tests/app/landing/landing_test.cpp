#include "app/landing/landing_screen.h"
#include "app/shell/root_view_model.h"
#include "meta/tutorials/tutorial_model.h"
#include "support/game/game_fixture.h"

namespace Qev::Qaz::UI::Meta {
namespace {

class Landing : public Testing::GameTest {
protected:
    void SetUp() override {
        Open();
        Resolve<IMetaTutorialModel>()->SetEnabled(false);
        Settle();
        selectedTab = Resolve<IMetaUIModel>()->selectedBottomTab();
    }

    Rx::Property<MainMenuTab> selectedTab;
};

TEST_F(Landing, ALockedTabOnlyTellsWhatOpensIt) {
    Shot("landing");
    app->Tap("QuestsTab");
    Settle();
    Shot("landing-locked");
    EXPECT_EQ(selectedTab.value(), MainMenuTab::Home);
    EXPECT_TRUE(app->IsShown("QuestsTab/Lock"));
    EXPECT_TRUE(app->IsShown("HomePage"));
}

TEST_F(Landing, OfTheTabsChosenWhileAPageClosesOnlyTheLastOpens) {
    selectedTab.Set(MainMenuTab::Quests);
    selectedTab.Set(MainMenuTab::Customers);
    app->AdvanceUntil([&] {
        EXPECT_FALSE(app->IsShown("Quests"));
        return app->IsShown("CustomersPage");
    });
    Settle();
    Shot("landing-customers");
    EXPECT_FALSE(app->IsShown("HomePage"));

    app->Tap("HomeTab");
    Settle();
    Shot("landing-home-again");
    EXPECT_TRUE(app->IsShown("HomePage"));
    EXPECT_FALSE(app->IsShown("CustomersPage"));
    EXPECT_FALSE(app->IsShown("MissionInfo"));
}

TEST_F(Landing, TheShopFillsAWideWindow) {
    for (const auto& [width, height] : {std::pair{1280, 720}, {2560, 1080}}) {
        app->Resize(width, height);
        Settle();
        Shot(Base::Format("landing-{0}x{1}", width, height));
        // Where nothing is drawn, the dark of the night shows, whose brightest channel is 0x1d.
        const Engine::Bitmap screen = app->Screenshot();
        for (const float x : {0.f, 0.15f, 0.85f, 1.f}) {
            for (const float y : {0.15f, 0.5f, 0.85f}) {
                const int column = std::min(static_cast<int>(x * width), width - 1);
                const Engine::Color32 seen = screen.At(column, static_cast<int>(y * height));
                EXPECT_GT(std::max({seen.r, seen.g, seen.b}), 0x40) << width << "x" << height << " at " << column;
            }
        }
    }
}

TEST_F(Landing, TheTopBarOpensTheSettingsAndTheProfile) {
    for (const auto& [button, dialog] :
         {std::pair{"TopPanel/Settings", "SettingsMenu"}, {"Profile", "PlayerInfoDialog"}}) {
        app->Tap(button);
        Settle();
        EXPECT_TRUE(app->IsShown(dialog)) << dialog;
        app->PressKey(Engine::Key::Escape);
        Settle();
        EXPECT_FALSE(app->IsShown(dialog)) << dialog;
    }
}

}  // namespace
}  // namespace Qev::Qaz::UI::Meta
