/*
 * Tells the container of a match how to build what the player sees and touches, from slots and
 * customers to gestures, camera and effects. Registering builds nothing: an object is made when it
 * is first resolved, and what it depends on is resolved with it. Views are mostly borrowed from
 * one scene object pool, and each loan comes with a release that gives the view back. Controllers
 * follow the state through WorldProperty, so the simulation's registrations, the scene handle and
 * the startup parameters must be in the same scope.
 */
#include "app/shell/root_view_model.h"
#include "content/records/records.h"
#include "foundation/di/factories.h"
#include "foundation/engine/extensions.h"
#include "foundation/resources/resource_manager.h"
#include "graphics/shadows/shadow_light.h"
#include "match/play/gameplay_registrator.h"
#include "match/play/match_services.h"
#include "match/presentation/audio_behaviours.h"
#include "match/presentation/board/consumables.h"
#include "match/presentation/board/customer_slots.h"
#include "match/presentation/board/flights.h"
#include "match/presentation/board/view_controller_collection.h"
#include "match/presentation/board/view_factories.h"
#include "match/presentation/board/ware_slots.h"
#include "match/presentation/input/drag_and_drop.h"
#include "match/presentation/scene_handle.h"
#include "match/presentation/vfx/visual_effects.h"
#include "services/devtools/debug_draw.h"

