#pragma once

#include <string>
#include <vector>

#include "base/time.h"
#include "rules/rules_fwd.h"

namespace Qev::Qaz::Portable {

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

    /// Brings each time that the state records of the past, and lies after `now`, back to `now`: the clock it was
    /// written by ran ahead, and the timers that count from it would wait for that clock. What was still to come when
    /// the state was saved, such as the end of unlimited lives, keeps what was left of it then. So nothing is paid
    /// for time that has not passed. Returns one line for the log for each change.
    static std::vector<std::string> BringTimesBack(GameState& state, Base::DateTime now);
};

}  // namespace Qev::Qaz::Portable
