/*
 * Returns the match already found, or else opens a backend session, publishes its room code before
 * the wait when matching by code, and disposes the session however the wait ends.
 */
#include "meta/flow/support/matchmakers.h"

#include "meta/models/meta_model.h"

namespace Qev::Qaz::Meta {

Async::Task<MatchPtr> Matchmaker_Jov::GetMatch(Async::CancellationToken token) {
    if (_result) co_return _result;
    const auto session = co_await _meta->matchmaking().StartMatchmakingSession(_byCode, _mmCode, _challengeId, token);
    try {
        if (_byCode) _roomCode.Set(session->roomCode());
        _result = co_await session->GetMatch(token);
    } catch (...) {
        session->Dispose();
        throw;
    }
    session->Dispose();
    co_return _result;
}

}  // namespace Qev::Qaz::Meta
