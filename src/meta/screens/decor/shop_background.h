#pragma once

#include "match/presentation/shop_background.h"
#include "meta/screens/items/names.h"

namespace Qev::Qaz::UI::Meta {

/// Builds the shop that stands behind a match's board, still switched off, with the decor at its present levels.
/// A null region is the first one.
Game::Views::ShopBackgroundView& BuildShopBackground(const MissionRegionRef* region,
                                                     const Game::Simulation::LevelData& levelData, IPlayRules& rules);

}  // namespace Qev::Qaz::UI::Meta
