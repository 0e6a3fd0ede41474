#pragma once

// How the meta game starts a match and learns its outcome.

#include "base/async/task.h"
#include "match/play/contract/names.h"
#include "rules/game_analytics.h"

namespace Engine {
class Texture;
}

namespace Qev::Qaz::Gameplay {

using Portable::GamePerformanceValue;

/// What a weak device may leave out.
struct GameplayOptimizationParameters {
    bool useStaticBathing = false;
    bool disableShadows = false;
    bool disablePostProcessing = false;
};

/// By player index; null until that player's result has arrived.
using GameResultRecords = std::vector<std::shared_ptr<GameResultForPlayerPayload>>;

/// How a match ended.
struct GameplayResult {
    std::string debugString;
    GameResultRecords resultRecords;
    std::vector<uint8_t> replayData;
    GamePerformanceValue fps;
    GamePerformanceValue ping;
    /// The screen as the match was left; null if it was never shown.
    std::shared_ptr<Engine::Texture> lastFrame;
    /// Every result was known one frame after play began, so play returned at once.
    bool resultsKnownAtStart = false;
    int32_t declinedClientInputCount = 0;
    /// What the mission paid on top of the match's own rewards, by record id: set by the meta game when it applies the
    /// result, and empty unless this was the mission's first win.
    Portable::ItemMap missionRewards;
};

/// A loaded match. Disposing it releases all that it loaded.
class IGameplay : public virtual Base::IDisposable {
public:
    /// Every call gives the same task. It fails with a `GameplayException` when the match does, and is cancelled when
    /// the match is disposed first, which is no error.
    virtual Async::Task<GameplayResult> Play() = 0;
};

/// Loads matches, one at a time.
class IGameplayFactoryAsync {
public:
    virtual ~IGameplayFactoryAsync() = default;

    virtual Async::Task<std::shared_ptr<IGameplay>> LoadGameplay(GameplayStartupParameters parameters) = 0;
};

/// The advert that would revive a player.
class IGamePlayAds {
public:
    virtual ~IGamePlayAds() = default;

    virtual bool IsAvailable() const = 0;
    /// True when it was watched.
    virtual Async::Task<bool> Show() = 0;
};

/// Grants every request without showing anything.
class GamePlayReviveAdsMock final : public IGamePlayAds {
public:
    bool IsAvailable() const override { return true; }
    Async::Task<bool> Show() override { return Async::FromResult(true); }
};

}  // namespace Qev::Qaz::Gameplay
