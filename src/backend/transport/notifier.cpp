/*
 * Turns the text of a pushed notification into a `Notification` and hands it to the streams that
 * want it. `Read` decodes the envelope and, for a message, the payload inside it; `Deliver` offers
 * the result to the entries that this router was asked for, which filter by kind and payload type.
 * The entries live in one list for the whole process, so two routers asked for the same filter
 * feed the same stream.
 */
#include "backend/transport/notifier.h"

#include <list>

#include "backend/transport/token_container.h"
#include "base/format.h"

namespace Qev::NewTransport {
namespace {

/// A payload is escaped once more than JSON asks for.
std::string Unescape(const std::string& text) {
    constexpr std::string_view Letters = "\\bfnrt\"";
    constexpr std::string_view Meanings = "\\\b\f\n\r\t\"";
    const auto failure = [&](const std::string& what) {
        return Base::InvalidDataException("Failed to unescape " + what + " in the following string:\n" + text);
    };
    std::string plain;
    for (size_t position = 0; position < text.size(); ++position) {
        if (text[position] != '\\') {
            plain += text[position];
            continue;
        }
        // Steps onto the escaped letter, and the loop then steps past it, so the second of two
        // backslashes does not start another escape.
        if (++position == text.size()) throw failure("the last character \\");
        const size_t letter = Letters.find(text[position]);
        if (letter == std::string_view::npos) throw failure("sequence " + text.substr(position - 1, 2));
        plain += Meanings[letter];
    }
    return plain;
}

/// Reads the fields of one envelope, and remembers which one it is at.
class EnvelopeReader {
public:
    EnvelopeReader(JSON::IJSON& json, const JSON::UntypedMap& envelope) : _json(json), _envelope(envelope) {}

    const std::string& fieldInQuestion() const { return _field; }

    // The kind comes first because it decides which fields are looked up: a payload in a subscribe
    // envelope is ignored. A missing time stays zero.
    Notification Read() {
        Notification notification{ReadKind()};
        if (notification.kind == NotificationKind::Message) {
            notification.payload = ReadPayload();
            notification.clientId = ReadText("clientId");
            notification.messageType = ReadText("messageType");
        }
        notification.channel = ReadText("channel");
        notification.notificationId = ReadText("notificationId");
        if (const Base::Value* time = Find("notificationTime")) notification.notificationTime = time->As<int64_t>();
        return notification;
    }

private:
    // The name is stored before the lookup, so that `fieldInQuestion` still names the right field
    // when a later conversion throws.
    const Base::Value* Find(const std::string& field) { return _envelope.Find(_field = field); }

    std::optional<std::string> ReadText(const std::string& field) {
        const Base::Value* value = Find(field);
        return value ? value->As<std::optional<std::string>>() : std::nullopt;
    }

    NotificationKind ReadKind() {
        const std::string type = Base::Deref(ReadText("notificationType"));
        if (type == "subscribe") return NotificationKind::Subscribe;
        if (type == "unsubscribe") return NotificationKind::Unsubscribe;
        if (type == "message") return NotificationKind::Message;
        throw Base::NotSupportedException("The received notification is of unknown type \"" + type + "\"");
    }

    Base::Value ReadPayload() {
        const std::optional<std::string> text = ReadText("messagePayload");
        if (!text) throw Base::KeyNotFoundException("Notification payload not found");
        Base::Value payload = _json.Decode(Unescape(*text));
        // Without this check a null payload would count as a valid message, yet `CanPropagate`
        // would keep it from every typed stream.
        if (payload.isNull()) {
            throw Base::ArgumentException("Notification payload is deserialized into null object", "payload");
        }
        return payload;
    }

