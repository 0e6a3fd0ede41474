#pragma once

#include "backend/transport/messenger.h"

namespace Qev::NewTransport {

/// The result of a login.
struct Token {
    std::string playerId;
};

/// Logs in with one request outside the queue, and stores the token that comes back. An answer without a token, with
/// several, or with one that names no player fails the login.
class IJovAuthenticator {
public:
    virtual ~IJovAuthenticator() = default;
    /// The parameters may be null.
    virtual Async::Task<Token> Authenticate(std::string command, Headers customHeaders, Base::Value parameters,
                                            Async::CancellationToken token) = 0;
};

class JovAuthenticator final : public IJovAuthenticator, public std::enable_shared_from_this<JovAuthenticator> {
public:
    JovAuthenticator(JovConnection connection, Timeout timeout)
        : _connection(std::move(connection)), _timeout(timeout) {}

    Async::Task<Token> Authenticate(std::string command, Headers customHeaders, Base::Value parameters,
                                    Async::CancellationToken token) override;

private:
    JovConnection _connection;
    Timeout _timeout;
};

}  // namespace Qev::NewTransport
