/*
 * Checks three kinds of value without a running match: a visitor that picks a handler by the
 * dynamic type of a record, a time window, and a context that nests endpoint and challenge
 * records. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "base/format.h"
#include "content/records/effects/search_effects.h"
#include "match/simulation/contract/func_visitor.h"
#include "match/simulation/contract/match_contract.h"

namespace {

using namespace Qev::Qaz::Portable::Shared;
using namespace Vyx::Portable::Reference;
using Qev::Qaz::Game::Simulation::FuncVisitor;
using namespace std::chrono_literals;

TEST(FuncVisitor, FallsBackToTheMostDerivedBaseWhateverTheOrder) {
    FuncVisitor<EffectRef, std::string> visitor;
    visitor.Register<SearchWaresInAreaEffectRef>("area");
    visitor.Register<SearchWaresEffectRef>([](const SearchWaresEffectRef& search) { return search.maxTargetCount; });
    visitor.Register<SearchEffectBaseRef>("any");

    TargetFilterSearchEffectRef filter;
    filter.maxTargetCount = "3";
    EXPECT_EQ(visitor.Visit(filter), "3");
    EXPECT_EQ(visitor.Visit(AuraOnWaresInAreaEffectRef()), "area");
    EXPECT_EQ(visitor.Visit(SearchCustomersEffectRef()), "any");

    // A class that has been visited keeps the handler found for it: the aura was resolved to the
    // area handler above and goes on answering "area" after this second registration.
    visitor.Register<SearchWaresInAreaEffectRef>("new");
    EXPECT_EQ(visitor.Visit(SearchWaresInAreaEffectRef()), "new");
    EXPECT_EQ(visitor.Visit(AuraOnWaresInAreaEffectRef()), "area") << "a class keeps the handler that it was served by";
    try {
        visitor.Visit(SearchPriorityRef());
        // Reached only when Visit returns without throwing, which would otherwise let the test
        // pass.
        FAIL();
    } catch (const Base::Exception& error) {
        EXPECT_EQ(error.message(), "Cannot find registration for given type: SearchPriorityRef");
    }
}

TEST(TimeBounds, IsTheSameOnlyWithTheSameActivationEnd) {
    const Base::DateTime start = Base::DateTime(2024, 1, 15, 10);
    const TimeBounds window{start, start + 2h, start + 2h};
    TimeBounds cut = window;
    EXPECT_TRUE(cut.Same(window));
    // Moves endTime alone, so the inequality below can come from no other field.
    cut.endTime = start + 1h;
    EXPECT_FALSE(cut.Same(window));
    EXPECT_EQ(window.endTime, start + 2h) << "a copy is a value of its own";
    EXPECT_TRUE(TimeBounds().Same(TimeBounds{Base::DateTime(), Base::DateTime(), Base::DateTime()}));
    EXPECT_EQ(cut.ToString(), Base::Format("(start={0},end={1},endTime={2})", start, window.endBound, cut.endTime));
}

TEST(MatchContext, ComparesAndPrintsItsNestedRecords) {
    const auto make = [](int32_t port, int32_t localIndex) {
        // Each call allocates its nested records anew, so two equal contexts share no pointers and
        // Equals has to compare the contents.
        MatchContext context{"m1", MatchmakingFlowMode::Challenge, "eu", 2, std::make_shared<MatchEndpointInfo>()};
        context.endpointInfo->gpsEndPoint = std::make_shared<GpsEndPoint>(GpsEndPoint{"g", "host", port});
        context.challengeId =
            std::make_shared<ChallengeId>(ChallengeId{"cup", std::make_shared<TimeBounds>(), localIndex});
        return context;
    };
    EXPECT_TRUE(make(80, 1).Equals(make(80, 1)));
    EXPECT_FALSE(make(80, 1).Equals(make(81, 1)));
    EXPECT_FALSE(make(80, 1).Equals(make(80, 2)));

    // Leaves both nested pointers null. They must compare unequal to filled ones and print as
    // nothing, which is why the expected text ends in a space.
    const MatchContext bare{"m1", MatchmakingFlowMode::Challenge, "eu", 2};
    EXPECT_TRUE(bare.Equals(bare));
    EXPECT_FALSE(bare.Equals(make(80, 1)));
    EXPECT_EQ(
        bare.ToString(),
        "[m1]  mode Challenge region: eu endpoint:  endPointRegion eu realPlayersCount 2 endpointInfo  challengeId ");
    EXPECT_EQ(make(80, 1).endpointInfo->ToString(), "gpsEndPoint: gameId=g host=host port=80");
}

}  // namespace
