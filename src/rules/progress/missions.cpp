/*
 * Tracks progress through regions of missions, using one stored number of wins per region. Whether
 * a mission is finished, which comes next and whether a region is complete are all worked out from
 * that number. Starting a mission takes its price and a life; a win reported through
 * ApplyEndGameResults gives the rewards and moves the number on. Regions also yield a timed reward
 * that grows with the upgrades applied to their decors. Access, lives, decors and timers belong to
 * other rules, which are fetched at each call.
 */
#include "rules/progress/missions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "rules/rule_base.h"

namespace Qev::Qaz::Portable {
namespace {

class MissionsRules final : public IMissionsRules, RuleBase {
public:
    explicit MissionsRules(IPlayRules& playRules)
        : RuleBase(playRules), _allRegions(reference().GetAll<MissionRegionRef>()) {
        // LastWhile relies on this order: the last unlocked region is the last one of the unbroken
        // run from the start.
        Base::SortBy(_allRegions, [](const MissionRegionRef* region) { return region->order; });
    }

    const std::vector<const MissionRegionRef*>& GetAllRegions() const override { return _allRegions; }

    // A negative order keeps a mission locked for good, whatever access the player has.
    bool IsUnlocked(const MissionRef& mission) const override {
        return mission.order >= 0 && _playRules.accesses().HasAccess(mission.requiredAccess) &&
               IsUnlocked(Base::Deref(mission.regionRef));
    }

    bool IsFinished(const MissionRef& mission) const override {
        // Missions are taken to be won in order, so 3 wins mean that indexes 0, 1 and 2 are
        // finished.
        return mission.indexInRegion < GetWinsCountInRegion(Base::Deref(mission.regionRef));
    }

    bool CanPayStartPrice(const MissionRef& mission) const override { return inventory().CanTake(mission.startPrice); }

    bool CanStartMission(const MissionRef& mission) const override {
        return CanPayStartPrice(mission) && IsUnlocked(mission);
    }

    void HandleMissionStart(const MissionRef& mission) override {
        if (!CanStartMission(mission)) throw Base::Exception(Base::Format("Can't start level {0}", mission.id));
        // Asked for before anything is taken, so that if this throws, the start price has not been
        // spent.
        _playRules.lives().RequireLife();
        inventory().Take(mission.startPrice);
        _playRules.lives().TakeLifeOnMissionStart();
    }

    bool IsUnlocked(const MissionRegionRef& region) const override {
        return !region.comingSoon && _playRules.accesses().HasAccess(region.requiredAccess);
    }

    bool IsFinished(const MissionRegionRef& region) const override {
        // A region whose missions can all be repeated has a count of 0 and is therefore finished
        // from the outset.
        return GetWinsCountInRegion(region) >= GetNonReplayableMissionCount(region);
    }

    int GetWinsCountInRegion(const MissionRegionRef& region) const override {
        return state().regions.GetValueOrDefault(region.id);
    }

    /// Content may name any index: one below the first mission leaves every mission to repeat, and one past the last
    /// leaves none.
    int GetNonReplayableMissionCount(const MissionRegionRef& region) const override {
        // Widened to 64 bits because adding 1 to the largest int would overflow. With five
        // missions, a last index of 2 gives 3 and a last index of 9 gives 5.
        return static_cast<int>(std::clamp(int64_t{region.lastNonReplayableMissionIndex} + 1, int64_t{0},
                                           int64_t{region.missions.count()}));
    }

    // First goes through the missions in order, then cycles over the replayable tail. With five
    // missions of which three are played once, wins 3, 4, 5 and 6 give indexes 3, 4, 3 and 4.
    // Without a tail the index runs past the end after the last win, and the result is null.
    const MissionRef* FindNextMission(const MissionRegionRef& region) const override {
        const int wins = GetWinsCountInRegion(region);
        const int playedOnce = GetNonReplayableMissionCount(region);
        const int count = region.missions.count();
        const int replayable = count - playedOnce;
        // The test for a tail also protects the remainder below from a division by zero.
        const bool isReplaying = wins >= playedOnce && replayable > 0;
        const int index = isReplaying ? playedOnce + (wins - playedOnce) % replayable : wins;
        return index >= 0 && index < count ? region.missions[index] : nullptr;
    }

    const MissionRef& GetNextMission(const MissionRegionRef& region) const override {
        if (const MissionRef* next = FindNextMission(region)) return *next;
        throw Base::IndexOutOfRangeException(Base::Format("The region {0} has no mission left to play after {1} wins",
                                                          region.id, GetWinsCountInRegion(region)));
    }

    const MissionRegionRef& GetLastUnlockedRegion() const override {
        if (_allRegions.empty()) throw Base::Exception("_playRules.Missions.GetAllRegions() returns empty list");
        // Stops at the first locked region: if the second is locked and the third is open, the
        // first is returned. A locked first region leaves nothing to return and ends in the
        // exception.
        if (const auto* region = LastWhile(_allRegions, [&](const auto& each) { return IsUnlocked(each); })) {
            return *region;
        }
        throw Base::Exception(Base::Format(
            "Unexpected state >> defaultRegionRef cannot be null : check the code! (orderedRegions.Count == {0})",
            _allRegions.size()));
    }

    const MissionRef* GetLastFinishedMission() const override {
        // Finds the furthest region the player has begun, meaning that its first mission is won. A
        // region without missions does not break the run.
        const MissionRegionRef* region = LastWhile(_allRegions, [&](const MissionRegionRef& each) {
            return IsUnlocked(each) && (each.missions.empty() || IsFinished(Base::Deref(each.missions.front())));
        });
        if (!region) return nullptr;
        return LastWhile(region->missions, [&](const MissionRef& mission) { return IsFinished(mission); });
    }

