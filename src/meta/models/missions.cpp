/*
 * Answers questions about missions and regions from the shared rules, and passes on the player's
 * actions. An action changes the rules first, so that a refusal by exception stops it before the
 * backend hears of it, then sends the command and lets listeners know. Two things are kept beside
 * the rules: preferences for what the player has already met, and the region picked by hand, which
 * lives only in memory.
 */
#include "meta/models/missions.h"

#include "content/records/records.h"
#include "meta/models/model_context.h"
#include "meta/models/upgrades.h"
#include "rules/rule_exception.h"

namespace Qev::Jub::Meta::Model {
namespace {

// These prefixes are part of the saved preference keys; changing one would make everything it
// covers count as new again.
constexpr auto SEEN_CONDITIONS = "seenConditions";
constexpr auto SEEN_HARMFULS = "seenHarmfuls";

/// The preferences that say whether the player has met the mission's kinds of goal, and its harmful wares.
std::vector<std::string> SeenKeysOf(const MissionRef& mission) {
    std::vector<std::string> keys;
    for (const auto* condition : mission.conditions)
        keys.push_back(SEEN_CONDITIONS + Base::Deref(condition).className());
    for (const auto* spawner : mission.spawners) {
        // The weight is not looked at, so a listed ware counts even at weight 0. A ware of two
        // spawners gives its key twice, which does no harm to either caller.
        for (const auto& [ware, weight] : Base::Deref(spawner).harmfulWeights) {
            keys.push_back(SEEN_HARMFULS + Base::Deref(ware).id.ToString());
        }
    }
    return keys;
}

class MissionsModel final : public FeatureModel, public IMissionsModel {
    using Region = MissionRegionRef;

public:
    // The rules are read through the base class, which has taken over the context by then. The
    // decor model is kept by reference and must outlive this one.
    MissionsModel(ContextPtr context, IDecorModel& decor)
        : FeatureModel(std::move(context)), _missions(rules().missions()), _decor(decor) {}

    bool IsUnlocked(const MissionRef& mission) const override { return _missions.IsUnlocked(mission); }
    bool IsFinished(const MissionRef& mission) const override { return _missions.IsFinished(mission); }
    bool CanPayStartPrice(const MissionRef& mission) const override { return _missions.CanPayStartPrice(mission); }
    bool CanStartMission(const MissionRef& mission) const override { return _missions.CanStartMission(mission); }
    const MissionRef* GetLastFinishedMission() const override { return _missions.GetLastFinishedMission(); }

    // The rule runs first; if it throws, nothing is sent or marked as seen. The preferences are
    // written and the upgrade flag is reset whether or not the command is offered, and the
    // notification comes last so that listeners read the finished state.
    void HandleMissionStart(const MissionRef& mission) override {
        _missions.HandleMissionStart(mission);
        if (IsOffered("HandleMissionStart")) _context->Watch(protocol().HandleMissionStart(mission));
        for (const std::string& key : SeenKeysOf(mission)) _context->prefs().SetBool(key, true);
        _decor.SetWereUpgradesBeforeGameplay(false);
        _context->NotifyChanged();
    }

    // True as soon as one key is not set. HandleMissionStart sets them all, so this has to be
    // asked before the mission starts; afterwards the answer is false.
    bool CheckMissionHasNewHarmfulsOrConditions(const MissionRef& mission) const override {
        return std::ranges::any_of(SeenKeysOf(mission),
                                   [this](const auto& key) { return !_context->prefs().GetBool(key); });
    }

    // Gives the first match in the order of the reference data. Only the presence of the id
    // counts, not the amount, and a null access finds nothing.
    const MissionRef* TryGetMissionWithAccessRefInRewards(const AccessRef* access) const override {
        if (!access) return nullptr;
        for (const MissionRef* mission : rules().reference().GetAll<MissionRef>()) {
            if (mission->rewards.ContainsKey(access->id)) return mission;
        }
        return nullptr;
    }

