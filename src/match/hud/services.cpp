/*
 * Registers everything the HUD of a match is built from in that match's scope. `RegisterMatchHud`
 * is the entry; it mostly stores functions, which resolve their services when they are called, so
 * registrations may refer to each other in any order. `MakeHud` gathers the services and the
 * element factories for the main view model, which can then create customers, slots, consumables
 * and event views by index or state. `PauseMenuFlow` is shared through the scope by the settings
 * delegate and the HUD's close button.
 */
#include "content/records/records.h"
#include "foundation/di/factories.h"
#include "match/hud/developer/log_panel.h"
#include "match/hud/hud_view_model.h"
#include "match/hud/menus/pause_menu.h"
#include "match/hud/menus/story_dialogs.h"
#include "match/hud/registration.h"
#include "match/play/contract/tutorial_gameplay_controller.h"
#include "match/presentation/board/ware_slots.h"
#include "match/presentation/scene_handle.h"
#include "match/presentation/sound/sound_manager.h"
#include "meta/models/meta_model.h"

namespace Qev::Qaz::UI::Game {

namespace {

using namespace Vyx::DI;
using Jub::Meta::Model::IGameplayMeta;

// Goes from the scene handle through its camera view to the main camera, so the scene handle must
// be available in the scope before an element or the HUD is made.
CameraHandle CameraOf(const WeakScope& scope) {
    return scope->Resolve<Views::IGameplaySceneHandle>()->cameraView()->cameraMain();
}

// Refers to the record that the game config points at and makes no copy, so the result is good
// only while that config is loaded.
const GameplayConfigRef& ConfigOf(const WeakScope& scope) {
    return Base::Deref(scope->Resolve<const GameConfigRef*>()->gameplayConfig);
}

/// What nearly every element is made from.
struct Match {
    // Resolves all five, in the order of the fields below. The factories make a `Match` as a local
    // and drop it on return, so a view model must take what it needs from it. Copied pointers
    // share ownership, but `*match.level` and `*match.callbacks` do not; there the scope has to
    // keep the object alive.
    explicit Match(const WeakScope& scope)
        : world(scope->Resolve<WorldProperty>()),
          camera(CameraOf(scope)),
          level(scope->Resolve<ILevelManager>()),
          hud(scope->Resolve<IHudModel>()),
          callbacks(scope->Resolve<IHudCallbacks>()) {}

