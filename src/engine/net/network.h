#pragma once

#include "base/async/task.h"
#include "base/errors.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// A peer could not be reached or trusted, or the link to it broke.
BASE_DECLARE_EXCEPTION(NetworkException, Base::IOException, "The network operation failed.");
/// No whole answer came: the host is unknown, refused the connection, or the link to it broke.
BASE_DECLARE_EXCEPTION(UnreachableException, NetworkException, "The server could not be reached.");
/// Why a secure connection was refused.
enum class TrustFailure {
    /// The handshake itself failed, or the certificate for a reason not named below.
    Other,
    /// The certificate's time has run out, by the device's clock.
    Expired,
    /// The certificate's time has not begun yet, by the device's clock.
    NotYetValid,
    /// The certificate is made out for another host.
    OtherName,
    /// No authority that the device trusts vouches for the certificate: it signed itself, or the server left out a
    /// certificate between it and the authority.
    UnknownIssuer,
};

/// The server's certificate or its secure handshake was refused.
class UntrustedServerException : public NetworkException {
public:
    explicit UntrustedServerException(std::string message = "The server could not be trusted.",
                                      TrustFailure reason = TrustFailure::Other, std::exception_ptr inner = nullptr,
                                      Location where = Location::current())
        : NetworkException(std::move(message), std::move(inner), where), reason(reason) {}

    TrustFailure reason;
};
/// A redirect went round too often, or pointed where a request may not go.
BASE_DECLARE_EXCEPTION(RedirectRefusedException, NetworkException, "A redirect was refused.");
/// The answer broke the rules of HTTP, as in the length of a chunk: the server is at fault, not the link.
BASE_DECLARE_EXCEPTION(MalformedAnswerException, NetworkException, "The answer broke the rules of HTTP.");
/// An answer was longer than its request allows; it was not read further.
BASE_DECLARE_EXCEPTION(ReplyTooLargeException, NetworkException, "The answer is too large.");

/// Header lines in their order and with the letter case of their names. A name may repeat.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

/// The first value of that name in any letter case.
std::optional<std::string> FindHeader(const HttpHeaders& headers, std::string_view name);
/// Whether the text can be a header name or a method.
bool IsHttpToken(std::string_view text);
/// Throws `FormatException` for a name or a value that could break out of its line. The message shows no value.
void CheckHeaders(const HttpHeaders& headers);

/// What HTTP and WebSocket connections share. Certificates and host names are always checked.
class Network {
public:
    /// Trusts the authorities in a PEM file besides the system's. An empty path ends that.
    static void SetExtraAuthorities(std::filesystem::path pemFile);
    static std::filesystem::path extraAuthorities();

    /// The numeric addresses of a host, IPv4 first. Fails with `NetworkException` when it has none.
    static Async::Task<std::vector<std::string>> ResolveHost(std::string name);
    /// The round trip to a numeric address in whole milliseconds, at least 1; -1 when it does not answer in two
    /// seconds.
    static Async::Task<int> Ping(std::string address);
};

}  // namespace Engine
