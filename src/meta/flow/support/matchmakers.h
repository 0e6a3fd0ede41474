#pragma once

#include <functional>
#include <memory>

#include "base/async/task.h"
#include "base/rx/rx.h"
#include "meta/models/models_fwd.h"

namespace Qev::Qaz::Meta {

using MatchPtr = std::shared_ptr<Portable::MatchContext>;

/// Finds the match that a matchmaking view waits for.
class IMatchmaker {
public:
    virtual ~IMatchmaker() = default;
    /// It has a value only in a match by code, once the room is known.
    virtual Rx::ReadOnlyProperty<int> roomCode() const = 0;
    virtual Async::Task<MatchPtr> GetMatch(Async::CancellationToken token) = 0;
};

/// Asks the backend once, and keeps the match that it found.
class Matchmaker_Jov final : public IMatchmaker, public std::enable_shared_from_this<Matchmaker_Jov> {
public:
    Matchmaker_Jov(std::shared_ptr<Jub::Meta::Model::IMetaModel> meta, bool byCode, int mmCode,
                   std::shared_ptr<Portable::ChallengeId> challengeId)
        : _meta(std::move(meta)), _byCode(byCode), _mmCode(mmCode), _challengeId(std::move(challengeId)) {}

    Rx::ReadOnlyProperty<int> roomCode() const override { return _roomCode; }
    Async::Task<MatchPtr> GetMatch(Async::CancellationToken token) override;

private:
    std::shared_ptr<Jub::Meta::Model::IMetaModel> _meta;
    bool _byCode;
    int _mmCode;
    std::shared_ptr<Portable::ChallengeId> _challengeId;
    MatchPtr _result;
    Rx::Property<int> _roomCode = Rx::Property<int>::WithoutValue();
};

/// Hands out a match that is known already.
class Matchmaker_ConcreteMatch final : public IMatchmaker {
public:
    explicit Matchmaker_ConcreteMatch(MatchPtr match) : _match(std::move(match)) {}

    Rx::ReadOnlyProperty<int> roomCode() const override { return Rx::Property<int>::WithoutValue(); }
    Async::Task<MatchPtr> GetMatch(Async::CancellationToken) override { return Async::FromResult(_match); }

private:
    MatchPtr _match;
};

/// Shows the wait for a challenge match. The game has no such view, and registers none.
struct ShowMatchmakingView : std::function<void(std::shared_ptr<IMatchmaker>)> {
    using function::function;
};

}  // namespace Qev::Qaz::Meta