    JSON::IJSON& _json;
    const JSON::UntypedMap& _envelope;
    std::string _field;
};

// A failure to decode the text itself leaves here unchanged, since it happens outside the `try`.
// Only a failure while reading the fields is wrapped, with its cause kept as the inner exception.
Notification ReadEnvelope(JSON::IJSON& json, const std::string& message) {
    const Base::Value decoded = json.Decode(message);
    const auto* envelope = decoded.TryGet<JSON::UntypedMap>();
    if (!envelope) {
        const std::string type = decoded.isNull() ? "null" : decoded.type().name();
        throw Base::NotSupportedException("The notification is of unknown type \"" + type + "\": " + message);
    }
    EnvelopeReader reader(json, *envelope);
    try {
        return reader.Read();
    } catch (const std::exception&) {
        throw Base::FormatException("The format of the notification is incorrect (field \"" + reader.fieldInQuestion() +
                                        "\" is in question). Original notification: " + message,
                                    std::current_exception());
    }
}

}  // namespace

struct JovNotificationSubject::SubjectEntry {
    std::optional<NotificationKind> kind;
    const Base::Type* payloadType;
    Rx::Subject<Notification> stream;

    // Returns the one entry for this pair, made at the first request. Entries are never removed,
    // and a list does not move its elements as it grows, so routers can keep bare pointers to
    // them.
    static const SubjectEntry& Shared(std::optional<NotificationKind> kind, const Base::Type* payloadType) {
        static std::list<SubjectEntry> entries;
        for (const SubjectEntry& entry : entries) {
            if (entry.kind == kind && entry.payloadType == payloadType) return entry;
        }
        return entries.emplace_back(SubjectEntry{kind, payloadType});
    }

    // A payload type also shuts out notifications without a payload, so a subscribe notification
    // never reaches a typed stream, even when no kind is given.
    bool CanPropagate(const Notification& notification) const {
        if (kind && kind != notification.kind) return false;
        return !payloadType ||
               (!notification.payload.isNull() && payloadType->IsAssignableFrom(notification.payload.type()));
    }
};

NotificationStream JovNotificationSubject::ObserveNotifications(std::optional<NotificationKind> kind,
                                                                const Base::Type* payloadType) {
    ThrowIfDisposed(_disposed, "JovNotificationSubject");
    const SubjectEntry& entry = SubjectEntry::Shared(kind, payloadType);
    // An entry listed twice would give its subscribers each notification twice.
    if (!Base::Contains(_subjectEntries, &entry)) _subjectEntries.push_back(&entry);
    return entry.stream;
}

void JovNotificationSubject::OnNextMessage(const std::string& message) { Deliver(Read(message)); }

Notification JovNotificationSubject::Read(const std::string& message) const {
    ThrowIfDisposed(_disposed, "JovNotificationSubject");
    return ReadEnvelope(*_json, message);
}

void JovNotificationSubject::Deliver(const Notification& notification) {
    ThrowIfDisposed(_disposed, "JovNotificationSubject");
    // Iterates over a copy, because a subscriber may ask for another stream or dispose the router
    // during the call, and either changes the vector. A stream first asked for during a delivery
    // gets the next notification, not this one.
    for (const SubjectEntry* entry : std::vector(_subjectEntries)) {
        if (entry->CanPropagate(notification)) entry->stream.OnNext(notification);
    }
}

// Only lets go of the entries. The shared streams are not completed, as other routers may still
// feed them.
void JovNotificationSubject::Dispose() {
    _disposed = true;
    _subjectEntries.clear();
}

JovNotifierClosedException::JovNotifierClosedException(uint16_t code, std::string reason, Location where)
    : JovNotifierClosedException(Base::Format("The push channel closed with code {0}: {1}", code, reason), code,
                                 std::move(reason), where) {}

JovNotifierClosedException::JovNotifierClosedException(std::string message, uint16_t code, std::string reason,
                                                       Location where)
    : JovNotifierClosedException(std::move(message), nullptr, code, std::move(reason), where) {}

JovNotifierClosedException::JovNotifierClosedException(std::string message, std::exception_ptr inner, uint16_t code,
                                                       std::string reason, Location where)
    : Exception(std::move(message), std::move(inner), where), _code(code), _reason(std::move(reason)) {}

}  // namespace Qev::NewTransport
