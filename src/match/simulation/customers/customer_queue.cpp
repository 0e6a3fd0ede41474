/*
 * Fills the customer queue, either by generating it from the mission or by replacing it with a
 * prepared preset. QueueGenerator goes position by position, picking a customer, a ware and a
 * quality, and may slip one ghost in behind a customer. Its draws come from seeds built on the
 * world's creation time, so the order and number of draws are part of the result. Both ways leave
 * `incoming` back to front, because customers are later taken from its end.
 */
#include "match/simulation/customers/customer_queue.h"

#include "content/records/shop_records.h"
#include "match/simulation/effects/expression_evaluator.h"
#include "match/simulation/math/selection.h"

namespace Qev::Qaz::Game::Simulation {
namespace {

/// Told apart from each other by these constants, the draws for one customer share a seed.
constexpr int32_t GhostPositionSeed = 666;
constexpr int32_t WaitTimeSeed = -26;
constexpr int32_t TipsSeed = -72;
constexpr int32_t PresetWaitTimeSeed = 1234;
constexpr int32_t PresetTipsSeed = 5678;

/// Stands for a ghost's position in seeds, and for no position at all.
constexpr int32_t NoPosition = -1;

// A category that the mission lists several times still gets one card in the deck.
template <class T>
std::vector<T> Distinct(const std::vector<T>& items) {
    return Base::Set<T>(items.begin(), items.end()).ToList();
}

/// Fills the queue of one world for one player.
class QueueGenerator {
public:
    // `_pool` and `_deck` are built from `_levels` and `_seed`, so those must stay declared before
    // them. The levels are borrowed from `parameters`, which has to outlive the generator.
    QueueGenerator(IWorld& world, const SimulationParameters& parameters, int32_t playerIndex)
        : _world(world),
          _mission(Base::Deref(parameters.missionRef)),
          _playerIndex(playerIndex),
          _levels(Base::At(parameters.players, playerIndex).activeCustomers),
          _seed(world.state().timestampCreatedMS),
          _pool(_levels.Keys()),
          _deck(Distinct(_mission.customerWareCategories), _seed) {}

    void LoadCustomerQueue() {
        // A customer count of 0 means one customer for each listed ware category.
        const int32_t count =
            _mission.customerCount != 0 ? _mission.customerCount : _mission.customerWareCategories.count();
        const int32_t ghostPosition = DrawGhostPosition(count);
        FixPositions();
        // Generation ends at the first position that has neither a fixed customer nor anyone left
        // in the pool. With three customers, one of them fixed at index 5, indices 0 and 1 use up
        // the pool and the loop stops at 2, so the fixed one doesn't come.
        for (_position = 0; _position < count && (!_pool.empty() || _fixed.ContainsKey(_position)); ++_position) {
            // Draw numbers restart for each position, so its seeds don't depend on how many draws
            // earlier positions took.
            _draws = 0;
            const CustomerBuyingData& customer = AddNextCustomer();
            // The reference stays valid while the ghost is appended, because the queue holds
            // pointers and the data itself doesn't move.
            if (_position == ghostPosition) AddGhostAfter(customer);
        }

        CustomerQueueState& queue = _world.state().customerQueue;
        for (const auto& customer : queue.incoming) queue.customersTotal += !customer->customerRef->isAGhost;
        // Puts the first customer at the end, where TryToAddNewCustomer starts looking.
        std::ranges::reverse(queue.incoming);
        queue.queueGenerationSeed = _seed;
    }

private:
    /// The seed of the next draw for the current position.
    int64_t NextSeed() {
        const int32_t draw = _draws++;
        return CombineSeed(_seed, _position, draw);
    }

    FixedPoint Evaluate(const std::string& formula, int32_t level) const {
        return FixedPoint(_world.evaluator().Eval(_playerIndex, formula, CompileEvaluationParameters(level)));
    }

    // Uses seeds apart from NextSeed, so whether a ghost comes doesn't shift the numbering of
    // draws. The upper end of the range is exclusive. NoPosition matches no position in the loop,
    // and so means no ghost.
    int32_t DrawGhostPosition(int32_t count) const {
        const MissionRegionRef* region = _mission.regionRef;
        if (!region || !region->regionGhostCustomer) return NoPosition;
        const float chance = _world.evaluator().Eval(_playerIndex, region->ghostVisitChance);
        if (!Chance(chance, CombineSeed(_seed, _seed))) return NoPosition;
        return Range(0, count, CombineSeed(_seed, GhostPositionSeed, _seed));
    }

    /// The mission counts positions from 1; position 0 keeps a customer out of the match.
    void FixPositions() {
        for (const auto& [customer, position] : _mission.customerPositionLimits) {
            // When two customers claim one position, the first gets it and the second stays in the
            // pool for a random draw. Customers the player doesn't have are skipped. A limit of 3
            // becomes index 2; a limit of 0 gives -1, which is never stored, so that customer
            // leaves the pool without being fixed.
            if (_fixed.ContainsKey(position - 1) || !Base::Remove(_pool, customer)) continue;
            if (position != 0) _fixed.Add(position - 1, customer);
        }
    }

