#pragma once

#include "match/play/contract/gameplay.h"
#include "meta/screens/goals/goals.h"
#include "meta/screens/items/badge.h"
#include "meta/screens/items/top_bar.h"
#include "meta/screens/results/cva_buttons.h"

namespace Qev::Qaz::UI::Meta {

using Gameplay::GameplayResult;

/// What the player wants next after a match.
enum class MissionResultDialogCallback { None, Restart, ShowDecors };

/// One line of the rewards of a match.
class GameResult_RewardViewModel final : public WithCompositeDisposable {
public:
    struct RewardInfo {
        int64_t count = 0;
        std::string icon;
        /// A change, shown with its sign.
        bool plus = false;
        bool canBeDoubled = false;
    };

    explicit GameResult_RewardViewModel(RewardInfo info) : _info(std::move(info)) {}

    static std::string FormatCount(bool plus, int64_t amount);

    std::string count() const { return FormatCount(_info.plus, _info.count); }
    const std::string& icon() const { return _info.icon; }
    Rx::Observable<bool> canBeDoubled() const { return Rx::Return(_info.canBeDoubled); }

private:
    RewardInfo _info;
};

/// The picture of the match that stays behind its result.
class GameResultLastFrameViewModel final : public WithCompositeDisposable {
public:
    explicit GameResultLastFrameViewModel(const GameplayResult& result) : _lastFrame(result.lastFrame) {}

    Rx::Observable<std::shared_ptr<Engine::Texture>> lastFrame() const { return Rx::Return(_lastFrame); }

private:
    std::shared_ptr<Engine::Texture> _lastFrame;
};

/// The match that a result dialog is about. The dialog reads it only while it is built.
struct MatchOutcome {
    int selfIndex;
    const SimulationParameters& simulationParameters;
    const GameplayResult& result;
    bool showMmrDelta;
};

/// Throws an argument error if the player has none.
GameResultForPlayerPayload& RecordOf(const GameplayResult& result, int playerWorldIndex);

/// What the win and the fail dialog share: the rewards, the day and a button to play again.
class MissionResultDialogViewModel : public RootDialogViewModel {
public:
    using RewardInfo = GameResult_RewardViewModel::RewardInfo;

    MissionResultDialogViewModel(const MatchOutcome& outcome, const MetaPtr& meta,
                                 const CvaButtonDoubleRewardViewModelFactoryDelegate& cvaButtonFactory,
                                 const PriceButtonViewModelFactory& priceButtonFactory,
                                 ShowPurchaseLivesDialogViewModel showPurchaseLives);

    /// The rating change if it is to be shown, then the currencies, with what a watched video has added.
    static std::vector<RewardInfo> ExtractRewards(const GameResultForPlayerPayload& record,
                                                  const CvaButtonResult& watched, IMetaModel& meta, bool showMmrDelta);

    SelectionListPtr<std::shared_ptr<GameResult_RewardViewModel>> rewards() const { return _rewards; }
    PriceButtonPtr restartButton() const { return _restartButton; }
    MissionResultDialogCallback callbackType() const { return _callbackType; }
    virtual int day() const { return _day; }

protected:
    void Answer(MissionResultDialogCallback callbackType);

private:
    SelectionListPtr<std::shared_ptr<GameResult_RewardViewModel>> _rewards;
    PriceButtonPtr _restartButton;
    MissionResultDialogCallback _callbackType = MissionResultDialogCallback::None;
    int _day = 1;
};

/// Celebrates a won mission, and shows what the mission paid besides the takings.
class MissionWinDialogViewModel final : public MissionResultDialogViewModel {
public:
    using RewardList = SelectionListPtr<std::shared_ptr<GameResult_RewardViewModel>>;

    MissionWinDialogViewModel(const MatchOutcome& outcome, const MetaPtr& meta,
                              const CvaButtonDoubleRewardViewModelFactoryDelegate& cvaButtonFactory,
                              const PriceButtonViewModelFactory& priceButtonFactory,
                              ShowPurchaseLivesDialogViewModel showPurchaseLives);

    /// A line for each currency and consumable of the mission's rewards; what the player cannot hold is left out.
    static std::vector<RewardInfo> ExtractMissionRewards(const ItemMap& rewards, const IMetaModel& meta);

