#pragma once

#include "engine/net/network.h"
#include "support/loop/virtual_loop.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Testing {

class Connection;

/// Runs frames of the current loop, moving no clock, until the condition holds. False after 30 seconds of real time.
[[nodiscard]] bool PumpUntil(const std::function<bool()>& condition);
/// Runs frames of `loop` until the condition holds, moving its clock on by a frame only after a few frames in a row
/// with no web request out: what the code waits for on that clock, as a pause before another attempt, comes without a
/// wait in real time, while work that waits for nothing runs at the instant that it began. False after 30 seconds of
/// real time.
[[nodiscard]] bool PumpOnTheLoopsClock(VirtualLoop& loop, const std::function<bool()>& condition);
class LoopbackServer;
/// Runs frames of `loop` until the condition holds, or until `limit` has passed on its clock, which moves on by a frame
/// only while every web request out waits on a reply that `server` stalls, or while none is out after the frames that
/// the work in hand may still need to begin one: what is answered, or not yet read or sent, takes none of the loop's
/// time however long a busy machine takes, while the time-outs of the stalled requests strike in their time. False
/// after the limit, or after 30 seconds of real time.
[[nodiscard]] bool AdvanceWhileStalled(VirtualLoop& loop, const LoopbackServer& server,
                                       const std::function<bool()>& condition, Base::TimeSpan limit);
/// Waits for the condition without running a frame, so that whatever a client hands to the frame loop stays waiting.
/// False after 30 seconds of real time.
[[nodiscard]] bool WaitWithoutFrames(const std::function<bool()>& condition);
/// Runs frames of `loop` until the condition holds. Its clock moves on by a frame only while no web request runs: a
/// request is awaited in real time, however long a busy machine takes to serve it, so that no time-out on the loop's
/// clock strikes it unasked, while whatever the code waits for on that clock between requests still comes in its
/// time. False after 30 seconds of real time.
[[nodiscard]] bool AdvanceBetweenRequests(VirtualLoop& loop, const std::function<bool()>& condition);

/// A request as it arrived.
struct LoopbackRequest {
    std::string method;
    std::string path;
    std::string query;
    Engine::HttpHeaders headers;
    std::string body;
    /// Connections count from 0, so equal numbers show reuse.
    int connection = 0;
    /// Whether another request was still unanswered.
    bool overlapped = false;

    std::optional<std::string> Header(std::string_view name) const { return Engine::FindHeader(headers, name); }
};

/// How a reply goes wrong. A stall lasts until `LoopbackServer::Resume`, and the reply then goes on.
///
/// `Endless` sends the body over and over until the client hangs up, as chunks when the headers ask for
/// "Transfer-Encoding: chunked"; `EndlessHead` sends header lines for good. `Drip` sends the head, and then one byte of
/// the body at each `LoopbackServer::Resume`.
enum class Fault { None, Stall, StallHalfway, Reset, CutHalfway, Endless, EndlessHead, Drip };

/// "Content-Length" is added, except to an endless reply. With "Connection: close" among the headers the server hangs
/// up afterwards.
struct LoopbackReply {
    int status = 200;
    std::string body;
    Engine::HttpHeaders headers;
    Fault fault = Fault::None;
};

/// The server's end of a WebSocket. It answers pings and confirms a close by itself, unless told otherwise.
class LoopbackSocket {
public:
    explicit LoopbackSocket(LoopbackRequest request) : _request(std::move(request)) {}

    const LoopbackRequest& request() const { return _request; }

    void SendText(std::string_view text);
    void SendBinary(std::string_view bytes);
    /// One text message in several frames.
    void SendFragments(const std::vector<std::string>& fragments);
    void SendPing();
    /// Bytes as they stand, such as a frame's header without its payload.
    void SendRaw(std::string_view bytes);
    /// Sends `text` again and again, as fast as the client reads, until the link ends.
    void Flood(std::string text);
    void Close(uint16_t code = 1000, std::string_view reason = {});
    /// Hangs up without a close frame, after what is already queued.
    void Drop();
    /// Leaves the client's close unconfirmed.
    void IgnoreClose();
    /// Leaves the client's pings unanswered.
    void IgnorePings();

    /// What the client has sent.
    struct Seen {
        int pings = 0;
        int pongs = 0;
        int dataFrames = 0;
        /// Of a flood.
        int64_t messagesSent = 0;
        std::optional<int> closeCode;
        bool isConnected = true;
    };
    Seen seen() const;

    /// Runs on the connection's thread until the link ends.
    void Serve(Connection& connection);

private:
    void Queue(uint8_t firstByte, std::string_view payload);
    void ReadFrame(Connection& connection);

    const LoopbackRequest _request;
    mutable std::mutex _mutex;
    std::string _outbox;
    std::string _flood;
    Seen _seen;
    bool _hangsUp = false;
    bool _hasSentClose = false;
    bool _ignoresClose = false;
    bool _ignoresPings = false;
};

/// The certificate that a server shows. All are made for the test run, and the client trusts their test authority.
/// `Untrusted` signs itself; `Expired` ran out yesterday; `NotYetValid` begins tomorrow; `IncompleteChain` is signed by
/// an intermediate authority that the server does not send.
enum class Tls { None, Trusted, Untrusted, WrongHost, Expired, NotYetValid, IncompleteChain };

/// A real HTTP, WebSocket and TLS server on a free port of 127.0.0.1, which also tunnels CONNECT as a proxy.
///
/// An upgrade is accepted unless its path has a reply; any other request without one gets 404. Make it after the loop.
class LoopbackServer {
public:
    using Handler = std::function<LoopbackReply(const LoopbackRequest&)>;

    explicit LoopbackServer(Tls tls = Tls::None);
    ~LoopbackServer();

    int port() const;
    /// "http://127.0.0.1:port" or its https, ws and wss forms, followed by `path`.
    std::string url(std::string_view path = "") const;
    std::string socketUrl(std::string_view path = "/") const;

    /// Answers a path with these in turn; the last one repeats. No replies take the script away.
    void Script(const std::string& path, std::vector<LoopbackReply> replies);
    void Reply(const std::string& path, LoopbackReply reply) { Script(path, {std::move(reply)}); }
    /// Answers the paths without a script. It is called on the test's thread, during a frame.
    void Handle(Handler handler);
    /// Lets the replies go on that are stalled now.
    void Resume();
    /// How many bytes the dripping replies have sent so far.
    int drippedBytes() const;
    /// How many replies wait on a stall now.
    int stalledReplies() const;

    std::vector<LoopbackRequest> requests() const;
    std::vector<LoopbackRequest> RequestsTo(std::string_view path) const;
    /// Every WebSocket that was accepted, oldest first.
    std::vector<std::shared_ptr<LoopbackSocket>> sockets() const;
    /// These pump frames until there are that many requests, or until there is that socket. They throw after 30
    /// seconds.
    void WaitForRequests(size_t count) const;
    std::shared_ptr<LoopbackSocket> WaitForSocket(size_t index = 0) const;

private:
    struct State;
    std::unique_ptr<State> _state;
};

}  // namespace Testing
