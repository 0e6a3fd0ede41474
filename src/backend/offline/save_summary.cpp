#include "backend/offline/save_summary.h"

#include <algorithm>

#include "foundation/json/json.h"
#include "rules/game_state.h"

namespace Qev::Jub::Meta::Protocol {
namespace {

/// Bound, as no count of the game comes near it and a sum must not overflow.
constexpr int64_t MaxWins = 1'000'000;

template <class T>
std::optional<T> MemberOf(const JSON::UntypedMap& members, std::string_view name) {
    const Base::Value* member = members.Find(Base::Value::From(std::string(name)));
    const T* value = member ? member->TryGet<T>() : nullptr;
    return value ? std::optional(*value) : std::nullopt;
}

/// The days won in all shops, by the wins that a save records for each.
int WinsIn(const JSON::UntypedMap& regions) {
    int64_t total = 0;
    for (const auto& [region, wins] : regions) {
        if (const int64_t* count = wins.TryGet<int64_t>(); count && *count > 0) {
            total = std::min<int64_t>(total + *count, MaxWins);
        }
    }
    return static_cast<int>(total);
}

}  // namespace

SaveSummary SaveSummary::Of(JSON::IJSON& json, std::string_view text) {
    Base::Value decoded;
    try {
        decoded = json.Decode(text);
    } catch (const Base::Exception&) {
        return {};
    }
    const auto* members = decoded.TryGet<JSON::UntypedMap>();
    if (!members) return {};
    const std::optional<JSON::UntypedMap> regions = MemberOf<JSON::UntypedMap>(*members, "regions");
    return {
        .version = MemberOf<std::string>(*members, "version"),
        .creationTime = MemberOf<int64_t>(*members, "creationTime"),
        .lastRequestTime = MemberOf<int64_t>(*members, "lastRequestTime"),
        .totalTimeInGame = MemberOf<int64_t>(*members, "totalTimeInGame"),
        .wins = regions ? std::optional(WinsIn(*regions)) : std::nullopt,
    };
}

SaveSummary SaveSummary::Of(const Qaz::Portable::GameState& state) {
    int64_t wins = 0;
    for (const auto& [region, count] : state.regions) wins = std::min<int64_t>(wins + std::max(count, 0), MaxWins);
    return {
        .version = state.version,
        .creationTime = state.creationTime.ToUnixMilliseconds(),
        .lastRequestTime = state.lastRequestTime.ToUnixMilliseconds(),
        .totalTimeInGame = state.totalTimeInGame,
        .wins = static_cast<int>(wins),
    };
}

bool SaveSummary::IsAheadOf(const SaveSummary& other) const {
    return wins.value_or(0) > other.wins.value_or(0) || totalTimeInGame.value_or(0) > other.totalTimeInGame.value_or(0);
}

}  // namespace Qev::Jub::Meta::Protocol
