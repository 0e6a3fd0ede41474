#include "backend/transport/authenticator.h"

namespace Qev::NewTransport {

Async::Task<Token> JovAuthenticator::Authenticate(std::string command, Headers customHeaders, Base::Value parameters,
                                                  Async::CancellationToken token) {
    token.ThrowIfCancellationRequested();
    const HttpRequest request = _connection.MakeRequest(command, std::nullopt, customHeaders, parameters);
    const HttpResponse response = co_await _connection.httpAgent->Send(request, token, _timeout);
    if (response.statusCode != 200) throw JovResponseException("Not authenticated", request, response);

    std::optional<std::string> issued;
    try {
        issued = JovConnection::TokenOf(request, response);
    } catch (...) {
        _connection.tokenContainer->token().Set(std::nullopt);
        throw;
    }
    _connection.tokenContainer->token().Set(issued);
    if (!issued) throw JovResponseException("The login was answered without a session token", request, response);
    try {
        co_return Token{_connection.tokenContainer->GetPlayerId().value_or("")};
    } catch (const std::exception&) {
        throw JovResponseException("The login was answered with a session token that names no player", request,
                                   response, std::current_exception());
    }
}

}  // namespace Qev::NewTransport
