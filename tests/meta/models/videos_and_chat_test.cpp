/*
 * Checks the video that doubles the last match reward, and the chat lists and rooms, on simulated
 * time. The video tests play one match, ask `meta->cva()` for a video and end it by moving the
 * clock or by hand through the subjects of a fake SDK. The chat tests add fake messages and read
 * back which ids the merged list holds, and in what order. A test that needs another presenter
 * puts its factory into `videos` before it opens the game.
 */
#include "foundation/preferences/local_client_prefs.h"
#include "meta/models/ad_presenters.h"
#include "meta/models/chat.h"
#include "support/models/models_fixture.h"

namespace Qev::Jub::Meta::Model {
namespace {

using namespace std::chrono_literals;

// Reports a video as ready at any time, and showing one does nothing by itself: the test ends it
// through onClosed or onShowFailed. isCapped is the one answer a test can change.
class AdNetwork final : public IAdNetworkSdk {
public:
    void SetUserId(const std::string&) override {}
    void Init(const std::string&) override {}
    bool IsRewardedVideoAvailable() const override { return true; }
    bool IsPlacementCapped(const std::string&) const override { return isCapped; }
    void ShowRewardedVideo(const std::string&) override {}

    bool isCapped = false;
};

class PublisherVideos final : public IPublisherVideoSdk {
public:
    void LoadContent() override {}
    bool CanShowContent() const override { return true; }
    void ShowFullScreen() override {}
};

class Videos : public Testing::ModelsTest {
protected:
    // The 40 coins of this match are the reward that a video can double afterwards.
    void OpenAfterAMatch() {
        Open();
        const auto stats = QuietMatch();
        stats->coins = 40;
        meta->matchmaking().ApplyEndGameResults(matchContext, ResultOf("bakery_0", false, stats));
    }
};

TEST_F(Videos, AWatchedVideoDoublesTheLastRewardOnce) {
    OpenAfterAMatch();
    const auto first = meta->cva().ShowDoubleLastMatchRewardsCvaAsync();
    // Asked for while the first video is still under way, since no time passes between the two
    // calls.
    const auto second = meta->cva().ShowDoubleLastMatchRewardsCvaAsync();
    loop.Advance(1100ms);
    EXPECT_EQ(first.Result().report->rewards.At("coins"), 40);
    EXPECT_FALSE(second.Result().success);
    // One extra 40 is in the balance; a second payout would have made it 220.
    EXPECT_EQ(Saved()->persistent.At("coins").count, 180);
    EXPECT_EQ(meta->cva().GetDoubleLastMatchRewardsCvaStatus(), CvaStatus::DailyLimitReached);
}

TEST_F(Videos, ASkippedVideoPaysOnlyAfterTheMinimumTime) {
    const auto sdk = std::make_shared<PublisherVideos>();
    videos = [sdk](IMetaCallbacks& callbacks) { return std::make_shared<ZelkVideoPresenter>(callbacks, sdk); };
    OpenAfterAMatch();
    // The refused 14 seconds come first, since a paid video uses up the day's offer and the other
    // round could then no longer succeed.
    for (const auto watched : {14s, 15s}) {
        const auto video = meta->cva().ShowDoubleLastMatchRewardsCvaAsync();
        loop.Jump(watched);
        // The SDK reports a finished video both times, so the refusal rests on the time that has
        // passed since the start.
        sdk->onFinished.OnNext(true);
        EXPECT_EQ(video.Result().success, watched == 15s);
    }
}

TEST_F(Videos, TheAdNetworkDecidesTheStatusAndAClosedVideoCounts) {
    struct Sound final : ISoundPause {
        void Pause(float) override { heard += "paused "; }
        void Resume(float) override { heard += "resumed "; }
        std::string heard;
    };
    const auto sound = std::make_shared<Sound>();
    const auto sdk = std::make_shared<AdNetwork>();
    TestDeviceMarker marker(std::make_shared<Qaz::LocalClientPrefs>("player", json));
    videos = [&, sdk](IMetaCallbacks& callbacks) {
        return std::make_shared<AdNetworkVideoPresenter>(callbacks, "player", "key", marker, sdk, sound);
    };
    OpenAfterAMatch();
    ICvaMetaModel& cva = meta->cva();
    sdk->isCapped = true;
    EXPECT_EQ(cva.GetDoubleLastMatchRewardsCvaStatus(), CvaStatus::DailyLimitReached);
    EXPECT_FALSE(cva.ShowDoubleLastMatchRewardsCvaAsync().Result().success);
    EXPECT_EQ(sound->heard, "") << "no video was shown";
    sdk->isCapped = false;

    // The failed showing comes first because it pays nothing and leaves the offer open for the
    // closed one.
    for (const bool isClosed : {false, true}) {
        const auto video = cva.ShowDoubleLastMatchRewardsCvaAsync();
        EXPECT_EQ(sound->heard, "paused ");
        (isClosed ? sdk->onClosed : sdk->onShowFailed).OnNext();
        EXPECT_EQ(video.Result().success, isClosed);
        EXPECT_EQ(std::exchange(sound->heard, ""), "paused resumed ") << "the sound returns however the video ends";
    }
    changes = 0;
    sdk->onAvailabilityChanged.OnNext();
    EXPECT_EQ(changes, 1);
    // The model subscribes to a subject that the test keeps alive, so disposing the model has to
    // end that subscription.
    meta->Dispose();
    EXPECT_FALSE(sdk->onAvailabilityChanged.HasObservers());
}

class Channel final : public IChatChannel {
public:
    Rx::Observable<bool> connecting() const override { return Rx::Return(false); }
    const Rx::IReadOnlyList<ChatMessagePtr>& messages() const override { return list; }

