#pragma once

#include "match/hud/elements/coins.h"
#include "match/hud/elements/consumables.h"
#include "match/hud/elements/event_flights.h"
#include "match/hud/elements/mission_conditions.h"
#include "match/hud/elements/overlays.h"
#include "match/play/contract/delegates.h"
#include "match/presentation/camera.h"
#include "match/simulation/lockstep/gameplay_controller.h"
#include "meta/screens/goals/goals.h"

namespace Qev::Qaz::UI {
class IStoryDialogProvider;
}

namespace Qev::Qaz::UI::Game {

using Jub::UI::Game::GameplayConditionVfxViewModel;
using Views::CameraHudAreaInfo;

class ITutorialMessageViewModel {
public:
    virtual ~ITutorialMessageViewModel() = default;

    virtual const std::string& templateName() const = 0;
    /// The seconds before a tap may dismiss the message.
    virtual float tapToContinueBaseDelay() const = 0;
    /// While the result lasts, the message is one that a tap sends away, and the back key sends it away as a tap does
    /// whenever `canTap` says that a tap would.
    virtual Base::Disposable TapOnBackKey(std::function<bool()> canTap) = 0;
};

using TutorialMessagePtr = std::shared_ptr<ITutorialMessageViewModel>;

/// What a tutorial says. Its view owns it.
class TutorialMessageViewModel final : public WithCompositeDisposable, public ITutorialMessageViewModel {
public:
    TutorialMessageViewModel(std::string templateName, const IHudCallbacks& callbacks, std::shared_ptr<IHudModel> hud,
                             float tapToContinueBaseDelay);

    const std::string& templateName() const override { return _templateName; }
    float tapToContinueBaseDelay() const override { return _tapToContinueBaseDelay; }
    Base::Disposable TapOnBackKey(std::function<bool()> canTap) override;
    Rx::Command<> onTapToContinue() const { return _onTapToContinue; }

private:
    std::string _templateName;
    std::shared_ptr<IHudModel> _hud;
    float _tapToContinueBaseDelay;
    Rx::Command<> _onTapToContinue;
};

struct TutorialMessageViewModelFactory : std::function<TutorialMessagePtr(const std::string& templateName)> {
    using function::function;
};

/// The drag that the guide's hand shows, between two game positions.
struct HudCursorAnimInfo {
    Vector3 cursorPos1;
    Vector3 cursorPos2;
    bool twoWayAnimation = false;
};

/// What the HUD's coded views need.
class IHUDViewModel {
public:
    virtual ~IHUDViewModel() = default;

    virtual CameraHandle gameCamera() const = 0;
    /// The view reports here where it leaves room for the board.
    virtual Rx::Subject<CameraHudAreaInfo> safeAreaInfo() const = 0;
    /// Null while there is none.
    virtual Rx::Observable<TutorialMessagePtr> tutorialMessage() const = 0;
    virtual Rx::Observable<std::optional<HudCursorAnimInfo>> cursorAnimInfo() const = 0;
    /// Each time that a lesson has refused a move, so that the guide's hand shows again what it asks for.
    virtual Rx::Observable<> guideNudges() const = 0;
    virtual void RegisterCoinsPosition(Vector3 point) = 0;
    virtual void RegisterFinalCollectionBezierPoints(CubicMiddlePoints points) = 0;
    virtual void RegisterChargeIndicatorScreenPositions(const std::vector<Vector2>& positions) = 0;
    virtual Rx::Observable<int> chargeCount() const = 0;
    virtual int32_t maxChargeCount() const = 0;
};

/// What a HUD is built from.
struct HudServices {
    WorldProperty world;
    std::shared_ptr<IStoryDialogProvider> storyDialogs;
    const MissionRef* mission = nullptr;
    std::shared_ptr<IGameplayController> controller;
    ShowGameplaySettings showSettings;
    std::shared_ptr<IHudModel> hud;
    PlayerStateViewModelFactory makePlayerState;
    WareDeliveryViewModelFactory makeWareDelivery;
    CustomerViewModelFactory makeCustomer;
    std::shared_ptr<Views::IGameplayCameraViewController> cameraController;
    std::shared_ptr<IHudCallbacks> callbacks;
    TutorialMessageViewModelFactory makeTutorialMessage;
    CameraHandle gameCamera;
    std::shared_ptr<Views::IWorldWareSlotController> wareSlots;
    std::shared_ptr<ILevelManager> level;
    EventViewModelFactory makeEvent;
    std::shared_ptr<HUDMissionConditionViewModelFactory> conditionFactory;
    ConsumableViewModelFactory makeConsumable;
    std::shared_ptr<ISoundManager> soundManager;
    const GameConfigRef* config = nullptr;
    FieldSlotViewModelFactory makeFieldSlot;
    UI::Meta::ShowMissionConditions showMissionConditions;
    std::shared_ptr<Portable::IGameAnalytics> analytics;
    GameplayStartupParameters parameters;
};

/// Everything over the board of one match. Building it opens the match with its story and its goals.
class HUDViewModel final : public WithCompositeDisposable, public IHUDViewModel {
public:
    template <class T>
    using ListOf = SelectionListPtr<std::shared_ptr<T>>;

    explicit HUDViewModel(HudServices services);

