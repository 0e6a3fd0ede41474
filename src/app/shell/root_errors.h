#pragma once

// Where the failures go that nothing else handles. The application's root supplies the implementations.

#include <exception>
#include <functional>
#include <string>

#include "base/disposable.h"
#include "base/errors.h"

namespace Qev::Qaz {

/// Loads the meta game again without leaving the application.
struct DoSoftRestart : std::function<void()> {
    using function::function;
};

/// Reports a failure, and then restarts.
class IRootExceptionProcessor {
public:
    virtual ~IRootExceptionProcessor() = default;
    /// With a window, the restart waits for the player to dismiss it.
    virtual void ProcessException(std::exception_ptr exception, bool showWindow) = 0;
    /// A logged exception whose stack text contains this is left alone.
    virtual void SetIgnoreExceptionsPattern(std::string pattern) = 0;
    /// A day is in play until the handle is disposed; handles may overlap.
    virtual Base::Disposable MarkDayInPlay() { return {}; }
    /// Runs `tell`, which tells of a failure of what the player did not wait for, now or, while a day is in play, once
    /// it has ended.
    virtual void AfterPlay(std::function<void()> tell) { tell(); }
};

/// The backend is closed for maintenance, or wants a newer version of the game.
class MaintenanceException : public Base::Exception {
public:
    MaintenanceException(bool maintenance, bool forcedUpdate, std::string message, std::string forcedUpdateIOSUrl,
                         std::string forcedUpdateAndroidUrl, Location where = Location::current())
        : Exception(std::move(message), nullptr, where),
          maintenance(maintenance),
          forcedUpdate(forcedUpdate),
          forcedUpdateIOSUrl(std::move(forcedUpdateIOSUrl)),
          forcedUpdateAndroidUrl(std::move(forcedUpdateAndroidUrl)) {}

    bool maintenance;
    bool forcedUpdate;
    std::string forcedUpdateIOSUrl;
    std::string forcedUpdateAndroidUrl;
};

/// Tells the player of it.
class IRootMaintenanceProcessor {
public:
    virtual ~IRootMaintenanceProcessor() = default;
    virtual void ProcessMaintenanceException(const MaintenanceException& exception) = 0;
};

}  // namespace Qev::Qaz
