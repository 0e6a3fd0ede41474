#pragma once

#include "meta/screens/items/names.h"

namespace Qev::Qaz::UI::Meta {

/// Offers a video that doubles a reward. Its owner follows `endWatch`.
class ICvaButton : public virtual Base::IDisposable {
public:
    /// A `DoubleRewardStatus`.
    virtual Rx::Observable<int> cvaStatus() const = 0;
    virtual Rx::Observable<std::string> cvaButtonText() const = 0;
    virtual Rx::Command<> cvaActivate() const = 0;
    virtual Rx::Command<> startWatch() const = 0;
    virtual Rx::Command<CvaButtonResult> endWatch() const = 0;
};

/// Texts that all video buttons share.
struct CvaButtonLocalization {
    static inline const LocalizedStringId LID_DAILY_LIMIT_REACHED{"LID_DAILY_LIMIT_REACHED"};
};

/// Doubles the rewards of the last match, once.
class CvaButtonDoubleRewardViewModel final : public WithCompositeDisposable, public ICvaButton {
public:
    enum class DoubleRewardStatus { Unavailable, Available, Activated, DailyLimitReached };

    static inline const LocalizedStringId LID_REWARD_DOUBLED{"LID_REWARD_DOUBLED"};
    static inline const LocalizedStringId LID_DOUBLE_REWARD{"LID_DOUBLE_REWARD"};

    CvaButtonDoubleRewardViewModel(MetaPtr meta, std::shared_ptr<ILocalization> localization);

    Rx::Observable<int> cvaStatus() const override { return _status.As<int>(); }
    Rx::Observable<std::string> cvaButtonText() const override;
    Rx::Command<> cvaActivate() const override { return _cvaActivate; }
    Rx::Command<> startWatch() const override { return _startWatch; }
    Rx::Command<CvaButtonResult> endWatch() const override { return _endWatch; }

private:
    DoubleRewardStatus Status() const;
    Async::Task<> Watch();

    MetaPtr _meta;
    std::shared_ptr<ILocalization> _localization;
    bool _doubleRewardReceived = false;
    Rx::ReadOnlyProperty<DoubleRewardStatus> _status;
    Rx::Command<> _cvaActivate;
    Rx::Command<> _startWatch;
    Rx::Command<CvaButtonResult> _endWatch;
    /// The video plays on, and the model pays for it, but the button stops waiting for it once it is disposed.
    Async::CancellationToken _lifetime = Async::TokenOf(*this);
};

struct CvaButtonDoubleRewardViewModelFactoryDelegate
    : std::function<std::shared_ptr<CvaButtonDoubleRewardViewModel>()> {
    using function::function;
};

/// The button of the idle rewards, which cannot be doubled: it is never available.
class CvaButtonDoubleAfkRewardViewModel final : public WithCompositeDisposable, public ICvaButton {
public:
    Rx::Observable<int> cvaStatus() const override { return Rx::Return(0); }
    Rx::Observable<std::string> cvaButtonText() const override { return Rx::Return(std::string()); }
    Rx::Command<> cvaActivate() const override { return _cvaActivate; }
    Rx::Command<> startWatch() const override { return _startWatch; }
    Rx::Command<CvaButtonResult> endWatch() const override { return _endWatch; }

private:
    Rx::Command<> _cvaActivate;
    Rx::Command<> _startWatch;
    Rx::Command<CvaButtonResult> _endWatch;
};

}  // namespace Qev::Qaz::UI::Meta
