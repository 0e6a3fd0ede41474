/*
 * Drives the server command handlers over the rules fixture and checks the player's state, the
 * response or the error text. Some tests go through Serve, which finds a command by its attribute,
 * fills at most one request field and calls the method by reflection. Others call a handler
 * directly, which lets them set several fields or pass further arguments. The handlers work on the
 * fixture's rules, so the effects of one command are there for the next, and the order of calls
 * within a test matters.
 */
#include "rules/protocol/handlers/server_handlers.h"

#include <climits>
#include <functional>

#include "support/rules/rules_fixture.h"

namespace Vyx::Portable::Handlers {
namespace {

using namespace Qev::Qaz::Portable;
using namespace Testing;

class ServerHandlers : public RulesTest {
protected:
    // Runs before the test body, so the handler types are registered by the time a test walks
    // their members or looks a class up by name.
    ServerHandlers() { RegisterServerHandlerTypes(); }

    /// Serves a command as a host would: finds its method by attribute, and makes the request from its fields.
    Base::Value Serve(const std::string& command, const char* field = nullptr, const Base::Value& value = {}) {
        ZovSimpleServerProtocol handler(*rules);
        for (const Base::Member* method : Base::TypeOf<ZovSimpleServerProtocol>().Members()) {
            const auto* served = method->Attribute<ProtocolCommandAttribute>();
            if (!served || served->value != command) continue;
            // The request takes its type from the method's first parameter, so a command method
            // must have one, and that one argument is the whole call.
            const Base::Value request = method->parameters().front()->Create();
            // Fields other than the named one keep their defaults. The name must exist on the
            // request type, and the value must fit the field.
            if (field) request.type().FindMember(field)->Set(request, value);
            return method->Invoke(Base::Value::Borrow(handler), std::vector{request});
        }
        // A command that no member carries ends here, so a misspelt name fails the test instead of
        // passing as a call without effect.
        throw Base::KeyNotFoundException(command);
    }

    static Base::Value Id(const char* id) { return Base::Value::From(EntityRefId(id)); }