    void ApplyEndGameResults(const MatchContext&, const GameResultForPlayerPayload& results) override {
        const auto& mission = reference().Get<MissionRef>(results.playedMission);
        const MissionRegionRef& region = Base::Deref(mission.regionRef);
        int wins = GetWinsCountInRegion(region);
        if (results.isWin) {
            // Must run before the new number is stored: GiveMissionRewards checks IsFinished again
            // and would refuse a mission already counted. A mission won earlier gives no second
            // reward.
            if (!IsFinished(mission)) GiveMissionRewards(mission);
            // Winning the same mission twice running counts once. At 3 wins, index 3 raises the
            // number to 4; winning it again finds 3 + 1 == 4 and leaves it there. In the replay
            // cycle the index falls behind the number, so those wins do count.
            const bool repeatsTheLastWin = mission.indexInRegion + 1 == wins;
            if (!repeatsTheLastWin) ++wins;
            _playRules.lives().RestoreAfterSuccessfulGameplay();
        }
        state().regions.Set(region.id, wins);
        if (wins == 1) _playRules.eventReceiver().OnMissionFinishedForTheFirstTime();
    }

    CanGiveMissionRewardsCheckFlags CanGiveMissionRewards(const MissionRef& mission) const override {
        using enum CanGiveMissionRewardsCheckFlags;
        return IsFinished(mission) ? MissionAlreadyFinished : NoError;
    }

    void GiveMissionRewards(const MissionRef& justPlayedMission) override {
        RequireNoError("CanGiveMissionRewards", CanGiveMissionRewards(justPlayedMission));
        inventory().Give(justPlayedMission.rewards);
    }

    int GetTotalUpgradesCount(const MissionRegionRef& region) const override {
        return SumOverDecors(region, &IDecorRules::GetMaxLevel);
    }

    int GetAppliedUpgradesCount(const MissionRegionRef& region) const override {
        return SumOverDecors(region, &IDecorRules::GetLevel);
    }

    // Grows in a straight line from countPerInterval to maxCountPerInterval with the share of
    // upgrades applied. From 10 to 30 with 3 of 8 applied, the share 0.375 adds 7.5, rounded away
    // from zero to 8, which makes 18. When the base is not below the maximum, it is returned as it
    // is and upgrades play no part.
    ItemMap GetRegionPersistentReward(const MissionRegionRef& region) const override {
        const RegionPersistentRewardRef& reward = Base::Deref(region.persistentRewardRef);
        int64_t count = reward.countPerInterval;
        if (count < reward.maxCountPerInterval) {
            const float share =
                static_cast<float>(GetAppliedUpgradesCount(region)) / static_cast<float>(GetTotalUpgradesCount(region));
            // A region without upgrades has the share 0 / 0, which converts to 0.
            count += Base::ToInt32(std::round(share * static_cast<float>(reward.maxCountPerInterval - count)));
        }
        return {{Base::Deref(reward.rewardRef).id, count}};
    }

    int64_t GetSecondsLeftToNextRegionPersistentReward(const MissionRegionRef& region) const override {
        const RegionPersistentRewardRef& reward = Base::Deref(region.persistentRewardRef);
        // A reward already waiting counts as zero seconds left, whatever the timer says.
        return _playRules.persistent().GetCount(reward) > 0 ? 0 : _playRules.persistent().GetTimeLeft(reward);
    }

    CanClaimRegionPersistentRewardCheckFlags CanClaimRegionPersistentReward(
        const MissionRegionRef& region) const override {
        using enum CanClaimRegionPersistentRewardCheckFlags;
        if (!IsUnlocked(region)) return RegionLocked;
        return GetSecondsLeftToNextRegionPersistentReward(region) >= 1 ? TimerStillActive : NoError;
    }

    void ClaimRegionPersistentReward(const MissionRegionRef& region) override {
        RequireNoError("CanClaimRegionPersistentReward", CanClaimRegionPersistentReward(region));
        const ItemMap reward = GetRegionPersistentReward(region);
        // The plain dereference relies on the calls above, which have already passed this pointer
        // through Base::Deref.
        _playRules.persistent().ResetTime(*region.persistentRewardRef);
        inventory().Give(reward);
    }

private:
    /// The last record of the leading run for which `holds` is true, or null.
    template <class T, class Predicate>
    static const T* LastWhile(const std::vector<const T*>& records, Predicate holds) {
        const T* last = nullptr;
        for (const T* record : records) {
            if (!holds(Base::Deref(record))) break;
            last = record;
        }
        return last;
    }

    // Takes the figure to add up as a member pointer, so the totals of current and highest levels
    // cover exactly the same decors.
    int SumOverDecors(const MissionRegionRef& region, int (IDecorRules::*figure)(const DecorRef&) const) const {
        // Fetched here and not in the constructor, because PlayRules builds the decor rules after
        // these.
        const IDecorRules& decorRules = _playRules.decor();
        int sum = 0;
        for (const DecorRef* decor : decorRules.GetListOfDecorsForRegion(&region)) sum += (decorRules.*figure)(*decor);
        return sum;
    }

    // Points to records owned by the content. GetAllRegions hands out this vector itself, so the
    // reference is good only while these rules live.
    std::vector<const MissionRegionRef*> _allRegions;
};

}  // namespace

std::unique_ptr<IMissionsRules> MakeMissionsRules(IPlayRules& playRules) {
    return std::make_unique<MissionsRules>(playRules);
}

}  // namespace Qev::Qaz::Portable
