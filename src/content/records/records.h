#pragma once

// Every record class. Prefer the headers of the families that a source file really reads.

#include "content/records/behaviour_tree/nodes.h"
#include "content/records/board/collectibles.h"
#include "content/records/board/spawners.h"
#include "content/records/board/wares.h"
#include "content/records/config/game_config.h"
#include "content/records/config/gameplay_config.h"
#include "content/records/config/items.h"
#include "content/records/customers/customer_rules.h"
#include "content/records/customers/customers.h"
#include "content/records/effects/effects.h"
#include "content/records/meta/meta.h"
#include "content/records/missions/mission_conditions.h"
#include "content/records/missions/missions.h"
#include "content/records/tutorials/tutorials.h"
