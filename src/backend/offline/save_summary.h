#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rules/rules_fwd.h"

namespace Qev::JSON {
class IJSON;
}

namespace Qev::Jub::Meta::Protocol {

/// What a save's text says of its game, read once and whether or not the rest of it can be played: the version that
/// wrote it, when the game began and was played last (in milliseconds since 1970), the time played and the days won.
struct SaveSummary {
    /// A save is some kilobytes. A far larger file is damaged, and reading it would keep the game from starting.
    static constexpr uintmax_t MaxSaveBytes = 16 << 20;

    std::optional<std::string> version;
    std::optional<int64_t> creationTime;
    std::optional<int64_t> lastRequestTime;
    std::optional<int64_t> totalTimeInGame;
    /// In all shops, where the save holds a map of them.
    std::optional<int> wins;

    /// Nothing of a text that is no JSON object.
    static SaveSummary Of(JSON::IJSON& json, std::string_view text);
    /// Of a game that goes on.
    static SaveSummary Of(const Qaz::Portable::GameState& state);

    /// Whether this one holds more days won or more time played than `other`: progress that `other` lacks.
    bool IsAheadOf(const SaveSummary& other) const;
};

}  // namespace Qev::Jub::Meta::Protocol
