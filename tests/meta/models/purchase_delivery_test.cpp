#include <atomic>

#include "backend/online/jov_server_protocol.h"
#include "backend/protocol/server_info.h"
#include "backend/transport/socket_notifiers.h"
#include "base/text.h"
#include "foundation/preferences/local_client_prefs.h"
#include "services/sdk/support_desk.h"
#include "support/content/content.h"
#include "support/loopback/loopback_server.h"
#include "support/models/models_fixture.h"

namespace Qev::Jub::Meta::Model {
namespace {

using namespace std::chrono_literals;
using Testing::LoopbackReply;
using Testing::LoopbackRequest;

/// Its claims are {"cid":"baker"}.
constexpr auto BakersToken = "e30.eyJjaWQiOiJiYWtlciJ9.c2lnbg";

/// The meta model against a backend that pushes its deliveries over a socket, and is told of each one that is given.
class PurchaseDelivery : public Testing::ModelsTest {
protected:
    PurchaseDelivery() {
        // Its reward holds a record that no inventory keeps, so that its grant fails after the gems are given. The
        // compiler refuses such a reward, but a content file made elsewhere can hold it.
        {
            const Testing::UncheckedContent unchecked;
            NewPlayer(
                {"split_product: !IapRef {productId: gems.split, defaultPrice: 1, reward: {gems: 50, harbour_0: 1}}"});
        }
        Launch();
        server.Handle([](const LoopbackRequest&) { return LoopbackReply{200, "{}"}; });
        tokens->token().Set(BakersToken);
        notifier = std::make_shared<NewTransport::JovNotifier_MainThread>(server.socketUrl(), json, tokens,
                                                                          NewTransport::Headers(), 2s, 1000);
        const NewTransport::JovConnection connection{server.url(), std::make_shared<NewTransport::HttpClientAgent>(),
                                                     json, tokens};
        const auto operations = std::make_shared<Qaz::Portable::TimeOperations>();
        online = std::make_shared<Protocol::JovServerProtocol>(Protocol::JovServerProtocol::Services{
            .jovMessenger = std::make_shared<NewTransport::JovMessenger>(connection, 3, 5s, 10s),
            .jovNotifier = notifier,
            .timeContext = std::make_shared<Qaz::Portable::TimeContextWrapper>(
                std::make_shared<Qaz::Portable::TrustDeviceTimeContext>(operations)),
            .timeOperations = operations,
            .reportRefusal = [this](const std::exception_ptr&) { ++refusals; },
        });
        online->EnableNotifications();
        MakeMeta();
        notifier->Reconnect();
        EXPECT_TRUE(Testing::PumpUntil([&] { return notifier->connected().value(); }));
        socket = server.WaitForSocket();
    }
    void MakeMeta() {
        meta = std::make_shared<MetaModel>(
            rules, online, analytics, std::make_shared<Qaz::LocalClientPrefs>("baker", json),
            std::make_shared<Qaz::TobelSupport_Mock>(),
            [](IMetaCallbacks&) { return std::make_shared<CvaVideoPresenterMock>(); },
            std::make_shared<Protocol::ServerInfo>(session), json, purchases);
        // As the store's reward handler does for as long as the meta game runs.
        meta->iap()
            .idIapNotifications()
            .Subscribe(
                [this](const IIapMetaModel::Notification& delivery) { meta->iap().ConsumeIapIdNotification(delivery); })
            .AddTo(*meta);
    }
    /// The meta game again, over the player's progress as it is read back.
    void Restart() {
        meta->Dispose();
        state = json->Decode<std::shared_ptr<Qaz::Portable::GameState>>(json->Encode(*state));
        RebuildRules();
        MakeMeta();
    }
    ~PurchaseDelivery() override {
        meta->Dispose();
        meta.reset();
        online->Dispose();
        notifier->Dispose();
    }

    /// Pushes a new notification, with an id of its own, that the purchase was made.
    void Deliver(const std::string& transaction, const std::string& product = "gems.small") {
        const std::string payload =
            R"({"@type":"IapNotification","productId":")" + product + R"(","transactionId":")" + transaction + "\"}";
        socket->SendText(R"({"notificationType":"message","clientId":"baker","notificationId":"n)" +
                         std::to_string(++sent) + R"(","messagePayload":")" + Base::Replace(payload, "\"", "\\\\\\\"") +
                         "\"}");
    }
    /// What the backend has been told was given, up to the transaction given last. Its commands go out in order.
    std::vector<std::string> AcknowledgedUpTo(const std::string& last) {
        std::vector<std::string> bodies;
        // No clock moves, so that the socket's pings keep it open.
        EXPECT_TRUE(Testing::PumpUntil([&] {
            bodies.clear();
            for (const LoopbackRequest& request : server.RequestsTo("/consumeIdNotification")) {
                bodies.push_back(request.body.substr(0, request.body.find(",\"utcTime\"")));
            }
            return !bodies.empty() && bodies.back().find(last) != std::string::npos;
        }));
        return bodies;
    }

