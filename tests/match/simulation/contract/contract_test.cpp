#include <gtest/gtest.h>

#include "content/records/effects/search_effects.h"
#include "match/simulation/contract/func_visitor.h"
#include "match/simulation/contract/match_contract.h"

namespace {

using namespace Qev::Qaz::Portable::Shared;
using namespace Vyx::Portable::Reference;
using Qev::Qaz::Game::Simulation::FuncVisitor;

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

    visitor.Register<SearchWaresInAreaEffectRef>("new");
    EXPECT_EQ(visitor.Visit(SearchWaresInAreaEffectRef()), "new");
    EXPECT_EQ(visitor.Visit(AuraOnWaresInAreaEffectRef()), "area") << "a class keeps the handler that it was served by";
    try {
        visitor.Visit(SearchPriorityRef());
        FAIL();
    } catch (const Base::Exception& error) {
        EXPECT_EQ(error.message(), "Cannot find registration for given type: SearchPriorityRef");
    }
}

TEST(MatchContext, ComparesAndPrintsItsNestedRecords) {
    const auto make = [](int32_t port, int32_t localIndex) {
        MatchContext context{"m1", MatchmakingFlowMode::Challenge, "eu", 2, std::make_shared<MatchEndpointInfo>()};
        context.endpointInfo->gpsEndPoint = std::make_shared<GpsEndPoint>(GpsEndPoint{"g", "host", port});
        context.challengeId =
            std::make_shared<ChallengeId>(ChallengeId{"cup", std::make_shared<TimeBounds>(), localIndex});
        return context;
    };
    EXPECT_TRUE(make(80, 1).Equals(make(80, 1)));
    EXPECT_FALSE(make(80, 1).Equals(make(81, 1)));
    EXPECT_FALSE(make(80, 1).Equals(make(80, 2)));

    const MatchContext bare{"m1", MatchmakingFlowMode::Challenge, "eu", 2};
    EXPECT_TRUE(bare.Equals(bare));
    EXPECT_FALSE(bare.Equals(make(80, 1)));
    EXPECT_EQ(
        bare.ToString(),
        "[m1]  mode Challenge region: eu endpoint:  endPointRegion eu realPlayersCount 2 endpointInfo  challengeId ");
    EXPECT_EQ(make(80, 1).endpointInfo->ToString(), "gpsEndPoint: gameId=g host=host port=80");
}

}  // namespace
