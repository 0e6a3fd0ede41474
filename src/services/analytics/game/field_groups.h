#pragma once

// The named groups of values that make up an event's "jsonFields".

#include <string>

#include "base/collections.h"
#include "rules/game_analytics.h"

namespace Qev::Analytics {

class GameAnalyticsParams;

using Fields = Base::Map<std::string, std::string>;

namespace FieldGroups {

Fields MainInfo(GameAnalyticsParams& parameters, std::string regions);
Fields PlayerInfo(GameAnalyticsParams& parameters);
Fields Network(const GameAnalyticsParams& parameters);
Fields Operation(const GameAnalyticsParams& parameters);
Fields DeckInfo();
Fields Ping(const Qaz::Portable::GamePerformanceValue& ping);
Fields Fps(const Qaz::Portable::GamePerformanceValue& fps);
Fields DeclinedClientInputCount(int count);
Fields TargetCategory(const std::string& category);
Fields SourceCategory(const std::string& category);
Fields InApp(const std::string& packId, const std::string& transactionId);
/// The device's hardware, under the keys that the collector knows from phones.
Fields AndroidInfo();

}  // namespace FieldGroups

}  // namespace Qev::Analytics
