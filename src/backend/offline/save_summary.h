#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    /// Whether the figures are those of a whole state, as the game plays it.
    bool isWhole = false;

    /// As the game reads the text to play it, where it holds a whole state; otherwise what the text names, and nothing
    /// of a text that is no JSON object.
    static SaveSummary Of(JSON::IJSON& json, const std::string& text);
    /// Of a game that goes on.
    static SaveSummary Of(const Qaz::Portable::GameState& state);

    /// The state that a save's text holds, read as the game reads it to play it: each time beyond the calendar is
    /// brought to its nearest end, and each number past what its field holds to the nearest that the field holds, as
    /// either, set by hand or by another program, damages nothing else. Throws for a text that holds no whole state.
    /// Says what it changed to read the text in `changes`, where given.
    static std::shared_ptr<Qaz::Portable::GameState> ReadState(JSON::IJSON& json, const std::string& text,
                                                               std::vector<std::string>* changes = nullptr);

    /// Whether `version` names a version of the game newer than this one.
    static bool IsNewerVersion(const std::optional<std::string>& version);

    /// Whether this one holds more days won or more time played than `other`: progress that `other` lacks.
    bool IsAheadOf(const SaveSummary& other) const;
};

}  // namespace Qev::Jub::Meta::Protocol
