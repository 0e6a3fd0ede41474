/*
 * Builds what the tutorials of one match share and starts those that the startup parameters and
 * the config ask for. `StartTutorials` first queues a wait for the HUD's lock, so whatever the
 * tutorials enqueue afterwards comes behind it. It then starts at most one scripted tutorial and,
 * if there is a tutorial config, the situational ones. All of them run on one linked token, which
 * the returned disposable cancels.
 */
#include "match/tutorials/registration.h"

#include "content/records/records.h"
#include "match/play/contract/delegates.h"
#include "match/tutorials/first_encounters.h"
#include "match/tutorials/guided_sale.h"
#include "match/tutorials/quality_tutorials.h"
#include "match/tutorials/situations.h"

namespace Qev::Qaz::Game {
namespace {

using namespace Vyx::DI;

/// Starts tutorials that share one queue and one token.
struct Starter {
    TutorialServices services;
    CancellationToken token;

    template <class T, class... Arguments>
    void Run(const Arguments&... arguments) const {
        // Nothing here keeps the tutorial after `Run` returns at its first wait; its running
        // coroutine does, which needs the object to be owned by a `shared_ptr`.
        std::make_shared<T>(services, arguments...)->Run(token);
    }
};

/// The HUD locks the tutorials while it shows the dialogs that open a match.
Task<> TutorialsUnlocked(const std::shared_ptr<IHudModel>& hud, const CancellationToken& ct) {
    if (!hud->isTutorialLocked()) return Async::CompletedTask();
    return Async::FirstValue(Rx::EveryUpdate().Where([hud] { return !hud->isTutorialLocked(); }), ct);
}

// The concrete type of the step record chooses the tutorial. A null `stepRef` fails every cast, as
// does a type not listed here, and then nothing starts. The tutorials keep references to their
// records, so the records must outlive them.
void RunScripted(const Starter& starter, const GameplayTutorialStepRef* stepRef, const GameConfigRef& config) {
    if (const auto* basics = dynamic_cast<const BasicsGameplayTutorialStepRef*>(stepRef)) {
        starter.Run<BasicsTutorial>(*basics);
    } else if (const auto* advanced = dynamic_cast<const AdvancedGameplayTutorialStepRef*>(stepRef)) {
        starter.Run<AdvancedTutorial>(*advanced);
    } else if (const auto* enchantment = dynamic_cast<const WareEnchantmentTutorialStepRef*>(stepRef)) {
        starter.Run<WareEnchantmentTutorial>(*enchantment, Base::Deref(config.gameplayConfig).enchantmentChargesCount);
    } else if (const auto* quality = dynamic_cast<const CustomerRequestQualityStepRef*>(stepRef)) {
        starter.Run<CustomerRequestQualityTutorial>(*quality);
    }
}

// The flags are independent, so several of these tutorials may wait at the same time, and the
// shared queue keeps their steps apart. The mission config is dereferenced only when its flag is
// set.
void RunSituational(const Starter& starter, const TutorialConfigRef& config, const Reference::IReference& reference) {
    if (config.wareMechanicsEnabled) starter.Run<WareMechanicsTutorial>(reference);
    if (config.effectMechanicsEnabled) starter.Run<EffectMechanicsTutorial>(reference);
    if (config.missionConditionsEnabled) starter.Run<MissionGoalTutorial>(Base::Deref(config.missionConditionsConfig));
    if (config.consumableMechanicsEnabled) starter.Run<GameplayConditionTutorial>(reference);
}

Base::Disposable StartTutorials(const WeakScope& scope, CancellationToken ct) {
    // Linked to `ct`, so the tutorials end when the caller cancels or when the returned disposable
    // is disposed, whichever comes first.
    const auto source = Async::CancellationTokenSource::Linked({ct});
    const auto parameters = scope->Resolve<GameplayStartupParameters>();
    const GameConfigRef& config = *scope->Resolve<const GameConfigRef*>();
    const TutorialServices services{.queue = std::make_shared<TutorialQueue>(),
                                    .world = scope->Resolve<WorldProperty>(),
                                    .hud = scope->Resolve<IHudController>(),
                                    .hudModel = scope->Resolve<IHudModel>(),
                                    .hudCallbacks = scope->Resolve<IHudCallbacks>(),
                                    .gameplay = scope->Resolve<ITutorialGameplayController>(),
                                    .analytics = scope->Resolve<Portable::IGameAnalytics>(),
                                    .prefs = scope->Resolve<ILocalClientPrefs>(),
                                    .selfPlayerIndex = parameters.selfIndex};
    const Starter starter{services, source.token()};

    // This must be enqueued before any tutorial starts, since the queue runs a step at once when
    // it is idle. With the HUD unlocked the task is already complete and holds nobody up.
    services.queue
        ->Enqueue([hudModel = services.hudModel, token = starter.token] { return TutorialsUnlocked(hudModel, token); })
        .Forget();
    RunScripted(starter, parameters.tutorialGameplayRef, config);
    if (config.tutorialConfigRef) {
        RunSituational(starter, *config.tutorialConfigRef, *scope->Resolve<Reference::IReference>());
    }
    // The lambda holds its own copy of `source`, because the local one is gone by the time the
    // match ends.
    return Base::Disposable::Create([source] { source.Cancel(); });
}

}  // namespace

void RegisterMatchTutorials(IScopeConfiguration& match) {
    match.Register<ITutorialGameplayController>(Construct<TutorialGameplayController, IClockControl>).ReuseScope();
    RegisterDelegate<RunTutorial>(match, StartTutorials);
}

}  // namespace Qev::Qaz::Game
