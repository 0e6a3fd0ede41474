#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/device/kept_player.h"

namespace Testing {

/// Plays random days as a `KeptPlayer`, against the backend that takes nothing, and the same play over a reference: a
/// state that took every command at once, as a backend that took them all would hold it. After each start the two
/// must show the same figures, unless the player was told what differs; then the reference goes on from what the
/// player has.
class RandomPlay : public KeptPlayer {
public:
    /// How often each start brings what may go wrong.
    struct Chances {
        /// Either clock off, by an hour to a year.
        double clocksOff = 0;
        /// The backend hands out new quests.
        double questRolls = .2;
        /// The kept file cut, or a byte of it changed.
        double damage = .05;
        /// The player claims the quests that are finished, at the end of a day.
        double claims = .5;
        /// The player buys a chest, at the end of a day.
        double chests = .1;
        /// The quests in each slot, their progress and claims, are compared too.
        bool quests = true;
    };

    explicit RandomPlay(uint64_t seed, Chances chances);

    /// Plays `days` days, each after a whole start. Gives the differences that nobody told the player of, as
    /// "day N: figures of the device / figures of the reference".
    std::vector<std::string> Play(int days);
    /// What the player has and the reference would have: days won and lost, coins, gems, decor, customers,
    /// consumables, regions, matches of the day.
    std::string Figures(const GameState& state) const;

    std::shared_ptr<GameState> reference;
    /// How many starts told the player of something that differs.
    int told = 0;

private:
    void PlayADay();
    /// Now and then, cuts the kept file or changes a byte of it, as a device may.
    void DamageTheKeptFile();
    /// Makes the same change over the reference, by the same clock.
    void OnReference(const std::function<void(Qev::Qaz::Portable::IPlayRules&)>& change);
    void OnState(const std::shared_ptr<GameState>& played,
                 const std::function<void(Qev::Qaz::Portable::IPlayRules&)>& change) const;
    bool Chance(double probability) { return std::bernoulli_distribution(probability)(_random); }
    int Between(int low, int high) { return std::uniform_int_distribution(low, high)(_random); }

    std::mt19937_64 _random;
    Chances _chances;
    int _games = 0;
};

}  // namespace Testing
