/*
 * Declares the path of a notification from the game to the device and back. The controller sits on
 * top and talks to ILocalNotification and IAppBadgeCounter, each of which has a stub that does
 * nothing. LocalNotificationsZelk does the device's part through INotificationCenterSdk. A
 * notification that arrives travels the other way, as a deep link that stays set until
 * OnDeepLinkHandled is called.
 */
#pragma once

// The notifications that call the player back while the game is in the background.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/collections.h"
#include "base/rx/rx.h"
#include "foundation/di/with_composite_disposable.h"
#include "foundation/localization/localization.h"
#include "meta/models/models_fwd.h"

namespace Qev::Qaz::Meta {

// The numbers become part of the identifiers given to the device. Changing one would make a
// notification that is already scheduled come back as another group.
enum class NotificationId { Reminder = 1, NewDailyQuests = 2, CurrencyRestored = 3, Cheat = 4 };

struct LocalNotificationMessage {
    // Counted from the moment of Register; zero in a message that comes from a deep link.
    Base::TimeSpan timeLeft;
    /// A `NotificationId`.
    int group = 0;
    // Tells apart the notifications of one group. It has to stay within 0 to 65535 to survive the
    // trip through the identifier.
    int idx = 0;
    // May be empty, as it is for the notifications that the controller schedules by itself.
    std::string title;
    std::string message;

    // Compares the time left as well, so a message from a deep link can differ from the registered
    // one with the same group and index.
    bool operator==(const LocalNotificationMessage&) const = default;
};

class ILocalNotificationDeepLink {
public:
    virtual ~ILocalNotificationDeepLink() = default;
    /// The last notification that arrived while the game ran, until it has been handled.
    virtual Rx::ReadOnlyProperty<std::optional<LocalNotificationMessage>> deepLink() const = 0;
    // To be called once the link has been followed; until then whoever reads `deepLink` finds the
    // same message again.
    virtual void OnDeepLinkHandled() = 0;
};

/// The device's notifications.
class ILocalNotification : public ILocalNotificationDeepLink {
public:
    virtual void Register(const LocalNotificationMessage& message) = 0;
    /// Removes the scheduled and the delivered ones, and the icon's badge.
    virtual void CleanAllNotifications() = 0;
    virtual void ConfirmAllowPushNotifications() = 0;
};

/// What the game needs of the publisher's notification centre.
class INotificationCenterSdk {
public:
    struct Notification {
        // A decimal number when it comes from LocalNotificationsZelk, with the group in the upper
        // bits and the index in the lower 16.
        std::string identifier;
        std::string title;
        std::string body;
        // A point in UTC, where LocalNotificationMessage holds a span.
        Base::DateTime fireTime;
    };

    virtual ~INotificationCenterSdk() = default;
    virtual void Add(const Notification& notification) = 0;
    virtual void RemoveAllPending() = 0;
    virtual void RemoveAllDelivered() = 0;
    virtual void SetIconBadgeNumber(int number) = 0;
    virtual void Enable() = 0;

    // Raised by the implementation. The identifier must come back as it was given to Add, or the
    // group and index cannot be recovered.
    const Rx::Subject<Notification> onReceived;
};

// Translates between messages with a group and index and the centre's notifications, which have a
// single text identifier. It subscribes to the centre on construction, so a notification raised
// before that does not reach the deep link.
class LocalNotificationsZelk final : public WithCompositeDisposable, public ILocalNotification {
public:
    explicit LocalNotificationsZelk(std::shared_ptr<INotificationCenterSdk> center);

    Rx::ReadOnlyProperty<std::optional<LocalNotificationMessage>> deepLink() const override { return _deepLink; }
    // Emptying the property keeps a later subscriber from following the same link again.
    void OnDeepLinkHandled() override { _deepLink.Set(std::nullopt); }
    void Register(const LocalNotificationMessage& message) override;
    void CleanAllNotifications() override;
    void ConfirmAllowPushNotifications() override { _center->Enable(); }

private:
    void OnReceived(const INotificationCenterSdk::Notification& notification);

