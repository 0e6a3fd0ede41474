#pragma once

// What the implementations of the rules share. Callers of the rules need only play_rules.h.

#include <algorithm>
#include <iterator>

#include "base/errors.h"
#include "base/format.h"
#include "base/numeric.h"
#include "content/database/reference.h"
#include "content/records/records.h"
#include "match/simulation/contract/match_contract.h"
#include "rules/game_analytics.h"
#include "rules/play_rules.h"
#include "rules/rule_exception.h"

namespace Qev::Qaz::Portable {

/// A rule's way to its root. Nothing of the state is cached: every call reads it anew.
class RuleBase {
protected:
    explicit RuleBase(IPlayRules& playRules) : _playRules(playRules) {}

    GameState& state() const { return _playRules.gameState(); }
    const GameConfigRef& config() const { return _playRules.configRef(); }
    const IReference& reference() const { return _playRules.reference(); }
    IInventoryRules& inventory() const { return _playRules.inventory(); }
    const ITimeOperations& time() const { return _playRules.timeOperations(); }
    Base::DateTime Now() const { return _playRules.timeContext().utcTime(); }

    IPlayRules& _playRules;
};

/// The records of a class that satisfy `matches`, in the database's order.
template <class T, class Predicate>
std::vector<const T*> RecordsWhere(const IReference& reference, Predicate matches) {
    std::vector<const T*> records;
    for (const T* record : reference.GetAll<T>()) {
        if (matches(*record)) records.push_back(record);
    }
    return records;
}

/// The record of a class that the content has once.
template <class T>
const T& FirstRecord(const IReference& reference) {
    const auto& records = reference.GetAll<T>();
    if (records.empty()) {
        throw Base::InvalidOperationException("The content has no " + Base::TypeOf<T>().name());
    }
    return *records.front();
}

/// Throws `RuleException` unless `flags` is the check's "no error".
template <class Flags, class... Info>
void RequireNoError(const char* context, Flags flags, const Info&... info) {
    if (flags != Flags::NoError) throw RuleException(context, static_cast<int>(flags), info...);
}

}  // namespace Qev::Qaz::Portable
