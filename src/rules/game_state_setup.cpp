/*
 * Fills in a new player's state from the reference records and brings saved states forward through
 * a chain of converters. A reset runs the same setup as a new player and then copies a few account
 * values over it. An upgrade looks up a converter by the state's present version, lets it change
 * the state and stamp the next version, and repeats until none fits. The version held in the state
 * is thus what drives the loop.
 */
#include "rules/game_state_setup.h"

#include "rules/rule_base.h"

namespace Qev::Qaz::Portable {
namespace {

class GameStateVersionConverter_0_0_0_to_0_0_1 final : public GameStateVersionConverter {
public:
    GameStateVersionConverter_0_0_0_to_0_0_1() : GameStateVersionConverter("0.0.0", "0.0.1") {}

private:
    // The two versions have the same layout.
    void ProcessUpdate(IPlayRules&) const override {}
};

// The first match wins, so two converters must not share a source version. The returned pointer
// stays valid because the static list owns the converter.
const GameStateVersionConverter* FindConverter(const std::optional<std::string>& version) {
    for (const auto& converter : GameStateVersioning::Converters()) {
        if (converter->VersionFrom() == version) return converter.get();
    }
    return nullptr;
}

// Currencies and free chests are stored with `never` as their time, while consumables carry an
// amount alone. Without a cva config no chests are given.
void GiveInitialItems(GameState& state, const GameConfigRef& config, Base::DateTime never) {
    const InitialRef& initial = Base::Deref(config.initialRef);
    for (const auto& [id, amount] : initial.currencies) state.persistent.Add(id, {amount, never});
    if (config.cvaConfig) {
        const DailyItemRef& freeChests = Base::Deref(config.cvaConfig->freeChestItemRef);
        state.persistent.Add(freeChests.id, {freeChests.limit, never});
    }
    for (const auto& [id, amount] : initial.consumables) state.consumables.Add(id, amount);
}

}  // namespace

GameState& GameStateInitializer::CreateInitial(GameState& gameState, const IReference& reference,
                                               ITimeContext& timeContext, const ITimeOperations& timeOperations) {
    const auto& config = FirstRecord<GameConfigRef>(reference);
    // A single clock reading serves the four stamps below, so they are equal in a new state.
    const Base::DateTime now = timeContext.utcTime();
    const Base::DateTime never = timeOperations.MinValue();

    gameState.version = "";
    gameState.player = {.nickName = Base::Deref(config.initialRef).defaultNickname, .nicknameChangesRemaining = 1};
    GiveInitialItems(gameState, config, never);
    gameState.creationTime = now;
    gameState.lastSessionStartTime = now;
    gameState.lastRequestTime = now;
    gameState.lastAfkRewardsConsumeTime = now;
    gameState.matchRewards.dayTime = never;
    gameState.tutorial.failsTillTrigger = Base::Deref(config.tutorialConfigRef).failsTillReminder;
    gameState.tutorial.finishTime = never;
    gameState.exchanger = {.timeNextRequest = never, .timeLastEpicRequest = never, .lastDonationTime = never};
    gameState.cva.firstConsumeTime = never;
    return gameState;
}

GameState GameStateInitializer::ResetToInitial(const GameState& gameState, const IReference& reference,
                                               ITimeContext& timeContext, const ITimeOperations& timeOperations) {
    GameState fresh;
    CreateInitial(fresh, reference, timeContext, timeOperations);
    // CreateInitial has stamped these times with now, so the old ones must be put back after it.
    // lastAfkRewardsConsumeTime is not restored and starts again at the reset.
    fresh.creationTime = gameState.creationTime;
    fresh.totalMoneySpent = gameState.totalMoneySpent;
    fresh.lastSessionStartTime = gameState.lastSessionStartTime;
    fresh.lastRequestTime = gameState.lastRequestTime;
    fresh.totalTimeInGame = gameState.totalTimeInGame;
    return fresh;
}

GameStateVersionConverter::GameStateVersionConverter(std::string versionFrom, std::string versionTo)
    : _versionFrom(std::move(versionFrom)), _versionTo(std::move(versionTo)) {}

void GameStateVersionConverter::UpdateGameState(IPlayRules& playRules) const {
    std::optional<std::string>& version = playRules.gameState().version;
    if (!version) version = GameStateVersioning::INITIAL_VERSION;
    if (version != _versionFrom) {
        throw Base::Exception(Base::Format("Current game state version {0} doesn't match converter's version {1}",
                                           version, _versionFrom));
    }
    ProcessUpdate(playRules);
    // Stamped last, so an exception from ProcessUpdate leaves the old version in place.
    version = _versionTo;
}

const std::vector<std::shared_ptr<const GameStateVersionConverter>>& GameStateVersioning::Converters() {
    static const std::vector<std::shared_ptr<const GameStateVersionConverter>> converters{
        std::make_shared<GameStateVersionConverter_0_0_0_to_0_0_1>(),
    };
    return converters;
}

void GameStateVersioning::UpdateGameState(IPlayRules& playRules, const std::string& currentGameStateVersion) {
    const GameState& state = playRules.gameState();
    // A copy, because the loop changes the version in the state and the error has to name the one
    // that was loaded.
    const std::optional<std::string> loadedVersion = state.version;
    // `state` is a reference, so each pass sees the version just stamped: 0.0.0 becomes 0.0.1, for
    // which no converter exists, and the loop ends. A converter that led back to an earlier
    // version would keep it running forever.
    while (const GameStateVersionConverter* converter = FindConverter(state.version)) {
        converter->UpdateGameState(playRules);
    }
    if (state.version != currentGameStateVersion) {
        throw Base::Exception(
            Base::Format("No conversion found to convert passed game state version {0} to current version {1}",
                         loadedVersion, currentGameStateVersion));
    }
}

}  // namespace Qev::Qaz::Portable