    Testing::LoopbackServer server;
    std::shared_ptr<NewTransport::JovTokenContainer> tokens = std::make_shared<NewTransport::JovTokenContainer>(json);
    std::shared_ptr<NewTransport::JovNotifier_MainThread> notifier;
    std::shared_ptr<Protocol::JovServerProtocol> online;
    std::shared_ptr<Testing::LoopbackSocket> socket;
    int sent = 0;
    /// The refusals that the player has been told of.
    int refusals = 0;
};

TEST_F(PurchaseDelivery, APurchaseDeliveredAgainAsANewNotificationIsGivenAndAcknowledgedOnce) {
    const int64_t gems = Count("gems");
    Deliver("t-1");
    Deliver("t-1");
    Deliver("t-2");
    EXPECT_THAT(AcknowledgedUpTo("t-2"), testing::ElementsAre(R"({"transactionId":"t-1","productId":"gems.small")",
                                                              R"({"transactionId":"t-2","productId":"gems.small")"));
    EXPECT_EQ(Count("gems"), gems + 100);
}

TEST_F(PurchaseDelivery, ADeliveryOfAProductThatTheGameDoesNotSellLeavesTheNextOnesGiven) {
    const int64_t gems = Count("gems");
    Deliver("t-1", "gems.forged");
    Deliver("t-1");
    EXPECT_THAT(AcknowledgedUpTo("t-1"), testing::ElementsAre(R"({"transactionId":"t-1","productId":"gems.small")"));
    EXPECT_EQ(Count("gems"), gems + 50);
}

TEST_F(PurchaseDelivery, APurchaseWhoseAcknowledgementWasRefusedIsAcknowledgedAgainWhenDeliveredAgain) {
    std::atomic<int> acknowledgements = 0;
    server.Handle([&](const LoopbackRequest& request) {
        const bool refused = request.path == "/consumeIdNotification" && acknowledgements++ == 0;
        return LoopbackReply{refused ? 400 : 200, "{}"};
    });
    const int64_t gems = Count("gems");
    Deliver("t-1");
    ASSERT_TRUE(Testing::PumpUntil([&] { return refusals == 1; }));
    // Without a word the backend would deliver it for good, and never give it on its own copy.
    Deliver("t-1");
    Deliver("t-1");
    Deliver("t-2");
    EXPECT_THAT(AcknowledgedUpTo("t-2"), testing::ElementsAre(R"({"transactionId":"t-1","productId":"gems.small")",
                                                              R"({"transactionId":"t-1","productId":"gems.small")",
                                                              R"({"transactionId":"t-2","productId":"gems.small")"));
    EXPECT_EQ(Count("gems"), gems + 100);
}

TEST_F(PurchaseDelivery, APurchaseWhoseGrantFailedHalfWayIsNotGivenAgainButAcknowledgedWhenDeliveredAgain) {
    const int64_t gems = Count("gems");
    Deliver("t-1", "gems.split");
    ASSERT_TRUE(Testing::PumpUntil([&] { return Count("gems") == gems + 50; }));
    Deliver("t-1", "gems.split");
    Deliver("t-2");
    EXPECT_THAT(AcknowledgedUpTo("t-2"), testing::ElementsAre(R"({"transactionId":"t-1","productId":"gems.split")",
                                                              R"({"transactionId":"t-2","productId":"gems.small")"));
    EXPECT_EQ(Count("gems"), gems + 100);
}

TEST_F(PurchaseDelivery, APurchaseDeliveredAgainAfterARestartOrThousandsOfOthersIsNotGivenAgain) {
    const int64_t gems = Count("gems");
    Deliver("t-1");
    AcknowledgedUpTo("t-1");
    // Others given since, more than the game ever remembered in memory alone.
    for (int other = 0; other < 5000; ++other)
        rules->iap().Give(Get<IapRef>("gem_product"), Base::Format("o-{0}", other));
    Restart();
    const int64_t given = Count("gems");
    Deliver("t-1");
    Deliver("t-2");
    EXPECT_THAT(AcknowledgedUpTo("t-2"), testing::ElementsAre(R"({"transactionId":"t-1","productId":"gems.small")",
                                                              R"({"transactionId":"t-2","productId":"gems.small")"));
    EXPECT_EQ(Count("gems"), given + 50);
    EXPECT_EQ(given, gems + 50 * 5001);
}

TEST_F(PurchaseDelivery, ADeliveryWithoutATransactionIsNeverGivenTwice) {
    const int64_t gems = Count("gems");
    Deliver("");
    Deliver("");
    Deliver("t-2");
    EXPECT_THAT(AcknowledgedUpTo("t-2"), testing::ElementsAre(R"({"transactionId":"t-2","productId":"gems.small")"));
    EXPECT_EQ(Count("gems"), gems + 50) << "what cannot be told from a repeat is left to the backend, unacknowledged";
}

}  // namespace
}  // namespace Qev::Jub::Meta::Model
