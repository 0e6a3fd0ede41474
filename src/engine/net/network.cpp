/*
 * Checks header text, keeps the path of an extra authorities file, and resolves and pings hosts
 * without holding up the frame loop. `ResolveHost` and `Ping` hand their blocking calls to
 * `InBackground`, which runs each on a detached thread while a coroutine looks for the result once
 * a frame. The path is the state that callers share, and a mutex guards it.
 */
#include "engine/net/network.h"

#include "base/text.h"

#include <netdb.h>
#include <netinet/icmp6.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

namespace Engine {
namespace {

using namespace std::chrono_literals;
using AddressList = std::unique_ptr<addrinfo, decltype(&freeaddrinfo)>;

// Bounds a single `poll`. A ping waits once at most, for the echo or for the handshake.
constexpr int PingTimeoutMilliseconds = 2000;

std::mutex authoritiesMutex;
std::filesystem::path authorities;

/// Runs a blocking call on a thread of its own, which needs nothing of the frame loop and so may outlive it.
template <class T>
Async::Task<T> InBackground(std::packaged_task<T()> work) {
    // Must be taken before the task moves into the thread. Unlike the future of `std::async`, this
    // one does not block when it is destroyed, so a dropped coroutine leaves the thread to end
    // alone.
    std::future<T> result = work.get_future();
    std::thread(std::move(work)).detach();
    while (result.wait_for(0s) != std::future_status::ready) co_await Async::NextFrame();
    // Rethrows here what the work threw on its thread, such as the `NetworkException` of
    // `AddressesOf`.
    co_return result.get();
}

AddressList LookUp(const std::string& host, int flags) {
    // Naming one socket type keeps an address from being listed once for each type. The port 443
    // below is the one that `AnswersConnection` connects to.
    const addrinfo hints{.ai_flags = flags, .ai_socktype = SOCK_STREAM};
    addrinfo* first = nullptr;
    if (getaddrinfo(host.c_str(), "443", &hints, &first) != 0) first = nullptr;
    return {first, &freeaddrinfo};
}

std::vector<std::string> AddressesOf(const std::string& host) {
    const AddressList list = LookUp(host, 0);
    if (!list) throw NetworkException("Cannot resolve the host \"" + host + "\".");
    std::vector<std::string> addresses;
    for (const addrinfo* entry = list.get(); entry; entry = entry->ai_next) {
        char text[NI_MAXHOST] = {};
        getnameinfo(entry->ai_addr, entry->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST);
        addresses.emplace_back(text);
    }
    // Only IPv6 text holds a colon. The stable partition keeps the resolver's order of preference
    // within each family.
    std::stable_partition(addresses.begin(), addresses.end(),
                          [](const std::string& address) { return !Base::Contains(address, ":"); });
    return addresses;
}

// False on a timeout (0) as well as on an error (-1). A socket in error also wakes the poll, which
// is how a refused connection is noticed.
bool WaitFor(int socket, short events) {
    pollfd watch{socket, events, 0};
    return poll(&watch, 1, PingTimeoutMilliseconds) > 0;
}

bool AnswersEcho(int socket, const addrinfo& peer) {
    // Only the type is set, the other 15 bytes are zero: on a datagram ICMP socket the kernel
    // fills in the identifier and the checksum.
    char packet[16] = {static_cast<char>(peer.ai_family == AF_INET ? ICMP_ECHO : ICMP6_ECHO_REQUEST)};
    return sendto(socket, packet, sizeof packet, 0, peer.ai_addr, peer.ai_addrlen) > 0 && WaitFor(socket, POLLIN) &&
           recv(socket, packet, sizeof packet, 0) > 0;
}

/// A refusal has made the round trip too.
bool AnswersConnection(int socket, const addrinfo& peer) {
    // The socket does not block, so `EINPROGRESS` is the usual start, and `SO_ERROR` tells the
    // outcome once it is writable. After a timeout `error` is still `EINPROGRESS`, which counts as
    // no answer.
    int error = connect(socket, peer.ai_addr, peer.ai_addrlen) == 0 ? 0 : errno;
    socklen_t length = sizeof error;
    if (error == EINPROGRESS && WaitFor(socket, POLLOUT)) getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length);
    return error == 0 || error == ECONNREFUSED;
}

/// Many systems deny echo requests to ordinary users; a TCP handshake is timed there.
int MeasureRoundTrip(const std::string& address) {
    // Takes numeric text only, so no name lookup slips into the measurement and a host name gives
    // -1.
    const AddressList peer = LookUp(address, AI_NUMERICHOST);
    if (!peer) return -1;
    const int family = peer->ai_family;
    const int echo =
        socket(family, SOCK_DGRAM | SOCK_CLOEXEC, family == AF_INET ? int{IPPROTO_ICMP} : int{IPPROTO_ICMPV6});
    const int link = echo >= 0 ? echo : socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (link < 0) return -1;
    const auto start = std::chrono::steady_clock::now();
    const bool answered = echo >= 0 ? AnswersEcho(link, *peer) : AnswersConnection(link, *peer);
    const auto roundTrip = std::chrono::steady_clock::now() - start;
    close(link);
    // A round trip of 0.4 ms is cut to 0 and raised to 1.
    return answered ? std::max(1, static_cast<int>(roundTrip / 1ms)) : -1;
}

}  // namespace

std::optional<std::string> FindHeader(const HttpHeaders& headers, std::string_view name) {
    for (const auto& [key, value] : headers) {
        if (Base::EqualsIgnoreCase(key, name)) return value;
    }
    return std::nullopt;
}

bool IsHttpToken(std::string_view text) {
    const auto isAllowed = [](char c) {
        // Visible ASCII without the separators. Bytes from 0x80 fail whether `char` is signed or
        // not: as negative numbers the first test, otherwise the second.
        return c > ' ' && c < '\x7f' && !Base::Contains("\"(),/:;<=>?@[\\]{}", {&c, 1});
    };
    return !text.empty() && std::all_of(text.begin(), text.end(), isAllowed);
}

void CheckHeaders(const HttpHeaders& headers) {
    for (const auto& [name, value] : headers) {
        if (!IsHttpToken(name)) throw Base::FormatException("A header name is not valid.");
        // A line break in a value would start a header line of its own. The length 3 is needed, as
        // the view would otherwise end before the zero byte.
        if (value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos) continue;
        throw Base::FormatException("The value of the header \"" + name + "\" is not valid.");
    }
}

void Network::SetExtraAuthorities(std::filesystem::path pemFile) {
    const std::lock_guard lock(authoritiesMutex);
    authorities = std::move(pemFile);
}

std::filesystem::path Network::extraAuthorities() {
    // The copy is made under the lock, so a caller keeps a whole path even if another thread sets
    // a new one.
    const std::lock_guard lock(authoritiesMutex);
    return authorities;
}

Async::Task<std::vector<std::string>> Network::ResolveHost(std::string name) {
    // The name is captured by value, as the thread may outlive the caller.
    return InBackground(std::packaged_task<std::vector<std::string>()>([name] { return AddressesOf(name); }));
}

Async::Task<int> Network::Ping(std::string address) {
    return InBackground(std::packaged_task<int()>([address] { return MeasureRoundTrip(address); }));
}

}  // namespace Engine