    LocalizedStringId title() const { return "LID_MISSION_INFO_TITLE_FMT"; }
    RewardList missionRewards() const { return _missionRewards; }
    bool hasMissionRewards() const { return _missionRewards->Count() > 0; }

private:
    RewardList _missionRewards;
};

/// A goal that the player missed, and how far they got.
class MissionConditionItemFailedViewModel final : public MissionConditionRowViewModel {
public:
    MissionConditionItemFailedViewModel(const MissionConditionRef& conditionRef, const EndGamePlayerStats& stats,
                                        std::shared_ptr<ITooltipManager> tooltipManager,
                                        const std::shared_ptr<ILocalization>& localization);
};

struct MissionConditionItemFailedViewModelFactoryDelegate
    : std::function<std::shared_ptr<MissionConditionItemFailedViewModel>(const MissionConditionRef&,
                                                                         const EndGamePlayerStats&)> {
    using function::function;
};

/// Lists the missed goals of a lost mission, and points to the decor upgrades. Building it counts the loss.
class MissionFailDialogViewModel final : public MissionResultDialogViewModel {
public:
    using FailedConditions = SelectionListPtr<std::shared_ptr<MissionConditionItemFailedViewModel>>;

    MissionFailDialogViewModel(const MatchOutcome& outcome, const MetaPtr& meta,
                               const CvaButtonDoubleRewardViewModelFactoryDelegate& cvaButtonFactory,
                               const PriceButtonViewModelFactory& priceButtonFactory,
                               ShowPurchaseLivesDialogViewModel showPurchaseLives,
                               const MissionConditionItemFailedViewModelFactoryDelegate& conditionFactory,
                               const NotifyBadgeViewModelFactoryDelegate& badgeFactory);

    /// The day that was lost is the one after those won.
    int day() const override { return MissionResultDialogViewModel::day() + (_hasRegion ? 1 : 0); }
    FailedConditions failedConditions() const { return _failedConditions; }
    Rx::Observable<bool> livesWasInfiniteOnStart() const { return Rx::Return(_livesWasInfiniteOnStart); }
    Rx::Observable<bool> showUpgradesHint() const { return Rx::Return(_showUpgradesHint); }
    Rx::Command<> showDecorUpgrades() const { return _showDecorUpgrades; }
    BadgePtr badge() const { return _badge; }

private:
    bool _hasRegion;
    bool _livesWasInfiniteOnStart;
    bool _showUpgradesHint;
    FailedConditions _failedConditions;
    Rx::Command<> _showDecorUpgrades;
    BadgePtr _badge;
};

struct MissionWinDialogViewModelFactoryDelegate
    : std::function<std::shared_ptr<MissionWinDialogViewModel>(const MatchOutcome&)> {
    using function::function;
};
struct MissionFailDialogViewModelFactoryDelegate
    : std::function<std::shared_ptr<MissionFailDialogViewModel>(const MatchOutcome&)> {
    using function::function;
};

/// Shows the result of a match over its last frame.
class MissionResultDialogProvider final : public WithCompositeDisposable {
public:
    MissionResultDialogProvider(MetaPtr meta, std::shared_ptr<IRootViewModel> root,
                                MissionWinDialogViewModelFactoryDelegate winFactory,
                                MissionFailDialogViewModelFactoryDelegate failFactory)
        : _meta(std::move(meta)),
          _root(std::move(root)),
          _winFactory(std::move(winFactory)),
          _failFactory(std::move(failFactory)) {}

    /// An abandoned match shows no dialog and answers `None`.
    Async::Task<MissionResultDialogCallback> ShowResultDialog(int selfIndex, SimulationParameters simulationParameters,
                                                              GameplayResult result, bool isReplay,
                                                              const GameplayTutorialStepRef* tutorialStepRef,
                                                              Async::CancellationToken token = {});

private:
    MetaPtr _meta;
    std::shared_ptr<IRootViewModel> _root;
    MissionWinDialogViewModelFactoryDelegate _winFactory;
    MissionFailDialogViewModelFactoryDelegate _failFactory;
};

}  // namespace Qev::Qaz::UI::Meta
