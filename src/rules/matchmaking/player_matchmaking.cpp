/*
 * Turns player states into the parameters of a match, and turns a finished match back into rating,
 * coins, counters and records. At the start, the players' ratings are captured in the match
 * context. At the end, those ratings feed the calculation of a result, which leaves the state
 * alone, and a second step writes that result into the state. The score written there also selects
 * the settings bracket for the next search, which supplies its score ranges and durations.
 * Everything lasting lives in the game state behind the play rules, so this class holds no
 * progress of its own.
 */
#include "rules/matchmaking/player_matchmaking.h"

#include <cmath>

#include "match/simulation/math/random_helper.h"
#include "rules/rule_base.h"

namespace Qev::Qaz::Portable {
namespace {

// Places from the third on yield 0.
int ForPlace(int place, int first, int second) {
    if (place == 1) return first;
    return place == 2 ? second : 0;
}

/// How far the opponents' average lies above the player, in steps of `coefficient`, rounded toward zero.
int RatingAdjustment(int64_t playerMMR, const std::vector<int64_t>& allMMRs, float coefficient) {
    float sum = 0;
    for (const int64_t rating : allMMRs) sum += static_cast<float>(rating);
    const auto own = static_cast<float>(playerMMR);
    // Alone in a match this is 0 / 0, which converts to 0.
    const float othersAverage = (sum - own) / static_cast<float>(Base::Count(allMMRs) - 1);
    // With ratings 1000 and 1100, a player at 1000 and a coefficient of 10, the others average
    // 1100 and the result is 10. A stronger player gets a negative value, which lowers the gain
    // for a win and deepens the loss.
    return Base::ToInt32((othersAverage - own) / coefficient);
}

int RatingBonus(const IReference& reference, int place, int64_t playerMMR) {
    // Picks the row with the highest threshold that the rating reaches, whatever the order of the
    // rows. With thresholds 0, 500 and 1000, a rating of 700 takes the row for 500, and exactly
    // 1000 takes the last. A rating below them all earns no bonus.
    const MatchmakingRatingBonusRef* best = nullptr;
    for (const MatchmakingRatingBonusRef* row : reference.GetAll<MatchmakingRatingBonusRef>()) {
        if (row->rating <= playerMMR && (!best || row->rating > best->rating)) best = row;
    }
    return best ? ForPlace(place, best->place_1, best->place_2) : 0;
}

int GetAttemptSearchDuration(const MatchmakingAttemptRef& attempt, int seed) {
    return RandomHelper::Range(attempt.searchDurationSecondsMin, attempt.searchDurationSecondsMax, seed);
}

/// Only the decor of the mission's own region counts in a match.
void AddDecors(StartMatchSimulationPlayerParameters& player, const IDecorRules& decorRules, const MissionRef& mission) {
    for (const DecorRef* decor : decorRules.GetListOfDecors()) {
        // A mission without a region leaves all decor at level 0. Such decor still gets an entry
        // in decorLevels but adds no effect.
        const bool isInRegion = mission.regionRef && Base::Deref(decor->regionRef).id == mission.regionRef->id;
        const int level = isInRegion ? decorRules.GetLevel(*decor) : 0;
        player.decorLevels.Add(decor->id, level);
        if (level < 1) continue;
        // The level is used directly as the index, so `upgrades` needs an entry at each level that
        // a player can reach.
        const DecorUpgradeRef& upgrade = Base::Deref(Base::Deref(decor->info).upgrades[level]);
        if (upgrade.globalEffectRef) player.globalEffects.push_back(upgrade.globalEffectRef->id);
    }
}

}  // namespace

// The object keeps references to the rules, the analytics and the rewards record, so all three
// must outlive it.
PlayerMatchmakingRules::PlayerMatchmakingRules(IPlayRules& playRules, IGameAnalytics& gameAnalytics)
    : _playRules(playRules),
      _gameAnalytics(gameAnalytics),
      _matchmakingRewardsRef(FirstRecord<MatchmakingRewardsRef>(playRules.reference())) {}

StartMatchContext PlayerMatchmakingRules::ProcessStartMatch(const EntityRefId& missionRefId,
                                                            const std::vector<StartMatchPlayer>& players) {
    // The first player is the host, whose content, match context and gameplay config apply to the
    // whole match, so the list must not be empty.
    const StartMatchPlayer& host = Base::At(players, 0);
    StartMatchContext context{
        .customContentId = host.startGameContext.contentId,
        .matchContext = host.startGameContext.MatchContext,
        .missionRefId = missionRefId,
        .configRefId = Base::Deref(host.playRules.configRef().gameplayConfig).id,
    };
    for (const StartMatchPlayer& player : players) {
        const auto& cheats = player.startGameContext.CheatContext;
        if (cheats && !cheats->missionRefId.IsNull()) context.missionRefId = cheats->missionRefId;
        context.players.push_back(GetStartMatchSimulationPlayerParameters(player.playRules, missionRefId));
    }
    return context;
}

StartMatchSimulationPlayerParameters PlayerMatchmakingRules::GetStartMatchSimulationPlayerParameters(
    IPlayRules& playRules, const EntityRefId& missionRefId) {
    const auto& mission = playRules.reference().Get<MissionRef>(missionRefId);
    StartMatchSimulationPlayerParameters player{
        .nickName = playRules.player().GetNickname(),
        .MMR = playRules.playerMatchmaking().GetScore(),
        .unitRefId = Base::Deref(Base::Deref(playRules.configRef().gameplayConfig).playerUnitRef).id,
        .livesWasInfiniteOnStart = playRules.lives().AreInfinite(),
    };
    ICustomerRules& customers = playRules.customers();
    for (const CustomerRef* customer : customers.GetListOfCustomers()) {
        // Locked customers are left out of the map altogether, unlike decor, which is listed at
        // level 0.
        if (customers.IsUnlocked(*customer))
            player.customerLevels.Add(customer->id, customers.GetRelationshipLevel(*customer));
    }
    for (const WareSpawnerRef* spawner : mission.spawners) player.spawnerLevels.Add(Base::Deref(spawner).id, 1);
    AddDecors(player, playRules.decor(), mission);
    if (mission.globalEffectRef) player.globalEffects.push_back(mission.globalEffectRef->id);
    for (const auto& [id, stock] : playRules.gameState().consumables) {
        player.consumables.Add(id, static_cast<int32_t>(stock));
    }
    return player;
}

GameResultForPlayerPayload PlayerMatchmakingRules::ProcessEndMatchForOnePlayer(
    const StartMatchContext& startMatchContext, const EndGameParameters& endGameParameters, IPlayRules& playRules) {
    const auto& mission = playRules.reference().Get<MissionRef>(startMatchContext.missionRefId);
    const MatchContext& matchContext = Base::Deref(startMatchContext.matchContext);
    std::vector<int64_t> allMMRs;
    for (const auto& player : startMatchContext.players) allMMRs.push_back(player.MMR);

    // The calculation has to come first, because it reads the score that applying the result then
    // changes. Winning means first place and nothing else; the exact place is not passed on.
    GameResultForPlayerPayload result = playRules.playerMatchmaking().CalculateGameResultForPlayer(
        matchContext, mission, endGameParameters.playerIndex, endGameParameters.playerPlace == 1, allMMRs,
        endGameParameters.playerStats);
    playRules.playerMatchmaking().ApplyEndGameResults(matchContext, result);
    return result;
}

void PlayerMatchmakingRules::ApplyEndGameResults(const MatchContext& matchContext,
                                                 const GameResultForPlayerPayload& result) {
    const ItemMap& consumableBalance = Base::Deref(result.stats).consumableBalance;
    // The record takes its time from the result, so it shows when the result was calculated.
    AddMatchRecord(matchContext.matchId, result.creationTime);

    // The balance replaces the stocks, so it goes before anything that may reward consumables.
    _gameAnalytics.LogEcoSinkGamePlayConsumable(matchContext.matchId, consumableBalance);
    _playRules.consumables().UpdateBalance(consumableBalance);

    _gameAnalytics.LogEcoSourceCurrency("gameplay", matchContext.matchId, result.rewardsReceived);
    _playRules.inventory().Give(result.rewardsReceived);
    MatchReward& lastMatch = _playRules.gameState().matchRewards;
    lastMatch.lastReceivedRewards = result.rewardsReceived;
    lastMatch.lastReceivedMMR = result.mmrDelta;
    // A challenge match leaves the score alone, yet it still counts below as a win or a loss and
    // towards the day. The sum cannot fall below zero, which SetScore would reject, because
    // CalculateMMRDelta limits the loss to the score it was given.
    if (!matchContext.challengeId) SetScore(GetScore() + result.mmrDelta);
    CountOutcome(result.isWin);
    CountMatchOfTheDay();

    // Listeners are told once score, rewards and outcome counters are up to date, but before
    // customers, missions and matchNum have moved. Reordering these calls changes what a listener
    // sees in the state.
    _playRules.eventReceiver().OnGameplayFinished(matchContext, result);
    _playRules.customers().ApplyEndGameResults(matchContext, result);
    _playRules.missions().ApplyEndGameResults(matchContext, result);
    ++gameplay().matchNum;
}

GameResultForPlayerPayload PlayerMatchmakingRules::CalculateGameResultForPlayer(
    const MatchContext& matchContext, const MissionRef& missionRef, int playerWorldIndex, bool isWin,
    const std::vector<int64_t>& allMMRs, std::shared_ptr<EndGamePlayerStats> playerGameStats) {
    // `playerGameStats` is moved from here, so the code below must read the stats through
    // `result`.
    GameResultForPlayerPayload result{
        .creationTime = _playRules.timeContext().utcTime(),
        .playerWorldIndex = playerWorldIndex,
        .isWin = isWin,
        .stats = std::move(playerGameStats),
        .challengeId = matchContext.challengeId,
        .playedMission = missionRef.id,
    };
    // A match by room code gets neither a rating change nor coins, so friends' matches can't move
    // the score.
    if (matchContext.mode != MatchmakingFlowMode::Code) {
        // Any player who didn't win is rated as second, whatever the real place.
        result.mmrDelta = static_cast<int32_t>(CalculateMMRDelta(isWin ? 1 : 2, GetScore(), allMMRs));
        // A pest can leave the day's till below zero, but the player never owes it.
        const int64_t takings = std::max<int64_t>(Base::Deref(result.stats).coins, 0);
        result.rewardsReceived.Add(Base::Deref(_matchmakingRewardsRef.coinsRef).id, takings);
    }
    return result;
}

int64_t PlayerMatchmakingRules::CalculateMMRDelta(int finalPlayerPlace, int64_t playerMMR,
                                                  const std::vector<int64_t>& allMMRs) const {
    const MatchmakingRewardsRef& rewards = _matchmakingRewardsRef;
    const int64_t base = ForPlace(finalPlayerPlace, rewards.base_rank_place_1, rewards.base_rank_place_2);
    // The gap bounds how far the opponents' strength can move the base. With a base of 30, an
    // adjustment of 10 and a gap of 5, the sum of 40 is cut to 35.
    const int64_t adjusted = base + RatingAdjustment(playerMMR, allMMRs, rewards.coef_average);
    const float clamped = Base::Clamp(static_cast<float>(adjusted), static_cast<float>(base - rewards.rating_gap),
                                      static_cast<float>(base + rewards.rating_gap));
    // The bonus joins after the clamp, so it can carry the change beyond the gap.
    const int64_t delta = Base::ToInt64(clamped) + RatingBonus(_playRules.reference(), finalPlayerPlace, playerMMR);
    // A loss never exceeds what the player has: at a rating of 10, a change of -30 becomes -10 and
    // the score ends at 0.
    return std::max(delta, -playerMMR);
}

const std::vector<PlayerMatchRecord>& PlayerMatchmakingRules::GetMatchRecords() const {
    return _playRules.gameState().matchRecords;
}

const PlayerMatchRecord& PlayerMatchmakingRules::GetMatchRecord(const std::string& raceId) const {
    if (const PlayerMatchRecord* record = FindMatchRecord(raceId)) return *record;
    throw Base::Exception(Base::Format("Match record with id '{0}' doesn't exist", raceId));
}

// Results follow the order of the ids asked for, and an id given twice yields its record twice.
std::vector<PlayerMatchRecord> PlayerMatchmakingRules::FindMatchRecords(const std::vector<std::string>& raceIds) const {
    std::vector<PlayerMatchRecord> records;
    for (const std::string& raceId : raceIds) {
        if (const PlayerMatchRecord* record = FindMatchRecord(raceId)) records.push_back(*record);
    }
    return records;
}

void PlayerMatchmakingRules::SaveMatchResult(const std::string& raceId, const PlayerMatchResult& matchResult) {
    PlayerMatchRecord* record = FindMatchRecord(raceId);
    // An unknown id is ignored rather than reported, since the match may already have been pushed
    // out of the limited list.
    if (!record) return;
    // A result is written once; a second attempt throws and leaves the first untouched.
    if (record->HasResult()) throw Base::Exception(Base::Format("Record with raceId '{0}' already has result", raceId));
    record->result = matchResult;
}

void PlayerMatchmakingRules::SetScore(int64_t score) {
    if (score < 0) throw Base::Exception("Matchmaking score must be non-negative");
    // The best score only rises here, so it stays at or above each score that has been set through
    // this method.
    gameplay().bestScoreEver = std::max(gameplay().bestScoreEver, score);
    gameplay().score = score;
}

const MatchmakingSettingsRef& PlayerMatchmakingRules::GetCurrentMatchmakingSettingsRef() const {
    // Finds the lowest bracket whose upper limit covers the score, limit included. With limits
    // 100, 500 and 1000, a score of 100 takes the first, 101 takes the second, and 1001 throws, so
    // the top limit has to lie above any score a player can reach.
    const MatchmakingSettingsRef* bracket = nullptr;
    for (const MatchmakingSettingsRef* settings : _playRules.reference().GetAll<MatchmakingSettingsRef>()) {
        if (settings->forScore >= GetScore() && (!bracket || settings->forScore <= bracket->forScore))
            bracket = settings;
    }
    if (bracket) return *bracket;
    throw Base::InvalidOperationException(Base::Format("No matchmaking settings cover the score {0}", GetScore()));
}

int PlayerMatchmakingRules::GetMaxMatchmakingAttemptCount() const {
    // Callers use this count as the number of the last attempt, so the attempts of a bracket must
    // be numbered from 1 without gaps.
    return GetCurrentMatchmakingSettingsRef().attempts.count();
}

MatchmakingAttemptScoreRange PlayerMatchmakingRules::GetScoreRangeForMatchmakingAttempt(int attemptNumber) const {
    if (attemptNumber < 1) throw Base::Exception("attempts are numbered from 1");
    const int64_t score = GetScore();
    for (const MatchmakingAttemptRef* attempt : GetCurrentMatchmakingSettingsRef().attempts) {
        if (Base::Deref(attempt).attemptNumber != attemptNumber) continue;
        // Both ends stop at zero: a score of 50 with deltas of -100 and 100 gives 0 to 150. The
        // duration is seeded with the score, so the seed stays the same from poll to poll while
        // the score does.
        return {
            .minScore = std::max<int64_t>(score + attempt->lowerScoreDelta, 0),
            .maxScore = std::max<int64_t>(score + attempt->upperScoreDelta, 0),
            .searchDurationSeconds = static_cast<float>(GetAttemptSearchDuration(*attempt, static_cast<int>(score))),
        };
    }
    throw Base::InvalidOperationException(Base::Format("The matchmaking settings have no attempt {0}", attemptNumber));
}

int PlayerMatchmakingRules::GetRandomTotalSearchTime(int seed) const {
    const MatchmakingSettingsRef& settings = GetCurrentMatchmakingSettingsRef();
    // Adds up the longest extra delays and one duration for each attempt, as if the search ran
    // through them all. Delays of 5 and 3 with attempts of 10 and 15 seconds give 33.
    int seconds = settings.delayAwaitingBotsMax + settings.uiSearchDurationRandomMax;
    for (const MatchmakingAttemptRef* attempt : settings.attempts) {
        seconds += GetAttemptSearchDuration(Base::Deref(attempt), seed);
    }
    return seconds;
}

PlayerGameplayState& PlayerMatchmakingRules::gameplay() const { return _playRules.gameState().playerGameplay; }

// Hands out a pointer into the state's own vector, so that SaveMatchResult can write through it.
// Adding a record may invalidate the pointer, so it must not be kept across AddMatchRecord.
PlayerMatchRecord* PlayerMatchmakingRules::FindMatchRecord(const std::string& raceId) const {
    for (PlayerMatchRecord& record : _playRules.gameState().matchRecords) {
        if (record.raceId == raceId) return &record;
    }
    return nullptr;
}

void PlayerMatchmakingRules::AddMatchRecord(const std::string& raceId, Base::DateTime creationTime) {
    GameState& state = _playRules.gameState();
    // Dropping the oldest entry before the push keeps the list within the limit: at 20 records,
    // one leaves and one enters.
    if (Base::Count(state.matchRecords) >= MAX_MATCH_RECORD_COUNT) Base::RemoveAt(state.matchRecords, 0);
    state.matchRecords.push_back({raceId, state.version.value_or(""), creationTime});
}

void PlayerMatchmakingRules::CountOutcome(bool isWin) {
    PlayerGameplayState& counters = gameplay();
    // The conditional yields the counter itself and not a copy, so the increment reaches the
    // state. One streak grows while the other falls back to zero.
    ++(isWin ? counters.totalWinCount : counters.totalLoseCount);
    counters.winsInRow = isWin ? counters.winsInRow + 1 : 0;
    counters.losesInRow = isWin ? 0 : counters.losesInRow + 1;
}

void PlayerMatchmakingRules::CountMatchOfTheDay() {
    MatchReward& lastMatch = _playRules.gameState().matchRewards;
    // The local day of the instant that the rules play at, and not the device's today: a day played again at a later
    // start counts towards the day that it was played on.
    const Base::DateTime now = _playRules.timeContext().utcTime();
    const ITimeOperations& time = _playRules.timeOperations();
    // The comparison needs the previous match's time, so dayTime is overwritten after it. A third
    // match on the same day brings the count to 3, and the first of another day restarts it at 1.
    // A new state holds the minimum time, so its first match opens a day.
    if (time.StartOfDay(lastMatch.dayTime.ToLocalTime()) != time.StartOfDay(now.ToLocalTime()))
        lastMatch.receivedRewards = 0;
    lastMatch.dayTime = now;
    ++lastMatch.receivedRewards;
}

}  // namespace Qev::Qaz::Portable
