/*
 * Runs an HTTP/1.1 server on threads of its own and holds the waits with which a test pumps frames
 * beside it. One thread accepts, and each connection gets a further thread that reads requests,
 * records them and picks a reply: a script first, then a tunnel or an upgrade, then the handler,
 * then 404. The handler runs in a frame of the loop, so its requests are queued under a mutex, and
 * a test must keep frames running to get them answered. The waits differ in when they let the
 * virtual clock move.
 */
#include "support/loopback/loopback_server.h"

#include "base/encoding.h"
#include "base/frame_loop.h"
#include "base/text.h"
#include "engine/net/web_request.h"
#include "support/loopback/connection.h"

#include <netinet/in.h>
#include <openssl/sha.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <deque>
#include <future>
#include <map>
#include <thread>

namespace Testing {
namespace {

using namespace std::chrono_literals;

/// For an event of another thread or process. Generous, since a loaded machine may keep a thread waiting for seconds.
constexpr auto RealTimeLimit = 30s;
/// Frames that the work in hand may still need, one after another, before only the clock can move it on.
constexpr int IdleFrames = 3;

// Splits "GET /a?b=1 HTTP/1.1" into method "GET", path "/a" and query "b=1"; scripts are looked up
// by the path alone. A first line without exactly three words ends the connection with no reply,
// since `Serve` catches `Closed`.
LoopbackRequest ReadRequest(Connection& connection) {
    const std::vector<std::string> words = Base::Split(connection.ReadLine(), " ");
    if (words.size() != 3) throw Connection::Closed{};
    const size_t question = words[1].find('?');
    LoopbackRequest request{words[0], words[1].substr(0, question),
                            question == std::string::npos ? "" : words[1].substr(question + 1)};
    for (std::string line; !(line = connection.ReadLine()).empty();) {
        const size_t colon = line.find(':');
        request.headers.emplace_back(line.substr(0, colon), Base::Trim(line.substr(colon + 1)));
    }
    // Reading just the announced length leaves the rest of the stream to the next request on this
    // connection; without the header the length is 0.
    request.body = connection.Read(std::strtoul(request.Header("Content-Length").value_or("0").c_str(), nullptr, 10));
    return request;
}

bool IsEndless(const LoopbackReply& reply) {
    return reply.fault == Fault::Endless || reply.fault == Fault::EndlessHead;
}

// A status outside the table gets the reason "Status", as the 502 of `Tunnel` does. The length
// added here is that of the whole body, also for HEAD and for a reply that will be cut, so the
// client can tell that bytes are missing.
std::string HeadOf(const LoopbackReply& reply) {
    static const std::map<int, std::string> Reasons = {{200, "OK"},
                                                       {302, "Found"},
                                                       {403, "Forbidden"},
                                                       {404, "Not Found"},
                                                       {409, "Conflict"},
                                                       {500, "Internal Server Error"},
                                                       {503, "Service Unavailable"}};
    const auto reason = Reasons.find(reply.status);
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + ' ' +
                       (reason == Reasons.end() ? "Status" : reason->second) + "\r\n";
    for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
    if (!Engine::FindHeader(reply.headers, "Content-Length") && !IsEndless(reply))
        head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    return head + "\r\n";
}

/// Ends only when the client hangs up or the server stops.
void SendForever(Connection& connection, const LoopbackReply& reply, bool isHead) {
    // The reply's own status, headers and body are not used here: filler lines follow one another
    // with no blank line until `Write` throws.
    if (reply.fault == Fault::EndlessHead) {
        connection.Write("HTTP/1.1 200 OK\r\n");
        for (const std::string line = "X-Filler: " + std::string(1000, 'h') + "\r\n";;) connection.Write(line);
    }
    connection.Write(HeadOf(reply));
    // A HEAD reply has no body to repeat, and a plain return would let `ServeRequest` go on and
    // send the head a second time.
    if (isHead) throw Connection::Closed{};
    const bool isChunked = Engine::FindHeader(reply.headers, "Transfer-Encoding") == "chunked";
    const std::string body = reply.body.empty() ? std::string(64 * 1024, 'x') : reply.body;
    std::array<char, 24> length{};
    std::snprintf(length.data(), length.size(), "%zx\r\n", body.size());
    // A chunk starts with its length in hexadecimal, "10000" for the default body of 65536 bytes.
    // No chunk of length 0 follows, so the client sees no end.
    const std::string piece = isChunked ? length.data() + body + "\r\n" : body;
    for (;;) connection.Write(piece);
}

std::string UpgradeReplyTo(const LoopbackRequest& request) {
    // The WebSocket standard has the server append this fixed text to the client's key and return
    // the SHA-1 digest in Base64, which the client checks.
    const std::string challenge =
        request.Header("Sec-WebSocket-Key").value_or("") + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    std::array<uint8_t, SHA_DIGEST_LENGTH> digest{};
    SHA1(reinterpret_cast<const uint8_t*>(challenge.data()), challenge.size(), digest.data());
    return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " +
           Base::ToBase64(digest) + "\r\n\r\n";
}

}  // namespace

bool PumpUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + RealTimeLimit;
    // The condition is checked before the deadline, so one that holds already succeeds without a
    // frame. The sleep leaves the connections' threads time to work between frames.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(200us);
        Base::FrameLoop::Current().Tick();
    }
    return true;
}

