#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rules/game_state.h"

namespace Testing {

/// What the player plays against.
enum class DailyBackend {
    /// The backend on the device, which keeps the whole state.
    Offline,
    /// An online backend that lacks the commands that the device keeps, and whose quests never move.
    TakesNothing,
    /// The same, handing out its quests anew each day: a new quest day with the quests that it held, as a backend's
    /// reset leaves them where it saw none claimed.
    NewQuestsDaily,
};

/// What a player has after a start, as the player reads it.
struct DailyFigures {
    int won = 0, lost = 0;
    int64_t coins = 0, gems = 0;
    /// The levels of all decor, of all customers, and the consumables held, each added up.
    int decor = 0, customers = 0, consumables = 0;
    /// The daily quests of the day that are claimed, and the story quests done.
    int questsClaimed = 0;
    int64_t timePlayed = 0;
    /// All of them but the daily quests, and what they are made of: each decor, customer and consumable.
    std::string text;
    /// Each daily quest in its slot, with its progress, and whether it is claimed.
    std::string quests;

    static DailyFigures Of(const Qev::Qaz::Portable::GameState& state);
};

/// The same seeded play against `backend`: a whole start of the game each day, and a day of a player who opens the game
/// daily, plays a game or three, buys decor, collects tips and income, gives a customer points and buys its friendship
/// levels, claims the daily and story quests that are done, where `isClaiming`, and now and then buys a chest. The
/// figures after each start, and after a last start.
std::vector<DailyFigures> PlayDaily(DailyBackend backend, uint64_t seed, int days, bool isClaiming = true);

}  // namespace Testing
