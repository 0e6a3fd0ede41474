/*
 * Guides the player to a mission's start button, or starts a mission outright. MissionSteps turns
 * a mission and its messages into steps listed by precedence, from which the sequence picks on
 * every tick. Each tutorial looks its mission up again in Run with the same search that its
 * IsActive uses, so Run relies on being called while IsActive holds.
 */
#include "meta/tutorials/mission_tutorials.h"

#include "content/records/records.h"

namespace Qev::Jub::Meta::Tutorial {
namespace {

// False too when the region has no next mission. Missions are matched by id, not by address.
bool IsNextInItsRegion(const IMissionsModel& missions, const MissionRef& mission) {
    const MissionRef* next = missions.FindNextMission(Base::Deref(mission.regionRef));
    return next && next->id == mission.id;
}

std::vector<StepPtr> MissionSteps(const MissionRef& mission, const StartMissionTutorialRef& messages,
                                  const Guide& guide) {
    // The gates copy the guide, because the steps go on calling them after this function has
    // returned.
    const auto hasLife = [guide] { return guide.meta().lives().CanTakeLife(); };
    const auto isDialogOpen = [guide, dialog = Elements::MissionDialog(mission)] {
        return guide.ui().IsElementVisible(dialog);
    };
    const Prompt noLives{.highlights = {Elements::LivesBar()}, .message = messages.noLivesMessagePrefab};
    const Prompt openDialog{.highlights = {Elements::BottomBarTab(MainMenuTab::Home)},
                            .message = messages.openDialogMessagePrefab,
                            .whenLeft = TutorialEvent{"mission", "tap_play"}};
    const Prompt pressStart{.highlights = {Elements::MissionDialogStartButton(mission)},
                            .message = messages.pressStartMessagePrefab,
                            .lock = Prompt::Lock::OverDialogs,
                            .whenLeft = TutorialEvent{"meta", "tap_start_mission"}};
    // The order decides. With a life, the home tab selected and the dialog closed, the third step
    // is the first active one. Opening the dialog turns it off, and the fourth takes over without
    // checking the dialog itself. Both need a life, so once the notice is tapped away nothing runs
    // until there is one.
    return MakeSteps({
        guide.AskForTab(MainMenuTab::Home, messages.openScreenMessagePrefab),
        OnlyWhile(std::not_fn(hasLife), guide.Notice(noLives, guide.NotOverlapped())),
        {.active = [=] { return hasLife() && !isDialogOpen(); },
         .visible = guide.NotOverlapped(),
         .run = guide.Showing(openDialog)},
        {.active = hasLife, .run = guide.Showing(pressStart)},
    });
}

}  // namespace

StartMissionTutorialSequence::StartMissionTutorialSequence(Gate isActive, const MissionRef& mission,
                                                           const StartMissionTutorialRef& messages, const Guide& guide)
    : TutorialStepSequence(std::move(isActive), MissionSteps(mission, messages, guide)) {}

Base::Disposable MetaTutorial_StartMissions::Run(const Rx::Observable<>& update) {
    const MissionRef& mission = Base::Deref(FindRelevantMission());
    // The sequence is a temporary; its run keeps the steps alive by itself.
    return StartMissionTutorialSequence({}, mission, Base::Deref(_stepRef.metaTutorialRef), _guide).Run(update);
}

const MissionRef* MetaTutorial_StartMissions::FindRelevantMission() const {
    const IMissionsModel& missions = _guide.meta().missions();
    for (const MissionRef* mission : _stepRef.relevantMissions) {
        if (IsNextInItsRegion(missions, Base::Deref(mission)) && missions.CanStartMission(*mission)) return mission;
    }
    return nullptr;
}

Base::Disposable MetaTutorial_MissionAutostart::Run(const Rx::Observable<>&) {
    _missionStarter(Base::Deref(FindMissionToStart()));
    return {};
}

const MissionRef* MetaTutorial_MissionAutostart::FindMissionToStart() const {
    for (const MissionAutostartRef* autostart : _meta->tutorial().GetAllAutostartSteps()) {
        if (_meta->tutorial().HasFinishedGameplayStep(Base::Deref(autostart->gameplayTutorialRef))) continue;
        const MissionRef& mission = Base::Deref(autostart->missionRef);
        // A mission that is locked or cannot be paid for is passed over, so a later record may be
        // chosen.
        if (_meta->missions().IsUnlocked(mission) && _meta->missions().CanPayStartPrice(mission)) return &mission;
    }
    return nullptr;
}

}  // namespace Qev::Jub::Meta::Tutorial