namespace Qev::Qaz::Gameplay {
namespace {

using namespace Game::Views;
using namespace Pooling;
using namespace Vyx::DI;

namespace Vfx = Jub::Game::Vfx;

// Touch selection and the effects both look through this camera. A handle made by the scene loader
// has a rig for certain, because its constructor throws for a scene without one.
Handle<Engine::Camera> CameraOf(IScope& scope) {
    return scope.Resolve<IGameplaySceneHandle>()->cameraView()->cameraMain();
}

const GameplayConfigRef& ConfigOf(const GameplayStartupParameters& parameters) {
    return Base::Deref(parameters.simulationParameters.configRef);
}

BoardServices MakeBoardServices(IScope& scope) {
    return {scope.Resolve<WorldProperty>(), scope.Resolve<IHudModel>(), scope.Resolve<IHudCallbacks>(),
            scope.Resolve<IGameplayController>(), scope.Resolve<IGameLoopAnalytics>()};
}

// Runs for each slot controller asked of WareSlotViewControllerFactory. The services are resolved
// anew on every call and the scope is held only weakly, so it must still be alive at that moment.
std::shared_ptr<WareSlotViewController> MakeSlotController(const WeakScope& scope, int32_t slotId) {
    const auto services = scope->Resolve<BoardServices>();
    const auto parameters = scope->Resolve<GameplayStartupParameters>();
    const auto wareViews = scope->Resolve<WareViewFactory>();
    const auto wareControllers = scope->Resolve<WareViewControllerFactory>();
    const auto camera = scope->Resolve<IGameplayCameraTrackingSetting>();
    const auto [view, release] = scope->Resolve<WareSlotViewFactory>()->Create();
    view->slotId = slotId;
    const auto controller = std::make_shared<WareSlotViewController>(
        services, view, slotId, wareViews, wareControllers, camera, ConfigOf(parameters), parameters.selfIndex);
    // Ties the loan of the view to the controller, so that the view goes back when the controller
    // is disposed. Without this line nothing here would return it.
    controller->Add(release);
    return controller;
}

std::shared_ptr<ConsumableViewController> MakeConsumableController(const WeakScope& scope, int32_t slotId,
                                                                   const ConsumableRef& consumable) {
    const auto services = scope->Resolve<BoardServices>();
    const auto parameters = scope->Resolve<GameplayStartupParameters>();
    const auto camera = scope->Resolve<IGameplayCameraTrackingSetting>();
    const auto selector = scope->Resolve<IScreenSceneObjectSelector>();
    const SceneObject& original = RequireTemplate(ConsumableView::TemplatePath);
    const auto [view, release] = Borrow<ConsumableView>(scope->Resolve<ISceneObjectPool>(), original);
    // All consumables share one template, so the icon has to be set on each loan; a view that
    // comes back from the pool may still show the consumable it had before.
    view->SetImage(ResourceManager::LoadSprite(Base::Deref(consumable.unitRef).iconPath));
    view->slotId = slotId;
    const auto controller =
        std::make_shared<ConsumableViewController>(services, view, slotId, camera, ConfigOf(parameters), selector);
    controller->Add(release);
    return controller;
}

// The prefab belongs to the customer unit of the match's config and not to the customer, so all
// customers of a match share it. What sets them apart is passed to Init.
Pooled<ICustomerView> MakeCustomerView(const WeakScope& scope, const CustomerRef& customer, int32_t slotIndex) {
    const auto parameters = scope->Resolve<GameplayStartupParameters>();
    const UnitRef& unit = Base::Deref(Base::Deref(ConfigOf(parameters).customerConfig).customerUnitRef);
    const SceneObject& original = RequireTemplate(unit.prefabPath);
    const Pooled<ICustomerView> lent = Borrow<ICustomerView>(scope->Resolve<ISceneObjectPool>(), original);

    // Position and rotation are set on every loan, because a pooled object may still stand as its
    // last customer left it. The place of the slot comes from the simulation's level manager.
    Engine::Transform& transform = lent.view.entity()->transform();
    transform.SetPosition(scope->Resolve<ILevelManager>()->GetCustomerPosition(slotIndex).To<Vector3>());
    transform.SetRotation(Engine::Quaternion::identity);

    const ICustomerView::Visit visit{&customer, scope->Resolve<ISoundManager>(), scope->Resolve<const GameConfigRef*>(),
                                     slotIndex};
    // A customer without an animation is shown by its portrait sprite and tint. With one, the
    // template at that path is used and neither portrait nor tint is read.
    if (customer.animation.empty()) {
        lent.view->Init(visit, ResourceManager::LoadSprite(customer.portrait),
                        ColorExt::FromString(customer.spriteTint));
    } else {
        lent.view->Init(visit, RequireTemplate(customer.animation));
    }
    return lent;
}

// For wares the chain runs from IWorldWareSlotController through WareSlotViewControllerFactory to
// MakeSlotController, which fetches the view and ware factories. Transitions, consumables and
// customers repeat the pattern: one world controller per scope, a factory for single items, and a
// view on loan.
void RegisterBoard(IScopeConfiguration& match) {
    match.Register<BoardServices>(MakeBoardServices).ReuseScope();
    match.Register<WareSlotViewFactory>(Construct<WareSlotViewFactory, ISceneObjectPool, const GameConfigRef*>)
        .ReuseScope();
    match.Register<WareViewFactory>(Construct<WareViewFactory, ISceneObjectPool>).ReuseScope();

    RegisterFactory<WareViewControllerFactory, WareViewController, WorldProperty, ISoundManager, const GameConfigRef*,
                    Portable::IGameAnalytics, GameplayStartupParameters>(match);
    RegisterDelegate<WareSlotViewControllerFactory>(match, MakeSlotController);
    RegisterDelegate<BuildingViewProgressBarControllerFactory>(
        match,
        [](const WeakScope& scope, int32_t slotId, int32_t playerIndex, int32_t cardIndex, Handle<WareView> wareView) {
            return std::make_shared<UnitSpawnBuildingBarController>(scope->Resolve<WorldProperty>(), slotId,
                                                                    playerIndex, cardIndex, wareView);
        });
    match
        .Register<IWorldWareSlotController>(
            Construct<WorldWareSlotController, WorldProperty, WareSlotViewControllerFactory, IHudModel>)
        .ReuseScope();

    RegisterDelegate<WareTransitionViewFactory>(match, [](const WeakScope& scope, const std::string& path) {
        const SceneObject& original = RequireTemplate(path);
        return Borrow<WareTransitionView>(scope->Resolve<ISceneObjectPool>(), original);
    });
    RegisterFactory<WareTransitionViewControllerFactory, WareTransitionViewController, WorldProperty, WareViewFactory,
                    WareTransitionViewFactory>(match);
    match
        .Register<IWorldWareTransitionController>(
            Construct<WorldWareTransitionController, WorldProperty, WareTransitionViewControllerFactory>)
        .ReuseScope();

    RegisterDelegate<ConsumableViewControllerFactory>(match, MakeConsumableController);
    match
        .Register<IWorldConsumableController>(
            Construct<WorldConsumableController, WorldProperty, ConsumableViewControllerFactory>)
        .ReuseScope();

    RegisterDelegate<CustomerViewFactory>(match, MakeCustomerView);
    RegisterFactory<CustomerViewControllerFactory, CustomerViewController, BoardServices, CustomerViewFactory>(match);
    match
        .Register<ICustomerViewGroupController>(
            Construct<CustomerSlotViewController, WorldProperty, CustomerViewControllerFactory>)
        .ReuseScope();

    // Consumables are not passed in here; their controller reaches the gestures through
    // IDragAndDropViewProvider instead.
    match
        .Register<IViewControllerCollection>(
            Construct<ViewControllerCollection, WorldProperty, IWorldWareSlotController, ICustomerViewGroupController,
                      IWorldWareTransitionController>)
        .ReuseScope();
}

/// Wares and consumables can be touched while the day runs and no dialog is open. Once the day has ended, a drag in
/// progress is let go with no drop, so that no move is made that the finished world would not take.
std::shared_ptr<ScreenSceneObjectSelector> MakeSelector(IScope& scope) {
    // World and dialogs are captured as handles and read at every test, so a pause or a dialog
    // that begins in the middle of the match counts at once.
    const auto world = scope.Resolve<WorldProperty>();
    const auto root = scope.Resolve<UI::IRootViewModel>();
    const auto isTouchable = [world, root](const SceneObject& object) {
        const WorldState& now = world.value()->state();
        // The test is on a count and not on a flag: at 2 and at 1 the board is locked, and at 0
        // the phase decides.
        if (now.pauseCounter > 0 || now.phase != WorldPhase::Active) return false;
        if (root->isAsking().value()) return false;
        const auto* slot = object.GetComponent<WareSlotView>();
        // A ware slot can be touched only while it has a view, so an empty slot is never picked
        // up. A consumable needs no such test.
        return object.GetComponent<ConsumableView>() || (slot && slot->view());
    };
    // This is the gameplay config of the game record, not the one from the startup parameters that
    // ConfigOf reads.
    const float threshold = Base::Deref(scope.Resolve<const GameConfigRef*>()->gameplayConfig).dragThreshold;
    return std::make_shared<ScreenSceneObjectSelector>(CameraOf(scope), isTouchable, threshold);
}

// IDragAndDropController is registered before IMergeSupport and IDragAndDropViewProvider, both of
// which it needs. That works because a registration keeps only the recipe. The selector is one per
// scope, so dragging, tapping and the consumable controllers share it.
void RegisterGestures(IScopeConfiguration& match) {
    match.Register<IScreenSceneObjectSelector>(MakeSelector).ReuseScope();
    match
        .Register<IDragAndDropController>(Construct<DragAndDropController, IHudCallbacks, IDragAndDropViewProvider,
                                                    IScreenSceneObjectSelector, IMergeSupport>)
        .ReuseScope();
    match
        .Register<IMergeSupport>(
            Construct<TestMergeSupport, IHudCallbacks, IDragAndDropViewProvider, ILevelManager, Utils::DebugDraw>)
        .ReuseScope();
    match.Register<Utils::DebugDraw>(Construct<Utils::DebugDraw>).ReuseScope();
    match
        .Register<IUserTapController>(
            Construct<UserTapController, IGameplayController, IScreenSceneObjectSelector, IHudCallbacks>)
        .ReuseScope();
    match
        .Register<IDragAndDropViewProvider>(Construct<DragAndDropViewProvider, IWorldWareSlotController,
                                                      ICustomerViewGroupController, IWorldConsumableController>)
        .ReuseScope();
}

Handle<Vyx::Ubn::ShadowLight> MakeShadowLight(IScope& scope) {
    SceneObject& light = Engine::Resources::Instantiate("GFX/ShadowLight");
    scope.Resolve<ObjectGraveyard>()->Add(light);
    return light.GetComponent<Vyx::Ubn::ShadowLight>();
}

void RegisterScenery(IScopeConfiguration& match) {
    match
        .Register<IBoardViewController>([](IScope& scope) {
            const auto board = scope.Resolve<IGameplaySceneHandle>()->boardView();
            return std::make_shared<BoardViewController>(board, scope.Resolve<IHudModel>());
        })
        .ReuseScope();
    match
        .Register<IGameplayCameraViewController>([](IScope& scope) {
            const auto world = scope.Resolve<WorldProperty>();
            const auto rig = scope.Resolve<IGameplaySceneHandle>()->cameraView();
            // The dialog property itself is passed and not its present value, so the controller
            // can follow dialogs that open later.
            return std::make_shared<GameplayCameraViewController>(world, rig,
                                                                  scope.Resolve<GameplayStartupParameters>().selfIndex,
                                                                  scope.Resolve<UI::IRootViewModel>()->isAsking());
        })
        .ReuseScope();
    // Resolving the setting also builds the camera controller if there is none yet.
    // MakeSlotController does so, which means that the scene's rig is needed as soon as the first
    // slot is made.
    match
        .Register<IGameplayCameraTrackingSetting>(
            [](IScope& scope) { return scope.Resolve<IGameplayCameraViewController>()->GetCameraSettings(); })
        .ReuseScope();
    match
        .Register<GameplayMusicViewController>(
            Construct<GameplayMusicViewController, WorldProperty, Vyx::SoundManager::IMusicPlayer>)
        .ReuseScope();
    match.Register<PostProcessViewController>(Construct<PostProcessViewController, IGameplaySceneHandle>).ReuseScope();
    match.Register<ObjectGraveyard>(Construct<ObjectGraveyard>);
    match.Register<Handle<Vyx::Ubn::ShadowLight>>(MakeShadowLight).ReuseScope();
}

void RegisterEffects(IScopeConfiguration& match) {
    match
        .Register<Vfx::VisualEffectsViewController>([](IScope& scope) {
            const auto world = scope.Resolve<WorldProperty>();
            const auto loader = scope.Resolve<Vfx::VfxTemplateLoader>();
            const auto controllers = scope.Resolve<Vfx::VfxControllerMap>();
            const auto pool = scope.Resolve<ISceneObjectPool>();
            const int32_t selfIndex = scope.Resolve<GameplayStartupParameters>().selfIndex;
            return std::make_shared<Vfx::VisualEffectsViewController>(world, loader, controllers, pool, selfIndex);
        })
        .ReuseScope();
    // Building the map resolves the view controller collection, and with it the slot, customer and
    // transition controllers. Asking for the effects therefore brings up the board as well.
    match
        .Register<Vfx::VfxControllerMap>([](IScope& scope) {
            return Vfx::MakeVfxControllers({scope.Resolve<IViewControllerCollection>(), scope.Resolve<ISoundManager>(),
                                            scope.Resolve<ISceneObjectPool>(), scope.Resolve<IHudModel>(),
                                            CameraOf(scope)});
        })
        .ReuseScope();
    match.Register<Vfx::VfxTemplateLoader>(Construct<Vfx::VfxTemplateLoader>).ReuseScope();
}

void RegisterPool(IScopeConfiguration& match) {
    using Statistics = SceneObjectPoolStatisticsCollector;
    // One collector stands behind all three types. The pool gets it by one interface and a report
    // by the other; two separate objects would leave the report without the pool's numbers.
    match.Register<Statistics>(Construct<Statistics>).ReuseScope();
    match.Register<ISceneObjectPoolStatisticsCollector>(Alias<Statistics>).ReuseScope();
    match.Register<IObjectPoolingStatisticsReporter>(Alias<Statistics>).ReuseScope();
    // This has to be one per scope: views are borrowed through it in several places, and the
    // preallocator is given the same pool, so that what it prepares is there for later loans.
    match.Register<ISceneObjectPool>(Construct<SceneObjectPool, ISceneObjectPoolStatisticsCollector>).ReuseScope();
    match
        .Register<IGameplayViewPreallocator>(Construct<GameplayViewPreallocator, ISceneObjectPool, LevelData,
                                                       const GameConfigRef*, Qev::Reference::IReference>)
        .ReuseScope();
}

}  // namespace

// The five need each other in both directions: MakeConsumableController asks for the selector of
// RegisterGestures, whose view provider in turn asks for the controllers of RegisterBoard. Since
// these are resolved later, neither has to come first.
void GameplayRegistrator::RegisterPresentation(IScopeConfiguration& match) {
    RegisterBoard(match);
    RegisterGestures(match);
    RegisterScenery(match);
    RegisterEffects(match);
    RegisterPool(match);
}

}  // namespace Qev::Qaz::Gameplay
