/*
 * Runs the button that offers a video for doubling the last match's rewards. The status combines
 * the model's answer with a flag for a video already rewarded here, and the button text follows
 * from it. `Watch` announces the start, waits for the video and then announces the result, which
 * makes the status be computed again.
 */
#include "meta/screens/results/cva_buttons.h"

namespace Qev::Qaz::UI::Meta {

CvaButtonDoubleRewardViewModel::CvaButtonDoubleRewardViewModel(MetaPtr meta,
                                                               std::shared_ptr<ILocalization> localization)
    : _meta(std::move(meta)), _localization(std::move(localization)) {
    const auto statuses = Rx::MergeSignals(_meta->changed(), _endWatch).Select([this] { return Status(); });
    _status = Rx::ReadOnlyProperty<DoubleRewardStatus>::Following(statuses, std::nullopt, true).AddTo(*this);

    const auto isAvailable = _endWatch.Select([this] { return Status() == DoubleRewardStatus::Available; });
    _cvaActivate = Rx::Command<>(isAvailable).AddTo(*this);
    _cvaActivate.Subscribe([this] { Watch().Forget(); }).AddTo(*this);
}

Rx::Observable<std::string> CvaButtonDoubleRewardViewModel::cvaButtonText() const {
    return _status.DistinctUntilChanged().Select([localization = _localization](DoubleRewardStatus status) {
        // Being unavailable has no text of its own and shares the one for the daily limit.
        if (status == DoubleRewardStatus::Available) return localization->GetString(LID_DOUBLE_REWARD);
        if (status == DoubleRewardStatus::Activated) return localization->GetString(LID_REWARD_DOUBLED);
        return localization->GetString(CvaButtonLocalization::LID_DAILY_LIMIT_REACHED);
    });
}

CvaButtonDoubleRewardViewModel::DoubleRewardStatus CvaButtonDoubleRewardViewModel::Status() const {
    // Checked first, so after a successful video the button stays activated whatever the model
    // then says.
    if (_doubleRewardReceived) return DoubleRewardStatus::Activated;
    switch (_meta->cva().GetDoubleLastMatchRewardsCvaStatus()) {
        case CvaStatus::Unavailable: return DoubleRewardStatus::Unavailable;
        case CvaStatus::Available: return DoubleRewardStatus::Available;
        case CvaStatus::DailyLimitReached: return DoubleRewardStatus::DailyLimitReached;
    }
    throw Base::NotImplementedException("Unknown status of the rewarded video.");
}

Async::Task<> CvaButtonDoubleRewardViewModel::Watch() {
    _startWatch.Execute();
    const CvaButtonResult result =
        co_await Async::WithCancellation(_meta->cva().ShowDoubleLastMatchRewardsCvaAsync(), _lifetime);
    // Set before `_endWatch` runs, because its subscribers call `Status`, which reads this flag.
    // After a failed video the flag stays as it was, but the end is still announced.
    if (result.success) _doubleRewardReceived = true;
    _endWatch.Execute(result);
}

}  // namespace Qev::Qaz::UI::Meta
