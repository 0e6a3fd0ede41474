#include "backend/transport/authenticator.h"

namespace Qev::NewTransport {

Async::Task<Token> JovAuthenticator::Authenticate(std::string command, Headers customHeaders, Base::Value parameters,
                                                  Async::CancellationToken token) {
    token.ThrowIfCancellationRequested();
    const HttpRequest request = _connection.MakeRequest(command, std::nullopt, customHeaders, parameters);
    const HttpResponse response = co_await _connection.httpAgent->Send(request, token, _timeout);
    if (response.statusCode != 200) throw JovResponseException("Not authenticated", request, response);

    const std::string* issued = response.headers.Find(TokenHeader);
    _connection.tokenContainer->token().Set(issued ? std::optional(*issued) : std::nullopt);
    co_return Token{_connection.tokenContainer->GetPlayerId().value_or("")};
}

}  // namespace Qev::NewTransport
