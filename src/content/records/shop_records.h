#pragma once

#include "content/records/behaviour_tree/nodes.h"
#include "content/records/board/collectibles.h"
#include "content/records/board/spawners.h"
#include "content/records/board/wares.h"
#include "content/records/config/game_config.h"
#include "content/records/config/gameplay_config.h"
#include "content/records/config/items.h"
#include "content/records/customers/customer_rules.h"
#include "content/records/customers/customers.h"
#include "content/records/missions/mission_conditions.h"
#include "content/records/missions/missions.h"

namespace Vyx::Portable::Reference {

/// Describes the records of the board, the customers, the missions, the configuration and the behaviour tree.
void RegisterShopRecords();

}  // namespace Vyx::Portable::Reference
