#pragma once

#include "match/simulation/world/writable_world.h"

namespace Qev::Qaz::Game::Simulation {

class World;

/// One way in which a ware reacts to a drop. Both operations take the slot of the dragged ware and that of its target.
class IWareMergeAbility {
public:
    virtual ~IWareMergeAbility() = default;

    /// Builds a message only `withInfo`.
    virtual WareMergeValidationResult CanMerge(const FieldSlot& from, const FieldSlot& to, bool withInfo) const = 0;
    virtual void Merge(int32_t playerId, int32_t idFrom, int32_t idTo) = 0;
};

/// Two wares that form a recipe become its result.
class WareMergeDefaultAbility final : public IWareMergeAbility {
public:
    explicit WareMergeDefaultAbility(World& world) : _world(world) {}

    WareMergeValidationResult CanMerge(const FieldSlot& from, const FieldSlot& to, bool withInfo) const override;
    void Merge(int32_t playerId, int32_t idFrom, int32_t idTo) override;

private:
    World& _world;
};

/// The target swallows the dragged ware. It refuses by status alone, never with an error.
class WareMergeDevourAnythingAbility final : public IWareMergeAbility {
public:
    explicit WareMergeDevourAnythingAbility(IWorld& world) : _world(world) {}

    WareMergeValidationResult CanMerge(const FieldSlot& from, const FieldSlot& to, bool withInfo) const override;
    void Merge(int32_t playerId, int32_t idFrom, int32_t idTo) override;

private:
    IWorld& _world;
};

/// Finds the ability that a ware's merge rules name.
class WareMergeAbilityApplicator {
public:
    explicit WareMergeAbilityApplicator(World& world);

    /// The default ability for null and for a class without one of its own.
    IWareMergeAbility& Get(const WareMergeRulesRef* mergeRulesRef) const;

private:
    std::unique_ptr<IWareMergeAbility> _defaultAbility;
    Base::Map<const Base::Type*, std::shared_ptr<IWareMergeAbility>> _abilities;
};

}  // namespace Qev::Qaz::Game::Simulation
