#include "backend/transport/authenticator.h"

namespace Qev::NewTransport {
namespace {

/// The token of a login that the answer grants, with the player it names.
std::pair<std::string, std::string> SessionOf(JSON::IJSON& json, const HttpRequest& request,
                                              const HttpResponse& response) {
    if (response.statusCode != 200) throw JovResponseException("Not authenticated", request, response);
    const std::optional<std::string> issued = JovConnection::TokenOf(request, response);
    if (!issued) throw JovResponseException("The login was answered without a session token", request, response);
    try {
        return {*issued, PlayerIdOf(json, *issued)};
    } catch (const std::exception&) {
        throw JovResponseException("The login was answered with a session token that names no player", request,
                                   response, std::current_exception());
    }
}

}  // namespace

Async::Task<Token> JovAuthenticator::Authenticate(std::string command, Headers customHeaders, Base::Value parameters,
                                                  Async::CancellationToken token) {
    token.ThrowIfCancellationRequested();
    const HttpRequest request = _connection.MakeRequest(command, std::nullopt, customHeaders, parameters);
    const HttpResponse response = co_await _connection.httpAgent->Send(request, token, _timeout);
    std::pair<std::string, std::string> session;
    try {
        session = SessionOf(*_connection.json, request, response);
    } catch (...) {
        // A refused login leaves no session behind, neither the last one nor one of nobody that a push connection
        // would open with.
        _connection.tokenContainer->token().Set(std::nullopt);
        throw;
    }
    _connection.tokenContainer->token().Set(session.first);
    co_return Token{session.second};
}

}  // namespace Qev::NewTransport