    const std::vector<const Region*>& GetAllRegions() const override { return _missions.GetAllRegions(); }
    bool IsUnlocked(const Region& region) const override { return _missions.IsUnlocked(region); }
    bool IsFinished(const Region& region) const override { return _missions.IsFinished(region); }
    int GetWinsCountInRegion(const Region& region) const override { return _missions.GetWinsCountInRegion(region); }
    // Keeps progress between 0 and the number of missions that count: 12 wins in a region with 10
    // such missions show as 10.
    int GetNonReplayableMissionWinsCount(const Region& region) const override {
        return std::max(0, std::min(GetWinsCountInRegion(region), GetNonReplayableMissionCount(region)));
    }
    int GetNonReplayableMissionCount(const Region& region) const override {
        return _missions.GetNonReplayableMissionCount(region);
    }
    const MissionRef* FindNextMission(const Region& region) const override { return _missions.FindNextMission(region); }
    const MissionRef& GetNextMission(const Region& region) const override { return _missions.GetNextMission(region); }
    int GetAppliedUpgradesCount(const Region& region) const override {
        return _missions.GetAppliedUpgradesCount(region);
    }
    int GetTotalUpgradesCount(const Region& region) const override { return _missions.GetTotalUpgradesCount(region); }

    // Without a choice by hand, this follows the newest unlocked region and moves on by itself
    // when another one opens.
    const Region& GetSelectedRegion() const override {
        return _userSelectedRegionRef ? *_userSelectedRegionRef : _missions.GetLastUnlockedRegion();
    }
    const MissionRef* FindNextMissionForSelectedRegion() const override { return FindNextMission(GetSelectedRegion()); }
    const MissionRef& GetNextMissionForSelectedRegion() const override { return GetNextMission(GetSelectedRegion()); }

    // Regions are compared by address, so callers must pass the object from the reference data and
    // not a copy. A locked region is reported as such before the selection is looked at.
    CanSelectRegionCheckFlags CanSelectRegion(const Region& region) const override {
        if (!IsUnlocked(region)) return CanSelectRegionCheckFlags::Locked;
        if (&region == &GetSelectedRegion()) return CanSelectRegionCheckFlags::AlreadySelected;
        return CanSelectRegionCheckFlags::NoError;
    }

    void SelectRegion(const Region& region) override {
        // Any value other than 0 is a refusal, so NoError has to stay 0.
        if (const int refusal = static_cast<int>(CanSelectRegion(region)))
            throw RuleException("CanSelectRegion", refusal);
        // Picking the newest region is stored as no choice. With regions 1 to 3 open, picking 2
        // stays at 2 when region 4 opens, while picking 3 moves on to 4.
        _userSelectedRegionRef = &region == &_missions.GetLastUnlockedRegion() ? nullptr : &region;
        _context->NotifyChanged();
    }

    // Returns the first entry of the reward map and ignores further ones; an empty map throws.
    SingleReward GetRegionPersistentReward(const Region& region) const override {
        for (const auto& [id, count] : _missions.GetRegionPersistentReward(region)) {
            return {&rules().reference().Get(id), count};
        }
        throw Base::InvalidOperationException("The region " + region.id.ToString() + " has no timed reward.");
    }
    Base::TimeSpan GetTimerLeftToNextRegionPersistentReward(const Region& region) const override {
        return std::chrono::seconds(_missions.GetSecondsLeftToNextRegionPersistentReward(region));
    }
    CanClaimRegionPersistentRewardCheckFlags CanClaimRegionPersistentReward(const Region& region) const override {
        return _missions.CanClaimRegionPersistentReward(region);
    }

    // The lambda captures by reference, so it must be called before this method returns.
    void ClaimRegionPersistentReward(const Region& region) override {
        _missions.ClaimRegionPersistentReward(region);
        CommitIfOffered("ClaimRegionPersistentReward", [&] { return protocol().ClaimRegionPersistentReward(region); });
    }

private:
    IMissionsRules& _missions;
    IDecorModel& _decor;
    // Null means no choice by hand. It points into the reference data and does not own the region.
    const Region* _userSelectedRegionRef = nullptr;
};

}  // namespace

std::unique_ptr<IMissionsModel> MakeMissionsModel(ContextPtr context, IDecorModel& decor) {
    return std::make_unique<MissionsModel>(std::move(context), decor);
}

}  // namespace Qev::Jub::Meta::Model
