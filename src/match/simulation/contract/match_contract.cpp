/*
 * Compares the records that identify a match by value and renders them as text. Both work down
 * through the nested records: a MatchContext asks its endpoint info and challenge id, which in
 * turn ask the server address and the time bounds. A member added to one of these records takes
 * part only once it is named in the functions here.
 */
#include "match/simulation/contract/match_contract.h"

#include "base/format.h"

namespace Qev::Qaz::Portable::Shared {
namespace {

/// Whether two optional records are both absent, or both present and alike.
template <class T>
bool Alike(const std::shared_ptr<T>& left, const std::shared_ptr<T>& right, bool (T::*compare)(const T&) const) {
    // The pointers themselves are compared only when at least one is null, which gives true for
    // two nulls and false for one. Two separate objects with equal fields are alike.
    return left && right ? ((*left).*compare)(*right) : left == right;
}

std::string_view NameOf(MatchmakingFlowMode mode) {
    if (mode == MatchmakingFlowMode::PvP) return "PvP";
    // Any value other than PvP and Code is named "Challenge".
    return mode == MatchmakingFlowMode::Code ? "Code" : "Challenge";
}

std::string_view NameOf(SimulationMode mode) {
    return mode == SimulationMode::Lockstep ? "Lockstep" : "WorldStateSync";
}

}  // namespace

bool TimeBounds::Same(const TimeBounds& other) const {
    return startBound == other.startBound && endBound == other.endBound && endTime == other.endTime;
}

std::string TimeBounds::ToString() const {
    return Base::Format("(start={0},end={1},endTime={2})", startBound, endBound, endTime);
}

bool GpsEndPoint::Equals(const GpsEndPoint& other) const {
    return gameId == other.gameId && host == other.host && port == other.port;
}

std::string GpsEndPoint::ToString() const { return Base::Format("gameId={0} host={1} port={2}", gameId, host, port); }

bool MatchEndpointInfo::Equals(const MatchEndpointInfo& other) const {
    return Alike(gpsEndPoint, other.gpsEndPoint, &GpsEndPoint::Equals);
}

std::string MatchEndpointInfo::ToString() const {
    // Without a server the text is empty, label included.
    return gpsEndPoint ? "gpsEndPoint: " + gpsEndPoint->ToString() : std::string();
}

bool ChallengeId::Same(const ChallengeId& other) const {
    // Bounds are compared by content, so two runs with the same reference and index still differ
    // if only their endTime differs.
    return challengeRefId == other.challengeRefId && Alike(bounds, other.bounds, &TimeBounds::Same) &&
           localIndex == other.localIndex;
}

std::string ChallengeId::ToString() const { return Base::Format("({0} {1} {2})", challengeRefId, localIndex, bounds); }

bool MatchContext::Equals(const MatchContext& other) const {
    return matchId == other.matchId && mode == other.mode && endPointRegion == other.endPointRegion &&
           realPlayersCount == other.realPlayersCount &&
           Alike(endpointInfo, other.endpointInfo, &MatchEndpointInfo::Equals) &&
           Alike(challengeId, other.challengeId, &ChallengeId::Same);
}

std::string MatchContext::ToString() const {
    // Placeholders go by argument position: {2} and {3} are each used twice, so six arguments fill
    // eight places. Inserting an argument in the middle shifts the numbers after it.
    return Base::Format(
        "[{0}]  mode {1} region: {2} endpoint: {3} endPointRegion {2} realPlayersCount {4} endpointInfo {3} "
        "challengeId {5}",
        matchId, NameOf(mode), endPointRegion, endpointInfo, realPlayersCount, challengeId);
}

std::string CheatContext::ToString() const {
    return Base::Format("TrackRefId: {0}\ncrashMeOnStart: {1}\nsimulationMode: {2}\n", missionRefId, crashMeOnStart,
                        NameOf(simulationMode));
}

std::string StartGameContext::ToString() const {
    // Inside this struct CheatContext and MatchContext name the pointer members, which hide the
    // types of the same names.
    return Base::Format("CheatContext: {0}; MatchContext: {1} contentId: {2}", CheatContext, MatchContext, contentId);
}

}  // namespace Qev::Qaz::Portable::Shared