bool AdvanceBetweenRequests(VirtualLoop& loop, const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + RealTimeLimit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        // With nothing out the clock moves at once, without the idle frames that
        // `PumpOnTheLoopsClock` grants first. A stalled request holds it still, so a time-out on
        // that clock cannot end the stall.
        if (Engine::WebRequest::runningCount() > 0) {
            std::this_thread::sleep_for(200us);
            loop.Tick();
        } else {
            loop.Frames(1);
        }
    }
    return true;
}

bool AdvanceWhileStalled(VirtualLoop& loop, const LoopbackServer& server, const std::function<bool()>& condition,
                         Base::TimeSpan limit) {
    const auto deadline = std::chrono::steady_clock::now() + RealTimeLimit;
    const Base::TimeSpan end = loop.virtualClock().Elapsed() + limit;
    // `idle` counts the turns in a row with no request out. Turns 1 to 3 only tick, and from turn
    // 4 on each one moves the clock, until a new request sets the count back to 0.
    for (int idle = 0; !condition();) {
        if (std::chrono::steady_clock::now() > deadline || loop.virtualClock().Elapsed() >= end) return false;
        const int running = Engine::WebRequest::runningCount();
        idle = running > 0 ? 0 : idle + 1;
        // With two requests out and one stalled, the counts differ and the other is served in real
        // time. They differ as well when a client has given up but its connection's thread has not
        // yet left the stall. A stall on another server is not counted here and would hold the
        // clock still.
        if (running != server.stalledReplies()) {
            std::this_thread::sleep_for(200us);
            loop.Tick();
        } else if (running == 0 && idle <= IdleFrames) {
            // With nothing out, the work in hand may yet begin a request: a frame of the clock before it would move
            // every instant after it, by how soon the machine came to it.
            loop.Tick();
        } else {
            loop.Frames(1);
        }
    }
    return true;
}

bool PumpOnTheLoopsClock(VirtualLoop& loop, const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + RealTimeLimit;
    for (int idle = 0; !condition();) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        const bool isRequestOut = Engine::WebRequest::runningCount() > 0;
        // Any request out resets the count, so the branch below ticks; after the last one ends,
        // three more frames pass before the clock moves.
        idle = isRequestOut ? 0 : idle + 1;
        if (isRequestOut) std::this_thread::sleep_for(200us);
        if (idle <= IdleFrames) {
            loop.Tick();
        } else {
            loop.Frames(1);
        }
    }
    return true;
}

// The caller's thread only sleeps between checks, so another thread has to bring the condition
// about. A request for the handler stays unanswered meanwhile, as `AnswerQuestions` needs a frame.
bool WaitWithoutFrames(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + RealTimeLimit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(200us);
    }
    return true;
}

