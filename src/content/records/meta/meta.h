#pragma once

#include "content/records/meta/chests.h"
#include "content/records/meta/decor.h"
#include "content/records/meta/matchmaking.h"
#include "content/records/meta/offers.h"
#include "content/records/meta/periods.h"
#include "content/records/meta/quest_tasks.h"
#include "content/records/meta/quests.h"
#include "content/records/meta/resources.h"
#include "content/records/meta/segmentation.h"
#include "content/records/meta/store.h"

namespace Vyx::Portable::Reference {

/// Describes the records of the economy and the progression outside matches.
void RegisterMetaRecords();

}  // namespace Vyx::Portable::Reference
