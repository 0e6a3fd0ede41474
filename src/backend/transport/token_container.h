#pragma once

#include "base/rx/rx.h"
#include "foundation/json/json.h"

namespace Qev::NewTransport {

/// Holds the session token, in memory only. It is absent before a login and after the backend has refused it.
class IJovTokenContainer {
public:
    virtual ~IJovTokenContainer() = default;
    virtual Rx::Property<std::optional<std::string>> token() const = 0;
    /// The token's claim "cid". A malformed token is an error; its signature is the server's business.
    virtual std::optional<std::string> GetPlayerId() const = 0;
};

class JovTokenContainer final : public IJovTokenContainer, public virtual Base::IDisposable {
public:
    explicit JovTokenContainer(std::shared_ptr<JSON::IJSON> json) : _json(std::move(json)) {}

    Rx::Property<std::optional<std::string>> token() const override;
    std::optional<std::string> GetPlayerId() const override;
    void Dispose() override { _token.Dispose(); }

private:
    std::shared_ptr<JSON::IJSON> _json;
    Rx::Property<std::optional<std::string>> _token;
};

/// The claim "cid" of a token. A malformed token, and a claim that is missing or no text, are errors.
std::string PlayerIdOf(JSON::IJSON& json, const std::string& token);

/// Throws the error for the use of a disposed object of that class.
void ThrowIfDisposed(bool isDisposed, const std::string& className);

}  // namespace Qev::NewTransport
