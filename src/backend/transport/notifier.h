#pragma once

#include <vector>

#include "base/rx/rx.h"
#include "foundation/json/json.h"

namespace Qev::NewTransport {

enum class NotificationKind { Subscribe, Unsubscribe, Message };

/// What the backend pushes. Only a message has the last three.
struct Notification {
    NotificationKind kind = NotificationKind::Message;
    std::optional<std::string> channel;
    std::optional<std::string> notificationId;
    int64_t notificationTime = 0;
    std::optional<std::string> clientId;
    std::optional<std::string> messageType;
    Base::Value payload;
};

using NotificationStream = Rx::Observable<Notification>;

/// The socket of the push channel was closed, with the code and reason that the closing side gave.
class JovNotifierClosedException : public Base::Exception {
public:
    JovNotifierClosedException(uint16_t code, std::string reason, Location where = Location::current());
    JovNotifierClosedException(std::string message, uint16_t code, std::string reason,
                               Location where = Location::current());
    JovNotifierClosedException(std::string message, std::exception_ptr inner, uint16_t code, std::string reason,
                               Location where = Location::current());

    uint16_t code() const { return _code; }
    const std::string& reason() const { return _reason; }

private:
    uint16_t _code;
    std::string _reason;
};

/// The channel on which the backend pushes notifications. Its streams never end, and outlast every connection.
class IJovNotifier {
public:
    virtual ~IJovNotifier() = default;

    virtual NotificationStream subscribeNotifications() = 0;
    virtual NotificationStream unsubscribeNotifications() = 0;
    /// The messages whose payload is of that type, or derives from it.
    virtual NotificationStream ObserveMessageNotifications(const Base::Type& payloadType) = 0;
    virtual Rx::ReadOnlyProperty<bool> connected() const = 0;
    virtual void Disconnect() = 0;
    /// Starts connecting, unless that is already going on.
    virtual void Reconnect() = 0;
};

/// The notifier of a game without a push service: it never connects and stays silent.
class JovNotifierMock final : public IJovNotifier {
public:
    NotificationStream subscribeNotifications() override { return Rx::Never<Notification>(); }
    NotificationStream unsubscribeNotifications() override { return Rx::Never<Notification>(); }
    NotificationStream ObserveMessageNotifications(const Base::Type&) override { return Rx::Never<Notification>(); }
    Rx::ReadOnlyProperty<bool> connected() const override { return Rx::ReadOnlyProperty<bool>::Constant(false); }
    void Disconnect() override {}
    void Reconnect() override {}
};

/// Reads the envelopes that arrive on a socket, and hands each to the streams that were asked of this router, in the
/// order of asking. The streams themselves are shared by all routers of the process.
class JovNotificationSubject final : public virtual Base::IDisposable {
public:
    explicit JovNotificationSubject(std::shared_ptr<JSON::IJSON> json) : _json(std::move(json)) {}

    /// Without a kind, everything; with a payload type, only the messages that carry one.
    NotificationStream ObserveNotifications(std::optional<NotificationKind> kind,
                                            const Base::Type* payloadType = nullptr);
    /// Throws for a malformed envelope, of which nothing is then delivered.
    void OnNextMessage(const std::string& message);
    /// The two halves of `OnNextMessage`, for a client that chooses what it delivers.
    Notification Read(const std::string& message) const;
    void Deliver(const Notification& notification);
    void Dispose() override;

private:
    struct SubjectEntry;

    std::shared_ptr<JSON::IJSON> _json;
    std::vector<const SubjectEntry*> _subjectEntries;
    bool _disposed = false;
};

}  // namespace Qev::NewTransport
