/*
 * Turns the state of the meta model into device notifications when the application pauses, and
 * removes them when it returns. The controller picks the times and the localized texts, and
 * LocalNotificationsZelk hands them to the notification centre under a numeric identifier. When a
 * notification arrives, that identifier is taken apart again to give the group and index of the
 * deep link. The badge counter collects its increases by time alongside.
 */
#include "meta/flow/support/local_notifications.h"

#include "base/numeric.h"
#include "content/records/records.h"
#include "engine/device/application.h"
#include "meta/models/meta_model.h"

namespace Qev::Qaz::Meta {
namespace {

using Vyx::Localization::LocalizedStringId;

/// An identifier holds the index in its low bits and the group above them.
constexpr int IndexBits = 16;
// Sixteen set bits, 65535, which is also the largest index that fits.
constexpr uint32_t IndexMask = (1u << IndexBits) - 1;

}  // namespace

LocalNotificationsZelk::LocalNotificationsZelk(std::shared_ptr<INotificationCenterSdk> center)
    : _center(std::move(center)) {
    _center->onReceived.Subscribe([this](const auto& notification) { OnReceived(notification); }).AddTo(*this);
}

void LocalNotificationsZelk::Register(const LocalNotificationMessage& message) {
    // The shift binds tighter than the "or": group 2 with index 3 gives 131072 + 3 = 131075. An
    // index outside 0 to 65535 would spill into the group's bits.
    _center->Add({.identifier = Base::ToText(message.idx | message.group << IndexBits),
                  .title = message.title,
                  .body = message.message,
                  .fireTime = Base::UtcNow() + message.timeLeft});
}

void LocalNotificationsZelk::CleanAllNotifications() {
    _center->RemoveAllPending();
    _center->RemoveAllDelivered();
    _center->SetIconBadgeNumber(0);
}

void LocalNotificationsZelk::OnReceived(const INotificationCenterSdk::Notification& notification) {
    const std::optional<int32_t> identifier = Base::TryParse<int32_t>(notification.identifier);
    // Register writes only whole numbers, so an identifier that does not parse is ignored.
    if (!identifier) return;
    // Unsigned, so that the shift below fills with zeros and copies no sign bit.
    const auto bits = static_cast<uint32_t>(*identifier);
    // The forced notification also reports a message equal to the last one, such as the same
    // reminder arriving twice. The time left keeps its default, as the notification has already
    // arrived.
    _deepLink.SetAndForceNotify(LocalNotificationMessage{.group = static_cast<int>(bits >> IndexBits),
                                                         .idx = static_cast<int>(bits & IndexMask),
                                                         .title = notification.title,
                                                         .message = notification.body});
}

void AppBadgeCounter::IncreaseAppBadgeCounterValueAtTime(int counterIncrease, Base::TimeSpan timeLeft) {
    // Increases for the same time add up: 1 and 2 at ten minutes become a single 3. Zero and
    // negative ones are dropped.
    if (counterIncrease > 0) _increases[timeLeft] += counterIncrease;
}

void AppBadgeCounter::FinalizeCounters() {
    _finalized.assign(_increases.begin(), _increases.end());
    // Sorted by time here, so the result does not depend on the order of the map.
    Base::SortBy(_finalized, [](const Increase& increase) { return increase.first; });
}

LocalNotificationController::LocalNotificationController(std::shared_ptr<ILocalNotification> localNotifications,
                                                         std::shared_ptr<Vyx::Localization::ILocalization> localization,
                                                         std::shared_ptr<Jub::Meta::Model::IMetaModel> metaModel,
                                                         std::shared_ptr<IAppBadgeCounter> appBadgeCounter)
    : _notifications(std::move(localNotifications)),
      _localization(std::move(localization)),
      _meta(std::move(metaModel)),
      _badgeCounter(std::move(appBadgeCounter)),
      _config(Base::Deref(_meta->configRef().notificationsConfigRef)) {
    // Clears what an earlier run scheduled, since that run may have ended without coming back from
    // its pause.
    _notifications->CleanAllNotifications();
    Engine::Application::OnPause([this](bool isPaused) {
        isPaused ? ScheduleAll() : _notifications->CleanAllNotifications();
    }).AddTo(*this);
}

Rx::ReadOnlyProperty<std::optional<LocalNotificationMessage>> LocalNotificationController::deepLink() const {
    return _notifications->deepLink();
}

void LocalNotificationController::Register(NotificationId group, int idx, const std::optional<LocalizedStringId>& title,
                                           const LocalizedStringId& message, Base::TimeSpan timeLeft) {
    // A missing title becomes an empty text.
    _notifications->Register({.timeLeft = timeLeft,
                              .group = static_cast<int>(group),
                              .idx = idx,
                              .title = title ? _localization->GetStringSafe(*title) : "",
                              .message = _localization->GetStringSafe(message)});
}

void LocalNotificationController::Schedule(NotificationId group, const std::string& messageId,
                                           Base::TimeSpan timeLeft) {
    // The index is always 0, so a group has one fixed identifier here, such as 65536 for the
    // reminder.
    Register(group, 0, std::nullopt, messageId, timeLeft);
}

void LocalNotificationController::ScheduleAll() {
    // Until the tutorial is finished, the model's badges are not counted; the notifications below
    // are scheduled regardless.
    if (_meta->tutorial().HasFinishedTutorial()) {
        _badgeCounter->SetAppBadgeCounterValueNow(_meta->badges().currentAppBadgesCount());
        _badgeCounter->FinalizeCounters();
    }
    // Counted from this pause, so each new pause puts the reminder off again.
    const auto reminderTime = Base::TimeSpan::FromMinutes(_config.reminderMinutes);
    Schedule(NotificationId::Reminder, _config.reminderMessage, reminderTime);
    _badgeCounter->IncreaseAppBadgeCounterValueAtTime(1, reminderTime);

    ScheduleNewDailyQuests();

    const Base::TimeSpan untilFull =
        _meta->currencies().GetTimeUntilFullRecover(Base::Deref(_config.restoringCurrency));
    // With no time left to wait there is nothing to announce.
    if (untilFull > Base::TimeSpan())
        Schedule(NotificationId::CurrencyRestored, _config.restoringCurrencyMessage, untilFull);
}

// Each quest that will reset adds 1 to the badge at its own time, but the player gets a single
// message, at the earliest reset. With resets in 5 and 3 hours, the message comes after 3.
void LocalNotificationController::ScheduleNewDailyQuests() {
    std::optional<Base::TimeSpan> soonest;
    for (const auto& slot : _meta->quests().currentDailyQuestStates()) {
        const auto quest = _meta->quests().GetDailyQuestModel(slot);
        if (!quest->WillReset()) continue;
        const Base::TimeSpan untilReset = quest->GetTimeLeftForQuestsReset();
        _badgeCounter->IncreaseAppBadgeCounterValueAtTime(1, untilReset);
        // The first quest is compared with itself, which gives `soonest` its starting value.
        soonest = std::min(soonest.value_or(untilReset), untilReset);
    }
    // Still empty when no quest will reset, and then no message is scheduled.
    if (soonest) Schedule(NotificationId::NewDailyQuests, _config.newDailyQuestsMessage, *soonest);
}

}  // namespace Qev::Qaz::Meta
