/*
 * Runs the story dialog provider, its conditions and the suspend handler against model content
 * without views. Each call of Start builds a new navigator and provider around the same root, and
 * the dialog factory writes the id of each dialog it makes into played, which the tests compare as
 * one string. Since nothing on screen closes a dialog, a test has to call ReadToTheEnd before the
 * next one can follow. Time moves only when a test advances the loop.
 */
#include "app/shell/meta/meta_services.h"

#include "app/shell/meta_navigator.h"
#include "app/shell/registration.h"
#include "engine/scene/stage.h"
#include "support/models/models_fixture.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using namespace std::chrono_literals;
using namespace Vyx::Portable::Reference;

/// The root has no view here, so the test closes the dialogs as a view would.
class MetaStories : public Testing::ModelsTest {
protected:
    MetaStories() { RegisterShellTypes(); }
    ~MetaStories() override { _session.Dispose(); }

    // Can be called again within a test to act as a later session. The old navigator and provider
    // are disposed before Open runs again, while root and played are kept, so a dialog that played
    // twice would show up twice in the string.
    void Start() {
        _session.Clear();
        Open();
        ui = _session.Add(std::make_shared<MetaNavigator>(root, &meta->configRef(), nullptr));
        const auto makeDialog = [this](const DialogRef& dialog) {
            played += Base::ToText(dialog.id) + " ";
            return std::make_shared<StoryDialogViewModel>(dialog, nullptr);
        };
        stories = _session.Add(StoryDialogMetaProvider::Create(meta, ui, root, makeDialog));
    }

    // Needs an open foreground dialog, as it takes the one at index 0. The close command only asks
    // the dialog to leave, closed reports that it has left, and the frame lets the waiting
    // provider go on.
    void ReadToTheEnd() {
        const DialogPtr dialog = root->foregroundDialogs()->At(0);
        dialog->close().Execute();
        dialog->closed().OnNext();
        loop.Frames();
    }

    std::shared_ptr<Root::RootViewModel> root = std::make_shared<Root::RootViewModel>(3000);
    std::shared_ptr<MetaNavigator> ui;
    std::shared_ptr<StoryDialogMetaProvider> stories;
    std::string played;

private:
    Base::CompositeDisposable _session;
};

