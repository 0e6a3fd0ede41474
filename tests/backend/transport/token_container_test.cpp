/*
 * Checks how a container finds the player's id in a dot-separated token whose middle part is JSON
 * in base64url form. Claims builds that part, PlayerOf stores a token and reads the id back, and
 * each test gets a fresh container from the fixture. The cases run from readable tokens through
 * unreadable ones to a container that was disposed.
 */
#include "backend/transport/token_container.h"

#include <gmock/gmock.h>

#include "base/encoding.h"
#include "base/text.h"
#include "foundation/json/content/game_codecs.h"

namespace Qev::NewTransport {
namespace {

using testing::HasSubstr;
using testing::ThrowsMessage;

/// The base64url form, without padding, as a token carries its claims.
std::string Claims(std::string_view json) {
    std::string text = Base::Replace(Base::Replace(Base::ToBase64(Base::AsBytes(json)), "+", "-"), "/", "_");
    while (text.ends_with('=')) text.pop_back();
    return text;
}

class TokenContainer : public testing::Test {
protected:
    // Overwrites the token in the same container, so an id remembered from an earlier token would
    // show up as a wrong result.
    std::optional<std::string> PlayerOf(const std::string& token) {
        tokens.token().Set(token);
        return tokens.GetPlayerId();
    }

    JovTokenContainer tokens{JSON::MakeRootCodec()};
};

TEST_F(TokenContainer, ReadsThePlayerFromTheMiddlePartWhateverSurroundsIt) {
    EXPECT_EQ(tokens.GetPlayerId(), std::nullopt);
    // Each padding, and both letters that base64url puts in place of "+" and "/".
    for (const char* player : {"p???~~~", "p-???~~~", "???~~~"}) {
        // The JSON is 26, 27 and 25 bytes long for the three players, which calls for one, no and
        // two padding signs.
        const std::string claims = Claims(Base::Format(R"({{"cid":"{0}","exp":17}})", player));
        EXPECT_EQ(PlayerOf("head." + claims + ".signature"), player);
        EXPECT_EQ(PlayerOf("." + claims + "."), player);
    }
    // Two parts are enough: the signature may be absent altogether.
    EXPECT_EQ(PlayerOf("eyJ." + Claims(R"({"cid":"ann"})")), "ann");
}

TEST_F(TokenContainer, RefusesATokenWhoseClaimsCannotBeRead) {
    // A base64url text can never be one letter longer than a multiple of four.
    const std::string fiveLetters = "head." + Claims(R"({"cid":"ann"})").substr(0, 5) + ".signature";
    EXPECT_THAT([&] { PlayerOf(fiveLetters); },
                ThrowsMessage<Base::ArgumentOutOfRangeException>(HasSubstr("Illegal base64url string!")));
    // ThrowsMessage looks at the text alone, so the parameter name needs a second call.
    try {
        PlayerOf(fiveLetters);
    } catch (const Base::ArgumentOutOfRangeException& error) {
        EXPECT_EQ(error.paramName(), "token.payload");
    }
    // In turn: a numeric id, no "cid", an array in place of an object, JSON that breaks off, and a
    // text without dots.
    for (const std::string& token :
         {"head." + Claims(R"({"cid":7})") + ".signature", "head." + Claims(R"({"player":"ann"})") + ".signature",
          "head." + Claims(R"(["ann"])") + ".signature", "head." + Claims("{") + ".s",
          std::string("no-parts-at-all")}) {
        EXPECT_THROW(PlayerOf(token), Base::Exception) << token;
    }
}

TEST_F(TokenContainer, IsOfNoUseOnceDisposed) {
    tokens.token().Set("head." + Claims(R"({"cid":"ann"})") + ".signature");
    tokens.Dispose();
    // Disposing twice must be harmless.
    tokens.Dispose();
    EXPECT_THROW(tokens.token(), Base::ObjectDisposedException);
    EXPECT_THAT([&] { tokens.GetPlayerId(); },
                ThrowsMessage<Base::ObjectDisposedException>(HasSubstr("JovTokenContainer")));
}

}  // namespace
}  // namespace Qev::NewTransport
