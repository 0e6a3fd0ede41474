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

/// A server floods a client with one envelope, while the frame loop runs at 60 frames a second on the system clock.
void MeasureFlood(const std::string& name, bool threaded, size_t payloadBytes) {
    Base::FrameLoop loop;
    Testing::LoopbackServer server;
    const auto json = Qev::JSON::MakeRootCodec();
    const auto tokens = std::make_shared<JovTokenContainer>(json);
    std::shared_ptr<JovSocketNotifier> client;
    if (threaded) {
        client = std::make_shared<JovNotifier_Threaded>(server.socketUrl(), json, tokens, Base::TimeSpan(2s));
    } else {
        client = std::make_shared<JovNotifier_MainThread>(server.socketUrl(), json, tokens, Headers(),
                                                          Base::TimeSpan(2s), 1000);
    }
    int64_t heard = 0;
    Base::SerialDisposable listening;
    listening.Set(client->ObserveMessageNotifications(Base::TypeOf<std::string>()).Subscribe([&](const Notification&) {
        ++heard;
    }));
    tokens->token().Set("bench");
    client->Reconnect();
    const auto socket = server.WaitForSocket();
    if (!Testing::PumpUntil([&] { return client->connected().value(); })) throw Base::TimeoutException("No link");
    socket->Flood(R"({"notificationType":"message","channel":"shop","messagePayload":"\\\")" +
                  std::string(payloadBytes, 'x') + R"(\\\""})");

    const int64_t before = Engine::Device::usedMemoryBytes();
    int64_t peak = before;
    Clock::duration longest{};
    const Clock::time_point start = Clock::now();
    while (Clock::now() - start < 4s) {
        const Clock::time_point frameStart = Clock::now();
        loop.Tick();
        longest = std::max(longest, Clock::now() - frameStart);
        peak = std::max(peak, Engine::Device::usedMemoryBytes());
        std::this_thread::sleep_until(frameStart + 16667us);
    }
    const bool stayed = client->connected().value();
    client->Dispose();
    constexpr double Megabyte = 1 << 20;
    Bench::Report(name + ".peak_mb", static_cast<double>(peak) / Megabyte, "MB");
    Bench::Report(name + ".growth_mb", static_cast<double>(peak - before) / Megabyte, "MB");
    Bench::Report(name + ".longest_frame_ms", std::chrono::duration<double, std::milli>(longest).count(), "ms");
    Bench::Report(name + ".messages_per_s", static_cast<double>(heard) / 4, "1/s");
    Bench::Report(name + ".stayed_connected", stayed ? 1 : 0, "");
}

}  // namespace

MEASUREMENT(MainThreadFlood, "push.flood.main_thread.") { MeasureFlood("push.flood.main_thread", false, 16); }
MEASUREMENT(ThreadedFlood, "push.flood.threaded.") { MeasureFlood("push.flood.threaded", true, 16); }
MEASUREMENT(MainThreadFloodOfLargeMessages, "push.flood_large.main_thread.") {
    MeasureFlood("push.flood_large.main_thread", false, 512 << 10);
}
MEASUREMENT(ThreadedFloodOfLargeMessages, "push.flood_large.threaded.") {
    MeasureFlood("push.flood_large.threaded", true, 512 << 10);
}
