#pragma once

#include "meta/models/models_fwd.h"
#include "rules/progress/missions.h"

namespace Qev::Jub::Meta::Model {

class IDecorModel;

/// An amount of one record.
struct SingleReward {
    const EntityRef* itemRef = nullptr;
    int64_t count = 0;

    bool operator==(const SingleReward&) const = default;
};

enum class CanSelectRegionCheckFlags { NoError = 0, Locked = 1, AlreadySelected = 2 };

/// Regions and missions, the region that the player has chosen, and which goals and pests they have met.
class IMissionsModel {
public:
    virtual ~IMissionsModel() = default;

    virtual bool IsUnlocked(const MissionRef& mission) const = 0;
    virtual bool IsFinished(const MissionRef& mission) const = 0;
    virtual bool CanPayStartPrice(const MissionRef& mission) const = 0;
    virtual bool CanStartMission(const MissionRef& mission) const = 0;
    /// Takes the price and a life, and notes the mission's goals and pests as met.
    virtual void HandleMissionStart(const MissionRef& mission) = 0;
    virtual bool CheckMissionHasNewHarmfulsOrConditions(const MissionRef& mission) const = 0;
    /// Null before the first win.
    virtual const MissionRef* GetLastFinishedMission() const = 0;
    /// The first mission that gives the access, or null.
    virtual const MissionRef* TryGetMissionWithAccessRefInRewards(const AccessRef* access) const = 0;

    virtual const std::vector<const MissionRegionRef*>& GetAllRegions() const = 0;
    virtual bool IsUnlocked(const MissionRegionRef& region) const = 0;
    virtual bool IsFinished(const MissionRegionRef& region) const = 0;
    virtual int GetWinsCountInRegion(const MissionRegionRef& region) const = 0;
    virtual int GetNonReplayableMissionWinsCount(const MissionRegionRef& region) const = 0;
    virtual int GetNonReplayableMissionCount(const MissionRegionRef& region) const = 0;
    /// Null once a region that repeats none of its missions has been won whole.
    virtual const MissionRef* FindNextMission(const MissionRegionRef& region) const = 0;
    virtual const MissionRef& GetNextMission(const MissionRegionRef& region) const = 0;
    virtual int GetAppliedUpgradesCount(const MissionRegionRef& region) const = 0;
    virtual int GetTotalUpgradesCount(const MissionRegionRef& region) const = 0;

    /// The last unlocked region, unless the player has chosen another. The choice is not saved.
    virtual const MissionRegionRef& GetSelectedRegion() const = 0;
    virtual CanSelectRegionCheckFlags CanSelectRegion(const MissionRegionRef& region) const = 0;
    virtual void SelectRegion(const MissionRegionRef& region) = 0;
    virtual const MissionRef* FindNextMissionForSelectedRegion() const = 0;
    virtual const MissionRef& GetNextMissionForSelectedRegion() const = 0;

    virtual SingleReward GetRegionPersistentReward(const MissionRegionRef& region) const = 0;
    virtual Base::TimeSpan GetTimerLeftToNextRegionPersistentReward(const MissionRegionRef& region) const = 0;
    virtual CanClaimRegionPersistentRewardCheckFlags CanClaimRegionPersistentReward(
        const MissionRegionRef& region) const = 0;
    virtual void ClaimRegionPersistentReward(const MissionRegionRef& region) = 0;
};

std::unique_ptr<IMissionsModel> MakeMissionsModel(ContextPtr context, IDecorModel& decor);

/// Takes the player from the meta screens into a mission. It never throws.
struct StartMission : std::function<void(const MissionRef&)> {
    using function::function;
};

/// What a running match may ask of the meta game.
class IGameplayMeta {
public:
    virtual ~IGameplayMeta() = default;

    virtual bool CanLeave(const MissionRef& mission) const = 0;
    virtual bool IsUnlocked(const MissionRef& mission) const = 0;
    virtual bool CanPayStartPrice(const MissionRef& mission) const = 0;
    virtual void HandleStart(const MissionRef& mission) = 0;
    virtual std::shared_ptr<IMetaModel> metaModel() const = 0;
};

}  // namespace Qev::Jub::Meta::Model
