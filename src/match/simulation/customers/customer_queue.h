#pragma once

#include "match/simulation/contract/simulation_parameters.h"
#include "match/simulation/effects/seeds.h"
#include "match/simulation/simulator.h"

namespace Qev::Qaz::Game::Simulation {

/// Deals every card once, in a seeded order, and then reshuffles.
template <class T>
class ItemDeck {
public:
    ItemDeck(std::vector<T> cards, int64_t seed) : _cards(std::move(cards)), _seed(seed) {}

    T Draw() {
        if (_cards.empty()) throw Base::InvalidOperationException("The deck has no cards");
        if (_shuffled.empty()) Reshuffle();
        const T card = _shuffled.back().second;
        _shuffled.pop_back();
        return card;
    }

private:
    void Reshuffle() {
        for (const T& card : _cards) {
            _shuffled.emplace_back(CombineSeed(_seed, _uses), card);
            ++_uses;
        }
        Base::SortBy(_shuffled, [](const auto& keyed) { return keyed.first; });
    }

    std::vector<T> _cards;
    std::vector<std::pair<int64_t, T>> _shuffled;
    int64_t _seed;
    int32_t _uses = 0;
};

/// The first ware of the category whose tier lies in the range, else the nearest to it.
const WareRef* SelectItem(const WareCategoryRef& itemCategory, int32_t minTier, int32_t maxTier,
                          int64_t itemSelectSeed);

/// Generates every customer of the match, once, in its first step.
class Simulator_LoadCustomerQueue final : public ISimulator {
public:
    explicit Simulator_LoadCustomerQueue(SimulationParameters parameters) : _parameters(std::move(parameters)) {}

    void Simulate(IWorld& world, FixedPoint dt) override;

private:
    SimulationParameters _parameters;
};

/// Replaces the queue by a prepared one and clears the counter.
void LoadCustomerQueuePreset(IWorld& world, int32_t playerIndex, const std::string& name,
                             const CustomerQueueData& preset);

}  // namespace Qev::Qaz::Game::Simulation
