/*
 * Opens search sessions by mode and answers polls with the interval that a session accepts at that
 * moment. A session carries its own group, and a search by rating also carries its attempt number
 * and start time, so the rules object keeps nothing between polls. For such a search the first
 * poll starts the clock, and later polls widen the range or finally ask to start with whoever is
 * there. A room search uses its code as the interval instead.
 */
#include "rules/matchmaking/server_matchmaking.h"

#include "base/text.h"
#include "core/mirto/runtime.h"
#include "match/simulation/math/random_helper.h"
#include "rules/rule_base.h"

namespace Qev::Qaz::Portable {

MatchmakingSession::MatchmakingSession(std::string id, std::string region, std::string firstGroup)
    : id(std::move(id)), region(std::move(region)), groups{std::move(firstGroup)} {}

std::string MatchmakingSession::GetGroup() const { return Base::Join(".", groups); }

PvPMatchmakingSession::PvPMatchmakingSession(std::string id, std::string region)
    : MatchmakingSession(std::move(id), std::move(region), "pvp") {}

CodeMatchmakingSession::CodeMatchmakingSession(std::string id, int code, bool join, std::string region)
    : MatchmakingSession(std::move(id), std::move(region), "code"), code(code), join(join) {}

ChallengeMatchmakingSession::ChallengeMatchmakingSession(std::shared_ptr<ChallengeId> challengeId, std::string id,
                                                         std::string region)
    : MatchmakingSession(std::move(id), std::move(region), "challenge"), challengeId(std::move(challengeId)) {
    // The parameter of the same name has been moved from, so the member has to be read through
    // `this`.
    const ChallengeId& challenge = Base::Deref(this->challengeId);
    AddGroup(challenge.challengeRefId);
    AddGroup(Base::Format("session_{0}", challenge.localIndex));
    // The period's start in milliseconds keeps two periods of one challenge in separate groups.
    // The whole group reads like challenge.<id>.session_2.1700000000000.
    AddGroup(Base::ToText(Base::Deref(challenge.bounds).startBound.ToUnixMilliseconds()));
}

namespace {

using Vyx::Mirto::Core::Exceptions::RuntimeException;

class MatchmakingServerRules final : public IMatchmakingServerRules, RuleBase {
public:
    explicit MatchmakingServerRules(IPlayRules& playRules) : RuleBase(playRules) {}

    std::shared_ptr<MatchmakingSession> StartMatchmaking(const StartMatchmakingParameters& parameters,
                                                         const std::string& sessionId,
                                                         const std::string& region) override {
        switch (parameters.mode) {
            case MatchmakingFlowMode::Challenge:
                if (!parameters.challengeId) throw RuntimeException("Challenge is null");
                return std::make_shared<ChallengeMatchmakingSession>(parameters.challengeId, sessionId, region);
            case MatchmakingFlowMode::Code: {
                if (parameters.challengeId) throw RuntimeException("Challenge is not supported for Code mode");
                // A positive code means joining that room; zero or less opens a new one under a
                // generated code.
                const bool join = parameters.code > 0;
                return std::make_shared<CodeMatchmakingSession>(sessionId, join ? parameters.code : NewCode(), join,
                                                                region);
            }
            case MatchmakingFlowMode::PvP:
                if (parameters.challengeId) throw RuntimeException("Challenge is not supported for PvP mode");
                return std::make_shared<PvPMatchmakingSession>(sessionId, region);
        }
        // Reached for a mode value outside the cases above. ThrowUnsupported is marked noreturn,
        // so no return has to follow.
        ThrowUnsupported(Base::ToText(parameters.mode));
    }

    MatchmakingParameters GetMatchmakingParameters(MatchmakingSession& session) override {
        if (auto* pvp = dynamic_cast<PvPMatchmakingSession*>(&session)) return Poll(*pvp);
        const auto* room = dynamic_cast<const CodeMatchmakingSession*>(&session);
        if (!room) ThrowUnsupported(session.GetType().fullName());
        // Equal ends narrow the interval to a single value, so the code 123456 accepts 123456
        // alone. A player who joins also lists the own session id as a subgroup.
        MatchmakingParameters parameters{room->code, room->code};
        if (room->join) parameters.subgroups.push_back(room->id);
        return parameters;
    }

private:
    [[noreturn]] static void ThrowUnsupported(const std::string& mode) {
        throw RuntimeException("Unsupported matchmaking mode supplied: " + mode);
    }

    int NewCode() const { return RandomHelper::Range(100'000, 999'999, time().MillisecondsOfUnixEpoch(Now())); }

    MatchmakingParameters Poll(PvPMatchmakingSession& session) {
        // A new session has counter 0, so its first attempt is timed from the first poll and not
        // from the opening of the session.
        if (session.attemptCounter < 1) StartAttempt(session, 1);
        const IPlayerMatchmakingRules& player = _playRules.playerMatchmaking();
        const int maxAttempts = player.GetMaxMatchmakingAttemptCount();
        // Once the attempts are used up the counter stands one above the maximum, and the limit
        // here keeps the last range in use. With three attempts, counter 4 still reads attempt 3.
        const auto range = player.GetScoreRangeForMatchmakingAttempt(std::min(session.attemptCounter, maxAttempts));
        const Base::TimeSpan duration = time().CreateTimeSpan(0, 0, Base::ToInt32(range.searchDurationSeconds));
        // The range was read before this step, so the poll that ends an attempt still answers with
        // the old range, and the next poll gets the wider one. forceJoin reads the new counter, so
        // it turns true in the very poll that ends the last attempt. The counter then stops
        // growing.
        if (session.attemptCounter <= maxAttempts && session.attemptStartTime + duration < Now()) {
            StartAttempt(session, session.attemptCounter + 1);
        }
        return {.min = static_cast<int>(range.minScore),
                .max = static_cast<int>(range.maxScore),
                .forceJoin = session.attemptCounter > maxAttempts};
    }

    void StartAttempt(PvPMatchmakingSession& session, int number) const {
        session.attemptCounter = number;
        session.attemptStartTime = Now();
    }
};

}  // namespace

std::unique_ptr<IMatchmakingServerRules> MakeMatchmakingServerRules(IPlayRules& playRules) {
    return std::make_unique<MatchmakingServerRules>(playRules);
}

}  // namespace Qev::Qaz::Portable
