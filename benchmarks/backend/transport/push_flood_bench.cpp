/*
 * Puts a main-thread and a threaded socket notifier under load from a loopback server and reports
 * frame times, memory and delivery rates. Connect returns only once the link is up, so connecting
 * stays out of the figures. The flood and the burst then tick a frame loop by hand for a fixed
 * wall time, while a subscriber counts in `heard` what reaches it. The flood repeats one envelope
 * and watches memory, whereas the burst sends distinct messages to a slow subscriber.
 */
#include <algorithm>
#include <chrono>
#include <thread>

#include "backend/transport/socket_notifiers.h"
#include "engine/device/device.h"
#include "foundation/json/content/game_codecs.h"
#include "support/bench/measure.h"
#include "support/loopback/loopback_server.h"

namespace {

using namespace Qev::NewTransport;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

/// Its claims are {"cid":"baker"}.
constexpr auto BakersToken = "e30.eyJjaWQiOiJiYWtlciJ9.c2lnbg";

/// A client of either kind, connected to `server` as the baker.
std::shared_ptr<JovSocketNotifier> Connect(Testing::LoopbackServer& server, bool threaded) {
    const auto json = Qev::JSON::MakeRootCodec();
    const auto tokens = std::make_shared<JovTokenContainer>(json);
    std::shared_ptr<JovSocketNotifier> client;
    if (threaded) {
        client = std::make_shared<JovNotifier_Threaded>(server.socketUrl(), json, tokens, Base::TimeSpan(2s));
    } else {
        client = std::make_shared<JovNotifier_MainThread>(server.socketUrl(), json, tokens, Headers(),
                                                          Base::TimeSpan(2s), 1000);
    }
    // The token is set before Reconnect, so that it is there when the link is opened.
    tokens->token().Set(BakersToken);
    client->Reconnect();
    // A client that does not connect ends the measurement with an exception, instead of leaving
    // figures of a dead link.
    if (!Testing::PumpUntil([&] { return client->connected().value(); })) throw Base::TimeoutException("No link");
    return client;
}

/// A server floods a client with one envelope, while the frame loop runs at 60 frames a second on the system clock.
/// It has no id, as a repeat of one with an id would be dropped.
void MeasureFlood(const std::string& name, bool threaded, size_t payloadBytes) {
    // Declared before the server and the client, so the loop exists while Connect pumps and leaves
    // scope after both.
    Base::FrameLoop loop;
    Testing::LoopbackServer server;
    const std::shared_ptr<JovSocketNotifier> client = Connect(server, threaded);
    int64_t heard = 0;
    Base::SerialDisposable listening;
    listening.Set(client->subscribeNotifications().Subscribe([&](const Notification&) { ++heard; }));
    // The payload is the channel name, and the JSON around it adds 45 bytes: a payload of 16 makes
    // an envelope of 61.
    server.WaitForSocket()->Flood(R"({"notificationType":"subscribe","channel":")" + std::string(payloadBytes, 'x') +
                                  "\"}");

    // Read once the client is connected and Flood has been called, so the growth leaves out what
    // the process held by then.
    const int64_t before = Engine::Device::usedMemoryBytes();
    int64_t peak = before;
    Clock::duration longest{};
    const Clock::time_point start = Clock::now();
    while (Clock::now() - start < 4s) {
        const Clock::time_point frameStart = Clock::now();
        loop.Tick();
        // Only the tick is timed; the memory reading and the sleep stay out of the longest frame.
        longest = std::max(longest, Clock::now() - frameStart);
        peak = std::max(peak, Engine::Device::usedMemoryBytes());
        // The sleep ends at a point counted from the frame's start: a tick of 5 ms leaves about
        // 11.7 ms of it, and one above 16.667 ms leaves none.
        std::this_thread::sleep_until(frameStart + 16667us);
    }
    // Read before Dispose, so that the client's own closing does not count as a lost link.
    const bool stayed = client->connected().value();
    client->Dispose();
    constexpr double Megabyte = 1 << 20;
    Bench::Report(name + ".peak_mb", static_cast<double>(peak) / Megabyte, "MB");
    Bench::Report(name + ".growth_mb", static_cast<double>(peak - before) / Megabyte, "MB");
    Bench::Report(name + ".longest_frame_ms", std::chrono::duration<double, std::milli>(longest).count(), "ms");
    // The divisor is the four seconds of the loop above and must change with it.
    Bench::Report(name + ".messages_per_s", static_cast<double>(heard) / 4, "1/s");
    Bench::Report(name + ".stayed_connected", stayed ? 1 : 0, "");
}

