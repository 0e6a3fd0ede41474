/*
 * Downloads the environment file and the A/B variant file, and turns each into a value. Both go
 * through one request helper, which sorts network failures but leaves the status code to its
 * caller: the environment body may still count after an error status, while the variant file needs
 * a 2xx one. The coroutines take their strings and decoder by value, so a running fetch does not
 * depend on the factory that began it.
 */
#include "meta/flow/support/startup_sources.h"

#include <cstdlib>
#include <pugixml.hpp>

#include "base/reflection/describe.h"
#include "base/utf16.h"
#include "engine/device/preferences.h"
#include "engine/net/network.h"
#include "engine/net/web_request.h"
#include "foundation/json/json.h"

namespace Qev::Qaz::Meta {
namespace {

using Response = std::shared_ptr<Engine::WebRequest>;

// Both "a/b" and "a/b/" give "a/b/f" for the file "f".
std::string JoinUrl(const std::string& baseUrl, const std::string& fileName) {
    return baseUrl + (baseUrl.ends_with('/') ? "" : "/") + fileName;
}

/// Whether the request found no server to answer it, rather than an answer that it had to refuse.
bool FoundNoServer(const Engine::WebRequest& request) {
    // A network error that left the request in a state other than Failed counts as no server too;
    // a Failed request counts only when its fault is Unreachable.
    return request.state() != Engine::WebRequestState::Failed ||
           request.fault() == Engine::WebRequestFault::Unreachable;
}

Async::Task<Response> Get(std::string url, std::string sourceName) {
    // A server that accepts and then says nothing would otherwise hold the loading screen for good.
    constexpr Base::TimeSpan Patience = std::chrono::seconds(30);
    // Both files are a few KiB.
    constexpr int64_t MaxFileBytes = 1 << 20;
    const Response request = Engine::WebRequest::Send({.url = std::move(url),
                                                       .timeout = Patience,
                                                       .idleTimeout = std::nullopt,
                                                       .minimumRate = std::nullopt,
                                                       .followRedirects = true,
                                                       .maxResponseBytes = MaxFileBytes});
    // Waits for the end, good or bad. The failure is then read from the request, so that it can be
    // sorted before it is thrown.
    co_await request->done().Settled();
    if (!request->isNetworkError()) co_return request;
    if (FoundNoServer(*request)) throw Base::TimeoutException(sourceName, request->failure());
    std::rethrow_exception(request->failure());
}

// Integer division lets 200 to 299 pass; 304 / 100 is 3 and does not.
bool IsSuccess(const Response& response) { return response->responseCode() / 100 == 2; }

[[noreturn]] void ThrowBadStatus(const Response& response) {
    throw Engine::NetworkException(
        Base::Format("{0} answered with status {1}.", response->url(), response->responseCode()));
}

Async::Task<EnvironmentState> FetchEnvironment(std::string url, std::shared_ptr<JSON::IJSON> json) {
    const Response response = co_await Get(std::move(url), "OnlineEnvironmentStateFactory");
    if (IsSuccess(response)) co_return EnvironmentState::FromJson(*json, response->body());
    // An error status is forgiven if the body decodes and sets one of the two flags. A 503 with
    // `maintenance` true returns the state; with both flags false, or with a body that does not
    // decode, it ends in the exception below.
    try {
        EnvironmentState state = EnvironmentState::FromJson(*json, response->body());
        if (state.maintenance || state.forcedUpdate) co_return state;
    } catch (const Base::Exception&) {
        // An error page: its status says more than the decoder's complaint.
    }
    ThrowBadStatus(response);
}

/// Counted from 1; 0 if there are none.
int64_t ChooseVariant(const pugi::xml_document& document, const std::string& playerId) {
    // Any value but 0 wins, without a comparison with the number of variants. One past the last
    // variant selects no nodes later on.
    if (const int chosen = Engine::Preferences::GetInt("ABTestingIndex")) return chosen;
    const auto count = static_cast<int64_t>(document.select_nodes("//Variant").size());
    // The hash is widened before `abs`, because the lowest 32-bit number has no positive
    // counterpart in 32 bits. A hash of -7 with 3 variants gives 7 % 3 + 1 = 2. A player keeps the
    // same variant as long as the number of variants stays the same.
    return count == 0 ? 0 : std::abs(int64_t{Base::Utf16Hash(playerId)}) % count + 1;
}

ABTestingMap ReadVariant(const std::string& xml, const std::string& playerId) {
    pugi::xml_document document;
    if (const pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size()); !parsed) {
        throw Base::InvalidDataException(std::string("The A/B file is not valid XML: ") + parsed.description());
    }
    // XPath positions start at 1, so the 0 for a file without variants matches nothing and the map
    // stays empty.
    pugi::xpath_node_set entries =
        document.select_nodes(Base::Format("//Variant[{0}]/Data/*", ChooseVariant(document, playerId)).c_str());
    // A node set need not be in document order; sorting it fills the map in the order of the file.
    entries.sort();

    ABTestingMap map;
    for (const pugi::xpath_node& entry : entries) {
        const pugi::xml_attribute key = entry.node().attribute("Key");
        const pugi::xml_attribute value = entry.node().attribute("Value");
        // One entry without either attribute fails the whole file. An attribute that is present
        // but empty passes.
        if (!key || !value) throw Base::InvalidDataException("OfflineABTestingStateFactory parse Attributes exception");
        map.Add(key.value(), value.value());
    }
    return map;
}

Async::Task<ABTestingMap> FetchVariant(std::string url, std::string playerId) {
    const Response response = co_await Get(std::move(url), "OfflineABTestingStateFactory");
    // The status is checked before parsing, so an error page is reported by its status and not as
    // invalid XML.
    if (!IsSuccess(response)) ThrowBadStatus(response);
    co_return ReadVariant(response->body(), playerId);
}

}  // namespace

EnvironmentState EnvironmentState::FromJson(JSON::IJSON& json, const std::string& text) {
    DESCRIBE_STRUCT("Qev.Qaz.Meta", EnvironmentState)
        .FIELDS(maintenance, forcedUpdate, message, forcedUpdateIOSUrl, forcedUpdateAndroidUrl, gameId, jovUrl, jovId)
        .FIELDS(notificationServiceUrl, notificationServiceRetryIntervalSeconds, regexpIgnoreExceptions,
                ignoreZelkIdfa);
    return json.Decode<EnvironmentState>(text);
}

OnlineEnvironmentStateFactory::OnlineEnvironmentStateFactory(const std::string& baseUrl, const std::string& fileName,
                                                             std::shared_ptr<JSON::IJSON> json)
    : _url(JoinUrl(baseUrl, fileName)), _json(std::move(json)) {}

// Sends a new request at each call; no earlier state is kept.
Async::Task<EnvironmentState> OnlineEnvironmentStateFactory::Create() const { return FetchEnvironment(_url, _json); }

// An empty base bypasses `JoinUrl`, which would make "/" and the file name of it. `Fetch` takes
// the empty URL as the sign that there is no file to ask for.
OfflineABTestingStateFactory::OfflineABTestingStateFactory(const std::string& baseUrl, const std::string& fileName)
    : _url(baseUrl.empty() ? "" : JoinUrl(baseUrl, fileName)) {}

Async::Task<ABTestingMap> OfflineABTestingStateFactory::Fetch(const std::string& playerId) const {
    // Neither the player nor the device preference plays a part here, and no request is sent.
    if (_url.empty()) return Async::FromResult(ABTestingMap{{"replays_cdn", ""}, {"referenceId", "internal"}});
    return FetchVariant(_url, playerId);
}

}  // namespace Qev::Qaz::Meta