// What the test's thread and the connections' threads share. `mutex` guards the containers
// declared after it; the flags and counters are atomic, so that a waiting connection can watch
// them without the lock.
struct LoopbackServer::State {
    /// A request that waits for the handler.
    struct Question {
        LoopbackRequest request;
        std::promise<LoopbackReply> answer;
    };

    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> tls{nullptr, &SSL_CTX_free};
    int listener = -1;
    int port = 0;
    std::thread acceptor;
    Base::Disposable frameCallback;
    Handler handler;
    std::atomic<bool> stopping = false;
    std::atomic<bool> hasHandler = false;
    // A count and not a flag: a stalled reply compares it with the value from when its request
    // came, so a `Resume` frees the replies stalled by then and not those of later requests.
    std::atomic<int> resumes = 0;
    std::atomic<int> unanswered = 0;
    std::atomic<int> stalled = 0;
    std::atomic<int> dripped = 0;

    mutable std::mutex mutex;
    std::map<std::string, std::deque<LoopbackReply>> scripts;
    std::vector<LoopbackRequest> requests;
    std::vector<std::shared_ptr<LoopbackSocket>> sockets;
    std::vector<Question> questions;

    void Listen() {
        // Port 0 lets the system pick a free port, which `getsockname` writes back into `address`.
        sockaddr_in address{AF_INET, 0, {htonl(INADDR_LOOPBACK)}};
        socklen_t length = sizeof address;
        auto* generic = reinterpret_cast<sockaddr*>(&address);
        listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (bind(listener, generic, length) != 0 || listen(listener, SOMAXCONN) != 0 ||
            getsockname(listener, generic, &length) != 0) {
            throw Base::IOException("The loopback server cannot listen.");
        }
        port = ntohs(address.sin_port);
    }

