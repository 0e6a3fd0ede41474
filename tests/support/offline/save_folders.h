#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/random.h"

namespace Testing {

/// Where a generated run takes its choices: the bytes of a fuzz input, read in turn, or a seeded generator.
class Choices {
public:
    explicit Choices(std::span<const uint8_t> bytes) : _bytes(bytes) {}
    explicit Choices(int64_t seed) : _random(seed), _isSeeded(true) {}

    /// One of `count`, from 0.
    int Next(int count);
    bool Chance(int percent) { return Next(100) < percent; }

private:
    std::span<const uint8_t> _bytes;
    size_t _read = 0;
    Base::Random _random;
    bool _isSeeded = false;
};

/// Plays `starts` starts of the offline game over a folder of saves made at random: the player's own and others',
/// whole, cut, of a newer version, with random days won, last requests and timers, some of them changed or removed
/// between starts, copies moved over the player's save (some with less time played), preferences that forget whose
/// save it is, and random answers to each word of them, the game ended before some. Some starts run by a clock set
/// back behind the saves, and some come after an earlier start that was ended at a random rename, as a kill would end
/// it. After each start it checks what the player relies on: a shop opens, with the best whole version of their own
/// save or of the one chosen, and with each timer no further ahead than its own rule sets it; nothing whole is set
/// aside or called damaged; a step back from a damaged save, and each other save, is told of with its true figures,
/// and once until it changes, in one word due across starts beside the figures of the shop that opens. Returns what
/// did not hold, one line each.
std::vector<std::string> PlaySaveFolders(Choices& choices, int starts);

}  // namespace Testing
