#pragma once

#include "engine/scene/scene_object.h"
#include "match/play/contract/delegates.h"
#include "services/telemetry/frametime_analyzer.h"

namespace Qev::Qaz::UI {
class IRootViewModel;
}

namespace Qev::Qaz::UI::Game {
class PauseMenuFlow;
}

namespace Qev::Qaz::Gameplay {

/// Gives the back key to the day's pause menu, for as long as it lives.
class BackButtonOverride final : public WithCompositeDisposable {
public:
    BackButtonOverride(const std::shared_ptr<UI::Game::PauseMenuFlow>& pauseMenu,
                       const std::shared_ptr<UI::IRootViewModel>& root);
};

/// Destroys the objects that it is given when it is disposed, the last one first.
class ObjectGraveyard final : public virtual Base::IDisposable {
public:
    void Add(Engine::Entity& toKillOnDispose) { _objects.emplace_back(&toKillOnDispose); }
    void Dispose() override;

private:
    std::vector<Engine::Handle<Engine::Entity>> _objects;
};

/// Is told when a match begins and ends, to measure its frames.
class IGameplayFrameTimeAnalyzerHandler {
public:
    virtual ~IGameplayFrameTimeAnalyzerHandler() = default;

    virtual void Start(const std::string& missionId, const std::string& sceneName) = 0;
    virtual void End() = 0;
};

/// Keeps an analyzer as the meta screens' profiler does, but the frame times of matches are not collected.
class GameplayFrameTimeAnalyzerHandler final : public IGameplayFrameTimeAnalyzerHandler {
public:
    void Start(const std::string&, const std::string&) override {}
    void End() override {}

private:
    std::unique_ptr<FrametimeAnalyzer::FrametimeAnalyzer> _analyzer = FrametimeAnalyzer::MakeGameFrametimeAnalyzer({});
};

/// Makes the match object, which disposes `release` along with itself.
struct GameplayFactory : std::function<std::shared_ptr<IGameplay>(Base::Disposable release)> {
    using function::function;
};

/// Plays by `playImpl`, once. Disposal cancels its token, and then disposes `release`.
std::shared_ptr<IGameplay> MakeGameplay(Base::Disposable release, PlayImplementation playImpl);

}  // namespace Qev::Qaz::Gameplay
