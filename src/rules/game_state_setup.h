#pragma once

#include <memory>
#include <string>
#include <vector>

#include "rules/rules_fwd.h"

namespace Qev::Qaz::Portable {

/// Builds the state of a new player.
class GameStateInitializer {
public:
    /// Fills the empty `gameState` and returns it. Its version stays empty until its holder stamps it.
    static GameState& CreateInitial(GameState& gameState, const IReference& reference, ITimeContext& timeContext,
                                    const ITimeOperations& timeOperations);
    /// A new player's state that keeps the account's times and the money spent.
    static GameState ResetToInitial(const GameState& gameState, const IReference& reference, ITimeContext& timeContext,
                                    const ITimeOperations& timeOperations);
};

/// Upgrades a saved state by one version.
class GameStateVersionConverter {
public:
    GameStateVersionConverter(std::string versionFrom, std::string versionTo);
    virtual ~GameStateVersionConverter() = default;

    const std::string& VersionFrom() const { return _versionFrom; }
    const std::string& VersionTo() const { return _versionTo; }
    void UpdateGameState(IPlayRules& playRules) const;

protected:
    virtual void ProcessUpdate(IPlayRules& playRules) const = 0;

private:
    std::string _versionFrom;
    std::string _versionTo;
};

/// Brings a loaded state to the application's version.
class GameStateVersioning {
public:
    static constexpr const char* INITIAL_VERSION = "0.0.0";

    static const std::vector<std::shared_ptr<const GameStateVersionConverter>>& Converters();
    /// Runs converters for as long as one fits, and throws unless that ends at `currentGameStateVersion`.
    static void UpdateGameState(IPlayRules& playRules, const std::string& currentGameStateVersion);
};

}  // namespace Qev::Qaz::Portable
