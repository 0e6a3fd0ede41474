/*
 * Runs a match that the local player plays alone, either a chosen mission offline or a tutorial
 * step, from its start parameters to the flow that follows its result. Both runs mark the day as
 * in play, then load, play and dispose the match through the shared Play. They work out the
 * mission's rewards before they apply the result to the meta model, because those depend on the
 * mission not being finished yet. Failures travel up to the two Run methods, which drop the mark
 * before they report.
 */
#include "meta/screens/starters/starters.h"

#include "base/encoding.h"
#include "content/records/records.h"
#include "engine/assets/resources.h"
#include "meta/screens/items/model_streams.h"
#include "meta/screens/results/result_dialogs.h"
#include "rules/game_analytics.h"
#include "rules/play_rules.h"

namespace Qev::Qaz::UI::Meta {
namespace {

std::shared_ptr<MatchContext> MakeMatchContext(std::string matchId) {
    return std::make_shared<MatchContext>(MatchContext{.matchId = std::move(matchId)});
}

/// The parameters of a match that the local player plays alone.
GameplayStartupParameters MakeParameters(const MissionRef& mission, std::shared_ptr<MatchContext> context,
                                         IPlayRules& rules, const GetLevelDataForTrackRef& getLevelData) {
    const StartGameContext request{.MatchContext = context};
    const StartMatchContext start = Portable::PlayerMatchmakingRules::ProcessStartMatch(mission.id, {{request, rules}});
    return {.simulationParameters = Game::Simulation::ExtractSimulationParameters(start, rules.reference()),
            .systemConfig = rules.configRef().systemConfigRef,
            .levelData = getLevelData(mission),
            .matchContext = std::move(context)};
}

/// A step pays its rewards when it is finished, so its match must not pay them too.
GameResultForPlayerPayload WithoutStepRewards(GameResultForPlayerPayload record, const GameplayTutorialStepRef& step) {
    for (const auto& [id, amount] : step.rewards) {
        // An id that the record lacks is skipped. The subtraction happens inside the condition, so
        // it also holds when the entry stays: 50 received less a step's 30 leaves 20, while 30
        // less 30 gives 0 and the entry is removed.
        int64_t* received = record.rewardsReceived.Find(id);
        if (received && (*received -= amount) <= 0) record.rewardsReceived.Remove(id);
    }
    return record;
}

/// A mission pays its own rewards for its first win only, so this is asked before the result is applied.
ItemMap MissionRewardsOf(const GameResultForPlayerPayload& record, const GameplayStartupParameters& parameters,
                         const IMetaModel& meta) {
    const MissionRef& mission = Base::Deref(parameters.simulationParameters.missionRef);
    return record.isWin && !meta.missions().IsFinished(mission) ? ItemMap(mission.rewards) : ItemMap();
}

}  // namespace

// A step with its own mission plays that one, while originalLevelRef still points to the chosen
// mission. The result keeps plain pointers to both arguments, so the mission and the step must
// outlive it.
GameplayStartupParameters TutorialParameters::CreateParams(const MissionRef& chosenMission,
                                                           const GameplayTutorialStepRef& step) const {
    const MissionRef& mission = step.missionRef ? *step.missionRef : chosenMission;
    auto parameters =
        MakeParameters(mission, MakeMatchContext("tut_" + step.id.ToString()), *_playRules, _getLevelData);
    parameters.simulationParameters.originalLevelRef = &chosenMission;
    parameters.fakeRewards = {step.rewards};
    parameters.tutorialGameplayRef = &step;
    return parameters;
}

Async::Task<GameplayResult> GameplayStarter::Play(GameplayStartupParameters parameters,
                                                  std::function<void()> onLoaded) {
    // The day has begun as it loads: a press of the close button meanwhile waits for the day, which asks of it what it
    // asks of a press in the day, or else for the end of the day's flow. The menu's question would leave the life at
    // stake unsaid, and in the frames between the two nothing would ask.
    if (_services.backButton) _services.backButton->HoldClose();
    const std::shared_ptr<Gameplay::IGameplay> gameplay = co_await _services.gameplayFactory->LoadGameplay(parameters);
    // Holds either the running match or a task that has already failed. Both cases then share the
    // path below, which disposes the gameplay before the outcome is rethrown.
    std::optional<Async::Task<GameplayResult>> played;
    try {
        Engine::Resources::UnloadUnusedAssets();
        // A starter disposed during loading stops here, before onLoaded reveals or logs anything.
        // The throw lands in the handler below, so the loaded gameplay is still disposed.
        _lifetime.ThrowIfCancellationRequested();
        onLoaded();
        played = gameplay->Play();
    } catch (...) {
        played = Async::FromException<GameplayResult>(std::current_exception());
    }
    co_await played->Settled();
    gameplay->Dispose();
    // Cancellation is checked ahead of the outcome, so a disposed starter ends as cancelled even
    // where the match failed or finished.
    _lifetime.ThrowIfCancellationRequested();
    co_return played->Result();
}

Base::Disposable GameplayStarter::MarkDayInPlay() const {
    // The end of the day's flow answers a press that waited for its result, even where a failure cut the flow short.
    const auto answer = [backButton = _services.backButton] {
        if (backButton) backButton->AnswerDeferredClose();
    };
    return Base::Disposable::Combine({_services.uiModel->SetGameplayStarted(),
                                      _services.exceptionProcessor->MarkDayInPlay(), Base::Disposable::Create(answer)});
}

// Cancellation is the normal end of a disposed starter's flow, so it is dropped without a report.
void GameplayStarter::Report(const std::exception_ptr& failure) const {
    if (_lifetime.IsCancellationRequested() || Base::ErrorAs<Base::OperationCanceledException>(failure)) return;
    const bool isMatchFailure = Base::ErrorAs<Game::Simulation::GameplayException>(failure) != nullptr;
    _services.exceptionProcessor->ProcessException(failure, !isMatchFailure);
}

Async::Task<> OfflineGameplayStarter::Run(const MissionRef* mission) {
    const Base::Disposable startedMark = MarkDayInPlay();
    try {
        // Each round loads a fresh match under a new id and applies its own result. Two restarts
        // thus give three applied results, but the flow below shows just the last one.
        Result last = co_await PlayOnce(mission);
        while (RecordOf(last.gameResult, 0).restartRequired) last = co_await PlayOnce(mission);
        co_await _services.showEndGameFlow(last.gameplayParams, last.gameResult);
        startedMark.Dispose();
    } catch (...) {
        // The mark goes before the report, so the failure is processed with the day no longer in
        // play.
        startedMark.Dispose();
        Report(std::current_exception());
    }
}

Async::Task<OfflineGameplayStarter::Result> OfflineGameplayStarter::PlayOnce(const MissionRef* mission) {
    auto parameters = MakeParameters(*mission, MakeMatchContext("offline_matchId"), *_playRules, _getLevelData);
    // The simulation parameters above are worked out under a constant match id. The unique one
    // enters the context afterwards, so rating, applying the result and analytics share it.
    const std::string matchId = "offline_" + Base::NewGuid();
    parameters.matchContext = MakeMatchContext(matchId);

    _services.postEffect->DisableUIPostEffect();
    const Base::Disposable loadingScreen = _showLoadingScreen(*mission);
    const std::function<void()> reveal = [&] {
        _services.analytics->LogGameStarted(matchId, "", mission);
        loadingScreen.Dispose();
    };
    GameplayResult result = co_await Play(parameters, reveal);

    // A reference into the result, so the rated record replaces the played one in place. The
    // rewards, the analytics and the end flow then see the rated values.
    GameResultForPlayerPayload& record = RecordOf(result, 0);
    record = Rate(record, parameters);
    result.missionRewards = MissionRewardsOf(record, parameters, *_services.meta);
    _services.meta->matchmaking().ApplyEndGameResults(*parameters.matchContext, record);
    _services.postEffect->EnableUIPostEffect();
    _services.analytics->LogGameFinished(matchId, result.ping, result.fps, result.declinedClientInputCount, record,
                                         mission);
    co_return Result{std::move(parameters), std::move(result)};
}

// Rates the match by the rules from its outcome and stats. Index 0 is the local player, as in the
// calls of RecordOf in this starter.
GameResultForPlayerPayload OfflineGameplayStarter::Rate(const GameResultForPlayerPayload& played,
                                                        const GameplayStartupParameters& parameters) const {
    std::vector<int64_t> ratings;
    for (const auto& player : parameters.simulationParameters.players) ratings.push_back(player.MMR);
    GameResultForPlayerPayload rated = _playRules->playerMatchmaking().CalculateGameResultForPlayer(
        *parameters.matchContext, Base::Deref(parameters.simulationParameters.missionRef), 0, played.isWin, ratings,
        played.stats);
    // The rules return a new record, so both flags are carried over by hand. Run reads
    // restartRequired from it to decide on another round.
    rated.abandoned = played.abandoned;
    rated.restartRequired = played.restartRequired;
    return rated;
}

Async::Task<> TutorialGameplayStarter::Run(const MissionRef* chosenMission, const GameplayTutorialStepRef* step) {
    const Base::Disposable startedMark = MarkDayInPlay();
    const Async::Task<> flow = PlayStep(chosenMission, step);
    // Settled waits without throwing, so the mark is dropped on one path for success and failure
    // alike; the error is read from the task afterwards.
    co_await flow.Settled();
    startedMark.Dispose();
    if (!flow.IsFaulted() || _lifetime.IsCancellationRequested()) co_return;
    _services.analytics->LogGameFinished("tutorial", flow.error());
    Report(flow.error());
}

Async::Task<> TutorialGameplayStarter::PlayStep(const MissionRef* chosenMission, const GameplayTutorialStepRef* step) {
    IGameAnalytics& analytics = *_services.analytics;
    analytics.LogLobby("tutorial", step->id);
    const GameplayStartupParameters parameters = _parameters->CreateParams(*chosenMission, *step);
    const MatchContext& match = Base::Deref(parameters.matchContext);

    _services.postEffect->DisableUIPostEffect();
    const std::function<void()> logStart = [&] { analytics.LogGameStarted(match.matchId, "", step->missionRef); };
    GameplayResult result = co_await Play(parameters, logStart);
    _services.postEffect->EnableUIPostEffect();

    const auto& record = RecordOf(result, parameters.selfIndex);
    result.missionRewards = MissionRewardsOf(record, parameters, *_services.meta);
    // The step's rewards are taken out of a copy made for this call. The analytics and the end
    // flow below still get the full amounts.
    _services.meta->matchmaking().ApplyEndGameResults(match, WithoutStepRewards(record, *step));
    analytics.LogGameFinished(match.matchId, result.ping, result.fps, result.declinedClientInputCount, record,
                              step->missionRef);
    analytics.LogEcoSource("game", "tutorial", record.rewardsReceived);
    co_await _services.showEndGameFlow(parameters, result);
}

}  // namespace Qev::Qaz::UI::Meta
