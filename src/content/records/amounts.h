#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "content/records/records_fwd.h"

namespace Vyx::Portable::Reference {

/// An amount of a record that is below zero, as `field` holds it: the entry of an item map as "'coins': -500", a plain
/// number as "-500".
struct NegativeAmount {
    std::string_view field;
    std::string amount;
};

/// The amounts of the record that are below zero. An item map is a price, a reward, a cost or a stock, and a few
/// amounts are plain numbers; none of them is ever meant to fall below zero, as a negative price would pay the player
/// and a negative reward would charge them. The content compiler and the content reader both refuse these. Only the
/// rewards of tutorial steps and dialogs may take from the player: the rules apply them as changes, which the player
/// must be able to cover.
std::vector<NegativeAmount> NegativeAmountsOf(const EntityRef& record);

/// Raises `InvalidDataException`, naming the record and the field, for a record with an amount below zero.
void RefuseNegativeAmounts(const EntityRef& record);

}  // namespace Vyx::Portable::Reference