    const CustomerRef& DrawCustomer() {
        const CustomerRef* customer = _fixed.GetValueOrDefault(_position);
        // Each candidate gets a random score and the best one wins. The loop condition guarantees
        // that the pool isn't empty here.
        if (!customer) customer = *MostSuitable(_pool, [this](auto) { return Range(0.0f, 1.0f, NextSeed()); });
        Base::Remove(_pool, customer);
        // Skips one draw number on purpose of the sequence: a fixed customer uses up draw 0 here
        // and the ware gets draw 1. Without this call the later draws of the position would
        // change.
        NextSeed();
        return Base::Deref(customer);
    }

    const WareRef* DrawWare(const CustomerRef& customer, int32_t level) {
        const auto& categories = _mission.customerWareCategories;
        // The first positions follow the mission's list in order, and later ones draw from the
        // deck. An empty list makes the deck throw, so the index below isn't used with -1.
        const WareCategoryRef* category = _position < categories.count() ? categories[_position] : _deck.Draw();
        const int32_t listed = std::min(_position, categories.count() - 1);
        // Positions past the list use the tier limits of its last entry, so both limit lists must
        // be as long as the categories. Sorting the pair matters because std::clamp needs its
        // lower bound not to exceed the upper.
        const auto [low, high] =
            std::minmax(_mission.wareCategoriesTierMin[listed], _mission.wareCategoriesTierMax[listed]);
        // With limits 2 and 4, formulas that give 1 and 6 are narrowed to 2 and 4.
        const int32_t minTier = std::clamp(Evaluate(customer.desiredItemTierMin, level).ToInt32(), low, high);
        const int32_t maxTier = std::clamp(Evaluate(customer.desiredItemTierMax, level).ToInt32(), low, high);
        return SelectItem(Base::Deref(category), minTier, maxTier, NextSeed());
    }

    const CustomerBuyingData& AddNextCustomer() {
        const CustomerRef& customer = DrawCustomer();
        // The lookup finds an entry because pool and fixed customers alike come from the keys of
        // `_levels`.
        const int32_t level = _levels.At(&customer);
        const auto& requests = _mission.qualityRequests;
        // Requests repeat in a cycle: with two of them, position 3 gets index 1.
        const auto* quality = requests.empty() ? _world.defaultWareQuality() : requests[_position % requests.count()];
        CustomerBuyingData& added = AddCustomerToQueue(customer, DrawWare(customer, level), quality, level, _position);
        added.customerLevel = level;
        return added;
    }

    /// A ghost has the level of the customer before it, but its formulas see level 0.
    void AddGhostAfter(const CustomerBuyingData& before) {
        const auto& requests = _mission.qualityRequests;
        const WareQualityRef* quality = _world.defaultWareQuality();
        if (!requests.empty()) quality = requests[Range(0, requests.count(), NextSeed())];
        // Takes a card from the shared deck, so later customers drawing from it get the following
        // ones.
        const WareCategoryRef& category = Base::Deref(_deck.Draw());
        NextSeed();
        // The ghost wants the tier of the customer before it, as both ends of the range. Each
        // queued customer has exactly one desired item, so front() is valid.
        const int32_t tier = before.desiredItemsData.front().itemWareRef->tier;
        const WareRef* ware = SelectItem(category, tier, tier, NextSeed());
        CustomerBuyingData& ghost =
            AddCustomerToQueue(*_mission.regionRef->regionGhostCustomer, ware, quality, 0, NoPosition);
        ghost.customerLevel = before.customerLevel;
    }

    CustomerBuyingData& AddCustomerToQueue(const CustomerRef& customer, const WareRef* item,
                                           const WareQualityRef* requiredQuality, int32_t level, int32_t position) {
        const auto between = [&](const std::string& min, const std::string& max, int32_t purpose) {
            const FixedPoint low = Evaluate(min, level);
            // Seeded by position and purpose instead of NextSeed, so wait time and tips use up no
            // draw numbers.
            return Range(low, Evaluate(max, level), CombineSeed(_seed, position, purpose));
        };
        const auto data = std::make_shared<CustomerBuyingData>();
        data->customerRef = &customer;
        data->priceMultiplier = 1;
        data->desiredItemsData = {{.itemWareRef = item, .requiredQuality = requiredQuality}};
        data->waitTime = between(customer.minWaitTimeSec, customer.maxWaitTimeSec, WaitTimeSeed);
        // Formulas give percent and the multiplier is a fraction: 15 becomes 0.15, and a category
        // that adds 5 raises it to 0.2.
        data->primaryTipsMultiplier = between(customer.tipsPercentMin, customer.tipsPercentMax, TipsSeed) / 100;
        for (const CustomerCategoryRef* category : customer.categories) {
            data->waitTime += Evaluate(Base::Deref(category).additionalWaitTime, level);
            data->primaryTipsMultiplier += Evaluate(category->additionalTips, level) / 100;
        }
        return *_world.state().customerQueue.incoming.emplace_back(data);
    }

