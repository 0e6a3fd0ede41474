#pragma once

#include "backend/protocol/server_protocol.h"
#include "meta/models/scheduler.h"
#include "ui/collections/derived_lists.h"

#include <span>

namespace Qev::Jub::Meta::Model {

class IChatChannel;

/// One message. Its id is unique within its channel.
class IChatMessage {
public:
    virtual ~IChatMessage() = default;

    virtual int64_t id() const = 0;
    virtual Base::DateTime timestamp() const = 0;
    virtual const IChatChannel* channel() const = 0;
};

using ChatMessagePtr = std::shared_ptr<IChatMessage>;

/// One source of messages.
class IChatChannel {
public:
    virtual ~IChatChannel() = default;

    virtual Rx::Observable<bool> connecting() const = 0;
    virtual const Rx::IReadOnlyList<ChatMessagePtr>& messages() const = 0;
};

using ChatChannelPtr = std::shared_ptr<IChatChannel>;

/// The channels that the player can read.
class IChat {
public:
    virtual ~IChat() = default;
    virtual const Rx::IReadOnlyList<ChatChannelPtr>& channels() const = 0;
};

/// A fixed set of channels.
class Chat final : public IChat {
public:
    explicit Chat(std::vector<ChatChannelPtr> channels = {}) : _channels(std::move(channels)) {}

    const Rx::IReadOnlyList<ChatChannelPtr>& channels() const override { return _channels; }

private:
    Rx::List<ChatChannelPtr> _channels;
};

/// The chat of one room.
class IChatRoom {
public:
    virtual ~IChatRoom() = default;

    virtual void Join() const = 0;
    virtual void Leave() const = 0;
    virtual bool IsJoined() const = 0;
    virtual void SendMessage(std::shared_ptr<Protocol::IChatMessageBody> message) const = 0;
    virtual Rx::Observable<> ObserveStateChanged() const = 0;
    virtual Rx::Observable<Protocol::ChatRoomMessage> ObserveRoomMessageReceived() const = 0;
};

/// The chat commands of the protocol, for one room.
class ChatRoom final : public IChatRoom {
public:
    ChatRoom(std::string roomName, std::shared_ptr<Protocol::IChatProtocol> chatProtocol)
        : _roomName(std::move(roomName)), _chatProtocol(std::move(chatProtocol)) {}

    void Join() const override { _chatProtocol->JoinRoom(_roomName); }
    void Leave() const override { _chatProtocol->LeaveRoom(_roomName); }
    bool IsJoined() const override { return _chatProtocol->IsJoined(_roomName); }
    void SendMessage(std::shared_ptr<Protocol::IChatMessageBody> message) const override {
        _chatProtocol->SendMessage(_roomName, std::move(message));
    }
    Rx::Observable<> ObserveStateChanged() const override { return _chatProtocol->ObserveRoomStateChanged(_roomName); }
    Rx::Observable<Protocol::ChatRoomMessage> ObserveRoomMessageReceived() const override {
        return _chatProtocol->ObserveRoomMessages(_roomName);
    }
    std::string ToString() const { return "ChatRoom(name=" + _roomName + ")"; }

private:
    std::string _roomName;
    std::shared_ptr<Protocol::IChatProtocol> _chatProtocol;
};

/// The latest messages of any channels, oldest first, each of them once.
class ChatMessageCollection final : public virtual Rx::IReadOnlyList<ChatMessagePtr>, public virtual Base::IDisposable {
public:
    ChatMessageCollection(std::shared_ptr<IScheduler> scheduler, int maxSize)
        : _scheduler(std::move(scheduler)), _maxSize(maxSize) {}

    int Count() const override { return _messages.Count(); }
    ChatMessagePtr At(int index) const override { return _messages.At(index); }
    Rx::Observable<Rx::ItemEvent<ChatMessagePtr>> ObserveAdd() const override { return _messages.ObserveAdd(); }
    Rx::Observable<Rx::ItemEvent<ChatMessagePtr>> ObserveRemove() const override { return _messages.ObserveRemove(); }
    Rx::Observable<Rx::MoveEvent<ChatMessagePtr>> ObserveMove() const override { return _messages.ObserveMove(); }
    Rx::Observable<Rx::ReplaceEvent<ChatMessagePtr>> ObserveReplace() const override {
        return _messages.ObserveReplace();
    }
    Rx::Observable<> ObserveReset() const override { return _messages.ObserveReset(); }
    Rx::Observable<int> ObserveCountChanged(bool notifyCurrentCount = false) const override {
        return _messages.ObserveCountChanged(notifyCurrentCount);
    }
    /// Others may add and remove messages too.
    static constexpr bool IsReadOnly = false;
    auto begin() const { return _messages.items().begin(); }
    auto end() const { return _messages.items().end(); }
    void CopyTo(std::span<ChatMessagePtr> array, int arrayIndex) const;

    /// A full list drops its oldest message first. With `expireTime`, the message leaves again then.
    void Add(const ChatMessagePtr& message, std::optional<Base::DateTime> expireTime = std::nullopt);
    bool Remove(const ChatMessagePtr& message);
    void RemoveAt(int index);
    void Clear();
    bool Contains(const ChatMessagePtr& message) const { return _messages.Contains(message); }
    void Dispose() override;

    /// The position of the first message of class `T` that matches, or -1.
    template <class T = IChatMessage>
    int FindIndex(const std::function<bool(const std::type_identity_t<T>&)>& matches) const {
        for (int index = 0; index < Count(); ++index) {
            const auto* message = dynamic_cast<const T*>(_messages.items()[index].get());
            if (message && matches(*message)) return index;
        }
        return -1;
    }

private:
    int FindPlace(Base::DateTime timestamp) const;

    std::shared_ptr<IScheduler> _scheduler;
    int _maxSize;
    Rx::List<ChatMessagePtr> _messages;
    /// The expiry, if any, of the message at the same position. Destroying one cancels it.
    std::vector<std::unique_ptr<Base::SerialDisposable>> _scheduledActions;
};

/// Merges the messages of all channels, present and future, until `container` is disposed. The messages of a channel
/// that leaves stay.
std::shared_ptr<Rx::IReadOnlyList<ChatMessagePtr>> Aggregate(const Rx::IReadOnlyList<ChatChannelPtr>& channels,
                                                             Base::CompositeDisposable& container,
                                                             std::shared_ptr<IScheduler> scheduler, int maxSize);

}  // namespace Qev::Jub::Meta::Model
