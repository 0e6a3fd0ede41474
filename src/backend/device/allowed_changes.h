#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "backend/device/kept_change.h"

namespace Qev::Jub::Meta::Protocol {

/// The changes that the backend's own state allowed, whose commands are out: oldest first, each judged against the
/// state that the one before it made. A change stays until its command is answered, or the commands sent after it are.
class AllowedChanges {
public:
    /// A change allowed, until its command is answered, or the commands sent after it are.
    struct Allowed {
        uint64_t id = 0;
        /// The backend's state that it was judged against.
        std::shared_ptr<GameState> before;
        Base::DateTime questDay;
        /// Where among the changes it kept the instant of the new day's quests.
        std::optional<size_t> newQuestDay;
        /// The index of the change that keeps the quest that it drew in place of one replaced.
        std::optional<size_t> replacedQuest;
        /// The backend did not take it, while a command sent after it is still out.
        bool isLost = false;
    };

    /// Notes a change allowed over `before`, the backend's state and its quest day as it was judged against them.
    Allowed& Allow(std::shared_ptr<GameState> before, Base::DateTime questDay);
    /// The change allowed last, while its command is out. Null otherwise.
    Allowed* Last();
    /// Names the change allowed last.
    uint64_t lastId() const { return _count; }
    /// The backend took the command of `allowed`: it and those before it are answered.
    void Taken(uint64_t allowed);
    /// The backend did not take the command of `allowed`. Whether it was out.
    bool Lost(uint64_t allowed);
    /// Takes out the change allowed last, where the backend did not take it.
    std::optional<Allowed> TakeTheLastLost();
    /// The change at `index` was taken out of the kept changes, where the changes allowed name those after it by their
    /// index.
    void Erased(size_t index);
    /// A new session: none of its commands is out.
    void Clear() { _allowed.clear(); }

private:
    std::vector<Allowed> _allowed;
    uint64_t _count = 0;
};

}  // namespace Qev::Jub::Meta::Protocol
