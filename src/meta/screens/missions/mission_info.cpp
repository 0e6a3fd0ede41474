/*
 * Drives the dialog that presents a mission and takes one answer: start it, go to the upgrades, or
 * close. The start button leads from payment through WithLife to Start, so a purchase dialog may
 * come in between. Start, GoToUpgrades and the close subscription share `_isAnswered`, which lets
 * only the first answer count. The day and the hint are worked out once, during construction.
 */
#include "meta/screens/missions/mission_info.h"

#include <algorithm>
#include <limits>

#include "content/records/config/game_config.h"
#include "content/records/missions/missions.h"
#include "meta/screens/items/model_streams.h"
#include "rules/game_analytics.h"
#include "ui/collections/selection_lists.h"

namespace Qev::Qaz::UI::Meta {
namespace {

int DayOf(const MissionRef& mission, IMetaModel& meta) {
    if (!mission.regionRef) return 1;
    // The wins come from a file: the day after the last one that an int can count is that one.
    const int wins = meta.missions().GetWinsCountInRegion(*mission.regionRef);
    // Four wins give day 5, and a negative count gives day 1. The limit is compared first so that
    // adding 1 cannot overflow.
    return wins < std::numeric_limits<int>::max() ? std::max(wins, 0) + 1 : wins;
}

// All four conditions must hold, so a mission on the configured skip list gets no hint whatever
// the others say.
bool SuggestsUpgrades(const MissionRef& mission, IMetaModel& meta) {
    return !Base::Contains(meta.configRef().skipMissionsForHintOnMissionStart, mission.id) &&
           meta.missions().CheckMissionHasNewHarmfulsOrConditions(mission) &&
           meta.decor().HasUpgradableDecor(mission.regionRef) && !meta.decor().wereUpgradesBeforeGameplay();
}

}  // namespace

// Keeps a reference to `mission`, which must outlive the dialog. The day and the hint read
// `_meta`, which is declared before them and already set, because the `meta` parameter has been
// moved from by then.
MissionInfoViewModel::MissionInfoViewModel(
    const MissionRef& mission, MetaPtr meta, UIModelPtr uiModel, StartMission startMission,
    const MissionConditionItemViewModelFactoryDelegate& conditionFactory,
    const PriceButtonViewModelFactory& priceButtonFactory, std::shared_ptr<IGameAnalytics> analytics,
    std::shared_ptr<IFundsRegulator> fundsRegulator, ShowPurchaseLivesDialogViewModel showPurchaseLives,
    const NotifyBadgeViewModelFactoryDelegate& badgeFactory, const NextLifeViewModelFactory& nextLifeFactory)
    : _mission(mission),
      _meta(std::move(meta)),
      _uiModel(std::move(uiModel)),
      _startMission(std::move(startMission)),
      _analytics(std::move(analytics)),
      _day(DayOf(mission, *_meta)),
      _hintEnabled(SuggestsUpgrades(mission, *_meta)) {
    _onMissionStarted.AddTo(*this);
    _showDecors.AddTo(*this);
    // Closing counts as an answer too, so a payment or a bought life that arrives afterwards
    // starts nothing.
    close().Subscribe([this] { _isAnswered = true; }).AddTo(*this);

    _items = Add(Vyx::RxMvvm::ToDisposableSelectionCollection(
        mission.conditions, [&](const MissionConditionRef* goal) { return conditionFactory(Base::Deref(goal)); }));

    // Funds are checked first, and CanStartMission is asked only if they suffice.
    const auto canStart = [meta = _meta, fundsRegulator, &mission](bool showNotification) {
        return fundsRegulator->Check(mission.startPrice, showNotification) && meta->missions().CanStartMission(mission);
    };
    _startButton = Add(priceButtonFactory(PriceProperty::Constant(mission.startPrice), canStart));
    // The inner lambda can hold a plain `this` because WithLife does not run it once this dialog
    // is disposed.
    _startButton->onPaySuccess()
        .Where([this] { return !_isAnswered; })
        .Subscribe([this, showPurchaseLives] { WithLife(*_meta, showPurchaseLives, *this, [this] { Start(); }); })
        .AddTo(*this);

    if (!mission.missionDescription.empty()) {
        _description = Add(std::make_shared<MissionInfoDescriptionViewModel>(mission.missionDescription));
    }
    _badge = Add(MakeDecorBadge(_meta, badgeFactory));
    _nextLife = Add(nextLifeFactory());
}

Rx::Observable<bool> MissionInfoViewModel::startButtonHighlighted() const {
    return ObserveHighlight(_uiModel, UIElementIdFactory::MissionDialogStartButton(_mission));
}

void MissionInfoViewModel::Start() {
    // Tested again here, as the dialog may have been answered while the player was buying a life.
    if (std::exchange(_isAnswered, true)) return;
    _startMission(_mission);
    _analytics->LogGameStartClicked("", &_mission);
    close().Execute();
    _onMissionStarted.OnNext();
}

void MissionInfoViewModel::GoToUpgrades() {
    if (std::exchange(_isAnswered, true)) return;
    // Signals before closing, whereas Start signals after it.
    _showDecors.OnNext();
    close().Execute();
}

}  // namespace Qev::Qaz::UI::Meta
