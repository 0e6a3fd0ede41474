#pragma once

#include <memory>
#include <vector>

#include "rules/rules_fwd.h"

namespace Qev::Qaz::Portable {

enum class CanGiveMissionRewardsCheckFlags { NoError = 0, MissionAlreadyFinished = 1 };
enum class CanClaimRegionPersistentRewardCheckFlags { NoError = 0, RegionLocked = 1, TimerStillActive = 2 };

/// Progress through the map. All that is saved is the number of wins in each region.
class IMissionsRules {
public:
    virtual ~IMissionsRules() = default;

    /// In map order.
    virtual const std::vector<const MissionRegionRef*>& GetAllRegions() const = 0;

    virtual bool IsUnlocked(const MissionRef& mission) const = 0;
    virtual bool IsFinished(const MissionRef& mission) const = 0;
    virtual bool CanPayStartPrice(const MissionRef& mission) const = 0;
    /// Lives are not looked at.
    virtual bool CanStartMission(const MissionRef& mission) const = 0;
    /// Takes the start price and a life, or throws having taken neither.
    virtual void HandleMissionStart(const MissionRef& mission) = 0;

    virtual bool IsUnlocked(const MissionRegionRef& region) const = 0;
    virtual bool IsFinished(const MissionRegionRef& region) const = 0;
    virtual int GetWinsCountInRegion(const MissionRegionRef& region) const = 0;
    virtual int GetNonReplayableMissionCount(const MissionRegionRef& region) const = 0;
    /// After the missions that are played once, the others repeat in order. Null once every mission of a region that
    /// repeats none has been won.
    virtual const MissionRef* FindNextMission(const MissionRegionRef& region) const = 0;
    /// Throws `IndexOutOfRangeException` where `FindNextMission` finds none.
    virtual const MissionRef& GetNextMission(const MissionRegionRef& region) const = 0;
    virtual const MissionRegionRef& GetLastUnlockedRegion() const = 0;
    /// Null before the first win.
    virtual const MissionRef* GetLastFinishedMission() const = 0;

    virtual void ApplyEndGameResults(const MatchContext& matchContext, const GameResultForPlayerPayload& results) = 0;
    virtual CanGiveMissionRewardsCheckFlags CanGiveMissionRewards(const MissionRef& mission) const = 0;
    virtual void GiveMissionRewards(const MissionRef& justPlayedMission) = 0;

    virtual int GetTotalUpgradesCount(const MissionRegionRef& region) const = 0;
    virtual int GetAppliedUpgradesCount(const MissionRegionRef& region) const = 0;
    /// The region's timed reward, which grows with the share of its decor upgrades bought.
    virtual ItemMap GetRegionPersistentReward(const MissionRegionRef& region) const = 0;
    virtual int64_t GetSecondsLeftToNextRegionPersistentReward(const MissionRegionRef& region) const = 0;
    virtual CanClaimRegionPersistentRewardCheckFlags CanClaimRegionPersistentReward(
        const MissionRegionRef& region) const = 0;
    virtual void ClaimRegionPersistentReward(const MissionRegionRef& region) = 0;
};

std::unique_ptr<IMissionsRules> MakeMissionsRules(IPlayRules& playRules);

}  // namespace Qev::Qaz::Portable