    Rx::List<ChatMessagePtr> list;
};

// Refers to its channel without owning it, so the channel must outlive the message. Id and time
// are independent, which lets a test post the same id twice at different times.
class Message final : public IChatMessage {
public:
    Message(const Channel& channel, int64_t id, int second) : _channel(channel), _id(id), _second(second) {}

    int64_t id() const override { return _id; }
    Base::DateTime timestamp() const override { return Base::DateTime::FromUnixSeconds(_second); }
    const IChatChannel* channel() const override { return &_channel; }

private:
    const Channel& _channel;
    int64_t _id;
    int _second;
};

// Joins the ids without a separator, so a result such as "1321" is clear only while the ids have
// one digit.
std::string IdsOf(const Rx::IReadOnlyList<ChatMessagePtr>& messages) {
    std::string ids;
    for (const ChatMessagePtr& message : messages.ToVector()) ids += std::to_string(message->id());
    return ids;
}

class Chats : public Testing::RulesTest {
protected:
    std::shared_ptr<IScheduler> scheduler = std::make_shared<TimeContextScheduler>(rules);
    std::shared_ptr<Channel> team = std::make_shared<Channel>();
    std::shared_ptr<Channel> world = std::make_shared<Channel>();
};

TEST_F(Chats, ChannelsMergeByTimeWithoutTwinsUpToTheLimit) {
    const auto post = [](Channel& channel, int id, int second) {
        channel.list.Add(std::make_shared<Message>(channel, id, second));
    };
    post(*team, 1, 10);
    const Chat chat({team, world});
    Base::CompositeDisposable owner;
    const auto merged = Aggregate(chat.channels(), owner, scheduler, 4);
    post(*team, 1, 11);
    post(*world, 1, 30);
    post(*team, 2, 20);
    post(*world, 3, 20);
    // In order of time: team 1, then 3 and 2, both at second 20 with the later arrival in front,
    // then world 1. The second team message with id 1 is dropped as a twin, while world 1 stays
    // because it comes from another channel.
    EXPECT_EQ(IdsOf(*merged), "1321");
    post(*team, 4, 5);
    // The fifth message pushes out team 1, the earliest until then, although the new one at second
    // 5 is earlier still.
    EXPECT_EQ(IdsOf(*merged), "4321");
    team->list.Clear();
    EXPECT_EQ(IdsOf(*merged), "31");
    owner.Dispose();
}

TEST_F(Chats, AMessageLeavesWhenItExpiresAndMayThenReturn) {
    ChatMessageCollection messages(scheduler, 5);
    const auto note = std::make_shared<Message>(*team, 1, 0);
    messages.Add(note, scheduler->Now());
    EXPECT_EQ(messages.Count(), 0);
    messages.Add(note, scheduler->Now() + 1s);
    loop.Advance(1100ms);
    EXPECT_EQ(messages.Count(), 0);

    messages.Add(note, scheduler->Now() + 1s);
    messages.Remove(note);
    // Added again without an expiry: the one-second expiry of the removed entry must not take this
    // one away when its time comes.
    messages.Add(note);
    loop.Advance(2s);
    EXPECT_EQ(messages.Count(), 1);
}

TEST_F(Chats, TheMergedListCopiesOutInItsOrder) {
    ChatMessageCollection messages(scheduler, 3);
    for (const int second : {20, 10}) messages.Add(std::make_shared<Message>(*team, second, second));
    std::vector<ChatMessagePtr> copy(3);
    // Two messages from index 1 on just fill the three places and leave the first untouched; from
    // index 2 they would need a fourth, which throws.
    messages.CopyTo(copy, 1);
    EXPECT_EQ(copy[0], nullptr);
    EXPECT_EQ(copy[1]->id(), 10);
    EXPECT_EQ(copy[2]->id(), 20);
    EXPECT_THROW(messages.CopyTo(copy, 2), Base::ArgumentException);
    std::string walked;
    for (const ChatMessagePtr& message : messages) walked += std::to_string(message->id());
    EXPECT_EQ(walked, "1020");
}

TEST_F(Chats, ASearchByClassPassesOverOtherMessagesAndAListOfNoRoomKeepsNothing) {
    class Notice final : public IChatMessage {
    public:
        explicit Notice(const Channel& channel) : _channel(channel) {}
        int64_t id() const override { return 9; }
        Base::DateTime timestamp() const override { return Base::DateTime::FromUnixSeconds(0); }
        const IChatChannel* channel() const override { return &_channel; }

    private:
        const Channel& _channel;
    };
    ChatMessageCollection messages(scheduler, 3);
    messages.Add(std::make_shared<Notice>(*team));
    messages.Add(std::make_shared<Message>(*team, 7, 5));
    EXPECT_EQ(messages.FindIndex([](const IChatMessage&) { return true; }), 0);
    // The index counts the whole list, not the messages of the class: the Message stands second,
    // behind the Notice at second 0.
    EXPECT_EQ(messages.FindIndex<Message>([](const Message&) { return true; }), 1);
    EXPECT_EQ(messages.FindIndex<Notice>([](const Notice& notice) { return notice.id() == 7; }), -1);

    ChatMessageCollection none(scheduler, 0);
    none.Add(std::make_shared<Message>(*team, 1, 5));
    EXPECT_EQ(none.Count(), 0);
}

class ChatRooms : public Testing::ModelsTest {};

TEST_F(ChatRooms, ARoomSpeaksToTheBackendUnderItsOwnName) {
    Open();
    const std::shared_ptr<IChatRoom> bakers = std::make_shared<ChatRoom>("bakers", protocol);
    const ChatRoom millers("millers", protocol);
    std::vector<std::shared_ptr<Protocol::IChatMessageBody>> heard;
    const auto listening = bakers->ObserveRoomMessageReceived().Subscribe(
        [&](const Protocol::ChatRoomMessage& message) { heard.push_back(message.body); });
    const auto hello = std::make_shared<Protocol::IChatMessageBody>();
    bakers->SendMessage(hello);
    millers.SendMessage(std::make_shared<Protocol::IChatMessageBody>());
    EXPECT_EQ(heard, std::vector{hello});
    bakers->Join();
    // Joining delivers the sent body once more. Pointers are compared, so it is the very same
    // object.
    EXPECT_EQ(heard, (std::vector{hello, hello}));
    EXPECT_FALSE(bakers->IsJoined());
    EXPECT_EQ(millers.ToString(), "ChatRoom(name=millers)");
    // The callback writes into heard on this test's stack, so it must end before heard does.
    listening.Dispose();
}

}  // namespace
}  // namespace Qev::Jub::Meta::Model
