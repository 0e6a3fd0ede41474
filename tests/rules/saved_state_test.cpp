/*
 * Checks that the player's state survives its JSON text: a seeded run of random actions must end
 * in the same text whether or not the state is encoded, decoded and given new rules before each
 * action. A stored hash per seed also pins the outcome itself. Two shorter tests pin the text of a
 * new state and of some packets.
 */
#include "base/random.h"
#include "base/text.h"
#include "foundation/json/content/game_codecs.h"
#include "rules/protocol/packets.h"
#include "support/rules/rules_fixture.h"

namespace Qev::Qaz::Portable {
namespace {

using namespace Testing;
using namespace testing;
using namespace Vyx::Portable::Datapackets;

class SavedState : public RulesTest {
protected:
    std::string Text() const { return json->Encode(*state); }

    void SaveAndLoad() {
        // Decoding makes a new state object, so the rules have to be rebuilt on it afterwards.
        state = json->Decode<std::shared_ptr<GameState>>(Text());
        RebuildRules();
    }

    void PlayAMatch(Base::Random& random) {
        const MissionRef& mission = rules->missions().GetNextMission(rules->missions().GetLastUnlockedRegion());
        // The life that returns to a count above the limit is the one fact that a state does not hold.
        if (Count("lives") > 5) rules->inventory().Take({{"lives", Count("lives") - 5}});
        rules->missions().HandleMissionStart(mission);
        const auto stats = QuietMatch();
        // From here on each statement makes a single draw, so the sequence does not hang on the
        // order in which a compiler evaluates arguments. Upper bounds are exclusive: coins fall in
        // 0 to 199.
        stats->coins = random.Next(200);
        stats->reputationChanges = {{"miller", random.Next(-3, 6)}};
        stats->statistics->servedCustomers = {{"miller", random.Next(4)}};
        FinishMatch(mission.id.ToString().c_str(), random.Next(2) == 0, stats);
    }

    void ActAtRandom(Base::Random& random) {
        // The draw below indexes this list, so adding, removing or moving an entry changes what a
        // seed plays, and with it the stored hashes.
        const std::function<void()> actions[] = {
            [&] { PlayAMatch(random); },
            [&] { rules->store().BuyChest(Get<StoreItemChestRef>("chest_item")); },
            [&] { rules->store().BuyScPack(Get<StoreItemSoftCurrencyRef>("coin_pack")); },
            [&] { rules->offers().Buy(Get<OfferRef>("lunch_offer")); },
            [&] {
                rules->exchange().Exchange({{"energy", random.Next(-3, 5)}});
            },
            [&] { rules->lives().PurchaseLives(1); },
            [&] { rules->decor().Upgrade(Get<DecorRef>(random.Next(2) == 0 ? "oven" : "lantern")); },
            [&] { rules->customers().UpgradeRelationshipLevel(Get<CustomerRef>("miller")); },
            [&] { rules->quests().ClaimRewardForDailyQuest(random.Next(-1, 4)); },
            [&] { rules->quests().ClaimRewardForStoryQuest(1); },
            [&] { rules->quests().ReplaceQuest(random.Next(-1, 4)); },
            [&] { rules->afkRewards().Consume(random.Next(2) == 0); },
            [&] { rules->missions().ClaimRegionPersistentReward(Get<MissionRegionRef>("bakery")); },
            [&] { rules->cva().GiveFreeChest(); },
            [&] { rules->cva().DoubleLastMatchRewards(); },
            [&] { random.Next(4) == 0 ? rules->iap().Give(Get<IapRef>("gem_product")) : void(); },
        };
        // A refusal becomes a text that is dropped here, so the run goes on after it.
        ErrorOf(actions[random.Next(Base::Count(actions))]);
    }

