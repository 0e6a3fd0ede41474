#pragma once

#include "support/loopback/loopback_server.h"

#include <openssl/ssl.h>

#include <atomic>

namespace Testing {

/// A new context for a server with this certificate; null for none. It also makes the client trust the
/// test authority.
SSL_CTX* TlsContext(Tls tls);

/// One blocking TCP or TLS stream. It throws `Closed` when the peer hangs up or the server stops.
class Connection {
public:
    struct Closed {};

    Connection(int socket, const std::atomic<bool>& stopping);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    /// Connects to a port of 127.0.0.1; gives the socket, or -1.
    static int Dial(int port);

    void AcceptTls(SSL_CTX* context);
    /// Waits a moment for input, and tells whether there is some.
    bool Poll();
    std::string Read(size_t length);
    std::string ReadAvailable();
    /// Without its line ending.
    std::string ReadLine();
    void Write(std::string_view bytes);
    /// Makes the coming close a reset.
    void Abort();

private:
    /// False when nothing came within a moment.
    bool Receive();
    /// Throws unless the failed call only needs to be repeated.
    void CheckCanRetry(int result) const;
    void WaitForSocket(short events) const;

    int _socket;
    SSL* _tls = nullptr;
    const std::atomic<bool>& _stopping;
    std::string _inbox;
};

}  // namespace Testing
