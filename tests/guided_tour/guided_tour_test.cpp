#include "app/shell/meta_navigator.h"
#include "backend/offline/offline_save_storage.h"
#include "content/database/reference.h"
#include "content/records/records.h"
#include "foundation/json/json.h"
#include "rules/play_rules.h"
#include "support/game/game_fixture.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using namespace Jub::Meta::Model;
using namespace std::chrono_literals;

/// The meta tutorials in the whole game, for a player who only ever taps where he is told to.
class GuidedTour : public Testing::GameTest {
protected:
    void OpenAfter(const std::function<void(IPlayRules&)>& progress) {
        Open();
        const auto rules = Resolve<IPlayRules>();
        progress(*rules);
        Jub::Meta::Protocol::OfflineSaveStorage(Resolve<JSON::IJSON>()).Save(rules->gameState());
        Open();
    }

    /// Waits for the message, and taps the first object of that name through the real input path.
    void Obey(const std::string& message, const std::string& target = "Highlight") {
        app->WaitFor(message);
        Settle();
        Shot("tutorial_" + message);
        app->Tap(target);
    }

    void TapThrough(const std::string& dialog) {
        app->WaitFor(dialog);
        for (int tap = 0; tap < 20 && app->IsShown(dialog); ++tap) {
            app->Tap(dialog);
            Settle();
        }
    }

    bool IsLocked() const { return Resolve<IMetaUIModel>()->IsScreenLocked(); }
};

void WinInTheBakery(IPlayRules& rules, int days) {
    const auto& bakery = rules.reference().Get<MissionRegionRef>("bakery");
    for (int win = rules.missions().GetWinsCountInRegion(bakery) + 1; win <= days; ++win) {
        rules.missions().GiveMissionRewards(rules.missions().GetNextMission(bakery));
        rules.gameState().regions.Set(bakery.id, win);
    }
    for (const DialogRef* story : rules.reference().GetAll<DialogRef>()) {
        if (story->dialogType == DialogTypes::Meta) rules.gameState().dialogs.finished.push_back(story->id);
    }
}

TEST_F(GuidedTour, ANewPlayerCanOnlyStartTheFirstMission) {
    Open();
    app->WaitFor("OpenMission");
    app->Tap("ShowUpgrades");
    Settle();
    EXPECT_FALSE(app->IsShown("DecorUpgrades"));

    Obey("OpenMission");
    Obey("PressStart");
    EXPECT_FALSE(IsLocked());
    EXPECT_TRUE(app->AdvanceUntil([this] { return Resolve<IMetaUIModel>()->isGameplayStarted(); }));
}

TEST_F(GuidedTour, TheLivesAreExplainedWhenTheyHaveRunOut) {
    OpenAfter([](IPlayRules& rules) { rules.inventory().Apply({{"lives", -5}}); });
    Obey("NoLives", "Continue");
    Settle();
    EXPECT_FALSE(IsLocked());
}

TEST_F(GuidedTour, LeadsThroughDecorQuestsAndTheMapToTheSecondShop) {
    OpenAfter([](IPlayRules& rules) {
        WinInTheBakery(rules, 6);
        rules.gameState().quests.activeQuests.back()->questProgress = 100000;
    });
    Obey("OpenDecor");
    Obey("UpgradeDecor");
    Obey("LeaveDecor");
    Obey("OpenQuests");
    Obey("ClaimQuest", "Claim");
    Obey("OpenMap");
    Obey("ClaimTakings");
    Obey("TakingsReturn", "Continue");

    OpenAfter([](IPlayRules& rules) { WinInTheBakery(rules, 12); });
    Obey("OpenMap");
    TapThrough("NewRegionUnlocked");
    Obey("SelectRegion", "Hand");
    TapThrough("StoryDialog");

    EXPECT_FALSE(IsLocked());
    EXPECT_FALSE(app->IsShown("Highlight"));
    EXPECT_TRUE(meta().tutorial().HasFinishedMetaStep(*meta().tutorial().configRef().switchRegionStep));
}

}  // namespace
}  // namespace Qev::Qaz::UI::Meta
