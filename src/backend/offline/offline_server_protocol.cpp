#include "backend/offline/offline_server_protocol.h"

#include "base/frame_loop.h"
#include "base/rx/rx.h"
#include "base/text.h"
#include "engine/device/application.h"
#include "foundation/json/json.h"
#include "foundation/logging/logger.h"
#include "rules/game_analytics_dummy.h"
#include "rules/game_state_setup.h"
#include "rules/play_rules.h"
#include "rules/registration.h"
#include "rules/saved_state_check.h"
#include "rules/time/time_context.h"

namespace Qev::Jub::Meta::Protocol {

using namespace std::chrono_literals;
using namespace Qaz::Portable;

namespace {

struct Logger : ClassLogger<OfflineServerProtocol, Logger> {};

// Past the logging macros, which the shipped game leaves out: what becomes of a save must be found.
void Warn(const std::string& message) {
    Logger::LogImpl(Diagnostics::LogLevel::Warn, Diagnostics::Caller::Here(), message);
}

}  // namespace

OfflineGameStateFactory MakeOfflineGameStateFactory(std::shared_ptr<ITimeContext> timeContext,
                                                    std::shared_ptr<const ITimeOperations> timeOperations) {
    return [timeContext, timeOperations](const IReference& reference) {
        auto state = std::make_shared<GameState>();
        GameStateInitializer::CreateInitial(*state, reference, *timeContext, *timeOperations);
        return state;
    };
}

PlayRulesFactory MakeOfflinePlayRulesFactory(std::shared_ptr<const ITimeOperations> timeOperations) {
    return [timeOperations](std::shared_ptr<GameState> state, Base::DateTime utcTime,
                            std::shared_ptr<const IReference> reference) {
        return std::make_shared<PlayRules>(std::move(state), std::move(reference),
                                           std::make_shared<OfflineRequestTimeContext>(utcTime),
                                           std::make_shared<GameAnalyticsDummy>(), timeOperations);
    };
}

OfflineServerProtocol::OfflineServerProtocol(Services services)
    : _services(std::move(services)), _playerId(Base::Deref(_services.saveStorage).GetPlayerId()) {
    RegisterRulesTypes();
}

Async::Task<ABTestingMap> OfflineServerProtocol::ABTestingResolve() {
    _abTesting = co_await _services.abTestingResolver(_playerId);
    co_return _abTesting;
}

Async::Task<StartSessionResponsePayload> OfflineServerProtocol::StartSession() {
    _reference = co_await _services.asyncReferenceFactory(_abTesting);
    // If the game does not open, no command may save an earlier session's state over the file.
    _gameState = nullptr;
    _wasOverflowOnTake = false;
    _gameState = OpenGame();
    _services.saveStorage->TellOfOtherSaves(*_gameState);
    co_await Async::DelayRealTime(100ms);

    JSON::IJSON& json = *_services.json;
    co_return StartSessionResponsePayload{
        .data = json.Decode<std::shared_ptr<GameState>>(json.Encode(Base::Deref(_gameState), nullptr)),
        .serverTime = Base::Deref(_services.trustDeviceTimeContext).utcTime(),
        .jovBuildTag = _services.buildTag,
        .regions = {{.name = "eu"}, {.name = "asia"}},
    };
}

Async::Task<> OfflineServerProtocol::ValidateTimeAndConfigsVersion() {
    return Async::DelayRealTime(Base::TimeSpan::FromSeconds(_services.responseTime));
}

Async::Task<> OfflineServerProtocol::Unpause() {
    throw Base::NotImplementedException("The offline backend cannot be paused");
}

Rx::Observable<Base::Value> OfflineServerProtocol::ObserveServerNotificationOf(const Base::Type&) {
    return Rx::Empty<Base::Value>();
}

OfflineServerProtocol::Opening OfflineServerProtocol::Open(IOfflineSaveStorage& storage) {
    Opening opening;
    const auto load = [&](IOfflineSaveStorage& from, bool isPrevious, std::exception_ptr& failure) {
        try {
            opening.state = LoadGame(isPrevious ? from.LoadPrevious() : from.Load());
            opening.isPrevious = isPrevious;
        } catch (const NewerSaveException&) {
            // It stays as it is, for the version that can play it.
            throw;
        } catch (const ForbiddenSaveException&) {
            // It stays as it is, for when the game may read it.
            throw;
        } catch (const UnreachableTimeException&) {
            // A save that can be read is never dropped for a date.
            throw;
        } catch (const std::exception&) {
            // A missing save is the first run, unless a previous save says otherwise.
            failure = std::current_exception();
        }
    };
    load(storage, false, opening.failure);
    if (!opening.state) load(storage, true, opening.previousFailure);
    return opening;
}

std::shared_ptr<GameState> OfflineServerProtocol::OpenGame() {
    // Before the save is read, so that a clock at the end of the calendar does not count as a damaged save.
    SavedStateCheck::RequireReach(_services.timeContext->utcTime());
    IOfflineSaveStorage& storage = *_services.saveStorage;
    const Opening opening = Open(storage);
    // Outside, as a disk that refuses the new digest is no reason to step back.
    if (opening.state && !opening.isPrevious) {
        storage.GoOnWith(*opening.state);
        return opening.state;
    }
    if (opening.state) {
        Warn(Base::Format("The saved game cannot be played ({0}); the one before it goes on from {1}",
                          Base::MessageOf(opening.failure), opening.state->lastRequestTime));
        storage.GoOnWith(*opening.state);
        // At once, so that the next start does not find the damage again.
        storage.Save(*opening.state);
        return opening.state;
    }

    // First, so that content which no state can be played with does not cost the player their save.
    std::shared_ptr<GameState> fresh = NewGame();
    if (!Base::ErrorAs<Base::FileNotFoundException>(opening.failure) ||
        !Base::ErrorAs<Base::FileNotFoundException>(opening.previousFailure)) {
        std::vector<std::string> kept;
        for (const std::filesystem::path& file : storage.SetAside()) kept.push_back(file.string());
        Warn(Base::Format("The saved game cannot be played: {0}; nor can the one before it: {1}. Kept: {2}",
                          Base::MessageOf(opening.failure), Base::MessageOf(opening.previousFailure),
                          Base::Join(", ", kept)));
    }
    storage.Save(*fresh);
    return fresh;
}

std::optional<SwitchRefusal> OfflineServerProtocol::SwitchTo(const std::string& playerId) {
    if (!_reference) throw Base::InvalidOperationException("No session has been started");
    std::shared_ptr<GameState> chosen;
    const std::optional<SwitchRefusal> refusal = TryOpen(playerId, chosen);
    if (refusal) {
        Warn(Base::Format("The save of {0} cannot be played, and the game goes on with {1}: {2}", playerId, _playerId,
                          refusal->why));
        return refusal;
    }
    _services.saveStorage->SwitchTo(playerId, chosen.get());
    return std::nullopt;
}

std::optional<SwitchRefusal> OfflineServerProtocol::TryOpen(const std::string& playerId,
                                                            std::shared_ptr<GameState>& opened) {
    using enum SwitchRefusal::Kind;
    try {
        SavedStateCheck::RequireReach(_services.timeContext->utcTime());
        const Opening opening = Open(*_services.saveStorage->Of(playerId));
        opened = opening.state;
        if (opening.state) return std::nullopt;
        const bool isGone = Base::ErrorAs<Base::FileNotFoundException>(opening.failure) &&
                            Base::ErrorAs<Base::FileNotFoundException>(opening.previousFailure);
        return SwitchRefusal{.kind = isGone ? Gone : Unreadable,
                             .why = Base::Format("{0}; {1}", Base::MessageOf(opening.failure),
                                                 Base::MessageOf(opening.previousFailure))};
    } catch (const NewerSaveException& failure) {
        return SwitchRefusal{.kind = Newer, .why = failure.message()};
    } catch (const ForbiddenSaveException& failure) {
        return SwitchRefusal{.kind = Forbidden, .why = failure.message()};
    } catch (const UnreachableTimeException& failure) {
        return SwitchRefusal{.kind = Calendar, .why = failure.message()};
    }
}

std::shared_ptr<GameState> OfflineServerProtocol::LoadGame(std::shared_ptr<GameState> state) {
    for (const std::string& change : SavedStateCheck::Mend(Base::Deref(state), Base::Deref(_reference))) {
        Warn("The save does not fit the game: " + change);
    }
    for (const std::string& change : SavedStateCheck::BringTimesBack(*state, _services.timeContext->utcTime(),
                                                                     SavedStateCheck::FarAhead::BroughtToReach)) {
        Warn("The save was written by a clock ahead of this one: " + change);
    }
    for (const std::string& change :
         SavedStateCheck::BringTimersWithinRules(*state, _services.timeContext->utcTime(), *_reference)) {
        Warn("The save holds a timer further ahead than the game sets one: " + change);
    }
    // By the rules' clock, which may run ahead of the device's after the device's was set back.
    state->lastSessionStartTime = _services.timeContext->utcTime();
    GameStateVersioning::UpdateGameState(*RulesOver(state), std::string(Engine::Application::Version));
    return state;
}

std::shared_ptr<GameState> OfflineServerProtocol::NewGame() {
    std::shared_ptr<GameState> state = _services.offlineGameStateFactory(Base::Deref(_reference));
    state->version = Engine::Application::Version;
    // Building rules rolls the daily quests. Were that left to each copy of the state, each would roll its own.
    RulesOver(state);
    return state;
}

std::shared_ptr<IPlayRules> OfflineServerProtocol::RulesOver(std::shared_ptr<GameState> state) const {
    return _services.playRulesFactory(std::move(state), _services.timeContext->utcTime(), _reference);
}

}  // namespace Qev::Jub::Meta::Protocol
