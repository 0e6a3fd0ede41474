#pragma once

#include "match/play/gameplay_factory.h"
#include "match/play/hub/hud_hub.h"
#include "match/presentation/board/ware_views.h"
#include "match/simulation/lockstep/gameplay_cheats.h"
#include "support/screens/screens_fixture.h"

namespace Testing {

namespace Play = Qev::Qaz::Gameplay;
namespace Views = Qev::Qaz::Game::Views;

/// A mission of the shipped content on the screen, through the real factory, simulation, board and HUD.
class PlayTest : public ScreensTest {
protected:
    using Parameters = Play::GameplayStartupParameters;

    void SetUp() override;
    void TearDown() override;
    void Compose(Vyx::DI::IScopeConfiguration& configuration) override;

    /// What the meta game would start the mission with.
    Parameters ParametersOf(const char* missionId) const;
    /// Throws what the load fails with.
    std::shared_ptr<Play::IGameplay> Load(const Parameters& parameters);
    /// Loads the match and begins its play. It waits for nothing: the goals and the story are still to be shown.
    void Begin(const Parameters& parameters);
    /// Begins, and closes the opening dialogs so that the board can be touched.
    void Start(const Parameters& parameters);
    void Start(const char* missionId) { Start(ParametersOf(missionId)); }
    /// Starts a mission, stops its spawners and clears the board.
    void StartEmpty(const Parameters& parameters);
    void StartEmpty(const char* missionId = "bakery_01") { StartEmpty(ParametersOf(missionId)); }
    /// Runs frames until play has ended, in whichever way.
    bool AwaitEnd(Base::TimeSpan limit = Base::TimeSpan::FromSeconds(20));

    /// A service of the running match.
    template <class T>
    static Vyx::DI::Instance<T> Match() {
        return Base::Deref(Views::GamePlayContainerPleaseDeleteMe::DIScope()).Resolve<T>();
    }
    static const Play::IReadOnlyWorld& world() { return *Match<Play::WorldProperty>().value(); }
    /// To arrange what no command or cheat can.
    static Play::WorldState& state() { return *Match<Play::IWorldStateHolder>()->PullCurrentWorldState(); }

    /// Runs long enough for a command or a cheat to act.
    void Step();
    void Cheat(const std::function<void(Play::IGameplayCheats&)>& send);
    void Put(const char* wareId, int32_t slotId);
    /// The id of the ware's record; empty for an empty slot.
    static std::string WareIn(int32_t slotId);
    static Views::WareSlotView& SlotView(int32_t slotId);

    static Spot At(Engine::Vector3 worldPoint);
    static Spot Slot(int32_t slotId);
    static Spot Customer(int32_t place);

    /// Whether something other than the test takes the errors that nobody handles.
    bool isErrorHookTaken() const;

    Play::GameplayOptimizationParameters optimization;
    std::shared_ptr<Play::GameplayFactoryAsync> factory;
    std::shared_ptr<Play::IGameplay> gameplay;
    std::optional<Async::Task<Play::GameplayResult>> played;
    /// What the match reports to; the meta game's analytics unless a test sets its own before `SetUp`.
    std::shared_ptr<Qev::Qaz::Portable::IGameAnalytics> matchAnalytics;
    /// The ids of the sounds that the match has played, and "stop music".
    std::shared_ptr<std::vector<std::string>> heard = std::make_shared<std::vector<std::string>>();
    /// Where the match has told the analytics heartbeat that the player is.
    std::vector<std::string> displays;
    std::shared_ptr<Qev::Qaz::UI::BackButtonHandler> backKey;

private:
    class ErrorHook;

    std::shared_ptr<ErrorHook> _errorHook;
};

}  // namespace Testing
