#pragma once

#include "meta/screens/goals/goals.h"
#include "meta/screens/items/badge.h"
#include "meta/screens/items/top_bar.h"

namespace Qev::Qaz::UI::Meta {

/// Ends when the dialog has closed.
struct ShowMissionInfo : std::function<Async::Task<>(const MissionRef&, Async::CancellationToken)> {
    using function::function;
};

/// The story line of a mission.
class MissionInfoDescriptionViewModel final : public WithCompositeDisposable {
public:
    explicit MissionInfoDescriptionViewModel(LocalizedStringId description) : _description(std::move(description)) {}

    const LocalizedStringId& description() const { return _description; }

private:
    LocalizedStringId _description;
};

/// Presents a mission and its goals, and starts it.
class MissionInfoViewModel final : public RootDialogViewModel {
public:
    static inline const LocalizedStringId LID_MISSION_INFO_TITLE_FMT{"LID_MISSION_INFO_TITLE_FMT"};

    MissionInfoViewModel(const MissionRef& mission, MetaPtr meta, UIModelPtr uiModel, StartMission startMission,
                         const MissionConditionItemViewModelFactoryDelegate& conditionFactory,
                         const PriceButtonViewModelFactory& priceButtonFactory,
                         std::shared_ptr<IGameAnalytics> analytics, std::shared_ptr<IFundsRegulator> fundsRegulator,
                         ShowPurchaseLivesDialogViewModel showPurchaseLives,
                         const NotifyBadgeViewModelFactoryDelegate& badgeFactory,
                         const NextLifeViewModelFactory& nextLifeFactory);

    LocalizedStringId title() const { return LID_MISSION_INFO_TITLE_FMT; }
    int day() const { return _day; }
    /// Null for a mission without one.
    std::shared_ptr<MissionInfoDescriptionViewModel> description() const { return _description; }
    SelectionListPtr<ConditionItemPtr> items() const { return _items; }

    PriceButtonPtr startButton() const { return _startButton; }
    Rx::Observable<bool> startButtonHighlighted() const;
    Rx::Observable<> onMissionStarted() const { return _onMissionStarted; }

    /// Whether to suggest upgrading the decor before something new turns up in this mission.
    bool hintEnabled() const { return _hintEnabled; }
    BadgePtr badge() const { return _badge; }
    Rx::Observable<> showDecors() const { return _showDecors; }
    void GoToUpgrades();
    /// Says so before the start button is pressed when there is no life to open the shop with.
    Rx::Observable<std::shared_ptr<NextLifeViewModel>> nextLife() const {
        return NextLifeViewModel::WhileWaiting(_nextLife);
    }

private:
    void Start();

    const MissionRef& _mission;
    MetaPtr _meta;
    UIModelPtr _uiModel;
    StartMission _startMission;
    std::shared_ptr<IGameAnalytics> _analytics;
    int _day;
    bool _hintEnabled;
    /// Set once the player has started the mission or left; the buttons stay live while the dialog closes.
    bool _isAnswered = false;
    std::shared_ptr<MissionInfoDescriptionViewModel> _description;
    SelectionListPtr<ConditionItemPtr> _items;
    PriceButtonPtr _startButton;
    BadgePtr _badge;
    std::shared_ptr<NextLifeViewModel> _nextLife;
    Rx::Subject<> _onMissionStarted;
    Rx::Subject<> _showDecors;
};

}  // namespace Qev::Qaz::UI::Meta
