#pragma once

#include "app/shell/root_errors.h"
#include "app/shell/root_view_model.h"
#include "match/play/contract/gameplay.h"
#include "meta/screens/items/names.h"

namespace Qev::Qaz::UI::Meta {

using Game::Simulation::GameplayStartupParameters;
using Gameplay::GameplayResult;
using Gameplay::IGameplayFactoryAsync;

/// Shows the result of a match and whatever follows it.
struct ShowEndGameDefaultFlow : std::function<Async::Task<>(GameplayStartupParameters, GameplayResult)> {
    using function::function;
};
/// Covers the screen until the result is disposed.
struct ShowMissionLoadingScreen : std::function<Base::Disposable(const MissionRef&)> {
    using function::function;
};
struct GetLevelDataForTrackRef : std::function<Game::Simulation::LevelData(const MissionRef&)> {
    using function::function;
};

/// Plays a mission from loading to the end-of-match flow.
class IOfflineGameplayStarter {
public:
    virtual ~IOfflineGameplayStarter() = default;
    /// Returns at once. A failure goes to the root's exception processor.
    virtual void Start(const MissionRef& mission) = 0;
};

/// Plays the match of a tutorial step in place of the mission that the player chose.
class ITutorialGameplayStarter {
public:
    virtual ~ITutorialGameplayStarter() = default;
    /// Returns at once. A failure goes to the root's exception processor.
    virtual void Start(const MissionRef& chosenMission, const GameplayTutorialStepRef& step) = 0;
};

/// Builds what a tutorial match starts with.
class ITutorialParameters {
public:
    virtual ~ITutorialParameters() = default;
    virtual GameplayStartupParameters CreateParams(const MissionRef& chosenMission,
                                                   const GameplayTutorialStepRef& step) const = 0;
};

/// Takes a tutorial match's parameters from the rules, with the step's rewards as its fixed ones.
class TutorialParameters final : public ITutorialParameters {
public:
    TutorialParameters(GetLevelDataForTrackRef getLevelData, std::shared_ptr<IPlayRules> playRules)
        : _getLevelData(std::move(getLevelData)), _playRules(std::move(playRules)) {}

    GameplayStartupParameters CreateParams(const MissionRef& chosenMission,
                                           const GameplayTutorialStepRef& step) const override;

private:
    GetLevelDataForTrackRef _getLevelData;
    std::shared_ptr<IPlayRules> _playRules;
};

/// The services that both starters work with.
struct StarterServices {
    MetaPtr meta;
    UIModelPtr uiModel;
    std::shared_ptr<IGameplayFactoryAsync> gameplayFactory;
    ShowEndGameDefaultFlow showEndGameFlow;
    std::shared_ptr<IUIPostEffect> postEffect;
    std::shared_ptr<IRootExceptionProcessor> exceptionProcessor;
    std::shared_ptr<IGameAnalytics> analytics;
    /// Answers a press of the close button that waited for the day's result, at the latest when the day's flow ends.
    std::shared_ptr<BackButtonHandler> backButton;
};

/// The steps that both starters take. Once a starter is disposed, its flow stops at the next wait.
class GameplayStarter : public WithCompositeDisposable {
protected:
    explicit GameplayStarter(StarterServices services) : _services(std::move(services)) {}

    /// Loads a match, runs `onLoaded`, plays the match and disposes it.
    Async::Task<GameplayResult> Play(GameplayStartupParameters parameters, std::function<void()> onLoaded);
    /// From the start of the match to the end of what follows its result.
    Base::Disposable MarkDayInPlay() const;
    /// A failed match restarts the game at once; any other failure first shows the error dialog.
    void Report(const std::exception_ptr& failure) const;

    StarterServices _services;
    Async::CancellationToken _lifetime = Async::TokenOf(*this);
};

/// Rates each match through the rules, and plays again for as long as the player restarts.
class OfflineGameplayStarter final : public GameplayStarter, public IOfflineGameplayStarter {
public:
    OfflineGameplayStarter(StarterServices services, std::shared_ptr<IPlayRules> playRules,
                           ShowMissionLoadingScreen showLoadingScreen, GetLevelDataForTrackRef getLevelData)
        : GameplayStarter(std::move(services)),
          _playRules(std::move(playRules)),
          _showLoadingScreen(std::move(showLoadingScreen)),
          _getLevelData(std::move(getLevelData)) {}

    void Start(const MissionRef& mission) override { Run(&mission).Forget(); }

private:
    struct Result {
        GameplayStartupParameters gameplayParams;
        GameplayResult gameResult;
    };

    // Records outlive every task, and a coroutine keeps no reference past its first wait.
    Async::Task<> Run(const MissionRef* mission);
    Async::Task<Result> PlayOnce(const MissionRef* mission);
    GameResultForPlayerPayload Rate(const GameResultForPlayerPayload& played,
                                    const GameplayStartupParameters& parameters) const;

    std::shared_ptr<IPlayRules> _playRules;
    ShowMissionLoadingScreen _showLoadingScreen;
    GetLevelDataForTrackRef _getLevelData;
};

/// Plays a tutorial match once, unrated.
class TutorialGameplayStarter final : public GameplayStarter, public ITutorialGameplayStarter {
public:
    TutorialGameplayStarter(StarterServices services, std::shared_ptr<ITutorialParameters> parameters)
        : GameplayStarter(std::move(services)), _parameters(std::move(parameters)) {}

    void Start(const MissionRef& chosenMission, const GameplayTutorialStepRef& step) override {
        Run(&chosenMission, &step).Forget();
    }

private:
    Async::Task<> Run(const MissionRef* chosenMission, const GameplayTutorialStepRef* step);
    Async::Task<> PlayStep(const MissionRef* chosenMission, const GameplayTutorialStepRef* step);

    std::shared_ptr<ITutorialParameters> _parameters;
};

}  // namespace Qev::Qaz::UI::Meta
