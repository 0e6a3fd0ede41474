/*
 * Gives a short lesson when the player first meets a ware, an effect or a kind of mission goal.
 * FirstEncounterTutorial loops: it waits until the derived class finds a subject with an unpassed
 * lesson, queues the lesson and marks it passed, which takes it out of the next search. The ware
 * and effect classes load their lessons from reference records and supply only the search and the
 * choice of wares to highlight. MissionGoalTutorial instead goes once through the mission's
 * conditions and picks a record by each condition's type.
 */
#include "match/tutorials/first_encounters.h"

#include "content/records/records.h"

namespace Qev::Qaz::Game {

void FirstEncounterTutorial::AddLesson(Lesson lesson) {
    const EntityRef* subject = lesson.subject;
    // Records without a subject or a message are dropped here, so ShowLesson can count on both.
    if (subject && !lesson.message.empty() && !_lessons.Find(subject)) _lessons.Set(subject, std::move(lesson));
}

const FirstEncounterTutorial::Lesson* FirstEncounterTutorial::FindUnpassed(const EntityRef* subject) const {
    const Lesson* lesson = _lessons.Find(subject);
    // Asked on every search rather than once at loading, because lessons become passed during the
    // match.
    return lesson && !IsPassed(lesson->id) ? lesson : nullptr;
}

Task<> FirstEncounterTutorial::ShowSteps(CancellationToken ct) {
    while (true) {
        const Lesson lesson = co_await UntilFound([this](const IReadOnlyWorld& now) { return FindNewLesson(now); }, ct);
        // The step must be awaited before searching again: the lesson is marked passed only at its
        // end, and until then the search would return it once more.
        co_await Enqueue([=, this] { return ShowLesson(lesson, ct); }, ct);
    }
}

Task<> FirstEncounterTutorial::ShowLesson(Lesson lesson, CancellationToken ct) {
    // The wares are looked up when the step begins, not when the subject was found. If they have
    // gone by then, the lesson is still shown, with nothing highlighted.
    hud().HighlightSlots(SlotsOfWares(world(), [&](const WareState& ware) { return Shows(ware, lesson.subject); }));
    ShowMessage(lesson.message);
    hud().LockMerge();
    Pause();
    co_await Tap(ct);
    hud().HighlightSlots({});
    hud().UnlockMerge();
    HideMessage();
    Unpause();
    // Marked only after the tap, so a lesson that is broken off earlier remains to be given.
    MarkPassed(lesson.id);
}

WareMechanicsTutorial::WareMechanicsTutorial(TutorialServices services, const Reference::IReference& reference)
    : FirstEncounterTutorial(std::move(services)) {
    for (const auto* record : reference.GetAll<WareMechanicsTutorialRef>()) {
        AddLesson({record->wareRef, record->id, record->messagePrefab});
    }
}

const FirstEncounterTutorial::Lesson* WareMechanicsTutorial::FindNewLesson(const IReadOnlyWorld& now) const {
    for (const auto& [id, ware] : now.state().wareItems) {
        // If two new wares appear together, the first in the map's order gets its lesson now, and
        // the other is found on a later round.
        if (const Lesson* lesson = FindUnpassed(ware->wareRef)) return lesson;
    }
    return nullptr;
}

bool WareMechanicsTutorial::Shows(const WareState& ware, const EntityRef* subject) const {
    return ware.wareRef == subject;
}

EffectMechanicsTutorial::EffectMechanicsTutorial(TutorialServices services, const Reference::IReference& reference)
    : FirstEncounterTutorial(std::move(services)) {
    for (const auto* record : reference.GetAll<EffectMechanicsTutorialRef>()) {
        AddLesson({record->effectRef, record->id, record->messagePrefab});
    }
}

const FirstEncounterTutorial::Lesson* EffectMechanicsTutorial::FindNewLesson(const IReadOnlyWorld& now) const {
    for (const auto& [id, effect] : now.state().effects) {
        // An effect on which no time has elapsed yet is passed over, and is found once its time
        // has begun to run.
        if (effect->elapsedTime == FixedPoint()) continue;
        if (const Lesson* lesson = FindUnpassed(&effect->baseEffectRef())) return lesson;
    }
    return nullptr;
}

bool EffectMechanicsTutorial::Shows(const WareState& ware, const EntityRef* subject) const {
    // Effects are matched by the address of their record, the same pointer that serves as the
    // lesson's key.
    return std::ranges::any_of(world().GetUnit(ware.id).effects,
                               [subject](const auto& effect) { return &effect->baseEffectRef() == subject; });
}

MissionGoalTutorial::MissionGoalTutorial(TutorialServices services, const MissionConditionsTutorialConfigRef& config)
    : Tutorial(std::move(services)), _startDelay(config.startDelay) {
    // The base type maps to null, so the lookup can come back empty, and ShowSteps tests for that.
    _tutorialRefs.Register<MissionConditionRef>(nullptr);
    _tutorialRefs.Register<MissionConditionCollectCoinsRef>(config.goldConditionTutorial);
    _tutorialRefs.Register<MissionConditionCustomerReputationChangesCountRef>(config.likesConditionTutorial);
    _tutorialRefs.Register<MissionConditionMergeWaresRef>(config.mergesConditionTutorial);
    _tutorialRefs.Register<MissionConditionCreateWaresOfTireRef>(config.tier5ConditionTutorial);
    _tutorialRefs.Register<MissionConditionTimerRef>(config.timeConditionTutorial);
    _tutorialRefs.Register<MissionConditionSellWaresRef>(config.itemsSoldConditionTutorial);
    _tutorialRefs.Register<MissionConditionKillHarmfulRef>(config.destroyTrapsConditionTutorial);
    _tutorialRefs.Register<MissionConditionDoNotLoseWaresRef>(config.doNotLoseWaresTutorial);
    _tutorialRefs.Register<MissionConditionSatisfyAllCustomersRef>(config.satisfyAllCustomersTutorial);
}

bool MissionGoalTutorial::MissionPrerequisiteMatched(const MissionRef& current, const MissionRef& prerequisite) {
    const auto placeOf = [](const MissionRef& mission) {
        // Pairs compare by region first and by mission only within the same region: region 2,
        // mission 1 comes after region 1, mission 9.
        return std::pair(Base::Deref(mission.regionRef).order, mission.order);
    };
    return placeOf(current) >= placeOf(prerequisite);
}

Task<> MissionGoalTutorial::ShowSteps(CancellationToken ct) {
    co_await SimSeconds(_startDelay, ct);
    const MissionRef& mission = world().levelManager().levelRef();
    for (const MissionConditionRef* condition : mission.conditions) {
        const MissionGoalTutorialRef* tutorialRef = _tutorialRefs.Visit(*condition);
        if (!tutorialRef || !tutorialRef->prerequisiteMission || tutorialRef->messagePrefab.empty()) continue;
        if (!MissionPrerequisiteMatched(mission, *tutorialRef->prerequisiteMission)) continue;
        // Checked just before queueing, so when two conditions of a mission share a record, the
        // second is skipped once the first has been explained.
        if (IsPassed(tutorialRef->id)) continue;
        // Awaiting each step explains the goals one at a time, in the mission's own order.
        co_await Enqueue([=, this] { return ShowMissionGoalTutorial(tutorialRef, condition, ct); }, ct);
    }
}

Task<> MissionGoalTutorial::ShowMissionGoalTutorial(const MissionGoalTutorialRef* tutorialRef,
                                                    const MissionConditionRef* condition, CancellationToken ct) {
    // This delay counts simulated time, so it has to run out before Pause.
    co_await SimSeconds(tutorialRef->waitDelay, ct);
    hud().SetMissionConditionsHighlighted({condition});
    ShowMessage(tutorialRef->messagePrefab);
    hud().LockMerge();
    Pause();
    co_await Tap(ct);
    hud().SetMissionConditionsHighlighted({});
    hud().UnlockMerge();
    HideMessage();
    Unpause();
    MarkPassed(tutorialRef->id);
}

}  // namespace Qev::Qaz::Game
