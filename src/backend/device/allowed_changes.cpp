/*
 * Holds the changes still awaiting an answer in rising id order: entries join at the back,
 * numbered by a counter that is never reset. An answer drops everything up to its entry, while a
 * loss only marks one.
 */
#include "backend/device/allowed_changes.h"

#include <algorithm>
#include <iterator>

namespace Qev::Jub::Meta::Protocol {

AllowedChanges::Allowed& AllowedChanges::Allow(std::shared_ptr<GameState> before, Base::DateTime questDay) {
    // The reference points into the vector, so it holds only until the next change is allowed or
    // one is removed.
    return _allowed.emplace_back(Allowed{.id = ++_count, .before = std::move(before), .questDay = questDay});
}

AllowedChanges::Allowed* AllowedChanges::Last() {
    // With ids 1 to 3 given and 3 taken out, the back is 2 but the count 3: null, not an older
    // change.
    return _allowed.empty() || _allowed.back().id != _count ? nullptr : &_allowed.back();
}

void AllowedChanges::Taken(uint64_t allowed) {
    // The backend answers its commands in the order sent: those before it are answered, and the state that they were
    // judged against is no longer the backend's.
    const auto taken = std::ranges::find(_allowed, allowed, &Allowed::id);
    if (taken != _allowed.end()) _allowed.erase(_allowed.begin(), std::next(taken));
}

bool AllowedChanges::Lost(uint64_t allowed) {
    const auto lost = std::ranges::find(_allowed, allowed, &Allowed::id);
    if (lost == _allowed.end()) return false;
    lost->isLost = true;
    return true;
}

std::optional<AllowedChanges::Allowed> AllowedChanges::TakeTheLastLost() {
    // A lost change beneath one still out waits until it is at the back.
    if (_allowed.empty() || !_allowed.back().isLost) return std::nullopt;
    Allowed last = std::move(_allowed.back());
    _allowed.pop_back();
    return last;
}

void AllowedChanges::Erased(size_t index) {
    for (Allowed& allowed : _allowed) {
        for (std::optional<size_t>* at : {&allowed.newQuestDay, &allowed.replacedQuest}) {
            // For index 3, a kept 2 stays, 3 is emptied and 5 becomes 4.
            if (!*at || **at < index) continue;
            if (**at == index) {
                at->reset();
            } else {
                --**at;
            }
        }
    }
}

}  // namespace Qev::Jub::Meta::Protocol