    // The property and not its current value, so whoever receives it can read the world again
    // later.
    WorldProperty world;
    CameraHandle camera;
    std::shared_ptr<ILevelManager> level;
    std::shared_ptr<IHudModel> hud;
    std::shared_ptr<IHudCallbacks> callbacks;
};

// Picks the view model by the event's dynamic type, trying one cast after the other. A reputation
// change, for example, fails the first cast and matches the second. A null event or one of another
// type gives null, so the caller must be ready for an event that shows nothing.
EventViewModelPtr MakeEventViewModel(const WeakScope& scope, const Event* event) {
    const Match match(scope);
    const auto controller = scope->Resolve<IHudController>();
    if (const auto* served = dynamic_cast<const CustomerServedEvent*>(event)) {
        return std::make_shared<CustomerServedEventViewModel>(*served, *match.level, match.camera, controller,
                                                              scope->Resolve<IClock>(), *match.hud);
    }
    if (const auto* change = dynamic_cast<const CustomerReputationChangeEvent*>(event)) {
        return std::make_shared<CustomerReputationChangeEventViewModel>(*change, *match.level, match.camera);
    }
    const auto* collected = dynamic_cast<const CollectibleCollectedEvent*>(event);
    if (!collected) return nullptr;
    const auto sounds = scope->Resolve<ISoundManager>();
    // The phase is read when the view model is made, not when the event was raised, and the choice
    // is final. An ingredient collected while the match is active gets the normal flight; in every
    // other phase it gets the completion variant below.
    if (match.world.value()->state().phase == WorldPhase::Active) {
        return std::make_shared<IngredientCollectedEventViewModel>(*collected, match.world, *match.level, match.camera,
                                                                   sounds.get(), controller, match.hud);
    }
    return std::make_shared<IngredientCollectedOnCompletionEventViewModel>(
        *collected, match.world, *match.level, match.camera, sounds.get(), controller, match.hud);
}

// The world is resolved now and captured by the creator, which therefore needs no scope when a
// tooltip is opened later. The key supplies the rest: whose consumable it is, which one, and the
// refusal to show.
std::shared_ptr<TooltipManager> MakeTooltips(IScope& scope) {
    const auto factory = std::make_shared<TooltipFactory>();
    factory->Register<ConsumableTooltipContext>([world = scope.Resolve<WorldProperty>()](
                                                    const ConsumableTooltipContext& key) {
        return std::make_shared<ConsumableTooltipViewModel>(key.playerIndex, key.consumableIndex, world, key.refusal);
    });
    return std::make_shared<TooltipManager>(factory);
}

void RegisterElements(IScopeConfiguration& configuration) {
    RegisterFactory<WareItemViewModelFactory, WareItemViewModel>(configuration);
    // The caller gives only the slot index; the scope supplies the other arguments. The ware
    // factory is handed on as a factory, so a customer can make its wares when it needs them.
    RegisterDelegate<CustomerViewModelFactory>(configuration, [](const WeakScope& scope, int32_t slotIndex) {
        const Match match(scope);
        const auto makeWare = scope->Resolve<WareItemViewModelFactory>();
        return std::make_shared<CustomerViewModel>(match.world, slotIndex, match.camera, *match.level, makeWare,
                                                   match.hud, *match.callbacks, ConfigOf(scope));
    });
    RegisterDelegate<FieldSlotViewModelFactory>(configuration, [](const WeakScope& scope, int32_t slotId) {
        const Match match(scope);
        return std::make_shared<FieldSlotViewModel>(match.world, slotId, match.camera, match.hud);
    });
    RegisterDelegate<WareDeliveryViewModelFactory>(
        configuration, [](const WeakScope& scope, const WareDeliveryState& delivery) {
            const Match match(scope);
            return std::make_shared<WareDeliveryViewModel>(
                match.world, delivery, scope->Resolve<Views::IWorldWareSlotController>(), match.camera, *match.level);
        });
    RegisterDelegate<ConsumableViewModelFactory>(
        configuration, [](const WeakScope& scope, int32_t player, int32_t index) {
            const Match match(scope);
            // `player` is the owner of the consumable and `self` the index from the startup
            // parameters. They can differ: in a match of two, the element for player 1 may be made
            // where `self` is 0.
            const int32_t self = scope->Resolve<GameplayStartupParameters>().selfIndex;
            return std::make_shared<ConsumableViewModel>(match.world, player, index, scope->Resolve<ITooltipManager>(),
                                                         match.camera, match.callbacks, match.hud, self);
        });
    RegisterDelegate<PlayerStateViewModelFactory>(configuration, [](const WeakScope& scope, int32_t player) {
        const Match match(scope);
        const auto sounds = scope->Resolve<ISoundManager>();
        // The config pointer is dereferenced directly, so a non-null config must be registered.
        return std::make_shared<PlayerStateViewModel>(match.world, player, match.hud, sounds,
                                                      *scope->Resolve<const GameConfigRef*>());
    });
    RegisterDelegate<TutorialMessageViewModelFactory>(
        configuration, [](const WeakScope& scope, const std::string& name) {
            // Read once per message and passed as a number, so a message already made keeps its
            // delay.
            const float delay = ConfigOf(scope).tapToContinueDelay;
            return std::make_shared<TutorialMessageViewModel>(name, *scope->Resolve<IHudCallbacks>(),
                                                              scope->Resolve<IHudModel>(), delay);
        });
    RegisterDelegate<EventViewModelFactory>(configuration, &MakeEventViewModel);
    // `ReuseScope` lets all consumables of a match get the same manager, and with it the same
    // tooltip state.
    configuration.Register<ITooltipManager>(MakeTooltips).ReuseScope();
    configuration
        .Register<HUDMissionConditionViewModelFactory>([](IScope& scope) {
            // `Match` takes a weak scope, while this registration is given the scope itself, hence
            // `Weak()`.
            const Match match(scope.Weak());
            const int32_t self = scope.Resolve<GameplayStartupParameters>().selfIndex;
            return std::make_shared<HUDMissionConditionViewModelFactory>(match.world, match.hud, self);
        })
        .ReuseScope();
}

// Everything is resolved here in one go, so each service must be registered by the time the HUD is
// requested. The `make...` entries are factories, and the elements behind them are made only when
// the HUD calls them.
std::shared_ptr<HUDViewModel> MakeHud(const WeakScope& scope) {
    const auto parameters = scope->Resolve<GameplayStartupParameters>();
    // Designated initializers must follow the order in which `HudServices` declares its fields, so
    // a new service has to be inserted at the matching place.
    auto hud = std::make_shared<HUDViewModel>(
        HudServices{.world = scope->Resolve<WorldProperty>(),
                    .storyDialogs = scope->Resolve<IStoryDialogProvider>(),
                    .mission = parameters.simulationParameters.missionRef,
                    .controller = scope->Resolve<IGameplayController>(),
                    .showSettings = scope->Resolve<ShowGameplaySettings>(),
                    .hud = scope->Resolve<IHudModel>(),
                    .makePlayerState = scope->Resolve<PlayerStateViewModelFactory>(),
                    .makeWareDelivery = scope->Resolve<WareDeliveryViewModelFactory>(),
                    .makeCustomer = scope->Resolve<CustomerViewModelFactory>(),
                    .cameraController = scope->Resolve<Views::IGameplayCameraViewController>(),
                    .callbacks = scope->Resolve<IHudCallbacks>(),
                    .makeTutorialMessage = scope->Resolve<TutorialMessageViewModelFactory>(),
                    .gameCamera = CameraOf(scope),
                    .wareSlots = scope->Resolve<Views::IWorldWareSlotController>(),
                    .level = scope->Resolve<ILevelManager>(),
                    .makeEvent = scope->Resolve<EventViewModelFactory>(),
                    .conditionFactory = scope->Resolve<HUDMissionConditionViewModelFactory>(),
                    .makeConsumable = scope->Resolve<ConsumableViewModelFactory>(),
                    .soundManager = scope->Resolve<ISoundManager>(),
                    .config = scope->Resolve<const GameConfigRef*>(),
                    .makeFieldSlot = scope->Resolve<FieldSlotViewModelFactory>(),
                    .showMissionConditions = scope->Resolve<UI::Meta::ShowMissionConditions>(),
                    .analytics = scope->Resolve<Portable::IGameAnalytics>(),
                    .parameters = parameters});
    // Has to follow the construction of the HUD, because the subscription is added to it and ends
    // with it.
    scope->Resolve<PauseMenuFlow>()->AnswerCloseButton().AddTo(*hud);
    return hud;
}

void RegisterStory(IScopeConfiguration& configuration) {
    RegisterFactory<StoryDialogViewModelFactoryDelegate, StoryDialogViewModel, Vyx::Localization::ILocalization>(
        configuration);
    // Conditions combine the running world, the startup parameters and the player's meta model, so
    // a story can depend on progress outside the match.
    const auto makeConditions = [](IScope& scope) {
        const auto world = scope.Resolve<WorldProperty>();
        const auto parameters = scope.Resolve<GameplayStartupParameters>();
        return MakeMatchStoryConditions(world, parameters, scope.Resolve<IGameplayMeta>()->metaModel());
    };
    const auto makeProvider = [](IScope& scope) {
        const auto controller = scope.Resolve<IGameplayController>();
        const auto root = scope.Resolve<IRootViewModel>();
        // The template arguments after the first name what is taken from the scope; the values
        // after the scope are passed on as they are.
        const auto provider =
            ConstructWith<StoryDialogGameplayProvider, StoryDialogViewModelFactoryDelegate, IStoryDialogConditions>(
                scope.Weak(), controller, root, scope.Resolve<IGameplayMeta>()->metaModel());
        // Done before the provider is handed out, so nobody can get one that is not yet watching
        // the world. As the provider is reused, this happens once per scope.
        provider->Watch(scope.Resolve<WorldProperty>());
        return provider;
    };
    configuration.Register<IStoryDialogConditions>(makeConditions).ReuseScope();
    configuration.Register<IStoryDialogProvider>(makeProvider).ReuseScope();
}

// Bound into `PauseMenuFlow` as `makeMenu`, so it runs when the flow asks for a menu and reads the
// parameters afresh. The flag is true only for a replay. A mission is required, since its
// reference is dereferenced.
std::shared_ptr<GameplaySettingsViewModel> MakePauseMenu(const WeakScope& scope) {
    const auto parameters = scope->Resolve<GameplayStartupParameters>();
    return ConstructWith<GameplaySettingsViewModel, IGameplayController, IPersistentSettings, ExitFromGame,
                         UI::Meta::IItemViewModelFactory, IGameplayMeta, UI::Meta::ShowLocalizedTextHint>(
        scope, parameters.simulationType == SimuationType::Replay,
        Base::Deref(parameters.simulationParameters.missionRef), ConfigOf(scope));
}

Base::Disposable PauseTutorial(const WeakScope& scope) {
    // Without a tutorial the controller is not even resolved, and the empty result has nothing to
    // undo.
    if (!scope->Resolve<GameplayStartupParameters>().tutorialGameplayRef) return {};
    const auto tutorial = scope->Resolve<ITutorialGameplayController>();
    tutorial->Pause();
    // The tutorial stays paused until this result is disposed. The capture shares ownership, so
    // the controller still exists at that moment.
    return Base::Disposable::Create([tutorial] { tutorial->Unpause(); });
}

std::shared_ptr<PauseMenuFlow> MakePauseMenuFlow(IScope& scope) {
    // The flag for infinite lives is taken from the entry at `selfIndex` as it was at the start,
    // so later changes do not reach the flow. The index must lie within the list: a `selfIndex` of
    // 1 needs at least two players.
    const auto parameters = scope.Resolve<GameplayStartupParameters>();
    // The scope keeps the flow, so the two bound functions hold the scope weakly. A strong
    // reference would form a cycle and keep both alive.
    return std::make_shared<PauseMenuFlow>(PauseMenuFlow::Services{
        .world = scope.Resolve<WorldProperty>(),
        .hud = scope.Resolve<IHudModel>(),
        .root = scope.Resolve<IRootViewModel>(),
        .controller = scope.Resolve<IGameplayController>(),
        .makeMenu = std::bind_front(&MakePauseMenu, scope.Weak()),
        .pauseTutorial = std::bind_front(&PauseTutorial, scope.Weak()),
        .confirmAbort = scope.Resolve<UI::Meta::ShowAbortMissionConfirmation>(),
        .confirmRestart = scope.Resolve<UI::Meta::ShowRestartMissionConfirmation>(),
        .confirmClose = scope.Resolve<UI::Meta::ShowCloseMissionConfirmation>(),
        .backButton = scope.Resolve<UI::BackButtonHandler>(),
        .livesWasInfiniteOnStart =
            Base::At(parameters.simulationParameters.players, parameters.selfIndex).livesWasInfiniteOnStart});
}

}  // namespace

void RegisterMatchHud(IScopeConfiguration& match) {
    RegisterMatchHudTypes();
    // Must be reused: the settings delegate and `MakeHud` each resolve the flow and have to reach
    // the same one.
    match.Register<PauseMenuFlow>(MakePauseMenuFlow).ReuseScope();
    RegisterDelegate<ShowGameplaySettings>(match, [](const WeakScope& scope, Async::CancellationToken token) {
        // `Forget` lets the caller go on without waiting for the menu to close. The token remains
        // its means to cancel.
        scope->Resolve<PauseMenuFlow>()->Show(std::move(token)).Forget();
    });
    match.Register<LoggerCollectionViewModel>(Construct<LoggerCollectionViewModel>).ReuseScope();
    RegisterStory(match);
    RegisterDelegate<HUDViewModelFactory>(match, &MakeHud);
    RegisterElements(match);
}

}  // namespace Qev::Qaz::UI::Game
