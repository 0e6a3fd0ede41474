#pragma once

#include <string_view>

#include "support/bot/headless_match.h"

namespace Testing {

/// The content of a small shop: two merge chains, three qualities, six customers, a spawner and some harm.
/// Its record `mission` is the one that gets played; replace it with `mission: {like: _mission, ...}`.
std::string_view ShopContent();

/// More records for that shop, whose mission then uses every kind of effect that can be cast.
std::string_view EnchantedShopContent();

/// A match of the shop on a 4 x 4 board with three places. The player has every customer and decor item at level 2,
/// and three of every consumable.
MatchSetup MakeShopSetup(std::string_view overrides = {});

}  // namespace Testing
