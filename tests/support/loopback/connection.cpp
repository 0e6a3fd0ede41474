/*
 * Gives tests one end of a loopback connection, plain or over TLS, with certificates made on the
 * spot. TlsContext builds a server certificate that is good or has the fault a test asks for.
 * Connection works on a non-blocking socket and gathers what it reads in _inbox. After a call that
 * moved no bytes, CheckCanRetry decides whether to go on and WaitForSocket pauses briefly; both
 * throw Closed to end the work.
 */
#include "support/loopback/connection.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <unistd.h>

#include <fstream>
#include <utility>

namespace Testing {
namespace {

// Also bounds how long a waiting connection takes to notice that it should stop.
constexpr int PollMilliseconds = 2;
constexpr long SecondsInADay = 24 * 60 * 60;

/// A key with its certificate.
struct Identity {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{EVP_EC_gen("P-256"), &EVP_PKEY_free};
    std::unique_ptr<X509, decltype(&X509_free)> certificate{X509_new(), &X509_free};

    /// Without an issuer it signs itself. It is valid from `from` seconds after now to `to` seconds after now.
    Identity(const char* name, int extensionId, const char* extensionValue, const Identity* issuer,
             long from = -SecondsInADay, long to = SecondsInADay) {
        X509* own = certificate.get();
        X509_set_version(own, X509_VERSION_3);
        X509_gmtime_adj(X509_getm_notBefore(own), from);
        X509_gmtime_adj(X509_getm_notAfter(own), to);
        X509_set_pubkey(own, key.get());
        X509_NAME_add_entry_by_txt(X509_get_subject_name(own), "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(name), -1, -1, 0);
        // The names and the signature both come from the signer, so without an issuer the
        // certificate names itself as its issuer.
        const Identity& signer = issuer ? *issuer : *this;
        X509_set_issuer_name(own, X509_get_subject_name(signer.certificate.get()));
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, nullptr, extensionId, extensionValue);
        X509_add_ext(own, extension, -1);
        // X509_add_ext stores a copy, so this one is still ours to free.
        X509_EXTENSION_free(extension);
        // Signing comes last because the signature covers all the fields set above.
        X509_sign(own, signer.key.get(), EVP_sha256());
    }
};

/// The authority that the client trusts, kept in a file for as long as the process runs.
struct TestAuthority {
    Identity identity{"Test authority", NID_basic_constraints, "critical,CA:TRUE", nullptr};
    // The process id keeps test processes that run side by side from overwriting each other's
    // file.
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("tillhouse-authority-" + std::to_string(getpid()) + ".pem");

