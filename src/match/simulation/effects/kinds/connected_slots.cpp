#include "match/simulation/effects/casting.h"
#include "match/simulation/effects/kinds/kinds.h"
#include "match/simulation/state/effect_kinds.h"

// Wares that carry the same connected-slot record and touch along a side form a group. Every member names the group's
// head, and only the head lists the members.

namespace Qev::Qaz::Game::Simulation {
namespace {

constexpr int32_t NoHead = ConnectedSlotEffect::NoHead;

/// The running state of the same record on another unit; null when the unit is gone or has none.
ConnectedSlotEffect* SameOn(IWorld& world, const ConnectedSlotEffect& effect, int32_t unitId) {
    const UnitState* unit = world.TryGetUnit(unitId);
    if (!unit) return nullptr;
    for (const auto& other : unit->effects) {
        if (&other->baseEffectRef() == effect.effectRef && !other->isFinished) {
            return static_cast<ConnectedSlotEffect*>(other.get());
        }
    }
    return nullptr;
}

ConnectedSlotEffect* HeadOf(IWorld& world, ConnectedSlotEffect& member) {
    return member.headUnitId == member.targetId ? &member : SameOn(world, member, member.headUnitId);
}

void MergeGroups(IWorld& world, ConnectedSlotEffect& head, ConnectedSlotEffect& absorbed) {
    for (const int32_t memberId : absorbed.connectedUnitIds) {
        if (ConnectedSlotEffect* member = SameOn(world, head, memberId)) member->headUnitId = head.targetId;
        head.connectedUnitIds.Add(memberId);
    }
    absorbed.connectedUnitIds.Clear();
}

/// Joins the group of the first neighbour that has one and merges the groups of the others into it, or founds a group.
void JoinGroup(IWorld& world, ConnectedSlotEffect& effect) {
    if (effect.slotId == NoSlot) return;
    ConnectedSlotEffect* head = nullptr;
    for (const int32_t slotId : world.levelManager().GetSlotData(effect.slotId).lineNeighbours) {
        const WareState* ware = slotId != NoSlot ? world.GetSlot(slotId).wareState.get() : nullptr;
        ConnectedSlotEffect* neighbour = ware ? SameOn(world, effect, ware->id) : nullptr;
        ConnectedSlotEffect* otherHead = neighbour ? HeadOf(world, *neighbour) : nullptr;
        if (!otherHead || otherHead == head) continue;
        if (head) {
            MergeGroups(world, *head, *otherHead);
        } else {
            // The newcomer is listed before the members of the groups that it joins together.
            head = otherHead;
            effect.headUnitId = head->targetId;
            head->connectedUnitIds.Add(effect.targetId);
        }
    }
    if (head) return;
    effect.headUnitId = effect.targetId;
    effect.connectedUnitIds.Add(effect.targetId);
}

/// Gives the ware one copy of the child effect for each other member of its group.
void UpdateAppliedChildren(IWorld& world, ConnectedSlotEffect& effect) {
    const ConnectedSlotEffect* head = HeadOf(world, effect);
    effect.count = head ? std::max(Base::Count(head->connectedUnitIds) - 1, 0) : 0;

    const EffectRef* child = effect.effectRef->childEffect;
    const auto isChild = [&](const auto& other) { return &other->baseEffectRef() == child; };
    const UnitState& unit = world.GetUnit(effect.targetId);
    auto surplus = std::ranges::count_if(unit.effects, isChild) - effect.count;
    for (auto other = unit.effects.begin(); surplus > 0; ++other) {
        if (!isChild(*other)) continue;
        (*other)->End();
        --surplus;
    }
    for (; surplus < 0; ++surplus) {
        const int32_t serial = effect.childCount++;
        ResolveEffectOnTarget(world, child, unit.id, unit.position, FVector2::up(),
                              GetCastContextForChildEffect(effect, serial));
    }
}

/// Dissolves the group, and lets the other members find their neighbours again.
void LeaveGroup(IWorld& world, ConnectedSlotEffect& effect) {
    ConnectedSlotEffect* head = HeadOf(world, effect);
    if (!head) return;

    std::vector<ConnectedSlotEffect*> others;
    for (const int32_t memberId : head->connectedUnitIds) {
        if (ConnectedSlotEffect* member = SameOn(world, effect, memberId)) others.push_back(member);
    }
    head->connectedUnitIds.Clear();
    effect.headUnitId = NoHead;
    for (ConnectedSlotEffect* member : others) member->headUnitId = NoHead;
    for (ConnectedSlotEffect* member : others) JoinGroup(world, *member);
    for (ConnectedSlotEffect* member : others) UpdateAppliedChildren(world, *member);
}

class ConnectedSlotEffectSimulator final : public EffectSimulator<ConnectedSlotEffect> {
    void Start(IWorld& world, ConnectedSlotEffect& effect) override {
        JoinGroup(world, effect);
        UpdateAppliedChildren(world, effect);
    }

    /// A ware that has moved away keeps what it has.
    void Update(IWorld& world, ConnectedSlotEffect& effect) override {
        if (effect.slotId == NoSlot) return;
        const auto& ware = world.GetSlot(effect.slotId).wareState;
        if (ware && ware->id == effect.targetId) UpdateAppliedChildren(world, effect);
    }

    void Finish(IWorld& world, ConnectedSlotEffect& effect) override { LeaveGroup(world, effect); }
};

}  // namespace

void AddConnectedSlotEffectSimulator(EffectSimulatorResolver& resolver) {
    resolver.Add<ConnectedSlotEffectSimulator>();
}

}  // namespace Qev::Qaz::Game::Simulation
