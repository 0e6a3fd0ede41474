#pragma once

#include "base/async/streams.h"
#include "foundation/preferences/local_client_prefs.h"
#include "match/play/hub/hud_hub.h"
#include "match/tutorials/tutorial_clock.h"
#include "match/tutorials/tutorial_queue.h"
#include "rules/game_analytics.h"

/// The tutorials of a match. They steer the HUD and stop the clock while the player reads.
namespace Qev::Qaz::Game {

using Async::CancellationToken;
using Async::Task;

/// What all the tutorials of one match share.
struct TutorialServices {
    std::shared_ptr<ITutorialQueue> queue;
    WorldProperty world;
    std::shared_ptr<IHudController> hud;
    std::shared_ptr<IHudModel> hudModel;
    std::shared_ptr<IHudCallbacks> hudCallbacks;
    std::shared_ptr<ITutorialGameplayController> gameplay;
    std::shared_ptr<Portable::IGameAnalytics> analytics;
    std::shared_ptr<ILocalClientPrefs> prefs;
    int32_t selfPlayerIndex = 0;
};

/// The waits and marks that tutorials are written with. A running coroutine keeps its script alive.
///
/// A cancelled step is not undone: tutorials are cancelled only when their match ends.
class TutorialScript : public std::enable_shared_from_this<TutorialScript> {
public:
    explicit TutorialScript(TutorialServices services) : _services(std::move(services)) {}
    virtual ~TutorialScript() = default;

protected:
    using WorldTest = std::function<bool(const IReadOnlyWorld&)>;

    const TutorialServices& services() const { return _services; }
    const IReadOnlyWorld& world() const { return *_services.world.value(); }
    IHudController& hud() const { return *_services.hud; }
    const IHudCallbacks& callbacks() const { return *_services.hudCallbacks; }

    void Pause() const { _services.gameplay->Pause(); }
    void Unpause() const { _services.gameplay->Unpause(); }
    void ShowMessage(const std::string& templateName) const { hud().SetTutorialMessageTemplate(templateName); }
    void HideMessage() const { hud().SetTutorialMessageTemplate({}); }
    void LogTutorialEvent(const std::string& tutorialId, const std::string& stepId) const;

    /// Whether this player has been through the tutorial of that id, in any match.
    bool IsPassed(const std::string& id) const;
    void MarkPassed(const std::string& id) const;

    /// Runs `step` in its turn, once no drag is in flight, unless `ct` is cancelled by then. Await the result while
    /// what `step` refers to lives.
    Task<> Enqueue(ITutorialQueue::Step step, CancellationToken ct) const;
    /// Whether the player is dragging something. A lesson that locked the board now would take it from their hand.
    bool isDragInFlight() const { return _services.hudModel->isSlotDragging(); }
    /// Waits until no drag is in flight.
    Task<> DragEnded(CancellationToken ct) const;

    /// Tests the world now, and then in every frame.
    Task<> Until(WorldTest test, CancellationToken ct) const;
    /// Waits until `find` gives an optional or a pointer that is set, and gives what that holds.
    template <class Find, class T = std::decay_t<decltype(*std::declval<Find>()(std::declval<IReadOnlyWorld&>()))>>
    Task<T> UntilFound(Find find, CancellationToken ct) {
        co_await Until([&find](const IReadOnlyWorld& now) { return static_cast<bool>(find(now)); }, ct);
        co_return *find(world());
    }
    Task<> SimSeconds(float seconds, CancellationToken ct) const;
    Task<> Tap(CancellationToken ct) const;
    /// The player's next merge that the world allows. It is given before the world has made it.
    Task<SlotMerge> AllowedMerge(CancellationToken ct) const;
    /// The player's next sale that the world allows: of any ware, or of that one.
    Task<> AllowedSale(CancellationToken ct, std::optional<int32_t> wareId = {}) const;

    /// Points at a part of a customer's bubble until the message is tapped away. Skipped without a message.
    Task<> ExplainCustomer(int32_t customerSlotIndex, CustomerSlotHighlight part, std::string message,
                           CancellationToken ct);

private:
    TutorialServices _services;
};

/// Make one with `std::make_shared`, and call `Run` once.
class Tutorial : public TutorialScript {
public:
    using TutorialScript::TutorialScript;

    /// Returns at the first wait. Cancellation ends the tutorial quietly; any other error is an unhandled one.
    void Run(const CancellationToken& ct) { ShowSteps(ct).Forget(); }

private:
    virtual Task<> ShowSteps(CancellationToken ct) = 0;
};

/// The index of the first customer who awaits service and passes `test`.
std::optional<int32_t> FindAwaitingCustomer(const IReadOnlyWorld& world,
                                            const std::function<bool(const CustomerSlotState&)>& test = nullptr);
/// The first slot whose ware passes `test`.
const FieldSlot* FindSlotWith(const IReadOnlyWorld& world, const std::function<bool(const WareState&)>& test);
/// The slots of the wares that pass `test`, in the order of the wares.
IdList SlotsOfWares(const IReadOnlyWorld& world, const std::function<bool(const WareState&)>& test);
/// False for a ware that flies, and for one that is sold or merged but still listed.
bool IsOnBoard(const IReadOnlyWorld& world, const WareState& ware);

}  // namespace Qev::Qaz::Game