    TestAuthority() {
        // The file is closed when the constructor ends, so it is complete before its path is
        // handed out.
        const std::unique_ptr<BIO, decltype(&BIO_free)> output(BIO_new_file(file.c_str(), "w"), &BIO_free);
        PEM_write_bio_X509(output.get(), identity.certificate.get());
    }
    ~TestAuthority() { unlink(file.c_str()); }
};

}  // namespace

SSL_CTX* TlsContext(Tls tls) {
    if (tls == Tls::None) return nullptr;
    // Made on the first call that wants TLS and shared by later ones; the server's certificate is
    // new each time.
    static const TestAuthority authority;
    // Signed by the authority, and sent by no server.
    static const Identity intermediate("Test intermediate", NID_basic_constraints, "critical,CA:TRUE",
                                       &authority.identity);
    Engine::Network::SetExtraAuthorities(authority.file);
    // Untrusted signs itself. IncompleteChain is signed by the intermediate, which the client
    // never receives, so it cannot follow the chain to the authority it trusts.
    const Identity* issuer = tls == Tls::Untrusted         ? nullptr
                             : tls == Tls::IncompleteChain ? &intermediate
                                                           : &authority.identity;
    // Expired runs from two days ago to one day ago, and NotYetValid from tomorrow to the day
    // after.
    const auto [from, to] = tls == Tls::Expired       ? std::pair(-2 * SecondsInADay, -SecondsInADay)
                            : tls == Tls::NotYetValid ? std::pair(SecondsInADay, 2 * SecondsInADay)
                                                      : std::pair(-SecondsInADay, SecondsInADay);
    const Identity server("Test server", NID_subject_alt_name,
                          tls == Tls::WrongHost ? "DNS:elsewhere.test" : "IP:127.0.0.1", issuer, from, to);
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    // The context takes its own references to certificate and key, so they outlive the local
    // identity. The caller owns the context.
    SSL_CTX_use_certificate(context, server.certificate.get());
    SSL_CTX_use_PrivateKey(context, server.key.get());
    return context;
}

// Takes over the socket, which the destructor closes. The flag is held by reference and has to
// outlive the connection.
Connection::Connection(int socket, const std::atomic<bool>& stopping) : _socket(socket), _stopping(stopping) {
    const int on = 1;
    setsockopt(_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // A blocking read could hang for good; this way each wait returns to look at the stop flag.
    fcntl(_socket, F_SETFL, O_NONBLOCK);
}

Connection::~Connection() {
    // SSL_free accepts null, as on a plain connection, and leaves the socket open because
    // SSL_set_fd does not hand it over.
    SSL_free(_tls);
    close(_socket);
}

// Gives a blocking socket that the caller has to close, or -1 if nothing accepts the connection.
int Connection::Dial(int port) {
    const sockaddr_in address{AF_INET, htons(static_cast<uint16_t>(port)), {htonl(INADDR_LOOPBACK)}};
    const int link = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(link, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return link;
    close(link);
    return -1;
}

void Connection::WaitForSocket(short events) const {
    if (_stopping) throw Closed{};
    pollfd watch{_socket, events, 0};
    // The result is not needed: after a timeout or an event alike, the caller simply tries its
    // call again.
    poll(&watch, 1, PollMilliseconds);
}

// Has to follow the failed call directly, as errno and the TLS error state are soon overwritten.
// On a plain socket a result of 0 means that the peer has closed, which is no reason to retry.
void Connection::CheckCanRetry(int result) const {
    const int error = _tls ? SSL_get_error(_tls, result) : 0;
    const bool canRetry = _tls ? error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE
                               : result < 0 && (errno == EAGAIN || errno == EINTR);
    if (!canRetry) throw Closed{};
}

void Connection::AcceptTls(SSL_CTX* context) {
    _tls = SSL_new(context);
    SSL_set_fd(_tls, _socket);
    // Waits for input even when the handshake wants to write; the short poll timeout brings it
    // round again anyway.
    for (int result; (result = SSL_accept(_tls)) != 1; WaitForSocket(POLLIN)) CheckCanRetry(result);
}

// Makes one attempt. False means that nothing came yet, after a pause of at most one poll; a
// closed peer throws.
bool Connection::Receive() {
    char bytes[16 * 1024];
    const int count = _tls ? SSL_read(_tls, bytes, sizeof bytes) : static_cast<int>(read(_socket, bytes, sizeof bytes));
    if (count > 0) {
        _inbox.append(bytes, static_cast<size_t>(count));
        return true;
    }
    CheckCanRetry(count);
    WaitForSocket(POLLIN);
    return false;
}

// Bytes already gathered answer at once, without touching the socket.
bool Connection::Poll() { return !_inbox.empty() || Receive(); }

std::string Connection::Read(size_t length) {
    while (_inbox.size() < length) Receive();
    std::string bytes = _inbox.substr(0, length);
    // Anything beyond the length stays for the next read: from abcdef, Read(4) gives abcd and
    // leaves ef.
    _inbox.erase(0, length);
    return bytes;
}

// Does not read from the socket, so it gives only what an earlier Poll or read brought in.
std::string Connection::ReadAvailable() { return std::exchange(_inbox, {}); }

std::string Connection::ReadLine() {
    while (_inbox.find("\r\n") == std::string::npos) Receive();
    std::string line = Read(_inbox.find("\r\n"));
    // Drops the line end. With GET, a line end and Host in the inbox, the result is GET and Host
    // remains; an empty line gives an empty string.
    Read(2);
    return line;
}

void Connection::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        const int count = _tls ? SSL_write(_tls, bytes.data(), static_cast<int>(bytes.size()))
                               : static_cast<int>(write(_socket, bytes.data(), bytes.size()));
        if (count > 0) {
            // A write may take only part: if 4 of 10 bytes go out, the loop carries on with the
            // other 6. After a failed try the view is unchanged, as OpenSSL wants the same data
            // again on a retry.
            bytes.remove_prefix(static_cast<size_t>(count));
            continue;
        }
        CheckCanRetry(count);
        WaitForSocket(POLLOUT);
    }
}

void Connection::Abort() {
    // Lingering for zero seconds makes the later close reset the connection and drop unsent data,
    // so the peer sees an error and not an orderly end.
    const linger atOnce{1, 0};
    setsockopt(_socket, SOL_SOCKET, SO_LINGER, &atOnce, sizeof atOnce);
}

}  // namespace Testing
