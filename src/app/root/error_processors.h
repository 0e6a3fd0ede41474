#pragma once

#include "app/shell/root_errors.h"
#include "app/shell/root_view_model.h"
#include "foundation/localization/localization.h"
#include "foundation/platform/skip_constants.h"
#include "match/simulation/lockstep/match_host.h"

namespace Qev::Analytics {
class ISharedAnalytics;
}

namespace Qev::Qaz {

class ICrashReporter;

/// Where every failure ends that nothing else handles: it is reported, and the meta game starts again, as a rule
/// after an error dialog. While that dialog is up, further failures are only logged.
class RootExceptionProcessor final : public WithCompositeDisposable,
                                     public IRootExceptionProcessor,
                                     public IRootEngineUnhandledExceptionHook {
public:
    RootExceptionProcessor(std::shared_ptr<UI::IRootViewModel> rootViewModel, DoSoftRestart doSoftRestart,
                           std::shared_ptr<Vyx::Localization::ILocalization> localization,
                           std::shared_ptr<ICrashReporter> crashReporter,
                           std::shared_ptr<Analytics::ISharedAnalytics> analytics, bool reachesServers);

    void ProcessException(std::exception_ptr exception, bool showWindow) override;
    void SetIgnoreExceptionsPattern(std::string pattern) override { _regexpIgnoreExceptions = std::move(pattern); }
    void SetUnhandledExceptionsHook(Hook hook) override { _hook = std::move(hook); }
    /// Only the first failure that waits for the end of the day is told: its dialog restarts the game, which ends
    /// whatever the others would have told of.
    Base::Disposable MarkDayInPlay() override;
    void AfterPlay(std::function<void()> tell) override;

private:
    void ListenToTheFrameLoop();
    void OnUnhandled(const std::exception_ptr& exception);
    void DefaultUnhandledExceptionHandler(const std::exception_ptr& exception, const std::string& message,
                                          const std::string& stackTrace);
    bool IsDayInPlay();
    void EndDayInPlay(const std::shared_ptr<bool>& mark);
    void Report(const std::exception_ptr& exception) const;
    DoSoftRestart OwnSoftRestart();

    std::shared_ptr<UI::IRootViewModel> _rootViewModel;
    DoSoftRestart _doSoftRestart;
    std::shared_ptr<Vyx::Localization::ILocalization> _localization;
    std::shared_ptr<ICrashReporter> _crashReporter;
    std::shared_ptr<Analytics::ISharedAnalytics> _analytics;
    std::string _regexpIgnoreExceptions;
    Hook _hook;
    Base::FrameLoop::ExceptionHook _previousLoopHook;
    bool _reachesServers;
    bool _alreadyShowingError = false;
    std::vector<std::weak_ptr<bool>> _daysInPlay;
    std::function<void()> _afterPlay;
};

/// Shows the maintenance or the forced-update dialog, in place of any error dialog.
class RootMaintenanceProcessor final : public IRootMaintenanceProcessor {
public:
    RootMaintenanceProcessor(std::shared_ptr<UI::IRootViewModel> rootViewModel, DoSoftRestart doSoftRestart,
                             std::shared_ptr<Vyx::Localization::ILocalization> localization)
        : _rootViewModel(std::move(rootViewModel)),
          _doSoftRestart(std::move(doSoftRestart)),
          _localization(std::move(localization)) {}

    void ProcessMaintenanceException(const MaintenanceException& exception) override;

private:
    std::shared_ptr<UI::IRootViewModel> _rootViewModel;
    DoSoftRestart _doSoftRestart;
    std::shared_ptr<Vyx::Localization::ILocalization> _localization;
};

}  // namespace Qev::Qaz
