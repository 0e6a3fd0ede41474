/*
 * Formats effect state for text, decides which players may see an effect, and tests whether a
 * query record selects another record.
 */
#include "match/simulation/state/effect_kinds.h"

namespace Qev::Qaz::Game::Simulation {

std::string SpawnParameters::ToString() const { return Base::Format("(level={0} tier={1})", level, tier); }

std::string CapturedCastContext::ToString() const {
    return Base::Format("(caster={0}, target={1})", casterUnitId, targetUnitId);
}

bool BaseEffectState::IsVisible(int32_t playerId) const {
    // With the flag set, even a teammate of the caster does not see the effect.
    return !HasAnyFlag(baseEffectRef().flags, EffectFlags::InvisibleForEnemy) || playerId == casterPlayerIndex;
}

bool AddCoinsEffect::HaveAmount() const { return !effectRef->amount.empty(); }

// An amount of 0 hides the effect from its caster too.
bool AddCoinsEffect::IsVisible(int32_t playerId) const { return coins != 0 && BaseEffectState::IsVisible(playerId); }

// All three filters must pass, and an empty one passes everything; a single shared tag is enough.
// Ids compare records by address.
bool MatchEffect(const QueryEffectRef& query, const EffectRef& target) {
    const auto mechanics = static_cast<uint32_t>(query.queryMechanics);
    const uint32_t mechanicBit = 1u << (static_cast<uint32_t>(target.mechanic) % 32);
    if (mechanics != 0 && (mechanics & mechanicBit) == 0) return false;
    if (!query.queryIds.empty() && !Base::Contains(query.queryIds, &target)) return false;
    return query.queryTags.empty() ||
           std::ranges::any_of(query.queryTags, [&](const auto& tag) { return Base::Contains(target.tags, tag); });
}

}  // namespace Qev::Qaz::Game::Simulation
