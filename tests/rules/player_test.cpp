/*
 * Checks the rules around a player's account and matches: reset and versioning of the saved state,
 * profile, play time, rating, match records and the search for opponents. Tests change the player
 * through the fixture's rules and read the outcome back from the rules or straight from the state.
 * NewPlayer replaces the rules, so a test that needs two players has to keep the old ones first.
 * Tests that depend on time move the clock themselves.
 */
#include "rules/behaviour_tree/behaviour_tree_rules.h"
#include "rules/game_state_setup.h"
#include "rules/matchmaking/server_matchmaking.h"
#include "rules/rule_exception.h"
#include "support/rules/rules_fixture.h"

namespace Qev::Qaz::Portable {
namespace {

using namespace std::chrono_literals;
using namespace Testing;
using namespace testing;

class Player : public RulesTest {
protected:
    IPlayerMatchmakingRules& matches() const { return rules->playerMatchmaking(); }
};

TEST_F(Player, AResetKeepsOnlyTheAccountsTimesAndMoney) {
    const Base::DateTime created = state->creationTime;
    rules->iap().Give(Get<IapRef>("gem_product"));
    // A purchase and a won mission give the reset something to drop; on an untouched state the
    // empty regions and payments would prove nothing.
    FinishMatch("bakery_0", true);
    loop.Jump(1h);

    const GameState reset = GameStateInitializer::ResetToInitial(*state, *content, *timeContext, *timeOperations);
    EXPECT_EQ(reset.creationTime, created);
    EXPECT_EQ(reset.totalMoneySpent, 498);
    // This time is not carried over but set to the moment of the reset, an hour after creation.
    EXPECT_EQ(reset.lastAfkRewardsConsumeTime, created + 1h);
    EXPECT_EQ(reset.persistent.At("gems").count, 20);
    EXPECT_FALSE(reset.payments);
    EXPECT_THAT(reset.regions, IsEmpty());
}

TEST_F(Player, AStateIsUpgradedThroughEveryConverterOrRefused) {
    // Writes the version straight into the state that the rules work on, so a call starts from the
    // version it names and not from the last result.
    const auto upgrade = [&](std::optional<std::string> from, const char* to) {
        state->version = std::move(from);
        return ErrorOf([&] { GameStateVersioning::UpdateGameState(*rules, to); });
    };
    EXPECT_EQ(upgrade("0.0.0", "0.0.1"), "no error");
    EXPECT_EQ(state->version, "0.0.1");
    EXPECT_EQ(upgrade("7", "7"), "no error");
    // Equal versions pass for 7 but not for 0.0.0, which has to go through a converter. The
    // missing version below leaves an empty gap in the message.
    EXPECT_EQ(upgrade("0.0.0", "0.0.0"),
              "No conversion found to convert passed game state version 0.0.0 to current version 0.0.0");
    EXPECT_EQ(upgrade(std::nullopt, "0.0.1"),
              "No conversion found to convert passed game state version  to current version 0.0.1");
}

TEST_F(Player, ANicknameIsCheckedAndChangesTwice) {
    using enum NicknameChangeError;
    // The attempts run in order on one player, and refused names do not use up a change. The
    // lengths fit a count in UTF-16 units: one Ж is a single unit and too short, while the
    // croissant is one character of two units and passes. Bytes would not fit, since the long row
    // of Ж takes more of them than the sixteen ASCII characters that are refused.
    const std::pair<const char*, NicknameChangeError> attempts[] = {
        {"Baker", TheSame},
        {"Ж", TooShort},
        {"0123456789abcdef", TooLong},
        {"  ", Whitespaces},
        {"a<b", ProhibitedSymbols},
        {"ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ", None},
        {"🥐", None},
        {"Third", AlreadyChanged},
    };
    for (const auto& [name, expected] : attempts) EXPECT_EQ(rules->player().ChangeNickname(name), expected) << name;
    EXPECT_EQ(rules->player().GetProfile().nickname, "🥐");
}

TEST_F(Player, ACountryIsFoundInAnyCaseOrElseTheDefault) {
    EXPECT_EQ(rules->country().GetCountryByCode("DE"), nullptr);
    // Codes are compared without regard to case, so DE finds de. An unknown code falls back to the
    // country coded O1; without these entries, as above, the answer is null.
    NewPlayer({"germany: !CountryCodeRef {code: de}\nelsewhere: !CountryCodeRef {code: O1}"});
    EXPECT_EQ(rules->country().GetCountryByCode("DE")->id, "germany");
    EXPECT_EQ(rules->country().GetCountryByCode("XX")->id, "elsewhere");
}

TEST_F(Player, TimeInTheBackgroundIsNotPlayTime) {
    IAnalyticsRules& playTime = rules->analyticsRules();
    loop.Jump(90s);
    playTime.HandleSuspendResume(true);
    loop.Jump(1h);
    playTime.HandleSuspendResume(false);
    loop.Jump(10s);
    // 90 + 10 seconds; the hour between suspend and resume is left out.
    EXPECT_EQ(playTime.GetTotalTimeInGame(), 100);
}

TEST_F(Player, AReceiverHearsEachEventOnceAndMayNotLeaveDuringOne) {
    struct Listener : EventReceiverBase {
        void OnSpendCurrency(const EntityRefId&, int64_t count) override { onSpend(count); }
        std::function<void(int64_t)> onSpend;
    } listener;
    int64_t spent = 0;
    listener.onSpend = [&](int64_t count) { spent += count; };
    rules->eventReceiverRegistry().RegisterReceiver(listener);
    // Registering again must not double the calls: 7 and not 14. The life taken along is not
    // reported as currency, or the sum would reach 8.
    rules->eventReceiverRegistry().RegisterReceiver(listener);
    rules->inventory().Take({{"coins", 7}, {"lives", 1}});
    EXPECT_EQ(spent, 7);

    // Unregistering from inside a callback throws, and the exception passes out through Take to
    // the caller.
    listener.onSpend = [&](int64_t) { rules->eventReceiverRegistry().UnregisterReceiver(listener); };
    EXPECT_THROW(rules->inventory().Take({{"coins", 1}}), Base::InvalidOperationException);
}

TEST(CheckFlags, NoErrorMatchesOnlyItself) {
    // A plain mask test would find flag 0 in any value, as (4 & 0) == 0. Zero stands for no error
    // here and so must match zero alone.
    EXPECT_TRUE(CheckFlags::IsFlagExists(0, 0));
    EXPECT_TRUE(CheckFlags::IsFlagExists(6, 4));
    EXPECT_FALSE(CheckFlags::IsFlagExists(0, 4));
    EXPECT_FALSE(CheckFlags::IsFlagExists(4, 0));
}

// Both exception types build their text the same way, so one typed suite runs the same checks on
// each.
template <class Failure>
class RuleFailure : public Test {};
using RuleFailures = Types<RuleException, BehaviourTree::Portable::BehaviourTreeRuleException>;
TYPED_TEST_SUITE(RuleFailure, RuleFailures);

TYPED_TEST(RuleFailure, JoinsItsCheckItsCodeAndItsInfo) {
    EXPECT_EQ(TypeParam("CanSave", 6, "x").message(), "CanSave error code: 6; x");
    EXPECT_EQ(TypeParam("CanSave", 6).message(), "CanSave error code: 6");
    const TypeParam plain("no such node");
    EXPECT_EQ(plain.message(), "no such node");
    EXPECT_THAT(plain.ToString(), StartsWith("no such node >> "));
}

TEST_F(Player, TheRatingChangeFollowsTheOpponentsWithinItsGap) {
    struct Case {
        std::vector<int64_t> ratings;
        int win;
        int loss;
    };
    // The player's own rating comes first. Near 1000, a gap of 25 moves both figures by 2 around
    // 20 and -25, and a gap of 200 moves them by 10, where the same slope would give 16. A player
    // at 3 can lose no more than 3.
    const Case cases[] = {{{1000, 1200}, 30, -15}, {{1200, 1000}, 10, -35}, {{1000, 1025}, 22, -23},
                          {{1000, 975}, 18, -27},  {{500}, 25, -20},        {{3}, 25, -3}};
    for (const auto& [ratings, win, loss] : cases) {
        matches().SetScore(ratings.front());
        for (const bool isWin : {true, false}) {
            const auto result = matches().CalculateGameResultForPlayer(matchContext, Get<MissionRef>("bakery_0"), 0,
                                                                       isWin, ratings, QuietMatch());
            EXPECT_EQ(result.mmrDelta, isWin ? win : loss) << PrintToString(ratings);
        }
    }
    // The lower ratings set after 1200 do not pull the best score down. Calculating a win at 1200
    // does not add its 10 either, since the result is computed and not stored.
    EXPECT_EQ(matches().GetBestScoreEver(), 1200);
    EXPECT_EQ(ErrorOf([&] { matches().SetScore(-1); }), "Matchmaking score must be non-negative");
}

TEST_F(Player, ATillBelowZeroLeavesNoDebt) {
    const auto stats = QuietMatch();
    stats->coins = -150;
    FinishMatch("bakery_0", false, stats);
    // The negative amount is dropped whole; taking what the player has would leave 0 coins.
    EXPECT_EQ(Count("coins"), 100);
}

TEST_F(Player, ARoomPaysNothingAndAChallengeLeavesTheRating) {
    const auto stats = QuietMatch();
    stats->coins = 10;
    matchContext.mode = MatchmakingFlowMode::Code;
    FinishMatch("bakery_0", true, stats);
    EXPECT_EQ(Count("coins"), 100);

    matchContext.mode = MatchmakingFlowMode::Challenge;
    matchContext.challengeId = std::make_shared<ChallengeId>();
    FinishMatch("bakery_0", true, stats);
    EXPECT_EQ(Count("coins"), 110);
    // The win is noted as worth 25, but the score itself stays at 0.
    EXPECT_EQ(state->matchRewards.lastReceivedMMR, 25);
    EXPECT_EQ(matches().GetScore(), 0);
}

TEST_F(Player, TheLatestTwentyMatchesAreKeptAndEachTakesOneResult) {
    for (int match = 0; match < 21; ++match) {
        matchContext.matchId = Base::Format("m{0}", match);
        FinishMatch("bakery_0", match < 18);
    }
    // 18 wins at 25 make the best score of 450, and the three losses at 20 that follow bring it
    // down to 390.
    EXPECT_THAT(state->playerGameplay, FieldsAre(390, 450, 18, 21, 3, 3, 0));
    EXPECT_EQ(state->matchRewards.receivedRewards, 21);
    // The 21st match pushed out m0, so two of the three ids are found.
    EXPECT_THAT(matches().FindMatchRecords({"m0", "m1", "m20"}), SizeIs(2));
    EXPECT_EQ(ErrorOf([&] { matches().GetMatchRecord("m0"); }), "Match record with id 'm0' doesn't exist");

    // A result for a match that has dropped out of the list is ignored without an error, while a
    // second result for a kept one is refused.
    matches().SaveMatchResult("m0", {});
    matches().SaveMatchResult("m5", {});
    EXPECT_EQ(ErrorOf([&] { matches().SaveMatchResult("m5", {}); }), "Record with raceId 'm5' already has result");
    loop.Jump(12h);
    FinishMatch("bakery_0", true);
    // The jump leads into the next day, where the counter starts again.
    EXPECT_EQ(state->matchRewards.receivedRewards, 1);
}

// A day played again at a later start, as the device does for a backend that did not take it, counts towards the
// day that it was played on, and not towards the device's today.
TEST_F(Player, TheMatchesOfTheDayAreCountedByTheDayThatTheRulesPlayAt) {
    SetTime("2024-01-19T12:00:00Z");
    for (const char* at : {"2024-01-15T23:50:00Z", "2024-01-16T00:05:00Z", "2024-01-16T00:10:00Z"}) {
        // New rules over the same state, with the request time in place of the device's clock. Two
        // of the matches fall on the 16th; by the device's clock all three would count.
        rules = std::make_shared<PlayRules>(state, content,
                                            std::make_shared<OfflineRequestTimeContext>(Base::DateTime::Parse(at)),
                                            analytics, timeOperations);
        matchContext.matchId = at;
        FinishMatch("bakery_0", true);
    }
    EXPECT_EQ(state->matchRewards.receivedRewards, 2);
    EXPECT_EQ(state->matchRewards.dayTime, Base::DateTime::Parse("2024-01-16T00:10:00Z"));
}

TEST_F(Player, AMatchStartsFromEveryPlayersStateAndEndsForOne) {
    const auto cheatFor = [](const char* mission) { return std::make_shared<CheatContext>(CheatContext{mission}); };
    const StartGameContext host{"content", cheatFor("bakery_1"), std::make_shared<MatchContext>(matchContext)};
    const StartGameContext guest{"", cheatFor("bakery_2")};
    // NewPlayer replaces the rules, so the host's are kept here; after the next line, rules
    // belongs to the guest.
    const auto hostRules = rules;
    NewPlayer();
    matches().SetScore(200);
    // The key opens up the sailor for the guest, so the two players enter the match with different
    // customers.
    rules->inventory().Give("harbour_key", 1);

    const auto start = PlayerMatchmakingRules::ProcessStartMatch("bakery_0", {{host, *hostRules}, {guest, *rules}});
    // The guest's cheat, which comes last, beats both the host's and the mission asked for.
    EXPECT_EQ(start.missionRefId, "bakery_2");
    EXPECT_EQ(start.configRefId, "gameplay");
    EXPECT_THAT(start.players[0].customerLevels, ElementsAre(Key("miller")));
    EXPECT_THAT(start.players[1].customerLevels, ElementsAre(Key("miller"), Key("sailor")));

    EndGameParameters end;
    end.playerPlace = 1;
    end.playerStats = QuietMatch();
    PlayerMatchmakingRules::ProcessEndMatchForOnePlayer(start, end, *hostRules);
    // 25 for a win from a low score, and 10 more because the guest stands 200 points higher.
    EXPECT_EQ(hostRules->playerMatchmaking().GetScore(), 35);
}

TEST_F(Player, TheSearchUsesTheLowestBracketThatCoversTheScore) {
    NewPlayer({"bracket_low: !MatchmakingSettingsRef {forScore: 1000}"});
    matches().SetScore(1000);
    // A bracket covers its own limit: 1000 is still in bracket_low, and 1001 falls into the next
    // one. INT64_MAX lies above all of them, and then the lookup throws.
    EXPECT_EQ(matches().GetCurrentMatchmakingSettingsRef().id, "bracket_low");
    matches().SetScore(1001);
    EXPECT_EQ(matches().GetRandomTotalSearchTime(1), 37);
    EXPECT_EQ(ErrorOf([&] { matches().GetScoreRangeForMatchmakingAttempt(0); }), "attempts are numbered from 1");
    EXPECT_THROW(matches().GetScoreRangeForMatchmakingAttempt(3), Base::InvalidOperationException);
    matches().SetScore(INT64_MAX);
    EXPECT_THROW(matches().GetMaxMatchmakingAttemptCount(), Base::InvalidOperationException);
}

TEST_F(Player, ASearchByRatingWidensAndFinallyForcesAMatch) {
    IMatchmakingServerRules& server = rules->server().Matchmaking();
    matches().SetScore(100);
    const auto session = server.StartMatchmaking({}, "s", "eu");
    // Waits add up from the start of the session, so the polls come 0, 10, 11, 12 and 32 seconds
    // in. The band around 100 is 50 either way until it widens at the twelfth second, when it
    // reaches up by 300 and its lower end stops at 0.
    const auto pollAfter = [&](Base::TimeSpan wait) {
        loop.Jump(wait);
        return server.GetMatchmakingParameters(*session);
    };
    EXPECT_THAT(pollAfter(0s), FieldsAre(50, 150, IsEmpty(), false));
    EXPECT_THAT(pollAfter(10s), FieldsAre(50, 150, _, false));
    EXPECT_THAT(pollAfter(1s), FieldsAre(50, 150, _, false));
    EXPECT_THAT(pollAfter(1s), FieldsAre(0, 400, _, false));
    EXPECT_THAT(pollAfter(20s), FieldsAre(0, 400, _, true));
}

TEST_F(Player, RoomsAndChallengesSearchInGroupsOfTheirOwn) {
    IMatchmakingServerRules& server = rules->server().Matchmaking();
    IMatchmakingServerRules::StartMatchmakingParameters request;
    // The request is captured by reference, so a start uses the mode, code and challenge as they
    // stand at that moment.
    const auto start = [&] { return server.StartMatchmaking(request, "s", "eu"); };
    request.mode = MatchmakingFlowMode::Code;
    // With no code given, the bounds lie within the six-digit numbers. A given code becomes both
    // ends of the range.
    EXPECT_THAT(server.GetMatchmakingParameters(*start()), FieldsAre(Ge(100'000), Lt(999'999), IsEmpty(), false));
    request.code = 4242;
    EXPECT_THAT(server.GetMatchmakingParameters(*start()), FieldsAre(4242, 4242, ElementsAre("s"), false));

    const auto bounds = std::make_shared<TimeBounds>(TimeBounds{Base::DateTime::FromUnixMilliseconds(5000)});
    request.challengeId = std::make_shared<ChallengeId>(ChallengeId{"cup", bounds, 3});
    EXPECT_EQ(ErrorOf(start), "Challenge is not supported for Code mode");
    request.mode = MatchmakingFlowMode::Challenge;
    // The group joins the challenge's id, its number and the time of its bounds in Unix
    // milliseconds, so the same cup with another time searches apart.
    EXPECT_EQ(start()->GetGroup(), "challenge.cup.session_3.5000");
    EXPECT_EQ(ErrorOf([&] { server.GetMatchmakingParameters(*start()); }),
              "Unsupported matchmaking mode supplied: Qev.Qaz.Portable.ChallengeMatchmakingSession");
}

}  // namespace
}  // namespace Qev::Qaz::Portable
