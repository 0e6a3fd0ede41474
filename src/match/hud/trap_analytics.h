#pragma once

#include "match/hud/names.h"
#include "rules/game_analytics.h"

namespace Qev::Qaz::UI::Game {

/// Reports each harmful ware that strikes or is destroyed, until the result is disposed.
Base::Disposable LogTraps(const WorldProperty& world, std::shared_ptr<Portable::IGameAnalytics> analytics,
                          const GameConfigRef& config, std::shared_ptr<const MatchContext> match);

}  // namespace Qev::Qaz::UI::Game