    void AcceptUntilStopped() {
        std::vector<std::jthread> servers;
        // `accept4` fails once the destructor shuts the listener down, which ends the loop.
        // Leaving the scope then joins every connection's thread, so the acceptor ends after all
        // of them. The number is taken before the thread is added, so the first connection is 0.
        for (int link; (link = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
            servers.emplace_back([this, link, number = static_cast<int>(servers.size())] { Serve(link, number); });
        }
    }

    void Serve(int link, int number) {
        Connection connection(link, stopping);
        try {
            if (tls) connection.AcceptTls(tls.get());
            while (ServeRequest(connection, number)) {
            }
        } catch (const Connection::Closed&) {
            // Either side may end a connection at any point.
        }
    }

    /// False when the connection is used up.
    bool ServeRequest(Connection& connection, int number) {
        LoopbackRequest request = ReadRequest(connection);
        // Both fields are set before `Record` stores its copy. `unanswered` does not include this
        // request yet, so a value above 0 means another one.
        request.connection = number;
        request.overlapped = unanswered > 0;
        // Read before the request is recorded: a test may call `Resume` as soon as it sees the
        // request, and a later reading would miss that call and go on stalling.
        const int resumesBefore = resumes;
        const std::optional<LoopbackReply> scripted = Record(request);
        if (!scripted && request.method == "CONNECT") return Tunnel(connection, request);
        if (!scripted && request.Header("Upgrade")) return Upgrade(connection, request);

        // The request counts as answered just before its last bytes go out, since the client may send the next at once.
        ++unanswered;
        // A guard, not an owner: its deleter takes the count back on every way out, also when
        // `Closed` is thrown.
        std::unique_ptr<std::atomic<int>, void (*)(std::atomic<int>*)> counted(&unanswered,
                                                                               [](auto* count) { --*count; });
        const LoopbackReply reply = scripted ? *scripted : hasHandler ? AskHandler(request) : LoopbackReply{404};
        if (IsEndless(reply)) SendForever(connection, reply, request.method == "HEAD");
        if (reply.fault == Fault::Drip) return Drip(connection, reply, request.method == "HEAD", resumesBefore);
        const std::string bytes = HeadOf(reply) + (request.method == "HEAD" ? "" : reply.body);
        const bool breaksHalfway = reply.fault == Fault::StallHalfway || reply.fault == Fault::CutHalfway;
        // Holds back half the body, rounded up: of 5 bytes the last 3 wait, and the head goes out
        // with the first 2. Without a halfway fault nothing goes out early. For HEAD the bytes are
        // the head alone, which may be shorter than half the body, so `min` keeps the subtraction
        // from wrapping.
        const size_t early = breaksHalfway ? bytes.size() - std::min(bytes.size(), (reply.body.size() + 1) / 2) : 0;
        connection.Write(std::string_view(bytes).substr(0, early));
        if (reply.fault == Fault::Reset) connection.Abort();
        if (reply.fault == Fault::Reset || reply.fault == Fault::CutHalfway) return false;
        // Only the two stalls get this far. `Poll` throws when the client gives up or the server
        // stops, which ends the wait and lowers `stalled` again.
        if (reply.fault != Fault::None) {
            ++stalled;
            std::unique_ptr<std::atomic<int>, void (*)(std::atomic<int>*)> waiting(&stalled,
                                                                                   [](auto* count) { --*count; });
            while (resumes == resumesBefore) connection.Poll();
        }
        counted.reset();
        connection.Write(std::string_view(bytes).substr(early));
        return Engine::FindHeader(reply.headers, "Connection") != "close";
    }

    bool Drip(Connection& connection, const LoopbackReply& reply, bool isHead, int resumesBefore) {
        connection.Write(HeadOf(reply));
        for (const char byte : isHead ? std::string() : reply.body) {
            while (resumes == resumesBefore) connection.Poll();
            // Each byte uses up one `Resume`: after three calls in a row three bytes go out, and
            // the fourth waits.
            ++resumesBefore;
            connection.Write(std::string_view(&byte, 1));
            ++dripped;
        }
        return Engine::FindHeader(reply.headers, "Connection") != "close";
    }

    /// Gives the scripted reply, if there is one.
    std::optional<LoopbackReply> Record(const LoopbackRequest& request) {
        const std::lock_guard lock(mutex);
        requests.push_back(request);
        // A new path gets an empty script here, which counts as none. The last reply stays in the
        // queue, so a script of A and B answers A, B, B.
        std::deque<LoopbackReply>& script = scripts[request.path];
        if (script.empty()) return std::nullopt;
        LoopbackReply reply = script.front();
        if (script.size() > 1) script.pop_front();
        return reply;
    }

    LoopbackReply AskHandler(const LoopbackRequest& request) {
        std::unique_lock lock(mutex);
        // The future is taken under the lock, since `AnswerQuestions` may move the whole list away
        // as soon as it is released.
        std::future<LoopbackReply> answer = questions.emplace_back(request).answer.get_future();
        lock.unlock();
        // Waits in short steps, because the destructor drops the frame callback before it sets
        // `stopping`, and no answer would come after that.
        while (answer.wait_for(2ms) != std::future_status::ready) {
            if (stopping) throw Connection::Closed{};
        }
        return answer.get();
    }

    /// A handler that throws fails the test through the loop's hook, and the client gets 500.
    void AnswerQuestions() {
        std::unique_lock lock(mutex);
        // The list is taken and the lock released before the handler runs, so that it may call
        // `requests` or `Script`, which lock the same mutex. Questions that arrive meanwhile wait
        // for the next frame.
        std::vector<Question> waiting = std::exchange(questions, {});
        lock.unlock();
        for (Question& question : waiting) {
            LoopbackReply reply{500};
            Base::FrameLoop::Current().RunGuarded([&] { reply = handler(question.request); });
            question.answer.set_value(std::move(reply));
        }
    }

    bool Upgrade(Connection& connection, const LoopbackRequest& request) {
        const auto socket = std::make_shared<LoopbackSocket>(request);
        std::unique_lock lock(mutex);
        // Listed before the reply goes out, so a client that sees its upgrade accepted can count
        // on the socket being in `sockets`.
        sockets.push_back(socket);
        lock.unlock();
        connection.Write(UpgradeReplyTo(request));
        socket->Serve(connection);
        return false;
    }

    bool Tunnel(Connection& client, const LoopbackRequest& request) {
        const int link = Connection::Dial(std::atoi(request.path.substr(request.path.rfind(':') + 1).c_str()));
        client.Write(link < 0 ? HeadOf({502}) : "HTTP/1.1 200 Connection established\r\n\r\n");
        if (link < 0) return false;
        // Copies both ways until `Closed` is thrown by either side; it passes through to `Serve`,
        // and `peer` is destroyed on the way.
        for (Connection peer(link, stopping);;) {
            if (client.Poll()) peer.Write(client.ReadAvailable());
            if (peer.Poll()) client.Write(peer.ReadAvailable());
        }
    }
};

LoopbackServer::LoopbackServer(Tls tls) : _state(std::make_unique<State>()) {
    // OpenSSL writes without suppressing it, and a client may have hung up.
    std::signal(SIGPIPE, SIG_IGN);
    // The context and the listener must be in place before the acceptor's thread starts, as the
    // threads read them without a lock.
    _state->tls.reset(TlsContext(tls));
    _state->Listen();
    _state->frameCallback =
        Base::FrameLoop::Current().Subscribe(Base::FramePhase::Input, [this] { _state->AnswerQuestions(); });
    _state->acceptor = std::thread([this] { _state->AcceptUntilStopped(); });
}

LoopbackServer::~LoopbackServer() {
    // No frame may call into the state from here on. `stopping` releases the connections that
    // wait, and the shutdown wakes the acceptor. The listener is closed only after the join, so
    // that its number cannot be reused while `accept4` still has it.
    _state->frameCallback.Dispose();
    _state->stopping = true;
    shutdown(_state->listener, SHUT_RDWR);
    _state->acceptor.join();
    close(_state->listener);
}

int LoopbackServer::port() const { return _state->port; }

std::string LoopbackServer::url(std::string_view path) const {
    return (_state->tls ? "https" : "http") + ("://127.0.0.1:" + std::to_string(port())) + std::string(path);
}

std::string LoopbackServer::socketUrl(std::string_view path) const {
    return "ws" + url(path).substr(std::strlen("http"));
}

void LoopbackServer::Script(const std::string& path, std::vector<LoopbackReply> replies) {
    const std::lock_guard lock(_state->mutex);
    _state->scripts[path].assign(replies.begin(), replies.end());
}

void LoopbackServer::Handle(Handler handler) {
    // The handler is stored before the flag lets connections queue questions for it. An empty
    // handler clears the flag, and later requests get 404.
    _state->handler = std::move(handler);
    _state->hasHandler = _state->handler != nullptr;
}

void LoopbackServer::Resume() { ++_state->resumes; }

int LoopbackServer::drippedBytes() const { return _state->dripped; }

int LoopbackServer::stalledReplies() const { return _state->stalled; }

std::vector<LoopbackRequest> LoopbackServer::requests() const {
    const std::lock_guard lock(_state->mutex);
    return _state->requests;
}

std::vector<LoopbackRequest> LoopbackServer::RequestsTo(std::string_view path) const {
    std::vector<LoopbackRequest> all = requests();
    std::erase_if(all, [&](const LoopbackRequest& request) { return request.path != path; });
    return all;
}

std::vector<std::shared_ptr<LoopbackSocket>> LoopbackServer::sockets() const {
    const std::lock_guard lock(_state->mutex);
    return _state->sockets;
}

void LoopbackServer::WaitForRequests(size_t count) const {
    // Counts the requests to all paths since the server began, not since this call.
    if (!PumpUntil([&] { return requests().size() >= count; }))
        throw Base::TimeoutException("The requests did not come.");
}

std::shared_ptr<LoopbackSocket> LoopbackServer::WaitForSocket(size_t index) const {
    if (!PumpUntil([&] { return sockets().size() > index; }))
        throw Base::TimeoutException("No client opened a socket.");
    return sockets()[index];
}

}  // namespace Testing