/// Every two seconds the server sends a burst of a thousand notifications for the player, and each costs its
/// subscriber two milliseconds, while the frame loop runs at 60 frames a second on the system clock.
void MeasureBurst(const std::string& name, bool threaded) {
    Base::FrameLoop loop;
    Testing::LoopbackServer server;
    const std::shared_ptr<JovSocketNotifier> client = Connect(server, threaded);
    int64_t heard = 0;
    Base::SerialDisposable listening;
    listening.Set(client->ObserveMessageNotifications(Base::TypeOf<int64_t>()).Subscribe([&](const Notification&) {
        // Spins instead of sleeping, so the cost is processor time on the delivering thread. A
        // burst holds 1000 * 2 ms = 2 s of such work, as long as the gap to the next burst.
        const Clock::time_point until = Clock::now() + 2ms;
        while (Clock::now() < until) {
        }
        ++heard;
    }));
    const auto socket = server.WaitForSocket();

    Clock::duration longest{};
    int sent = 0;
    const Clock::time_point start = Clock::now();
    for (int burst = 0; Clock::now() - start < 6s;) {
        // Burst n is due n * 2 s after the start, so at 0, 2 and 4 s: 3000 messages in six
        // seconds, or at most 500 delivered a second. A long frame delays a burst without moving
        // the due times of later ones.
        if (Clock::now() - start >= burst * 2s) {
            // `sent` runs on across the bursts, so no id repeats and none is dropped as a repeat.
            for (int i = 0; i < 1000; ++i, ++sent) {
                socket->SendText(R"({"notificationType":"message","clientId":"baker","notificationId":"n)" +
                                 std::to_string(sent) + R"(","messagePayload":"1"})");
            }
            ++burst;
        }
        // Taken after the sending, whose cost is therefore not part of the frame.
        const Clock::time_point frameStart = Clock::now();
        loop.Tick();
        longest = std::max(longest, Clock::now() - frameStart);
        std::this_thread::sleep_until(frameStart + 16667us);
    }
    client->Dispose();
    Bench::Report(name + ".longest_frame_ms", std::chrono::duration<double, std::milli>(longest).count(), "ms");
    Bench::Report(name + ".delivered_per_s", static_cast<double>(heard) / 6, "1/s");
}

}  // namespace

MEASUREMENT(MainThreadBurst, "push.burst.main_thread.") { MeasureBurst("push.burst.main_thread", false); }
MEASUREMENT(ThreadedBurst, "push.burst.threaded.") { MeasureBurst("push.burst.threaded", true); }
MEASUREMENT(MainThreadFlood, "push.flood.main_thread.") { MeasureFlood("push.flood.main_thread", false, 16); }
MEASUREMENT(ThreadedFlood, "push.flood.threaded.") { MeasureFlood("push.flood.threaded", true, 16); }
// 512 << 10 is 524,288 bytes of payload in each message, against 16 in the plain floods.
MEASUREMENT(MainThreadFloodOfLargeMessages, "push.flood_large.main_thread.") {
    MeasureFlood("push.flood_large.main_thread", false, 512 << 10);
}
MEASUREMENT(ThreadedFloodOfLargeMessages, "push.flood_large.threaded.") {
    MeasureFlood("push.flood_large.threaded", true, 512 << 10);
}