    CameraHandle gameCamera() const override { return _services.gameCamera; }
    Rx::Subject<CameraHudAreaInfo> safeAreaInfo() const override { return _safeAreaInfo; }
    Rx::Observable<TutorialMessagePtr> tutorialMessage() const override;
    Rx::Observable<std::optional<HudCursorAnimInfo>> cursorAnimInfo() const override;
    Rx::Observable<> guideNudges() const override { return _services.callbacks->onLessonRefusal.AsUnit(); }
    void RegisterCoinsPosition(Vector3 point) override { hud().RegisterCoinsPosition(point); }
    void RegisterFinalCollectionBezierPoints(CubicMiddlePoints points) override;
    void RegisterChargeIndicatorScreenPositions(const std::vector<Vector2>& positions) override;
    Rx::Observable<int> chargeCount() const override;
    int32_t maxChargeCount() const override;

    Rx::Command<> showSettings() const { return _showSettings; }
    Rx::Command<> exitFromGame() const { return _exitFromGame; }
    Rx::Command<> skipCompletion() const { return _skipCompletion; }
    /// For a control that only swallows taps.
    Rx::Command<> doNothing() const { return _doNothing; }

    std::shared_ptr<IPlayerStateViewModel> self() const { return _self; }
    ListOf<ICustomerViewModel> customers() const { return _customers; }
    ListOf<IFieldSlotViewModel> fieldSlots() const { return _fieldSlots; }
    ListOf<IWareDeliveryViewModel> wareDeliveries() const { return _wareDeliveries; }
    ListOf<IConsumableViewModel> consumables() const { return _consumables; }
    ListOf<IEventViewModel> events() const { return _events; }
    ListOf<IHUDMissionConditionViewModel> missionConditions() const { return _missionConditions; }
    ListOf<GameplayConditionVfxViewModel> conditionsVfx() const { return _conditionsVfx; }
    /// Always empty.
    ListOf<Base::IDisposable> elements() const { return _elements; }

    Rx::Observable<bool> displaySettings() const { return IsVisible(TutorialHudElements::Settings); }
    Rx::Observable<bool> powerupsVisible() const { return IsVisible(TutorialHudElements::Powerups); }
    Rx::Observable<bool> summonHighlighted() const { return IsHighlighted(TutorialHudElements::Summon); }
    Rx::Observable<bool> coinsHighlighted() const { return IsHighlighted(TutorialHudElements::Coins); }
    Rx::Observable<bool> powerupsHighlighted() const { return IsHighlighted(TutorialHudElements::Powerups); }
    Rx::Observable<bool> abilityHighlighted() const { return IsHighlighted(TutorialHudElements::Ability); }
    Rx::Observable<bool> customerCountHighlighted() const { return IsHighlighted(TutorialHudElements::CustomerCount); }
    Rx::Observable<bool> chargeIndicatorHighlighted() const {
        return IsHighlighted(TutorialHudElements::EnchantCharges);
    }
    Rx::ReadOnlyProperty<bool> showChargeIndicator() const { return _showChargeIndicator; }
    /// False on a day whose merges fill no charges, on which an empty row of lights would only puzzle.
    bool chargesEnabled() const;

    /// The share of the wait for the next delivery that is left. It is not clamped.
    Rx::Observable<float> deliveryCoolDownFillRatio() const;
    /// No slot is free for a delivery while the day runs, so that none comes until a merge or a sale makes room.
    Rx::Observable<bool> isBoardFull() const;
    /// The customers who have come in, and how many will in all.
    Rx::Observable<std::string> customersInfo() const;
    Rx::Observable<bool> missionComplete() const;
    Rx::Observable<bool> showSkipCompletion() const;
    /// The marker of the place that coins fly to.
    std::string hud_coins() const { return "hud_coins"; }

private:
    template <class T>
    using OwnListOf = std::shared_ptr<SelectionCollectionModel<std::shared_ptr<T>>>;

    template <class T>
    OwnListOf<T> AddOwnList();
    template <class T>
    void ShowUntil(const OwnListOf<T>& list, const std::shared_ptr<T>& item, const Rx::Observable<>& end);

    IHudModel& hud() const { return *_services.hud; }
    Rx::Observable<bool> IsVisible(TutorialHudElements element) const;
    Rx::Observable<bool> IsHighlighted(TutorialHudElements element) const;

    void FollowEvents();
    void FollowWorld();
    void ListConditions();
    void ConnectCommands();
    void DriveTimeScale();
    void PlayMergeSound(const SlotMerge& merge) const;
    Async::Task<> OnStartDialogsSequence(Async::CancellationToken token);
    void FlyConditionIcon(int index);

    std::optional<HudCursorAnimInfo> CurrentGuide() const;
    Vector3 SlotPosition(int32_t slotId) const;
    std::optional<Vector3> GuidePoint(AnimationSlotType type, int32_t id) const;

    HudServices _services;
    Rx::Command<> _showSettings;
    Rx::Command<> _exitFromGame;
    Rx::Command<> _skipCompletion;
    Rx::Command<> _doNothing;
    Rx::Subject<CameraHudAreaInfo> _safeAreaInfo;
    Rx::Property<bool> _showChargeIndicator{true};
    std::shared_ptr<IPlayerStateViewModel> _self;
    ListOf<ICustomerViewModel> _customers;
    ListOf<IFieldSlotViewModel> _fieldSlots;
    ListOf<IWareDeliveryViewModel> _wareDeliveries;
    ListOf<IConsumableViewModel> _consumables;
    OwnListOf<IEventViewModel> _events;
    OwnListOf<IHUDMissionConditionViewModel> _missionConditions;
    OwnListOf<GameplayConditionVfxViewModel> _conditionsVfx;
    OwnListOf<Base::IDisposable> _elements;
    Base::Set<int> _flownConditions;
};

struct HUDViewModelFactory : std::function<std::shared_ptr<HUDViewModel>()> {
    using function::function;
};

}  // namespace Qev::Qaz::UI::Game