    IWorld& _world;
    const MissionRef& _mission;
    int32_t _playerIndex;
    const Base::Map<const CustomerRef*, int32_t>& _levels;
    int64_t _seed;
    /// The customers who have no position yet. Each comes at most once.
    std::vector<const CustomerRef*> _pool;
    // Keyed by position counted from 0.
    Base::Map<int32_t, const CustomerRef*> _fixed;
    ItemDeck<const WareCategoryRef*> _deck;
    int32_t _position = 0;
    int32_t _draws = 0;
};

// Formulas see the level as one byte, while the data keeps the full number.
std::shared_ptr<CustomerBuyingData> MakePresetCustomer(const IWorld& world, int32_t playerIndex,
                                                       const QueuedCustomerData& entry, int32_t seed) {
    const CustomerRef& customer = *world.GetCustomerRef(entry.customerRefIdString);
    const auto between = [&](const std::string& min, const std::string& max, int32_t purpose) {
        const SpawnParameters strength{.level = static_cast<uint8_t>(entry.customerLevel)};
        const float low = world.evaluator().Eval(playerIndex, min, strength);
        return Range(low, world.evaluator().Eval(playerIndex, max, strength), CombineSeed32(seed, purpose));
    };
    const WareRef* ware = world.GetSpawnableWare(playerIndex, entry.itemCategoryIndex, entry.itemTier);
    const WareQualityRef* quality =
        entry.itemQualityIdString.empty() ? world.defaultWareQuality() : world.findQuality(entry.itemQualityIdString);

    return std::make_shared<CustomerBuyingData>(CustomerBuyingData{
        .customerRef = &customer,
        .customerLevel = entry.customerLevel,
        .desiredItemsData = {{.itemWareRef = ware, .requiredQuality = quality}},
        .waitTime = FixedPoint(between(customer.minWaitTimeSec, customer.maxWaitTimeSec, PresetWaitTimeSeed)),
        .primaryTipsMultiplier =
            FixedPoint(between(customer.tipsPercentMin, customer.tipsPercentMax, PresetTipsSeed) / 100.0f),
        .priceMultiplier = 1,
        .tipsMultiplier = 1});
}

}  // namespace

const WareRef* SelectItem(const WareCategoryRef& itemCategory, int32_t minTier, int32_t maxTier,
                          int64_t itemSelectSeed) {
    const float roll = Range(0.0f, 1.0f, itemSelectSeed);
    // A ware in range scores the roll itself, others a negative number that falls with distance.
    // With a roll of 0.4 and tiers 2 to 3, tier 2 scores 0.4, tier 1 scores -1.4 and tier 5 scores
    // -2.4.
    const auto best = MostSuitable(itemCategory.wares, [&](const WareRef* ware) {
        const int32_t tier = Base::Deref(ware).tier;
        if (tier < minTier) return -(roll + static_cast<float>(minTier - tier));
        return tier > maxTier ? -(roll + static_cast<float>(tier - maxTier)) : roll;
    });
    if (!best) throw Base::InvalidOperationException(Base::Format("Category {0} has no wares", itemCategory.id));
    return *best;
}

void Simulator_LoadCustomerQueue::Simulate(IWorld& world, FixedPoint) {
    // The flag lives in the world, so a second simulator on the same world doesn't generate again.
    if (std::exchange(world.state().customerQueue.queueGenerated, true)) return;
    QueueGenerator(world, _parameters, 0).LoadCustomerQueue();
}

void LoadCustomerQueuePreset(IWorld& world, int32_t playerIndex, const std::string& name,
                             const CustomerQueueData& preset) {
    const int32_t seed = CombineSeed32(world.now(), HashSeed(name));
    std::vector<std::shared_ptr<CustomerBuyingData>> incoming;
    // Walks backwards to put the first entry last, but seeds each by its index in the preset.
    for (int32_t i = Base::Count(preset.customers) - 1; i >= 0; --i) {
        incoming.push_back(MakePresetCustomer(world, playerIndex, preset.customers[i], CombineSeed32(seed, i)));
    }
    // Replaced only once the new queue is complete, so an exception while making an entry leaves
    // queue and places as they were.
    world.state().customerQueue.incoming = std::move(incoming);
    for (CustomerSlotState& place : world.state().customerSlots) place.Vacate();
}

}  // namespace Qev::Qaz::Game::Simulation
