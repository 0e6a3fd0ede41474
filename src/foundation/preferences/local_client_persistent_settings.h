#pragma once

#include <memory>

#include "base/rx/rx.h"
#include "base/time.h"
#include "foundation/di/with_composite_disposable.h"
#include "foundation/preferences/local_client_prefs.h"

namespace Qev::Qaz {

/// The client's own named settings of one player.
class LocalClientPersistentSettings : public WithCompositeDisposable {
public:
    explicit LocalClientPersistentSettings(std::shared_ptr<ILocalClientPrefs> prefs);

    /// Each value that is set is stored, until this is disposed.
    Rx::Property<bool> DebugDisplayEnabled() const { return _debugDisplayEnabled; }

    int32_t RealOnlineMissionsPlayedCount() const;
    void SetRealOnlineMissionsPlayedCount(int32_t count);
    bool IsFirstLaunch() const;
    void SetIsFirstLaunch(bool isFirst);
    bool IsFirstGamePlay() const;
    void SetIsFirstGamePlay(bool isFirst);
    /// The day that took a life and has not ended yet, by its mission's id; empty when there is none. It is stored
    /// at once, so that the next start finds it however this one ends.
    std::string UnfinishedDay() const;
    void SetUnfinishedDay(std::string_view missionId);
    /// When a start last welcomed the player back; the least time when none has.
    Base::DateTime WelcomedBackAt() const;
    void SetWelcomedBackAt(Base::DateTime time);

private:
    std::shared_ptr<ILocalClientPrefs> _prefs;
    Rx::Property<bool> _debugDisplayEnabled;
};

}  // namespace Qev::Qaz