TEST_F(MetaStories, DueDialogsPlayOnceInOrderPayOnceAndStayFinished) {
    NewPlayer({R"(
        prologue: !DialogRef {dialogType: Meta, order: 1, rewards: {coins: 1}}
        epilogue: !DialogRef {dialogType: Meta, order: 0, delayMils: 500,
                              conditions: [!DialogConditionDialogsFinishedRef {dialogs: [welcome]}]}
    )"});
    const int64_t coins = Count("coins");
    Start();
    // A change reported while the prologue is still open must not start it a second time.
    meta->NotifyChanged();
    EXPECT_EQ(played, "prologue ");
    ReadToTheEnd();
    ReadToTheEnd();
    // The epilogue has the lowest order but waits for welcome to be finished and then for its own
    // 500 ms. At 400 ms it is still absent, and 200 ms later, at 600 ms, it is open and can be
    // read.
    loop.Advance(400ms);
    EXPECT_EQ(played, "prologue welcome ");
    loop.Advance(200ms);
    ReadToTheEnd();
    EXPECT_FALSE(stories->TryShowDialog());

    // A second session has nothing left to play. Both played and the coin total cover the two
    // sessions together, so a repeated dialog or a repeated reward would break these checks.
    loop.Advance(2s);
    Start();
    EXPECT_EQ(played, "prologue welcome epilogue ");
    EXPECT_EQ(Count("coins"), coins + 10);
}

TEST_F(MetaStories, ADialogWaitsForItsPageAndForTheMatchToEnd) {
    NewPlayer({R"(
        welcome: !DialogRef {dialogType: Meta, conditions: [!DialogConditionPageActiveRef {pageName: Quests}]}
        aside: !DialogRef {dialogType: Manual}
    )"});
    Start();
    EXPECT_FALSE(stories->IsDialogsToShowExists());
    // Two separate holds are taken. The dialog sequence keeps the provider from reporting a due
    // dialog at all, while the running match lets it report one but not play it, hence true with
    // played still empty.
    const Base::Disposable match = ui->SetGameplayStarted();
    const Base::Disposable sequence = root->StartDialogSequence();
    ui->selectedBottomTab().Set(MainMenuTab::Quests);
    EXPECT_FALSE(stories->IsDialogsToShowExists());
    sequence.Dispose();
    EXPECT_TRUE(stories->IsDialogsToShowExists() && played.empty());
    match.Dispose();

    // The manual dialog is asked for while welcome is open, so it takes two readings before its
    // result is complete. Being shown by hand does not mark it as finished.
    const auto both = stories->ShowStoryDialog(Get<DialogRef>("aside"));
    ReadToTheEnd();
    ReadToTheEnd();
    EXPECT_EQ(played, "welcome aside ");
    EXPECT_TRUE(both.IsSucceeded());
    EXPECT_FALSE(meta->dialogs().IsFinished(Get<DialogRef>("aside")));
}

TEST_F(MetaStories, ConditionsReadThePlayersProgress) {
    NewPlayer({R"(
        welcome: !DialogRef {dialogType: Manual}
        first_day: !DialogConditionMissionFinishedRef {missionRef: bakery_0}
        any_oven: !DialogConditionDecorRef {decorRef: oven}
        furnished: !DialogConditionAllDecorsOfRegionRef {regionRef: bakery}
        knows_miller: !DialogConditionCharacterUnlockedRef {customerRef: miller}
        loves_miller: !DialogConditionCharacterUnlockedRef {customerRef: miller, level: 9}
        knows_sailor: !DialogConditionCharacterUnlockedRef {customerRef: sailor}
        quest_done: !DialogConditionQuestCompletedRef {questRef: story_quest}
        nothing_missed: !DialogConditionDialogsFinishedRef {}
    )"});
    Grant({{"coins", 1000}});
    Start();
    const auto conditions = MakeMetaStoryConditions(meta, ui, root);
    // Lists the ids of the conditions that hold now. Visit picks the checker for the concrete type
    // of the condition, which then checks that same record.
    const auto holding = [&] {
        std::string ids;
        for (const DialogConditionRef* condition : content->GetAll<DialogConditionRef>()) {
            if (conditions->Visit(*condition)->Check(*condition)) ids += Base::ToText(condition->id) + " ";
        }
        return ids;
    };
    // A condition with no dialogs to wait for holds at once, and the miller is known but not at
    // level 9.
    EXPECT_EQ(holding(), "knows_miller nothing_missed ");
    FinishMatch("bakery_0", true);
    rules->decor().Upgrade(Get<DecorRef>("oven"));
    EXPECT_EQ(holding(), "any_oven first_day knows_miller nothing_missed ");
}

TEST_F(MetaStories, OnlyALongAbsenceRestartsTheMenu) {
    struct Errors : IRootExceptionProcessor {
        void ProcessException(std::exception_ptr error, bool showWindow) override {
            heard += Base::TypeNameOf(error) + (showWindow ? " with a window" : "");
        }
        void SetIgnoreExceptionsPattern(std::string) override {}
        std::string heard;
    };
    Engine::Stage stage;
    Open();
    const auto errors = std::make_shared<Errors>();
    const auto handler = std::make_shared<MainMenuSuspendResumeHandler>(protocol, 60, errors);
    // Jump moves the clock while paused, and the two seconds afterwards give the handler time to
    // report.
    const auto beAway = [&](Base::TimeSpan span) {
        stage.NotifyPause(true);
        loop.Jump(span);
        stage.NotifyPause(false);
        loop.Advance(2s);
    };
    // The limit of 60 is itself still allowed, and absences are not added up: 60 and 30 seconds
    // make 90 without an error. Only the single absence of 61 seconds is reported, once and
    // without a window.
    beAway(60s);
    beAway(30s);
    EXPECT_EQ(errors->heard, "");
    beAway(61s);
    EXPECT_EQ(errors->heard, "SuspendTimeoutException");
}

}  // namespace
}  // namespace Qev::Qaz::UI::Meta
