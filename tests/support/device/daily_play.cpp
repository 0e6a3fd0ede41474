/*
 * Plays a seeded run of days through `KeptPlayer` and records what the player has after each
 * start. `PlayDaily` draws the day's choices, acts on them and lets about a day pass, while
 * `DailyFigures::Of` reads the state into numbers and text. Runs with the same seed can be
 * compared across backends because no draw depends on the state.
 */
#include "support/device/daily_play.h"

#include <random>

#include "base/format.h"
#include "content/database/reference.h"
#include "content/records/records.h"
#include "foundation/json/json.h"
#include "support/device/kept_player.h"

namespace Testing {

using namespace Qev::Qaz::Portable;

DailyFigures DailyFigures::Of(const GameState& state) {
    // A resource that the state does not hold counts as 0.
    const auto count = [&](const char* id) {
        return state.persistent.ContainsKey(id) ? state.persistent.At(id).count : int64_t{0};
    };
    DailyFigures figures{.won = state.playerGameplay.totalWinCount,
                         .lost = state.playerGameplay.totalLoseCount,
                         .coins = count("coins"),
                         .gems = count("gems"),
                         .timePlayed = state.totalTimeInGame};
    std::string decor, customers, consumables, quests;
    for (const auto& [id, level] : state.decors) {
        figures.decor += level;
        decor += Base::Format("{0} {1} ", id, level);
    }
    for (const auto& [id, customer] : state.customers.items) {
        figures.customers += customer.relationshipLevel;
        customers += Base::Format("{0} {1}/{2} ", id, customer.relationshipLevel, customer.relationshipPoints);
    }
    for (const auto& [id, held] : state.consumables) {
        figures.consumables += held;
        consumables += Base::Format("{0} {1} ", id, held);
    }
    for (const auto& slot : state.quests.activeQuests) {
        figures.questsClaimed += slot->isRewardClaimed;
        // The slot index comes first although it is the last argument: slot 2 with a claimed quest
        // `q` at progress 5 reads `2:q 5+`.
        quests += Base::Format("{3}:{0} {1}{2} ", slot->questId, slot->questProgress, slot->isRewardClaimed ? "+" : "",
                               slot->slotIndex);
    }
    // Adds the story quests done to the claimed daily ones counted above, so the number mixes both
    // kinds.
    figures.questsClaimed += static_cast<int>(state.quests.completedStoryQuests.size());
    figures.text = Base::Format(
        "won {0} lost {1} coins {2} gems {3} decor {4}customers {5}consumables {6}story done {7} played {8} s, "
        "matches of the day {9}",
        figures.won, figures.lost, figures.coins, figures.gems, decor, customers, consumables,
        state.quests.completedStoryQuests.size(), figures.timePlayed, state.matchRewards.receivedRewards);
    figures.quests = quests;
    return figures;
}

std::vector<DailyFigures> PlayDaily(DailyBackend backend, uint64_t seed, int days, bool isClaiming) {
    KeptPlayer player;
    player.isOffline = backend == DailyBackend::Offline;
    // Both ends are included, so `between(1, 3)` can give 3.
    std::mt19937_64 random(seed);
    // Every draw is made on every day, whatever the state allows, so that each backend's play draws the same.
    const auto between = [&](int low, int high) { return std::uniform_int_distribution(low, high)(random); };
    const auto chance = [&](double probability) { return std::bernoulli_distribution(probability)(random); };
    player.SetTime(Base::DateTime(2024, 1, 15, 9, 0, 0));
    // Has to follow `SetTime`, since the new game is dated by the loop's clock.
    if (!player.isOffline) player.BeginGame();
    std::vector<DailyFigures> figures;
    // Runs `days` + 1 times: the last round only starts the game and records it, so 3 days give 4
    // entries.
    for (int day = 0; day <= days; ++day) {
        // Rolled before the start, so that the session handed out already carries the new quest
        // day.
        if (backend == DailyBackend::NewQuestsDaily) player.RollQuests();
        player.Start();
        figures.push_back(DailyFigures::Of(*player.state));
        if (day == days) break;
        const int games = between(1, 3);
        // Draws for three games even when fewer are played. With `games` at 1, the second and
        // third rounds make their draws and then skip the play. The draw of seconds after the skip
        // depends on `games` alone, which is itself drawn.
        for (int game = 0; game < 3; ++game) {
            const bool isWin = chance(.7);
            const int coins = between(0, 300), reputation = between(-1, 4), cookies = between(-2, 2);
            const int minutes = between(1, 40);
            if (game >= games) continue;
            player.Pass(Base::TimeSpan::FromSeconds(minutes * 60 + between(0, 59)));
            // Read just before the game, because `PlayDay` takes the cookies left after it and not
            // the change. Holding 1 with a change of -2 gives 0 and not -1.
            const int held = player.state->consumables.GetValueOrDefault("cookie", 0);
            player.PlayDay(isWin, coins, reputation, std::max(0, held + cookies));
        }
        for (const char* decor : {"oven", "lantern"}) {
            const auto& record = player.content->Get<DecorRef>(decor);
            // The draw stands left of `&&`, so it is made whether or not the decor can be
            // upgraded. Swapped, a refused upgrade would skip a draw and shift all later ones.
            if (chance(.4) && player.rules->decor().CanUpgrade(record) == UpgradeDecorErrorCode::None)
                player.UpgradeDecor(decor);
        }
        player.Pass(Base::TimeSpan::FromSeconds(between(1, 300)));
        if (chance(.4)) player.CollectTips();
        // The points are drawn only when the chance comes up, which depends on the seed and not on
        // the state.
        if (chance(.3)) player.GivePoints("miller", between(1, 3));
        const auto& miller = player.content->Get<CustomerRef>("miller");
        // As with the decor, the draw comes before the check of the state.
        if (chance(.5) &&
            player.rules->customers().CanUpgradeRelationshipLevel(miller) == UpgradeCustomerErrorCode::None)
            player.UpgradeCustomer("miller");
        player.CollectIncome();
        // Draws nothing, so runs with and without claiming make the same choices.
        if (isClaiming) {
            player.ClaimQuests();
            player.ClaimStoryQuests();
        }
        if (chance(.1)) {
            player.Pass(Base::TimeSpan::FromSeconds(between(1, 120)));
            player.BuyChest();
        }
        // Until the same hour of the next day, give or take a few.
        player.Pass(Base::TimeSpan::FromHours(between(21, 27)));
    }
    return figures;
}

}  // namespace Testing