    // Needed from the constructor on, which subscribes to it without a null check.
    std::shared_ptr<INotificationCenterSdk> _center;
    Rx::Property<std::optional<LocalNotificationMessage>> _deepLink;
};

/// For platforms without notifications.
class LocalNotificationsStub final : public ILocalNotification {
public:
    Rx::ReadOnlyProperty<std::optional<LocalNotificationMessage>> deepLink() const override { return _deepLink; }
    void OnDeepLinkHandled() override {}
    void Register(const LocalNotificationMessage&) override {}
    void CleanAllNotifications() override {}
    void ConfirmAllowPushNotifications() override {}

private:
    // Never set, so the deep link is always empty.
    Rx::Property<std::optional<LocalNotificationMessage>> _deepLink;
};

/// The number on the application's icon.
class IAppBadgeCounter {
public:
    virtual ~IAppBadgeCounter() = default;
    virtual void SetAppBadgeCounterValueNow(int counter) = 0;
    virtual void IncreaseAppBadgeCounterValueAtTime(int counterIncrease, Base::TimeSpan timeLeft) = 0;
    virtual void FinalizeCounters() = 0;
};

// Takes the counter's place where no badge is wanted, so that callers need no null check.
class AppBadgeCounterStub final : public IAppBadgeCounter {
public:
    void SetAppBadgeCounterValueNow(int) override {}
    void IncreaseAppBadgeCounterValueAtTime(int, Base::TimeSpan) override {}
    void FinalizeCounters() override {}
};

/// Sums the increases by their time. No platform shows them.
class AppBadgeCounter final : public IAppBadgeCounter {
public:
    using Increase = std::pair<Base::TimeSpan, int>;

    // Now is a time left of zero, which sorts ahead of the later increases. A counter of zero
    // leaves no entry.
    void SetAppBadgeCounterValueNow(int counter) override { IncreaseAppBadgeCounterValueAtTime(counter, {}); }
    void IncreaseAppBadgeCounterValueAtTime(int counterIncrease, Base::TimeSpan timeLeft) override;
    void FinalizeCounters() override;
    /// As of the last `FinalizeCounters`, earliest first.
    const std::vector<Increase>& increases() const { return _finalized; }

private:
    // The sum of the increases for each time left, still unsorted for the reader; `increases`
    // shows only the copy made by FinalizeCounters.
    Base::Map<Base::TimeSpan, int> _increases;
    std::vector<Increase> _finalized;
};

// The disposable base is virtual, so a class that also inherits it virtually by another way holds
// just one.
class ILocalNotificationController : public ILocalNotificationDeepLink, public virtual Base::IDisposable {
public:
    virtual void Register(NotificationId group, int idx,
                          const std::optional<Vyx::Localization::LocalizedStringId>& title,
                          const Vyx::Localization::LocalizedStringId& message, Base::TimeSpan timeLeft) = 0;
};

/// Schedules the notifications at each pause, and clears them at each return.
class LocalNotificationController final : public WithCompositeDisposable, public ILocalNotificationController {
public:
    // Clears the device's notifications at once and then follows the application's pauses. The
    // model must already have its configuration, because a reference into it is taken here.
    LocalNotificationController(std::shared_ptr<ILocalNotification> localNotifications,
                                std::shared_ptr<Vyx::Localization::ILocalization> localization,
                                std::shared_ptr<Jub::Meta::Model::IMetaModel> metaModel,
                                std::shared_ptr<IAppBadgeCounter> appBadgeCounter);

    Rx::ReadOnlyProperty<std::optional<LocalNotificationMessage>> deepLink() const override;
    void OnDeepLinkHandled() override { _notifications->OnDeepLinkHandled(); }
    // Open to callers with notifications of their own. Such a notification is also removed at the
    // next return to the game, since the cleaning makes no exception by group.
    void Register(NotificationId group, int idx, const std::optional<Vyx::Localization::LocalizedStringId>& title,
                  const Vyx::Localization::LocalizedStringId& message, Base::TimeSpan timeLeft) override;

private:
    // Removes nothing first: it relies on the cleaning at construction and at each return.
    void ScheduleAll();
    // For a message without a title, one to a group.
    void Schedule(NotificationId group, const std::string& messageId, Base::TimeSpan timeLeft);
    void ScheduleNewDailyQuests();

    std::shared_ptr<ILocalNotification> _notifications;
    std::shared_ptr<Vyx::Localization::ILocalization> _localization;
    // Must stay declared above `_config`: members are initialized in the order of their
    // declaration, and `_config` is read through this one.
    std::shared_ptr<Jub::Meta::Model::IMetaModel> _meta;
    std::shared_ptr<IAppBadgeCounter> _badgeCounter;
    // Refers to data reached through the model and copies nothing, so that data must live as long
    // as the controller.
    const Vyx::Portable::Reference::NotificationConfigRef& _config;
};

/// Switches the platform's notifications on.
struct EnsurePushNotificationsAllowed : std::function<void()> {
    using function::function;
};

}  // namespace Qev::Qaz::Meta