    ZovWrappedServerProtocol wrapped{*rules};
};

TEST_F(ServerHandlers, CommandsAreFoundByNameAndRunTheirRule) {
    Serve("heartBeat");
    EXPECT_TRUE(Serve("checkOneTimeOffer").Get<CheckOneTimeOfferResponsePayload>().status);
    Serve("buyOneTimeOffer", "offerRefId", Id("lunch_offer"));
    Serve("buyScPack", "chestId", Id("coin_pack"));
    Serve("finishGameplayTutorialStep", "stepRefId", Id("basics_step"));
    Serve("finishMetaTutorialStep", "stepRefId", Id("open_meta_step"));
    Serve("dailyQuestsReplaceQuest", "questSlot", 1);
    // A new player starts with 100 coins, so the commands above bring a net 475. Adding or
    // dropping one of them may move this total.
    EXPECT_EQ(Count("coins"), 575);
    EXPECT_EQ(state->tutorial.finishedTutorials.size(), 2u);
    EXPECT_TRUE(state->quests.isQuestReplaceUsed);

    // The id exists but names a coin pack, not a chest, so the request fails on the type and not
    // as an unknown id.
    EXPECT_THROW(Serve("buyChest", "chestId", Id("coin_pack")), Base::InvalidCastException);
    EXPECT_EQ(ErrorOf([&] { Serve("dailyQuestsClaimQuestReward", "questSlot", 9); }),
              "CanClaimRewardForDailyQuest error code: 1; questSlot: 9");
    EXPECT_EQ(ErrorOf([&] { Serve("doubleLastMatchRewardsCva"); }), "Can't double last match rewards");
}

// The client rolls a chest by the instant that its command carries, and shows that roll: the backend gives the same,
// however long after it serves the command.
TEST_F(ServerHandlers, AChestRollsByTheInstantThatItsCommandCarries) {
    const auto& chest = Get<StoreItemChestRef>("chest_item");
    const Base::DateTime sent = rules->timeContext().utcTime() - Base::TimeSpan::FromSeconds(15);
    const ItemMap shown = rules->store().GetChestReward(chest, sent);
    // If both instants rolled alike, a handler that ignored utcTime would pass too, so the test
    // stops here.
    ASSERT_NE(rules->store().GetChestReward(chest), shown) << "the backend's own instant rolls another";
    ZovSimpleServerProtocol handler(*rules);
    const std::pair<const char*, std::function<void(int64_t)>> commands[] = {
        {"buyChest",
         [&](int64_t utcTime) {
             BuyChestParameters request;
             request.chestId = chest.id;
             request.utcTime = utcTime;
             handler.BuyChest(request);
         }},
        {"giveFreeChestCva",
         [&](int64_t utcTime) {
             GiveFreeChestCvaParameters request;
             request.utcTime = utcTime;
             handler.GiveFreeChestCva(request);
         }},
    };
    // One expected roll serves both commands, though the second runs after the first has paid out:
    // the coins are compared as a difference, and the roll follows the instant, not the number of
    // chests opened.
    for (const auto& [command, serve] : commands) {
        SCOPED_TRACE(command);
        const int64_t coins = Count("coins");
        serve(rules->timeOperations().MillisecondsOfUnixEpoch(sent));
        EXPECT_EQ(Count("coins") - coins, shown.At("coins"));
    }
}

// The slot is a number that any client may send: one outside the list is refused as the rules say, and changes nothing.
TEST_F(ServerHandlers, AQuestSlotOutsideTheListIsRefusedByEveryCommandThatNamesOne) {
    const auto quests = [&] {
        std::string text;
        for (const auto& slot : state->quests.activeQuests)
            text += Base::Format("{0}@{1}:{2} ", slot->questId, slot->slotIndex, slot->questProgress);
        return text + (state->quests.isQuestReplaceUsed ? "used" : "free");
    };
    const std::string before = quests();
    // INT_MIN and INT_MAX would show arithmetic on the slot that overflows before the range check.
    for (const int slot : {-1, -5, INT_MIN, 3, 1'000'000, INT_MAX}) {
        SCOPED_TRACE(slot);
        const std::string info = Base::Format("; questSlot: {0}", slot);
        EXPECT_EQ(rules->quests().CanClaimRewardForDailyQuest(slot),
                  CanClaimRewardForDailyQuestCheckFlags::SlotIndexOutOfRange);
        EXPECT_EQ(ErrorOf([&] { Serve("dailyQuestsClaimQuestReward", "questSlot", slot); }),
                  "CanClaimRewardForDailyQuest error code: 1" + info);
        // Replacing refuses without throwing, so for this command the unchanged snapshot below is
        // the proof that nothing happened.
        EXPECT_EQ(ErrorOf([&] { Serve("dailyQuestsReplaceQuest", "questSlot", slot); }), "no error");
        EXPECT_EQ(rules->quests().CanClaimRewardForStoryQuest(slot),
                  CanClaimRewardForStoryQuestCheckFlags::FindQuestFailed);
        EXPECT_EQ(ErrorOf([&] { rules->quests().ClaimRewardForStoryQuest(slot); }),
                  "CanClaimRewardForStoryQuest error code: 4" + info);
        EXPECT_EQ(quests(), before);
    }
}

TEST_F(ServerHandlers, AHostFindsEachHandlerClassByNameWithItsCommands) {
    const std::pair<const char*, int> classes[] = {
        {"ZovSimpleServerProtocol", 15},
        {"ZovWrappedServerProtocol", 8},
        {"ZovWrappedCheatServerProtocol", 1},
        {"ZovCheatServerProtocol", 0},
        {"ZovCheatGameplayLoadtestServerProtocol", 2},
    };
    for (const auto& [name, commands] : classes) {
        SCOPED_TRACE(name);
        const Base::Type* type = Base::Type::Find(std::string("Vyx.Portable.Handlers.") + name);
        ASSERT_NE(type, nullptr);
        int served = 0;
        // Counts the members that carry a command attribute, so a command added to or taken from a
        // handler needs its number changed above.
        for (const Base::Member* method : type->Members())
            served += method->Attribute<ProtocolCommandAttribute>() != nullptr;
        EXPECT_EQ(served, commands);
    }
    [[maybe_unused]] ZovCheatServerProtocol cheats("player", *rules);
}

TEST_F(ServerHandlers, OnlyTheRuntimeErrorOfTheTestCommandIsConverted) {
    ZovSimpleServerProtocol handler(*rules);
    std::exception_ptr error;
    try {
        Serve("test-exception-converting");
    } catch (...) {
        error = std::current_exception();
    }
    EXPECT_EQ(handler.ErrorTestExceptionConverting(error), "RuntimeExceptionResult");
    // An exception of another type comes back out as a throw instead of a result name.
    EXPECT_THROW(handler.ErrorTestExceptionConverting(std::make_exception_ptr(Base::IOException())), Base::IOException);
}

TEST_F(ServerHandlers, OnlyAnAcceptedNicknameBecomesTheUniqueOne) {
    const auto change = [&](const char* name, bool exists = false, bool profane = false) {
        ChangeNicknameParameters request;
        request.name = name;
        return wrapped.ChangeNickname(request, exists, profane).result;
    };
    EXPECT_EQ(change("Rosa"), NicknameChangeError::None);
    // Both flags are set here: a taken name is reported ahead of a profane one.
    EXPECT_EQ(change("Taken", true, true), NicknameChangeError::TheSame);
    EXPECT_EQ(change("Rude", false, true), NicknameChangeError::ProhibitedWords);
    EXPECT_EQ(change("X"), NicknameChangeError::TooShort);
    // Still the lower-case form of the one accepted name, so the three refusals wrote nothing; the
    // profile keeps the spelling as typed.
    EXPECT_EQ(state->uniqueNickname, "rosa");
    EXPECT_EQ(wrapped.GetPlayerProfile({}, *rules).profile->nickname, "Rosa");
}

TEST_F(ServerHandlers, APurchaseIsDeliveredOnlyWhenItsNotificationWasConsumed) {
    ConsumeInAppNotificationParameters request;
    request.productId = "gems.small";
    wrapped.ConsumeInAppNotification(request, false);
    wrapped.ConsumeInAppNotification(request, true);
    // Read after both calls, so a delivery for the unconsumed notification would show as a larger
    // total.
    EXPECT_EQ(Count("gems"), 70);
    request.productId = "unknown";
    EXPECT_THROW(wrapped.ConsumeInAppNotification(request, true), Base::InvalidOperationException);
}

TEST_F(ServerHandlers, JoiningARoomThatDoesNotExistIsAnInvalidMatch) {
    const auto room = std::make_shared<CodeMatchmakingSession>("s", 4242, true, "eu");
    const FindMatchServerContext context{room, std::make_shared<GpsEndPoint>(), "eu"};
    EXPECT_EQ(wrapped.StartMatchmaking({}, *room).code, 4242);
    EXPECT_EQ(wrapped.FindMatch({}, context).result, MatchmakingResult::InvalidMatchId);

    // The context shares this room object, so the match id set now is seen by the next FindMatch
    // without a new context.
    room->matchId = "m";
    const FindMatchPayload found = wrapped.FindMatch({}, context);
    EXPECT_EQ(found.result, MatchmakingResult::Found);
    EXPECT_EQ(found.matchContext->mode, MatchmakingFlowMode::Code);
    EXPECT_EQ(found.matchContext->endpointInfo->gpsEndPoint, context.gpsEndPoint);
}

TEST_F(ServerHandlers, AClientEventReachesItsOperationOfTheReporter) {
    using namespace ClientEvents;
    struct Reporter : IClientEventReporter {
        void reportMatchAborted(const MatchAbortedEvent&) override { heard += "aborted "; }
        void reportMatchEnded(const MatchEndedEvent&) override { heard += "ended "; }
        void reportMatchStarting(const MatchStartingEvent&) override { heard += "starting "; }
        std::string heard;
    } reporter;
    ReportClientEventParameters request;
    // clientEvent is still null here, and the refusal comes before the reporter hears anything.
    EXPECT_EQ(ErrorOf([&] { wrapped.ReportClientEvent(request, reporter); }), "Event must be provided");
    request.clientEvent = std::make_shared<MatchAbortedEvent>();
    wrapped.ReportClientEvent(request, reporter);
    EXPECT_EQ(reporter.heard, "aborted ");
}

}  // namespace
}  // namespace Vyx::Portable::Handlers