    /// A new player's state after a long run of actions, refused ones included, and of clock jumps both ways.
    std::string TextAfterALongRun(int seed, bool reloadsEachStep) {
        Base::Random random(seed);
        // Clock and player start over, so a second run in the same test does not inherit from the
        // first.
        SetTime("2024-01-15 12:00");
        NewPlayer();
        for (int step = 0; step < 400; ++step) {
            // From about 17 minutes back to 100 minutes ahead, on average some 42 minutes forward,
            // so 400 steps cover around 11 and a half days.
            const Base::TimeSpan jump = std::chrono::milliseconds(random.Next(-1'000'000, 6'000'000));
            loop.virtualClock().SetUtcNow(Base::UtcNow() + jump);
            loop.Tick();
            // The run without reloading makes this call where the other rebuilds its rules; both
            // must pass through the same changes before the action for the texts to match.
            reloadsEachStep ? SaveAndLoad() : rules->quests().ResetCompletedDailyQuests();
            ActAtRandom(random);
            for (const auto& [id, resource] : state->persistent) EXPECT_GE(resource.count, 0) << id << " at " << step;
        }
        return Text();
    }

    std::shared_ptr<JSON::IJSON> json = JSON::MakeRootCodec();
};

TEST_F(SavedState, ANewPlayersTextTellsAbsentFromEmpty) {
    // 1705320000000 is 2024-01-15 12:00 UTC in milliseconds, and -62135596800000 is the first
    // instant of year 1.
    EXPECT_THAT(Text(),
                AllOf(StartsWith(R"({"version":"","creationTime":1705320000000,)"), HasSubstr(R"("payments":null)"),
                      HasSubstr(R"("lastReceivedRewards":null)"), HasSubstr(R"("coins":{"count":100,"startTime":0})"),
                      HasSubstr(R"("immortalityStamp":-62135596800000)"), EndsWith(R"("regions":{}})")));
}

TEST_F(SavedState, ReloadingBeforeEveryActionEndsInTheSameStateOnEveryProcessor) {
    const std::pair<int, uint32_t> runs[] = {{1, 2754155609}, {2, 755034244}};
    for (const auto& [seed, textHash] : runs) {
        const std::string text = TextAfterALongRun(seed, false);
        // One of the 16 actions plays a match, so about 25 of 400 steps try it; more than 10 must
        // count, or the comparison would rest on too little play.
        EXPECT_GT(state->playerGameplay.matchNum, 10);
        EXPECT_EQ(Base::StableHash(text), textHash) << "the rules, the fixture or the save format changed: " << text;
        EXPECT_EQ(TextAfterALongRun(seed, true), text);
    }
}

TEST_F(SavedState, PacketsCarryTheirBasesFieldsAndTheNamesOfPolymorphicParts) {
    BuyScPackParameters purchase;
    purchase.version = "v";
    purchase.utcTime = 5;
    purchase.chestId = "coin_pack";
    EXPECT_EQ(json->Encode(purchase), R"({"chestId":"coin_pack","utcTime":5,"version":"v"})");

    StartSessionParameters start;
    start.locale = "en";
    EXPECT_EQ(json->Encode(start), R"({"locale":"en","partner":"","version":null})");
    EXPECT_EQ(start.ToString(), "version=locale=en");

    ABTestingResolveParameters variants;
    EXPECT_EQ(json->Encode(variants), R"({"parameters":[]})") << "a new packet holds an empty list, not null";
    EXPECT_EQ(variants.ToString(), "parameters=");
    // A decoded null list stays null and prints nothing, while the empty list above prints its
    // label.
    variants = json->Decode<ABTestingResolveParameters>(R"({"parameters":null})");
    EXPECT_EQ(variants.ToString(), "");

    const std::string text = R"({"idNotifications":[{"@type":"IapNotification","productId":"p","transactionId":"t"}]})";
    EXPECT_EQ(json->Encode(json->Decode<CheckIdNotificationsResponsePayload>(text)), text);
}

}  // namespace
}  // namespace Qev::Qaz::Portable
