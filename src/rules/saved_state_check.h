#pragma once

#include <string>
#include <vector>

#include "base/errors.h"
#include "base/time.h"
#include "rules/rules_fwd.h"

namespace Qev::Qaz::Portable {

/// A state holds a time that no rule can count from, such as a clock at the end of the calendar: the game cannot be
/// played with it. The message names the time.
BASE_DECLARE_EXCEPTION(UnreachableTimeException, Base::InvalidDataException,
                       "A time of the game lies beyond what the game can count.");

/// Makes a state read from a file, or sent by a server, fit the content it is played with. A file may come from an
/// older content, or may have been changed on the disk, a server may be wrong, and the rules trust every id and count
/// that the state holds.
class SavedStateCheck {
public:
    /// No count of the game comes near these, and sums of them do not overflow.
    static constexpr int MaxCounter = 1'000'000'000;
    static constexpr int64_t MaxAmount = 1'000'000'000'000'000;

    /// Drops each entry whose record the content lacks, and brings every count and text within the game's limits.
    /// Nothing that the player could see or use is dropped, as no screen or rule can show or use a missing record.
    /// Returns one line for the log for each change.
    static std::vector<std::string> Mend(GameState& state, const IReference& reference);
    /// The same for a nickname alone, as another player's profile holds it.
    static std::vector<std::string> MendNickname(std::string& nickname);

    /// No rule counts this far ahead of now, nor back from it; the calendar must leave the rules this much room.
    static constexpr Base::TimeSpan Reach{100 * 365 * Base::TimeSpan::TicksPerDay};

    /// Throws `UnreachableTimeException` when the clock stands so near an end of the calendar that the rules have no
    /// room to count in. That is the clock's fault, and no state's.
    static void RequireReach(Base::DateTime now);

    /// What becomes of a time still to come that lies further ahead than any rule counts, which no rule set.
    enum class FarAhead {
        /// As where the state's keeper, such as a server, can put it right.
        Refused,
        /// It comes to the furthest a rule counts, as where nobody else keeps the state: a state that can be read is
        /// never lost for a date.
        BroughtToReach,
    };

    /// Brings each time that the state records of the past, and lies after `now`, back to `now`: the clock it was
    /// written by ran ahead, and the timers that count from it would wait for that clock. What was still to come when
    /// the state was saved, such as the end of unlimited lives, keeps what was left of it then. So nothing is paid
    /// for time that has not passed. Returns one line for the log for each change.
    ///
    /// Throws `UnreachableTimeException` for a `now`, or a time still to come that `farAhead` refuses, that lies out
    /// of the rules' reach.
    static std::vector<std::string> BringTimesBack(GameState& state, Base::DateTime now,
                                                   FarAhead farAhead = FarAhead::Refused);

    /// Brings each timer still to come to the furthest that the rule which sets it can set from `now`, as where
    /// nobody else keeps the state: no time left in a save gives more than the content could grant at once. Unlimited
    /// lives end at most one longest grant of them from now (grants add up, but each counts from the end of the one
    /// before, which is itself within this bound once brought); the next exchange, which no rule sets ahead, comes to
    /// now. Returns one line for the log for each change.
    static std::vector<std::string> BringTimersWithinRules(GameState& state, Base::DateTime now,
                                                           const IReference& reference);
};

}  // namespace Qev::Qaz::Portable
