/*
 * Reads the claim "cid" out of the held token by decoding its second dot-separated part as
 * base64url JSON. Nothing is cached, so each call decodes the token held at that moment. Going
 * through token() gives GetPlayerId the same disposed check.
 */
#include "backend/transport/token_container.h"

#include "base/encoding.h"
#include "base/text.h"

namespace Qev::NewTransport {
namespace {

std::string FromBase64Url(const std::string& text) {
    if (text.size() % 4 == 1) throw Base::ArgumentOutOfRangeException("token.payload", "Illegal base64url string!");
    // The unsigned negation gives the distance to the next multiple of 4: length 6 gets two '=', 7
    // gets one and 8 none.
    const std::string padded =
        Base::Replace(Base::Replace(text, "-", "+"), "_", "/") + std::string(-text.size() % 4, '=');
    return std::string(Base::AsText(Base::FromBase64(padded)));
}

}  // namespace

Rx::Property<std::optional<std::string>> JovTokenContainer::token() const {
    ThrowIfDisposed(_token.IsDisposed(), "JovTokenContainer");
    return _token;
}

std::optional<std::string> JovTokenContainer::GetPlayerId() const {
    const std::optional<std::string> held = token().value();
    if (!held) return std::nullopt;
    return PlayerIdOf(*_json, *held);
}

std::string PlayerIdOf(JSON::IJSON& json, const std::string& token) {
    const std::vector<std::string> parts = Base::Split(token, ".");
    const auto claims = json.Decode<Base::Map<std::string, Base::Value>>(FromBase64Url(Base::At(parts, 1)));
    return claims.At("cid").As<std::string>();
}

void ThrowIfDisposed(bool isDisposed, const std::string& className) {
    if (isDisposed) throw Base::ObjectDisposedException("Cannot access a disposed object: " + className);
}

}  // namespace Qev::NewTransport
