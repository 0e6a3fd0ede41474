#pragma once

// The tutorials that explain a ware, an effect or a goal the first time the player meets it.

#include "content/database/reference.h"
#include "content/records/tutorials/mechanics.h"
#include "content/records/tutorials/tutorial_config.h"
#include "match/simulation/contract/func_visitor.h"
#include "match/tutorials/tutorial.h"

namespace Qev::Qaz::Game {

/// Watches the world for the subjects of its lessons, and gives each lesson once to a player.
class FirstEncounterTutorial : public Tutorial {
public:
    using Tutorial::Tutorial;

protected:
    struct Lesson {
        const EntityRef* subject = nullptr;
        std::string id;
        std::string message;
    };

    /// The first lesson on a subject counts.
    void AddLesson(Lesson lesson);
    /// Null unless the subject has a lesson that is still to be given.
    const Lesson* FindUnpassed(const EntityRef* subject) const;

private:
    virtual const Lesson* FindNewLesson(const IReadOnlyWorld& now) const = 0;
    /// Whether to point at the ware during a lesson on the subject.
    virtual bool Shows(const WareState& ware, const EntityRef* subject) const = 0;

    Task<> ShowSteps(CancellationToken ct) final;
    Task<> ShowLesson(Lesson lesson, CancellationToken ct);

    Base::Map<const EntityRef*, Lesson> _lessons;
};

class WareMechanicsTutorial final : public FirstEncounterTutorial {
public:
    WareMechanicsTutorial(TutorialServices services, const Reference::IReference& reference);

private:
    const Lesson* FindNewLesson(const IReadOnlyWorld& now) const override;
    bool Shows(const WareState& ware, const EntityRef* subject) const override;
};

class EffectMechanicsTutorial final : public FirstEncounterTutorial {
public:
    EffectMechanicsTutorial(TutorialServices services, const Reference::IReference& reference);

private:
    const Lesson* FindNewLesson(const IReadOnlyWorld& now) const override;
    bool Shows(const WareState& ware, const EntityRef* subject) const override;
};

/// Soon after the start, explains each kind of goal of the mission that the player has reached and not been told of.
class MissionGoalTutorial final : public Tutorial {
public:
    MissionGoalTutorial(TutorialServices services, const MissionConditionsTutorialConfigRef& config);

    /// Whether `current` is `prerequisite` or comes after it in the campaign.
    static bool MissionPrerequisiteMatched(const MissionRef& current, const MissionRef& prerequisite);

private:
    Task<> ShowSteps(CancellationToken ct) override;
    Task<> ShowMissionGoalTutorial(const MissionGoalTutorialRef* tutorialRef, const MissionConditionRef* condition,
                                   CancellationToken ct);

    float _startDelay;
    FuncVisitor<MissionConditionRef, const MissionGoalTutorialRef*> _tutorialRefs;
};

}  // namespace Qev::Qaz::Game
