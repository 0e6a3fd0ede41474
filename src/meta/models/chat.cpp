/*
 * Merges the messages of several chat channels into one list, sorted by timestamp and limited in
 * size, where a message may also expire. For each channel, subscriptions carry additions, removals
 * and resets over to the merged collection. The collection keeps messages and their expiry handles
 * in two lists that must match index by index, so whatever changes one has to change the other.
 */
#include "meta/models/chat.h"

#include <algorithm>

#include "base/errors.h"

namespace Qev::Jub::Meta::Model {
namespace {

Base::Disposable Follow(const ChatChannelPtr& channel, const std::shared_ptr<ChatMessageCollection>& merged) {
    using Event = Rx::ItemEvent<ChatMessagePtr>;
    const auto forget = [merged, source = channel.get()] {
        // Goes backwards, because a removal shifts the entries behind it, which have been visited
        // by then. Messages of other channels stay.
        for (int index = merged->Count() - 1; index >= 0; --index) {
            if (merged->At(index)->channel() == source) merged->RemoveAt(index);
        }
    };
    const auto& messages = channel->messages();
    Base::Disposable subscriptions = Base::Disposable::Combine({
        messages.ObserveAdd().Subscribe([merged](const Event& added) { merged->Add(added.value); }),
        messages.ObserveRemove().Subscribe([merged](const Event& removed) { merged->Remove(removed.value); }),
        messages.ObserveReset().Subscribe(forget),
    });
    // Copied after subscribing, so nothing falls in between; `Add` drops a message that arrives
    // both ways.
    for (const ChatMessagePtr& message : messages.ToVector()) merged->Add(message);
    return subscriptions;
}

}  // namespace

void ChatMessageCollection::Add(const ChatMessagePtr& message, std::optional<Base::DateTime> expireTime) {
    if (!message) throw Base::ArgumentNullException("message");
    // A limit of 0 has to stop here: the count would equal it, and the eviction below would remove
    // from an empty list.
    if (_maxSize <= 0 || (expireTime && *expireTime <= _scheduler->Now())) return;
    // The id alone is not enough, as messages from two channels may share one.
    const auto isTwin = [&](const IChatMessage& held) {
        return held.id() == message->id() && held.channel() == message->channel();
    };
    if (FindIndex(isTwin) >= 0) return;
    // Makes room before the place is sought, since a removal at the front shifts every index.
    if (Count() == _maxSize) RemoveAt(0);

    // Made even for a message that does not expire, to keep the two lists aligned.
    auto expiry = std::make_unique<Base::SerialDisposable>();
    if (expireTime)
        expiry->Set(_scheduler->Schedule(*expireTime - _scheduler->Now(), [this, message] { Remove(message); }));
    const int index = FindPlace(message->timestamp());
    // The handle goes in first, so both lists already match when the insertion of the message is
    // observed.
    _scheduledActions.insert(_scheduledActions.begin() + index, std::move(expiry));
    _messages.Insert(index, message);
}

// Among equal timestamps, the place is before the first one that the halving meets.
int ChatMessageCollection::FindPlace(Base::DateTime timestamp) const {
    // With the times 10, 20, 20, 30, a search for 20 meets index 1 and returns it. A search for 25
    // moves `low` to 2 and then 3, finds 30 too late, and returns 3.
    int low = 0;
    for (int high = Count() - 1; low <= high;) {
        const int middle = low + (high - low) / 2;
        const Base::DateTime found = At(middle)->timestamp();
        if (found == timestamp) return middle;
        if (found < timestamp) {
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return low;
}

void ChatMessageCollection::CopyTo(std::span<ChatMessagePtr> array, int arrayIndex) const {
    if (arrayIndex < 0) throw Base::ArgumentOutOfRangeException("arrayIndex");
    // Capping the index at the array's size keeps the unsigned subtraction from wrapping: a size
    // of 4 and an index of 6 leave room for 0, not for a huge number.
    if (array.size() - std::min<size_t>(arrayIndex, array.size()) < static_cast<size_t>(Count()))
        throw Base::ArgumentException("The array is too short.", "array");
    std::ranges::copy(_messages.items(), array.begin() + arrayIndex);
}

// A message that is no longer held, perhaps evicted earlier, gives false and not an exception.
bool ChatMessageCollection::Remove(const ChatMessagePtr& message) {
    const int index = _messages.IndexOf(message);
    if (index >= 0) RemoveAt(index);
    return index >= 0;
}

void ChatMessageCollection::RemoveAt(int index) {
    // Checked before either list is touched, as erasing from a vector at a bad position is
    // undefined.
    if (index < 0 || index >= Count()) throw Base::ArgumentOutOfRangeException("index");
    _scheduledActions.erase(_scheduledActions.begin() + index);
    _messages.RemoveAt(index);
}

void ChatMessageCollection::Clear() {
    _scheduledActions.clear();
    _messages.Clear();
}

void ChatMessageCollection::Dispose() {
    // The timers use `this` to remove messages, so they are stopped before the list is disposed.
    for (const auto& expiry : _scheduledActions) expiry->Dispose();
    _messages.Dispose();
}

std::shared_ptr<Rx::IReadOnlyList<ChatMessagePtr>> Aggregate(const Rx::IReadOnlyList<ChatChannelPtr>& channels,
                                                             Base::CompositeDisposable& container,
                                                             std::shared_ptr<IScheduler> scheduler, int maxSize) {
    // The container holds both the collection and the subscriptions to the channels, so disposing
    // it ends the merging even if the caller still has the returned list.
    const auto merged = container.Add(std::make_shared<ChatMessageCollection>(std::move(scheduler), maxSize));
    container.Add(Vyx::RxMvvm::Transform(
        channels, [merged](const ChatChannelPtr& channel) { return Follow(channel, merged); },
        [](const Base::Disposable& subscriptions) { subscriptions.Dispose(); }));
    return merged;
}

}  // namespace Qev::Jub::Meta::Model
