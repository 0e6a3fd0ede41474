#include "support/device/random_play.h"

#include <gmock/gmock.h>

#include <cstring>

#include "base/file.h"
#include "base/text.h"
#include "content/database/reference.h"
#include "content/records/records.h"
#include "rules/game_state.h"

namespace Testing {
namespace {

using Qev::Jub::Meta::Protocol::DeviceNotice;

/// A number from the environment, with which a developer asks for a longer run.
int Setting(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text ? std::stoi(text) : fallback;
}

std::span<const uint8_t> BytesOf(const std::string& input) {
    return {reinterpret_cast<const uint8_t*>(input.data()), input.size()};
}

/// What an input of the fuzz target plays: the seed, the days, and the chances that its choices change from those of
/// the generated play.
struct AnInput {
    std::string input;
    uint64_t seed;
    int days;
    double gifts = 0, stories = 0, replaces = 0, down = RandomPlay::Generated().down, otherDevices = 0, spends = 0;
};

/// "seed0001" as a seed: its eight bytes, the first lowest.
constexpr uint64_t Seed0001 = 0x3130303064656573;

void PrintTo(const AnInput& input, std::ostream* out) { *out << testing::PrintToString(input.input); }

class AFuzzedInput : public testing::TestWithParam<AnInput> {};

// An input without choices plays as the generated play, as inputs did before there were choices.
TEST_P(AFuzzedInput, PlaysItsSeedForItsDaysWithTheChoicesThatItTurnsOn) {
    const AnInput& expected = GetParam();
    const RandomPlay::Input read = RandomPlay::Read(BytesOf(expected.input));
    EXPECT_EQ(read.seed, expected.seed);
    EXPECT_EQ(read.days, expected.days);
    RandomPlay::Chances chances = RandomPlay::Generated();
    chances.gifts = expected.gifts;
    chances.stories = expected.stories;
    chances.replaces = expected.replaces;
    chances.down = expected.down;
    chances.otherDevices = expected.otherDevices;
    chances.spends = expected.spends;
    EXPECT_TRUE(read.chances == chances);
}

INSTANTIATE_TEST_SUITE_P(
    RandomPlayInput, AFuzzedInput,
    testing::Values(AnInput{"\x0f", 15, 30}, AnInput{"seed0001", Seed0001, 30}, AnInput{"seed0001\x10", Seed0001, 46},
                    AnInput{std::string("seed0001\x60\0", 10), Seed0001, 126},
                    AnInput{"seed0001\x60\x04", Seed0001, 126, 0, 0, .3},
                    AnInput{"seed0001\x60\x0b", Seed0001, 126, .3, .3, 0, .3},
                    AnInput{"seed0001\x60\x14", Seed0001, 126, 0, 0, .3, RandomPlay::Generated().down, .3},
                    AnInput{"seed0001\x60\x20", Seed0001, 126, 0, 0, 0, RandomPlay::Generated().down, 0, .3},
                    // Bits that choose nothing yet.
                    AnInput{"seed0001\x60\xc0", Seed0001, 126}));

// The fuzzer's mutations play only the choices that it names; the other bits of an input play as if they were off.
TEST(RandomPlayInput, PlaysOnlyTheChoicesThatAreNamedPlayable) {
    const std::string input = "seed0001\x60\x14";
    const std::span<const uint8_t> data = BytesOf(input);
    const RandomPlay::Chances narrowed =
        RandomPlay::Read(data, static_cast<uint8_t>(~RandomPlay::OtherDevices)).chances;
    EXPECT_EQ(narrowed.otherDevices, 0);
    EXPECT_EQ(narrowed.replaces, .3);
    EXPECT_EQ(RandomPlay::Read(data).chances.otherDevices, .3);
}

/// A seed, and the chance that the backend hands out new quests at a start: days of quests that no longer count are
/// folded.
class PlayedAtRandom : public testing::TestWithParam<std::tuple<uint64_t, double>> {};

TEST_P(PlayedAtRandom, EndsAsABackendThatTookEveryCommandWouldHaveItUnlessThePlayerWasTold) {
    const auto [seed, questRolls] = GetParam();
    // Quests claimed and replaced, story quests among them, chests bought, customers given points and their levels
    // bought, with the kept file cut or changed, over a backend that answers every command.
    RandomPlay play(seed, {.clocksOff = .2,
                           .questRolls = questRolls,
                           .damage = .05,
                           .damages = {RandomPlay::Damage::CutOrChanged},
                           .down = 0,
                           .movedOn = 0,
                           .newGame = 0,
                           .unanswered = 0,
                           .exchanges = 0,
                           .gifts = .3,
                           .stories = .3,
                           .replaces = .3});
    EXPECT_THAT(play.Play(Setting("TILLHOUSE_DAYS", 150)), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Seeds, PlayedAtRandom, testing::Combine(testing::Values(2, 3), testing::Values(.2, 1.)));

// Lives bought with gems that the backend no longer has wait: the player, told of them, may find other gems, and
// nothing else otherwise.
TEST(RandomPlayJudge, AToldChangeExcusesOnlyTheFiguresThatItsCommandMoves) {
    RandomPlay play(1, {.questRolls = 0, .damage = 0, .down = 0, .movedOn = 0, .unanswered = 0, .claims = 0});
    play.PurchaseLife();
    play.served->persistent.At("gems").count = 0;
    play.Start();
    ASSERT_THAT(play.progress->Due(), testing::Contains(testing::Field(&DeviceNotice::command, "PurchaseLives")));
    const auto figures = play.Figures(*play.state);
    auto expected = figures;
    for (auto& [name, value] : expected) {
        if (name == "gems" || name == "decor") value += " otherwise";
    }
    EXPECT_THAT(play.Judge({}, false, {"PurchaseLives"}, figures, expected),
                testing::ElementsAre(testing::StartsWith("decor ")));
}

/// Of a change that waits from a start on, whether a start some true days later drops it at last, and whether the
/// files were damaged since the last start; whether the drop is then a fault.
struct ADrop {
    const char* name;
    std::optional<double> waitedDays;
    bool isJudged = true, isFault = false;
};

void PrintTo(const ADrop& drop, std::ostream* out) { *out << drop.name; }

class AChangeDroppedForWaiting : public testing::TestWithParam<ADrop> {};

// A change is dropped only once it has waited longer than the device lets it by the true clock, told so at every start
// since the first that refused it; a start after damage may drop any.
TEST_P(AChangeDroppedForWaiting, IsAFaultUnlessItWaitedItsDaysByTheTrueClock) {
    const ADrop& drop = GetParam();
    RandomPlay play(1, {.questRolls = 0, .damage = 0, .down = 0, .movedOn = 0, .unanswered = 0, .claims = 0});
    const Base::DateTime first = Base::UtcNow();
    const DeviceNotice waits{.kind = DeviceNotice::Kind::Waiting, .command = "UpgradeDecor"};
    DeviceNotice dropped = waits;
    dropped.kind = DeviceNotice::Kind::Dropped;
    if (drop.waitedDays) {
        ASSERT_THAT(play.DroppedEarly({waits}, first, true), testing::IsEmpty());
        // The start a day later tells it again, and counts from the first.
        ASSERT_THAT(play.DroppedEarly({waits}, first + Base::TimeSpan::FromDays(1), true), testing::IsEmpty());
    }
    const Base::DateTime last = first + Base::TimeSpan::FromDays(drop.waitedDays.value_or(40));
    EXPECT_EQ(play.DroppedEarly({dropped}, last, drop.isJudged).empty(), !drop.isFault);
}

INSTANTIATE_TEST_SUITE_P(RandomPlayJudge, AChangeDroppedForWaiting,
                         testing::Values(ADrop{"AfterItsDays", 30.5}, ADrop{"BeforeItsDays", 29.5, true, true},
                                         ADrop{"NeverToldThatItWaits", std::nullopt, true, true},
                                         ADrop{"AfterDamage", 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

/// Quests in each slot, as "a b+ f" for daily_a, daily_b claimed and daily_f.
Qev::Qaz::Portable::QuestSlots SlotsOf(const std::string& quests) {
    Qev::Qaz::Portable::QuestSlots slots;
    for (const std::string& quest : Base::Split(quests, " ")) {
        const bool isClaimed = quest.ends_with('+');
        slots.push_back(std::make_shared<Qev::Qaz::Portable::QuestSlotState>(Qev::Qaz::Portable::QuestSlotState{
            "daily_" + quest.substr(0, 1), static_cast<int>(slots.size()), isClaimed ? 5 : 0, isClaimed}));
    }
    return slots;
}

/// The quests that the device shows, the backend holds and the reference held, whether the changes of the reference
/// reached a later day than the backend's, and whether the device drew a quest that no rule draws.
struct DrawnAnew {
    std::string name, device, backend, held;
    bool isLaterDay = false, isStray = false;
};

void PrintTo(const DrawnAnew& drawn, std::ostream* out) { *out << drawn.name; }

class AQuestThatTheDeviceShowsInPlaceOfTheReferences : public testing::TestWithParam<DrawnAnew> {};

// A new day's rules draw only over quests claimed, never a quest that a slot holds already.
TEST_P(AQuestThatTheDeviceShowsInPlaceOfTheReferences, IsStrayUnlessTheRulesDrewIt) {
    const DrawnAnew& drawn = GetParam();
    RandomPlay play(1, {.questRolls = 0, .damage = 0, .down = 0, .movedOn = 0, .unanswered = 0, .claims = 0});
    play.state->quests.activeQuests = SlotsOf(drawn.device);
    play.served->quests.activeQuests = SlotsOf(drawn.backend);
    const Base::DateTime day = play.served->quests.lastQuestsResetTime;
    Qev::Qaz::Portable::QuestsState held;
    held.activeQuests = SlotsOf(drawn.held);
    const std::vector<std::string> stray =
        play.StrayQuests(held, drawn.isLaterDay ? day + Base::TimeSpan::FromHours(24) : day);
    EXPECT_EQ(stray.empty(), !drawn.isStray) << testing::PrintToString(stray);
}

INSTANTIATE_TEST_SUITE_P(
    RandomPlayJudge, AQuestThatTheDeviceShowsInPlaceOfTheReferences,
    testing::Values(DrawnAnew{"OverOneThatTheBackendHoldsInAnotherSlot", "a b f", "a d c", "c a f"},
                    DrawnAnew{"OverOneNotClaimed", "a e c", "f e c", "b e c", true, true},
                    DrawnAnew{"OverTheBackendsClaimOfAnEarlierDay", "a e c", "f+ e c", "b e c", true},
                    DrawnAnew{"OverTheBackendsClaimOfTheSameDay", "a e c", "f+ e c", "b e c", false, true},
                    DrawnAnew{"TwiceOverTheBackendsClaimOfAnEarlierDay", "c e c", "f+ e c", "b e c", true, true},
                    DrawnAnew{"OverAClaimOfTheReferences", "e d b", "f d b", "a+ d b"},
                    DrawnAnew{"TwiceOverAClaimOfTheReferences", "e d e", "f d e", "a+ b+ e", false, true},
                    DrawnAnew{"TwiceAsTheBackendsInOneSlotAndStillThereInTheOther", "e b e", "e b c", "a b e", false,
                              true},
                    DrawnAnew{"TwiceWhereTheBackendHoldsItTwice", "e b e", "e b e", "a b c"}),
    [](const auto& info) { return info.param.name; });

// A day that the backend handed out by a right clock, past the server's clock of another device's later command: a
// backend that took every command drew anew there over the quests that the player claimed on an earlier day, before
// that command, whose claim of the same quest it then pays.
TEST(RandomPlayOtherDevices, OnADayThatTheBackendHandedOutByARightClockFindTheReferencesEarlierClaimsDrawnAnew) {
    RandomPlay play(1, {.questRolls = 0, .damage = 0, .down = 0, .movedOn = 0, .unanswered = 0, .claims = 0});
    const Base::DateTime claimed = Base::UtcNow().date(), handedOut = claimed + Base::TimeSpan::FromHours(48);
    play.reference->quests.activeQuests = SlotsOf("f+ e c");
    play.reference->quests.lastQuestsResetTime = claimed;
    play.served->quests.activeQuests = SlotsOf("f e c");
    play.served->quests.lastQuestsResetTime = handedOut;
    play.serverAhead = -Base::TimeSpan::FromHours(48);
    play.Elsewhere([](Qev::Qaz::Portable::IPlayRules&) {}, [](Qev::Qaz::Portable::IPlayRules&) {});
    const auto& slot = *play.reference->quests.activeQuests[0];
    EXPECT_EQ(play.reference->quests.lastQuestsResetTime, handedOut);
    EXPECT_FALSE(slot.isRewardClaimed) << slot.questId;
}

/// Has the player claim on the device the quest that the backend holds in slot 0, which the backend loses. The quest.
const Qev::Qaz::Portable::DailyQuestRef& ClaimTheBackendsFirstQuestLost(RandomPlay& play) {
    // The backend's quests, which the device shows.
    play.RollQuests();
    play.Start();
    auto& shown = *play.state->quests.activeQuests.at(0);
    const auto& quest = play.content->Get<Qev::Qaz::Portable::DailyQuestRef>(shown.questId);
    EXPECT_EQ(play.served->quests.activeQuests.at(0)->questId, shown.questId);
    shown.questProgress = quest.count;
    play.reference->quests = play.json->Decode<Qev::Qaz::Portable::QuestsState>(play.json->Encode(play.state->quests));
    play.answers = [] { return KeptPlayer::Answer::Loses; };
    play.ClaimTheDailyQuests();
    EXPECT_TRUE(shown.isRewardClaimed);
    return quest;
}

/// Has another device claim on the backend the quest of slot 0, which it holds there unclaimed still.
void ClaimTheFirstElsewhere(RandomPlay& play, const Qev::Qaz::Portable::DailyQuestRef& quest) {
    play.OnAnotherDevice(0, true);
    ASSERT_EQ(play.otherClaims, 1);
    ASSERT_TRUE(play.served->quests.activeQuests.at(0)->isRewardClaimed);
    ASSERT_EQ(play.served->quests.activeQuests.at(0)->questId, quest.id);
}

// The player claims on the device the quest that the backend holds in slot 0, which the backend loses; the device's
// next day draws anew over the claim, while the backend keeps the quest there unclaimed into its next day, where
// another device claims that same draw: a backend that took every command at once refuses it, and the player is paid
// once.
TEST(RandomPlayOtherDevices, ClaimingTheDrawThatThePlayerClaimedOnAnEarlierDayOfTheBackendsIsRefused) {
    RandomPlay play(1, {.questRolls = 0, .damage = 0, .down = 0, .movedOn = 0, .unanswered = 0, .claims = 0});
    const auto& quest = ClaimTheBackendsFirstQuestLost(play);
    const int64_t paid = play.reference->persistent.At("gems").count;
    play.Pass(Base::TimeSpan::FromHours(24));
    play.answers = [] { return KeptPlayer::Answer::Takes; };
    ASSERT_NO_FATAL_FAILURE(ClaimTheFirstElsewhere(play, quest));
    EXPECT_EQ(play.otherRefused, 1);
    EXPECT_EQ(play.reference->persistent.At("gems").count, paid);
}

// The same, where the reference's own later day drew that quest again in the slot, and holds it unclaimed on the
// backend's day: a backend that took every command at once claims its own quest there at the other device's command.
TEST(RandomPlayOtherDevices, ClaimingTheDrawThatThePlayerClaimedWhereTheReferenceDrewTheQuestAgainClaimsItsOwn) {
    RandomPlay play(1, {.questRolls = 0, .damage = 0, .down = 0, .movedOn = 0, .unanswered = 0, .claims = 0});
    const auto& quest = ClaimTheBackendsFirstQuestLost(play);
    // Drawn again, with nothing played towards it.
    auto& again = *play.reference->quests.activeQuests.at(0);
    again.isRewardClaimed = false;
    again.questProgress = 0;
    const int64_t paid = play.reference->persistent.At("gems").count;
    ASSERT_NO_FATAL_FAILURE(ClaimTheFirstElsewhere(play, quest));
    EXPECT_EQ(play.otherRefused, 0);
    EXPECT_TRUE(play.reference->quests.activeQuests.at(0)->isRewardClaimed);
    EXPECT_EQ(play.reference->persistent.At("gems").count, paid + quest.rewards.At("gems"));
}

// The same, where the reference held another quest there, claimed, as the device showed it, and the rules of another
// device's command before that claim drew the quest again over it, at an instant that the device never saw: whether
// they drew that quest is that draw's alone, and the other device played the draw that the player claimed, which a
// backend that took every command at once refuses.
TEST(RandomPlayOtherDevices, ClaimingTheDrawThatThePlayerClaimedWhereAnUnseenDrawGaveTheQuestAgainIsRefused) {
    RandomPlay play(1, {.questRolls = 0, .damage = 0, .down = 0, .movedOn = 0, .unanswered = 0, .claims = 0});
    const auto& quest = ClaimTheBackendsFirstQuestLost(play);
    const auto& quests = play.reference->quests.activeQuests;
    std::string other;
    for (const char* id : {"daily_a", "daily_b", "daily_c", "daily_d", "daily_e", "daily_f"}) {
        if (std::ranges::none_of(quests, [&](const auto& slot) { return slot->questId.ToString() == id; })) other = id;
    }
    // The device's next day drew it over the claim, and the player claimed it too.
    quests.at(0)->questId = other;
    play.Elsewhere([](Qev::Qaz::Portable::IPlayRules&) {},
                   [&](Qev::Qaz::Portable::IPlayRules& played) {
                       auto& again = *played.gameState().quests.activeQuests.at(0);
                       again = {quest.id, again.slotIndex};
                   });
    const int64_t paid = play.reference->persistent.At("gems").count;
    ASSERT_NO_FATAL_FAILURE(ClaimTheFirstElsewhere(play, quest));
    EXPECT_EQ(play.otherRefused, 1);
    EXPECT_FALSE(play.reference->quests.activeQuests.at(0)->isRewardClaimed);
    EXPECT_EQ(play.reference->persistent.At("gems").count, paid);
}

// The player claims on the device the quest that the backend holds in slot 0, which the backend loses, and the claim is
// lost with the kept line that held it, as the next start tells the player: the reference takes what the player has,
// which holds no claim of it, and a backend that took every command at once pays another device's claim of that draw,
// also where the reference's quests are of a later day than the backend's.
TEST(RandomPlayOtherDevices, ClaimingTheDrawWhoseClaimByThePlayerWasLostWithItsLinesIsPaid) {
    RandomPlay play(1, {.questRolls = 0, .damage = 0, .down = 0, .movedOn = 0, .unanswered = 0, .claims = 0});
    const auto& quest = ClaimTheBackendsFirstQuestLost(play);
    // Cut inside the line of the claim, the last that the file holds.
    std::string kept = Base::File::ReadAllText(play.KeptFile());
    ASSERT_THAT(kept, testing::EndsWith("\n"));
    const size_t last = kept.rfind('\n', kept.size() - 2) + 1;
    ASSERT_NE(kept.find("QuestsClaimDailyQuestReward", last), std::string::npos);
    Base::File::WriteAllText(play.KeptFile(), kept.substr(0, last + (kept.size() - last) / 2));
    play.answers = [] { return KeptPlayer::Answer::Takes; };
    play.Start();
    ASSERT_THAT(play.progress->Due(), testing::Not(testing::IsEmpty()));
    ASSERT_FALSE(play.state->quests.activeQuests.at(0)->isRewardClaimed);
    play.reference = play.json->Decode<std::shared_ptr<KeptPlayer::GameState>>(play.json->Encode(*play.state));
    // Of a later day than the backend's, as a device's clock ahead leaves it until the next start: the claim is not
    // taken for the reference's quest of the backend's day.
    play.reference->quests.lastQuestsResetTime =
        play.served->quests.lastQuestsResetTime + Base::TimeSpan::FromHours(24);
    const int64_t had = play.reference->persistent.At("gems").count;
    ASSERT_NO_FATAL_FAILURE(ClaimTheFirstElsewhere(play, quest));
    EXPECT_EQ(play.otherRefused, 0);
    EXPECT_EQ(play.reference->persistent.At("gems").count, had + quest.rewards.At("gems"));
}

// The player claims on the device the quest that the backend holds in slot 0, which the backend loses, and before the
// next start, whose rules hand out the next day, the kept file and the version that it replaced change places, so that
// the file holds no line of the claim, and another device claims that draw: the start reads the newer version back,
// and loses nothing, so the claim is still the device's, and a backend that took every command at once refuses the
// other device's claim of it.
TEST(RandomPlayOtherDevices, ClaimingTheDrawThatThePlayerClaimedIsRefusedWhereDamageThatTheStartUndoesHidesTheClaim) {
    RandomPlay play(1, {.questRolls = 0,
                        .damage = 1,
                        .damages = {RandomPlay::Damage::SwappedVersions},
                        .down = 0,
                        .movedOn = 0,
                        .unanswered = 0,
                        .claims = 0});
    const auto& quest = ClaimTheBackendsFirstQuestLost(play);
    const int64_t paid = play.reference->persistent.At("gems").count;
    play.Pass(Base::TimeSpan::FromHours(24));
    ASSERT_EQ(play.DamageTheKeptFiles().kind, RandomPlay::Damage::SwappedVersions);
    ASSERT_THAT(play.KeptText(), testing::Not(testing::HasSubstr("QuestsClaimDailyQuestReward")));
    play.answers = [] { return KeptPlayer::Answer::Takes; };
    ASSERT_NO_FATAL_FAILURE(ClaimTheFirstElsewhere(play, quest));
    EXPECT_EQ(play.otherRefused, 1);
    EXPECT_EQ(play.reference->persistent.At("gems").count, paid);
}

// The same, where the next start finds the server down, after which the device names its kept file only once it starts
// again: the claim is still the device's.
TEST(RandomPlayOtherDevices, ClaimingTheDrawThatThePlayerClaimedIsRefusedAfterAStartThatFoundTheServerDown) {
    RandomPlay play(
        1, {.questRolls = 0, .damage = 0, .down = 1, .movedOn = 0, .newGame = 0, .unanswered = 0, .claims = 0});
    const auto& quest = ClaimTheBackendsFirstQuestLost(play);
    const int64_t paid = play.reference->persistent.At("gems").count;
    ASSERT_THAT(play.Play(1), testing::IsEmpty());
    ASSERT_EQ(play.down, 1);
    play.answers = [] { return KeptPlayer::Answer::Takes; };
    ASSERT_NO_FATAL_FAILURE(ClaimTheFirstElsewhere(play, quest));
    EXPECT_EQ(play.otherRefused, 1);
    EXPECT_EQ(play.reference->persistent.At("gems").count, paid);
}

/// Another device's claim of the draw that the player claimed, refused by the reference, and a start of the backend's
/// next day, whose reset drew over it before another device's replacement of the reset's draw.
struct AClaimDrawnOverUnseen {
    std::string name;
    /// Whether another device replaced a quest in another slot on the day of the claim, before it or after it.
    bool isReplacedBefore = false, isReplacedAfter = false;
    /// Whether the reference holds the quest unclaimed in the slot, drawn again unseen, on the backend's day.
    bool isHeldUnclaimed = false;
    /// Whether the start is of the claim's day, and sees it.
    bool isSeen = false;
    /// Whether the device shows the player's claim paid beside the other device's.
    bool isShownPaidTwice = true;
    bool isPaidTwice = false;
};

class AnotherDevicesClaimDrawnOverUnseen : public testing::TestWithParam<AClaimDrawnOverUnseen> {};

// No start tells that claim from the other device's replacement of the quest, unclaimed on the backend, at its instant,
// which a backend that took every command at once refuses while it pays the player's claim: the device that keeps the
// player's claim paid beside the other device's is right, and so pays the reference. Not where a start saw the claim,
// nor where a replacement of the claim's day came before it or after it, nor where the reference would have made that
// replacement.
TEST_P(AnotherDevicesClaimDrawnOverUnseen, IsPaidTwiceWhereTheDeviceShowsItAndNoStartCouldTellIt) {
    const AClaimDrawnOverUnseen& row = GetParam();
    RandomPlay play(1, {.questRolls = 0, .damage = 0, .down = 0, .movedOn = 0, .unanswered = 0, .claims = 0});
    const auto& quest = ClaimTheBackendsFirstQuestLost(play);
    play.answers = [] { return KeptPlayer::Answer::Takes; };
    if (row.isReplacedBefore) play.OnAnotherDevice(1, false);
    if (row.isHeldUnclaimed) {
        // The device's next day drew another quest over the claim, and the reference's rules, at an instant that the
        // device never saw, the claimed quest again.
        auto& quests = play.reference->quests.activeQuests;
        for (const char* id : {"daily_a", "daily_b", "daily_c", "daily_d", "daily_e", "daily_f"}) {
            if (std::ranges::none_of(quests, [&](const auto& slot) { return slot->questId.ToString() == id; }))
                quests.at(0)->questId = id;
        }
        play.Elsewhere([](Qev::Qaz::Portable::IPlayRules&) {},
                       [&](Qev::Qaz::Portable::IPlayRules& played) {
                           auto& again = *played.gameState().quests.activeQuests.at(0);
                           again = {quest.id, again.slotIndex};
                       });
    }
    ASSERT_NO_FATAL_FAILURE(ClaimTheFirstElsewhere(play, quest));
    ASSERT_EQ(play.otherRefused, 1);
    if (row.isReplacedAfter) play.OnAnotherDevice(0, false);
    ASSERT_EQ(play.otherReplacements, row.isReplacedBefore || row.isReplacedAfter ? 1 : 0);
    if (!row.isSeen) {
        play.Pass(Base::TimeSpan::FromHours(24));
        play.OnAnotherDevice(0, false);
        ASSERT_NE(play.served->quests.activeQuests.at(0)->questId, quest.id);
    }
    play.Start();
    const int64_t paid = play.reference->persistent.At("gems").count, reward = quest.rewards.At("gems");
    play.state->persistent.At("gems").count = paid + (row.isShownPaidTwice ? reward : 0);
    play.PayTheClaimsThatNoStartTellsApart();
    EXPECT_EQ(play.reference->persistent.At("gems").count, paid + (row.isPaidTwice ? reward : 0));
}

INSTANTIATE_TEST_SUITE_P(
    RandomPlayOtherDevices, AnotherDevicesClaimDrawnOverUnseen,
    testing::Values(AClaimDrawnOverUnseen{.name = "WhereNoStartSawIt", .isPaidTwice = true},
                    AClaimDrawnOverUnseen{.name = "WhereTheDeviceShowsItPaidOnce", .isShownPaidTwice = false},
                    AClaimDrawnOverUnseen{.name = "WhereAStartOfItsDaySawIt", .isSeen = true},
                    AClaimDrawnOverUnseen{.name = "WhereAReplacementOfItsDayCameBefore", .isReplacedBefore = true},
                    AClaimDrawnOverUnseen{.name = "WhereAReplacementOfItsDayFollowed", .isReplacedAfter = true},
                    AClaimDrawnOverUnseen{.name = "WhereTheReferenceHeldItUnclaimed", .isHeldUnclaimed = true}),
    [](const auto& info) { return info.param.name; });

/// What becomes of the remembered purchases before every start, and whether a delivery of one again is then a fault.
class ADeliveryOfARememberedPurchaseAgain : public testing::TestWithParam<std::tuple<RandomPlay::Damage, bool>> {};

// A delivery that the device no longer knows of is given again: a fault, unless the player was told that remembered
// purchases were lost. A file gone whole leaves nothing to tell of, which the generated play does not do.
TEST_P(ADeliveryOfARememberedPurchaseAgain, IsAFaultUnlessThePlayerWasToldThatTheDeviceLostIt) {
    const auto [damage, isFault] = GetParam();
    RandomPlay play(1, {.questRolls = 0,
                        .damage = 0,
                        .down = 0,
                        .movedOn = 0,
                        .unanswered = 0,
                        .claims = 0,
                        .purchases = 1,
                        .purchaseDamage = 1,
                        .purchaseDamages = {damage}});
    const std::vector<std::string> wrong = play.Play(4);
    EXPECT_GT(play.damaged[static_cast<size_t>(damage)], 0);
    if (isFault) {
        EXPECT_THAT(wrong, testing::Contains(testing::HasSubstr("again is given again, untold")));
    } else {
        EXPECT_THAT(wrong, testing::IsEmpty());
        EXPECT_GT(play.told, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(RandomPlayJudge, ADeliveryOfARememberedPurchaseAgain,
                         testing::Values(std::tuple{RandomPlay::Damage::PurchaseLineCut, false},
                                         std::tuple{RandomPlay::Damage::PurchasesDropped, true}),
                         [](const auto& info) {
                             return std::string(std::get<1>(info.param) ? "FileGone" : "LineCut");
                         });

// A run that must end in time, as under a fuzzer that ends slow inputs, begins no day after it.
TEST(RandomPlayTime, BeginsNoDayAfterTheInstantThatARunMustEndBy) {
    RandomPlay play(1, RandomPlay::Generated());
    const Base::DateTime begun = Base::UtcNow();
    EXPECT_THAT(play.Play(30, std::chrono::steady_clock::now()), testing::IsEmpty());
    EXPECT_EQ(Base::UtcNow(), begun) << "no day is played";
    EXPECT_THAT(play.Play(1, std::chrono::steady_clock::now() + std::chrono::hours(1)), testing::IsEmpty());
    EXPECT_GT(Base::UtcNow(), begun);
}

// Daily quests claimed over days of new quests from a backend that takes every command at once, with nothing else
// going wrong: every claim is paid once.
TEST(RandomPlayClaims, AreEachPaidOnceOverNewQuestsFromABackendThatTakesEveryCommand) {
    RandomPlay::Chances chances = RandomPlay::Generated();
    chances.clocksOff = 0;
    chances.damage = 0;
    chances.down = 0;
    chances.movedOn = 0;
    chances.newGame = 0;
    chances.unanswered = 0;
    chances.questRolls = .2;
    RandomPlay play(3, chances);
    EXPECT_THAT(play.Play(60), testing::IsEmpty());
}

// With the choice of other devices, another device of the player's claims and replaces daily quests on the backend,
// and a backend that took every command at once refuses some of those, where the player's came first.
TEST(RandomPlayOtherDevices, ClaimAndReplaceDailyQuestsOnTheBackendWhichTheReferenceRefusesWhereThePlayersCameFirst) {
    RandomPlay::Chances chances = RandomPlay::Generated();
    chances.otherDevices = .3;
    RandomPlay play(1, chances);
    play.Play(60);
    EXPECT_GT(play.otherClaims, 0);
    EXPECT_GT(play.otherReplacements, 0);
    EXPECT_GT(play.otherRefused, 0);
}

/// An input of the fuzz target with another device's commands, and the days of it that hold: another device's
/// replacement on the backend, whose draw excludes the quests that the backend holds, of a quest that the device shows
/// in another slot, which the device then draws anew there (0048); another device's claim on the backend's day, over
/// which the device's changes that wait, made by a clock ahead on a later day, hand out that day (0039); another
/// device's claim on the backend's day, around which a start draws the game's quest in place of the player's claim, as
/// every later start does again (0088); another device's claim that two sessions in a row find on the backend, of a
/// quest of the name that the game draws in that slot between them (0017); and one that holds for all the days that the
/// fuzz target plays of it (0121, where the player claims quests that later sessions found in their slots, which
/// another device replaces on later days of the backend's); and another device's replacement, on the backend's day, of
/// a quest that the player claimed, before its reset draws the name that a kept replacement of the player's replaced
/// (0060); and another device's claim of the backend's quest that waits after a kept replacement, whose slot holds
/// another quest than the game's draw of its name (0006, 0255),
/// or holds that draw claimed already (0143); and another device's claim that a start took for the player's, which the
/// backend holds on while another device replaces the quest of another slot on that day (0084); and another device's
/// claim of the draw that the player claimed in a slot that the replay brings back to before a replacement of the
/// player's that the backend took, where the replayed days draw that quest there too (0129); and another device's claim
/// of the backend's quest that the player claimed, on a later day of the backend's, when the game, after later claims
/// of the player's in that slot, drew that quest there again and showed it, which is paid beside the player's (0041);
/// and another device's replacement, on the backend's later day, of the quest that the player claimed, where the game
/// draws that quest there again on that day (0352), or of a quest that another device's earlier replacement drew, which
/// the player claimed and the game drew over (0423);
/// and another device's claim that a start took for the player's, where on the backend's next day another device's
/// replacement of another slot is spent (0364);
/// and another device's claim of the draw that the player claimed, the quest that the last of the player's
/// replacements of that slot drew, before the backend's reset drew over it, which is paid once (0397, 0363);
/// and another device's claim of a quest that earlier sessions found unclaimed, over which the backend's reset drew
/// since (0323), where the player claims the game's draw over it in that slot (0294, 0484), or claims that quest in
/// another slot on the day that the claim was found (0444), but not within the session that found the claim where its
/// start drew around it (0083), or which the backend holds on into a later day of its own, over which the game drew its
/// own (0020, 0161);
/// and another device's claim of the draw that the player claimed, over which the backend's reset drew that quest
/// again, which a replacement of the player's then replaced (0167, 0091);
/// and a claim that a start took another device's claim of its draw for, over which the backend's reset drew another
/// quest since (0043, 0125), where no kept session came to the reset's day (0178);
/// and another device's replacement, on the backend's day, of the quest that the player claimed, over which the game
/// drew its own, read so at every later start, after sessions that found the replacement's draw and on the backend's
/// later days (0504, 0375, 0350, 0309), laid at the first start after the latest day that the sessions showed
/// (0016);
/// and another device's replacement of a quest that the player never claimed, which another device's earlier
/// replacement drew, where it draws the quest that the oldest kept session found there again (0194), but not where the
/// backend's reset among them drew in another slot too (0241), nor where the oldest found its quest claimed (0328);
/// and another device's claim on the backend's day after a session whose device clock ran ahead past that day (0034,
/// 0208, 0213), also once the player's replacement of that day spent the backend's (0055, 0201);
/// and another device's claim of the backend's quest on its day, after the kept sessions that found it unclaimed on
/// that day, where the device's clocks brought the replayed days before the backend's (0038);
/// and folded days in a slot whose quest another command that the changes keep nothing of drew after their sessions,
/// the backend's reset over another device's claim or another device's replacement of a kept replacement's draw, which
/// the replay lays later: the days lay none of theirs in that slot (0218, 0173);
/// and another device's claim on the backend's day that a session found there, begun by a server's clock behind on an
/// earlier date: a claim of that day (0472);
/// and another device's claim that a start found, over which the game drew a day of its own before the backend held it
/// on into a later day (0073, 0152, 0035), but not where the first start on that day showed the claim (0117, 0199),
/// nor by the changes of the session that found the claim, which the replay counts towards a later day after midnight
/// (0223) or by a clock behind (0195).
using DaysOfOtherDevices = std::tuple<std::string, int>;

class GeneratedPlayWithOtherDevices : public testing::TestWithParam<DaysOfOtherDevices> {};

TEST_P(GeneratedPlayWithOtherDevices, EndsAsABackendThatTookEveryCommandWouldHaveItUnlessThePlayerWasToldWhatDiffers) {
    const auto& [bytes, days] = GetParam();
    const RandomPlay::Input input = RandomPlay::Read(BytesOf(bytes));
    RandomPlay play(input.seed, input.chances);
    EXPECT_THAT(play.Play(days), testing::IsEmpty());
    EXPECT_GT(play.otherClaims + play.otherReplacements, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, GeneratedPlayWithOtherDevices,
    testing::Values(DaysOfOtherDevices{"seed0048\x60\x14", 12}, DaysOfOtherDevices{"seed0039\x60\x14", 31},
                    DaysOfOtherDevices{"seed0088\x60\x14", 25}, DaysOfOtherDevices{"seed0017\x60\x14", 30},
                    DaysOfOtherDevices{"seed0060\x60\x14", 41}, DaysOfOtherDevices{"seed0121\x60\x14", 126},
                    DaysOfOtherDevices{"seed0006\x60\x14", 52}, DaysOfOtherDevices{"seed0255\x60\x14", 37},
                    DaysOfOtherDevices{"seed0143\x60\x14", 48}, DaysOfOtherDevices{"seed0084\x60\x14", 29},
                    DaysOfOtherDevices{"seed0243\x60\x14", 87}, DaysOfOtherDevices{"seed0339\x60\x14", 51},
                    DaysOfOtherDevices{"seed0129\x60\x14", 24}, DaysOfOtherDevices{"seed0041\x60\x14", 41},
                    DaysOfOtherDevices{"seed0352\x60\x14", 44}, DaysOfOtherDevices{"seed0423\x60\x14", 38},
                    DaysOfOtherDevices{"seed0364\x60\x14", 23}, DaysOfOtherDevices{"seed0397\x60\x14", 20},
                    DaysOfOtherDevices{"seed0363\x60\x14", 26}, DaysOfOtherDevices{"seed0323\x60\x14", 55},
                    DaysOfOtherDevices{"seed0504\x60\x14", 46}, DaysOfOtherDevices{"seed0375\x60\x14", 42},
                    DaysOfOtherDevices{"seed0350\x60\x14", 23}, DaysOfOtherDevices{"seed0309\x60\x14", 57},
                    DaysOfOtherDevices{"seed0167\x60\x14", 41}, DaysOfOtherDevices{"seed0091\x60\x14", 35},
                    DaysOfOtherDevices{"seed0043\x60\x14", 52}, DaysOfOtherDevices{"seed0125\x60\x14", 83},
                    DaysOfOtherDevices{"seed0178\x60\x14", 37}, DaysOfOtherDevices{"seed0294\x60\x14", 58},
                    DaysOfOtherDevices{"seed0484\x60\x14", 64}, DaysOfOtherDevices{"seed0444\x60\x14", 56},
                    DaysOfOtherDevices{"seed0083\x60\x14", 118}, DaysOfOtherDevices{"seed0016\x60\x14", 46},
                    DaysOfOtherDevices{"seed0020\x60\x14", 51}, DaysOfOtherDevices{"seed0161\x60\x14", 82},
                    DaysOfOtherDevices{"seed0194\x60\x14", 47}, DaysOfOtherDevices{"seed0241\x60\x14", 77},
                    DaysOfOtherDevices{"seed0328\x60\x14", 49}, DaysOfOtherDevices{"seed0034\x60\x14", 55},
                    DaysOfOtherDevices{"seed0038\x60\x14", 70}, DaysOfOtherDevices{"seed0218\x60\x14", 126},
                    DaysOfOtherDevices{"seed0173\x60\x14", 103}, DaysOfOtherDevices{"seed0208\x60\x14", 46},
                    DaysOfOtherDevices{"seed0213\x60\x14", 90}, DaysOfOtherDevices{"seed0472\x60\x14", 44},
                    DaysOfOtherDevices{"seed0055\x60\x14", 15}, DaysOfOtherDevices{"seed0201\x60\x14", 54},
                    DaysOfOtherDevices{"seed0073\x60\x14", 33}, DaysOfOtherDevices{"seed0152\x60\x14", 28},
                    DaysOfOtherDevices{"seed0035\x60\x14", 81}, DaysOfOtherDevices{"seed0117\x60\x14", 39},
                    DaysOfOtherDevices{"seed0199\x60\x14", 41}, DaysOfOtherDevices{"seed0223\x60\x14", 57},
                    DaysOfOtherDevices{"seed0195\x60\x14", 39}),
    [](const auto& info) { return std::get<0>(info.param).substr(0, 8); });

/// An input of the fuzz target with another device's spending of the backend's coins, beside gifts, story claims,
/// replacements and a server often down: kept upgrades that paid with those coins wait for days, each start by its two
/// clocks, either of which may be off by up to a year, and some are dropped at last. Each seed drops a change early
/// where the wait is counted by either clock alone: by the device's (0009 at day 62, 0020 at 17, 0058 at 108) or by the
/// server's (0009 at 26, 0020 at 42, 0058 at 94).
class GeneratedPlayWithSpending : public testing::TestWithParam<std::string> {};

TEST_P(GeneratedPlayWithSpending, EndsAsABackendThatTookEveryCommandWouldHaveItUnlessThePlayerWasToldWhatDiffers) {
    const RandomPlay::Input input = RandomPlay::Read(BytesOf(GetParam()));
    RandomPlay play(input.seed, input.chances);
    EXPECT_THAT(play.Play(input.days), testing::IsEmpty());
    EXPECT_GT(play.otherSpends, 0);
    EXPECT_GT(play.droppedAfterWaiting, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedPlayWithSpending,
                         testing::Values("seed0009\x60\x2f", "seed0020\x60\x2f", "seed0058\x60\x2f"),
                         [](const auto& info) { return info.param.substr(0, 8); });

/// A seed of the generated test, whose fuzz target plays the same.
class GeneratedPlay : public testing::TestWithParam<uint64_t> {};

TEST_P(GeneratedPlay, EndsAsABackendThatTookEveryCommandWouldHaveItUnlessThePlayerWasToldWhatDiffers) {
    RandomPlay play(GetParam(), RandomPlay::Generated());
    EXPECT_THAT(play.Play(Setting("TILLHOUSE_DAYS", 150)), testing::IsEmpty());
    // What may go wrong did, and the player was told.
    EXPECT_GT(play.down, 0);
    EXPECT_GT(play.failed, 0);
    EXPECT_GT(play.newGames, 0);
    EXPECT_GT(play.told, 0);
    EXPECT_GT(std::ranges::count_if(play.damaged, [](int count) { return count > 0; }), 5);
}

INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedPlay, testing::Values(11, 16, 19, 29));

/// A seed of the generated play with quests replaced, customers given points and story quests claimed, over a server
/// that is often down: replacements made while either clock is off, and replacements that the backend refuses, loses
/// or answers late.
class GeneratedPlayWithReplacements : public testing::TestWithParam<uint64_t> {};

TEST_P(GeneratedPlayWithReplacements, EndsAsABackendThatTookEveryCommandWouldHaveItUnlessThePlayerWasToldWhatDiffers) {
    RandomPlay::Chances chances = RandomPlay::Generated();
    chances.down = .3;
    chances.gifts = .3;
    chances.stories = .3;
    chances.replaces = .3;
    RandomPlay play(GetParam(), chances);
    EXPECT_THAT(play.Play(Setting("TILLHOUSE_DAYS", 30)), testing::IsEmpty());
    EXPECT_GT(play.failed, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedPlayWithReplacements, testing::Values(4, 13, 16));

/// An input as the fuzz target reads it, played for 126 days whatever its days byte says: a change of days that waited,
/// whose counts the reference was set back to without, and that a backend took later (38, 62); a new game begun by a
/// server clock ahead, whose tips ran from the start that brought its times back (55); gems bought elsewhere while the
/// server's clock was behind, by whose day the quests claimed still stand (0); nothing left to claim after midnight,
/// which reaches no backend, whose quests are handed out at the next start (163); days played on the quests that a
/// backend's later day written by a clock ahead holds, at a start by a clock behind or a right one (432, 434, 1351);
/// days played and quests claimed while the backend held none, and the game handed out its own, once the backend hands
/// out quests of its own days later (194); the instant of a new quest day first among the changes of a game that the
/// backend has replaced since, told among them (102); quests claimed after days folded over several sessions that came
/// after a quest day written by a clock ahead (79, 149, 151, 450); and days played and quests claimed on the quests
/// that a backend handed out after holding none, at a later day of the backend's that holds them still (749; the
/// generated test's seed 15, in one byte, plays through it too); the quests claimed before another device's command
/// moved the backend on, handed out anew by the reference's rules at its instant and by the device's at its next start,
/// in other slots (2142); a session's note of the time played that a rewrite dropped with the command that the backend
/// did not take, and the file then swapped with its previous version (0034); the time played up to an exchange that the
/// backend lost, counted with the next change (0042); an exchange that waited for gems that the backend lacked, made at
/// last at a later start (32); the same, where the two draws gave other quests, not only other slots (2915); a command
/// answered late after midnight, which the backend took as its first attempt reached it (3175); quests that the game
/// handed out over a backend that held none, claimed before a command that the backend took made its rules hand out
/// their own for that day (2); days of a long session whose first days were folded with those of sessions that
/// found the backend's earlier day of the same quests, claimed after (17); quests that the game handed out over a
/// backend that held none, claimed in sessions before the one whose command made the backend's rules hand out their
/// own, which the new days' draws then go on from (6, 99, 104, 543, 655); the file swapped with its previous
/// version, damaged, of which the newest folded the days again: none of its lines is lost (3446); claims refused
/// from a start that told of a kept day lost, which had counted towards their quests, and dropped many starts later
/// (3657); the only kept change lost to a told damage while the backend held no quests, whose rules then hand out
/// their own at its new day (2878); and, with gifts, story claims, replacements and a server often down (the choices
/// byte 0x0f), a game begun anew whose draw gave the quests that the game before held after a replacement, which the
/// notes of that game seemed to explain (86); a replacement that the backend took in a slot where the game had drawn
/// its own over the backend's quest, both drawing the same, before which the days kept counted in that slot (50); a
/// replacement whose note a told damage lost, over a quest that an earlier replacement drew (39) or alone (15): the
/// slot holds the quest that the backend drew, towards which the days played before it never count, at the backend's
/// day or later; another device's command over the backend's quest day that a clock a year ahead wrote, which hands out
/// no new day by the server's clock, though the device's starts bring that day back on the device (102); a claim
/// refused at a start that told of a kept change lost, and paid at a later start that told nothing, whose gem the
/// reference then holds too (906); and a game begun by a server's clock a year ahead, with a replacement kept in its
/// first session, whose quest day the backend wrote again since by its right clock over the quests that the replacement
/// left, and which later took a replacement of a quest that a claim kept before was of (207); and a replacement that
/// the backend took of a quest that its own reset had drawn in place of the one noted first, and claimed on the device,
/// while the device showed another of its own day there (1029); a session begun by a clock set back at the instant
/// that an earlier one began, whose days count towards the quests that it found (1199); and the time played up to a
/// change that waits, withheld from the reference as the days' counts are (1748); and a replacement that drew back the
/// quest noted first, whose claim is not one of the quest noted (1113); a replacement made after midnight over the
/// backend's day that a server's clock wrote ahead, whose replacement it had spent, told as refused (2433); folded days
/// before a replacement kept in a slot whose quest a later replacement that the changes keep nothing of replaced in
/// turn (1524); a replacement that the backend took, of a quest claimed on the device days before, whose note a told
/// damage lost, or a rollback of the file: the claims kept before it stand (2536, 2233); a told damage of another line
/// where the sessions kept since found the backend holding the quest that it holds, which no lost replacement of the
/// player's explains (85); and a replacement that the backend took over a quest that its reset had drawn in place of
/// the one noted first, which claims kept since were of, whose note a told damage lost (3016); a start on a day past
/// the backend's own, whose rules drew quests at its instant in place of those claimed there (2662); a claim of the
/// quest noted first, drawn again in its slot by a later day of the device's after another device's replacement there,
/// kept first in the slot once days folded the claim before it (1223, 3844); a replacement whose note a told damage
/// lost, in a slot where an earlier replacement whose note the changes keep drew the quest that claims kept since were
/// of: they stand, and so do those made over the days that the device drew after them (3527); and a replacement kept
/// last in its slot, where the backend holds another quest than it drew, whose next day a later kept session hands out
/// over the backend's quest (2525); and a claim of the quests that the game handed out in the last session that found
/// the backend holding none, which handed out its own on a later day (412, with replacements the only choice), while
/// the changes of such a session made on the day that its command after midnight made the backend's rules hand out
/// their own count towards those (201, the same), and so do the days that such a session folded, whichever day the
/// backend's quests are of (737, the same; 446); and a chest bought on the first day from a backend that answers late,
/// which shows the roll that the backend keeps (17).
class GeneratedPlayAsFuzzed : public testing::TestWithParam<std::string> {};

TEST_P(GeneratedPlayAsFuzzed, EndsAsABackendThatTookEveryCommandWouldHaveItUnlessThePlayerWasToldWhatDiffers) {
    const RandomPlay::Input input = RandomPlay::Read(BytesOf(GetParam()));
    EXPECT_THAT(RandomPlay(input.seed, input.chances).Play(Setting("TILLHOUSE_DAYS", 126)), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, GeneratedPlayAsFuzzed,
    testing::Values("seed0038", "seed0062", "seed0055", "seed0000", "seed0163", "seed0432", "seed0434", "seed1351",
                    "seed0194", "seed0102", "seed0079", "seed0149", "seed0151", "seed0450", "seed0749", "\x0f",
                    "seed2142", "seed2915", "seed3175", "seed0034", "seed0042", "seed0032", "seed0002", "seed0017",
                    "seed0006", "seed0099", "seed0104", "seed0543", "seed0655", "seed3446", "seed3657",
                    "seed0086\x60\x0f", "seed0050\x60\x0f", "seed0039\x60\x0f", "seed0015\x60\x0f", "seed0102\x60\x0f",
                    "seed2878", "seed0906\x60\x0f", "seed0207\x60\x0f", "seed1029\x60\x0f", "seed1199\x60\x0f",
                    "seed1748\x60\x0f", "seed1113\x60\x0f", "seed2433\x60\x0f", "seed1524\x60\x0f", "seed2536\x60\x0f",
                    "seed0085\x60\x0f", "seed3016\x60\x0f", "seed2233\x60\x0f", "seed2662\x60\x0f", "seed1223\x60\x0f",
                    "seed3844\x60\x0f", "seed3527\x60\x0f", "seed2525\x60\x0f", "seed3180\x60\x0f", "seed0412\x60\x04",
                    "seed0201\x60\x04", "seed0737\x60\x04", "seed0446\x60\x0f", "seed0017\x60\x0f"));

}  // namespace
}  // namespace Testing
