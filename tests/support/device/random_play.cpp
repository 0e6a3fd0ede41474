#include "support/device/random_play.h"

#include "base/file.h"
#include "base/format.h"
#include "content/database/reference.h"
#include "content/records/records.h"
#include "rules/game_analytics_dummy.h"
#include "rules/game_state.h"
#include "rules/saved_state_check.h"

namespace Testing {

using namespace Qev::Qaz::Portable;
using namespace Qev::Jub::Meta::Protocol;

RandomPlay::RandomPlay(uint64_t seed, Chances chances) : _random(seed), _chances(chances) {
    SetTime(Base::DateTime(2024, 1, 15, 9, 0, 0));
    Start();
    reference = json->Decode<std::shared_ptr<GameState>>(json->Encode(*state));
}

void RandomPlay::OnReference(const std::function<void(IPlayRules&)>& change) { OnState(reference, change); }

void RandomPlay::OnState(const std::shared_ptr<GameState>& played,
                         const std::function<void(IPlayRules&)>& change) const {
    PlayRules rules(played, content, time, std::make_shared<GameAnalyticsDummy>(), std::make_shared<TimeOperations>());
    change(rules);
}

std::string RandomPlay::Figures(const GameState& state) const {
    const auto count = [&](const char* id) {
        return state.persistent.ContainsKey(id) ? state.persistent.At(id).count : int64_t{0};
    };
    std::string customers, quests;
    for (const auto& [id, customer] : state.customers.items)
        customers += Base::Format("{0} {1}/{2} ", id, customer.relationshipLevel, customer.relationshipPoints);
    for (const auto& slot : state.quests.activeQuests) {
        if (!_chances.quests) break;
        quests += Base::Format("{0} {1}{2} ", slot->questId, slot->questProgress, slot->isRewardClaimed ? "+" : "");
    }
    const auto& counters = state.playerGameplay;
    return Base::Format(
        "won {0} lost {1} matches {2} score {3} coins {4} gems {5} decor {6} consumables {7} customers {8}regions {9} "
        "of the day {10} quests {11}",
        counters.totalWinCount, counters.totalLoseCount, counters.matchNum, counters.score, count("coins"),
        count("gems"), json->Encode(state.decors), json->Encode(state.consumables), customers,
        json->Encode(state.regions), state.matchRewards.receivedRewards, quests);
}

void RandomPlay::PlayADay() {
    for (int games = Between(0, 2); games > 0; --games) {
        const bool isWin = Chance(.7);
        const int coins = Between(0, 300), reputation = Between(-3, 3);
        // A day may use some of the cookies that it began with, or report no stock at all.
        const int64_t held = state->consumables.GetValueOrDefault("cookie", 0);
        const std::optional<int> cookies =
            Chance(.5) ? std::optional<int>(Between(0, static_cast<int>(held))) : std::nullopt;
        // The reference plays the same mission to the same result, by its own rules.
        const MissionRef& mission = rules->missions().GetNextMission(rules->missions().GetLastUnlockedRegion());
        const std::string matchId = Base::Format("reference-{0}", ++_games);
        OnReference([&](IPlayRules& played) {
            played.missions().HandleMissionStart(mission);
            auto stats = std::make_shared<EndGamePlayerStats>();
            stats->statistics = std::make_shared<GameStatisticsForPlayer>();
            stats->coins = coins;
            stats->statistics->servedCustomers.Add("miller", 2);
            stats->reputationChanges.Add("miller", reputation);
            if (cookies) stats->consumableBalance.Add("cookie", *cookies);
            IPlayerMatchmakingRules& matches = played.playerMatchmaking();
            const MatchContext match{.matchId = matchId};
            matches.ApplyEndGameResults(
                match, matches.CalculateGameResultForPlayer(match, mission, 0, isWin, {matches.GetScore()}, stats));
            if (!isWin) played.tutorial().RegisterFail();
        });
        PlayDay(isWin, coins, reputation, cookies);
        Pass(Base::TimeSpan::FromMinutes(Between(1, 90)));
    }
    for (const char* decor : {"oven", "lantern"}) {
        const auto& record = content->Get<DecorRef>(decor);
        if (!Chance(.3) || rules->decor().CanUpgrade(record) != UpgradeDecorErrorCode::None) continue;
        OnReference([&](IPlayRules& played) { played.decor().Upgrade(record); });
        UpgradeDecor(decor);
    }
    if (Chance(.3)) {
        OnReference([](IPlayRules& played) { played.afkRewards().Consume(false); });
        CollectTips();
    }
    if (Chance(_chances.claims)) {
        const std::vector<int> claimed = ClaimQuests();
        OnReference([&](IPlayRules& played) {
            for (const int slot : claimed) played.quests().ClaimRewardForDailyQuest(slot);
        });
    }
    if (Chance(_chances.chests) && BuyChest()) {
        const auto& chest = content->Get<StoreItemChestRef>("chest_item");
        OnReference([&](IPlayRules& played) { played.store().BuyChest(chest); });
    }
}

void RandomPlay::DamageTheKeptFile() {
    if (!Chance(_chances.damage) || !Base::File::Exists(KeptFile())) return;
    const std::string text = Base::File::ReadAllText(KeptFile());
    if (text.empty()) return;
    // Cut, or one byte changed.
    const size_t at = std::uniform_int_distribution<size_t>(0, text.size() - 1)(_random);
    std::string damaged = text;
    if (Chance(.5)) {
        damaged.resize(at);
    } else {
        damaged[at] = static_cast<char>(damaged[at] ^ 0x04);
    }
    Base::File::WriteAllText(KeptFile(), damaged);
}

std::vector<std::string> RandomPlay::Play(int days) {
    std::vector<std::string> untold;
    std::string quests = json->Encode(served->quests);
    for (int day = 0; day < days; ++day) {
        Pass(Base::TimeSpan::FromHours(Between(12, 36)));
        if (Chance(_chances.questRolls)) RollQuests();
        // Either clock off, by an hour to a year, at this start only.
        const Base::TimeSpan off = Base::TimeSpan::FromHours(Chance(.5) ? Between(1, 48) : Between(1, 24 * 365));
        const bool isOff = Chance(_chances.clocksOff), isDeviceOff = Chance(.5), isAhead = Chance(.5);
        if (isOff && !isDeviceOff) serverAhead = isAhead ? off : -off;
        if (isOff && isDeviceOff) {
            serverAhead = isAhead ? -off : off;
            Pass(isAhead ? off : -off);
        }
        DamageTheKeptFile();
        Start();
        // As the meta game's start brings back the times and makes its rules, which hand out a new day's quests.
        SavedStateCheck::BringTimesBack(*reference, time->utcTime());
        OnReference([](IPlayRules&) {});
        // The backend has handed out the quests of a new day, whose progress begins anew: asked to, or by the rules
        // of a command that it took.
        if (json->Encode(served->quests) != quests)
            reference->quests = json->Decode<QuestsState>(json->Encode(state->quests));
        quests = json->Encode(served->quests);
        const std::string figures = Figures(*state), expected = Figures(*reference);
        if (!progress->Due().empty()) {
            // What the player was told of may differ; from here the reference holds what the player has.
            ++told;
            reference = json->Decode<std::shared_ptr<GameState>>(json->Encode(*state));
            for (const DeviceNotice& notice : progress->Due()) progress->Read(notice);
        } else if (figures != expected) {
            untold.push_back(Base::Format("day {0}: {1} / {2}", day, figures, expected));
            reference = json->Decode<std::shared_ptr<GameState>>(json->Encode(*state));
        }
        PlayADay();
        if (isOff && isDeviceOff) Pass(isAhead ? -off : off);
        serverAhead = {};
    }
    return untold;
}

}  // namespace Testing
