#pragma once

#include <memory>
#include <string>

#include "base/errors.h"
#include "base/rx/rx.h"
#include "foundation/di/with_composite_disposable.h"

namespace Vyx::Localization {
class ILocalization;
}

namespace Qev::Qaz {

BASE_DECLARE_EXCEPTION(TobelSupportException, Base::Exception, "The support desk failed.");

/// The texts of the support desk's own dialogs.
struct SupportDeskTexts {
    std::string errorMessage;
    std::string errorTitle;
    std::string errorButton;
    std::string rationaleHeader;
    std::string rationaleText;
    std::string settingsHeader;
    std::string settingsText;
    std::string settingsMessage;
};

/// What the game needs of the publisher's support desk. It never answers from inside a call.
class ISupportDeskSdk {
public:
    virtual ~ISupportDeskSdk() = default;
    virtual void SetTexts(const SupportDeskTexts& texts) = 0;
    virtual void Show() = 0;
    virtual void CheckTickets() = 0;
    virtual void AddExtraParam(const std::string& json) = 0;

    const Rx::Subject<> onClosed;
    const Rx::Subject<std::string> onError;
    const Rx::Subject<> onNewTickets;
    const Rx::Subject<std::string> onTicketsError;
};

/// The player's way to the support team.
class ITobelSupport : public virtual Base::IDisposable {
public:
    /// False where the platform has no desk to open.
    virtual bool isAvailable() const = 0;
    virtual Rx::ReadOnlyProperty<bool> newTickets() const = 0;
    /// Each text comes once for each subscription.
    virtual Rx::Observable<std::string> ticketsError() const = 0;
    /// Starts to check for tickets every minute.
    virtual void Init() = 0;
    /// Opens the dialog. The stream signals and completes when it closes, or fails with its error.
    virtual Rx::Observable<> Show() = 0;
    virtual void AddExtraParam(const std::string& json) = 0;
};

class TobelSupport final : public WithCompositeDisposable, public ITobelSupport {
public:
    TobelSupport(std::shared_ptr<ISupportDeskSdk> sdk, const Vyx::Localization::ILocalization& localization);

    bool isAvailable() const override { return true; }
    Rx::ReadOnlyProperty<bool> newTickets() const override { return _newTickets; }
    Rx::Observable<std::string> ticketsError() const override;
    void Init() override;
    /// Throws while the dialog is open.
    Rx::Observable<> Show() override;
    void AddExtraParam(const std::string& json) override { _sdk->AddExtraParam(json); }

private:
    void OnClosed();
    void OnError(const std::string& text);

    std::shared_ptr<ISupportDeskSdk> _sdk;
    Rx::Property<bool> _newTickets{false};
    /// Null while the dialog is closed.
    Rx::Subject<> _showSubject = nullptr;
};

/// For platforms without a support desk.
class TobelSupport_Mock final : public ITobelSupport {
public:
    bool isAvailable() const override { return false; }
    Rx::ReadOnlyProperty<bool> newTickets() const override { return Rx::ReadOnlyProperty<bool>::Constant(false); }
    Rx::Observable<std::string> ticketsError() const override { return Rx::Never<std::string>(); }
    void Init() override {}
    Rx::Observable<> Show() override { return Rx::Empty(); }
    void AddExtraParam(const std::string&) override {}
    void Dispose() override {}
};

}  // namespace Qev::Qaz
