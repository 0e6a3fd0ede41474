#pragma once

#include <cstdint>

#include "base/collections.h"
#include "base/time.h"
#include "content/records/records_fwd.h"

namespace Qev::Reference {
class IReference;
}

namespace Qev::Qaz::Portable {

namespace Shared {
struct ChallengeId;
struct EndGameParameters;
struct EndGamePlayerStats;
struct GameResultForPlayerPayload;
struct MatchContext;
struct StartGameContext;
struct StartMatchContext;
struct StartMatchSimulationPlayerParameters;
}  // namespace Shared

using namespace Shared;
using namespace Vyx::Portable::Reference;
using Qev::Reference::IReference;

/// A price, a reward or a stock: record id to amount, walked in insertion order.
using ItemMap = Base::Map<EntityRefId, int64_t>;

struct GameState;
class IGameAnalytics;
class IPlayRules;
class ITimeContext;
class ITimeOperations;

}  // namespace Qev::Qaz::Portable
