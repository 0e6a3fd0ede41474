/*
 * Takes addresses apart with libcurl's URL parser and puts them together again. `TryParse` copies
 * out each part, `Parse` turns its empty result into an exception, and `ToString` joins what
 * `authority` and `pathAndQuery` build.
 */
#include "engine/net/url.h"

#include "base/errors.h"

#include <curl/curl.h>

#include <memory>

namespace Engine {
namespace {

std::string PartOf(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    // An absent part, such as a query, is reported as an error too and comes out empty.
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK) return {};
    // libcurl allocated the text; the returned string copies it before the temporary owner frees
    // it.
    return std::unique_ptr<char, decltype(&curl_free)>(text, &curl_free).get();
}

}  // namespace

std::optional<Url> Url::TryParse(const std::string& text) {
    const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), &curl_url_cleanup);
    // `c_str()` would end at the zero byte, and the rest would be dropped unnoticed.
    if (text.find('\0') != std::string::npos) return std::nullopt;
    // The flag admits schemes that libcurl cannot transfer, so callers must check the scheme
    // themselves.
    if (curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return std::nullopt;
    const std::string port = PartOf(parsed.get(), CURLUPART_PORT);
    return Url{PartOf(parsed.get(), CURLUPART_SCHEME), PartOf(parsed.get(), CURLUPART_HOST),
               port.empty() ? std::nullopt : std::optional(std::stoi(port)), PartOf(parsed.get(), CURLUPART_PATH),
               PartOf(parsed.get(), CURLUPART_QUERY)};
}

Url Url::Parse(const std::string& text) {
    auto url = TryParse(text);
    if (!url) throw Base::FormatException("Invalid URL: " + text);
    return *std::move(url);
}

std::string Url::authority() const { return port ? host + ':' + std::to_string(*port) : host; }

std::string Url::pathAndQuery() const {
    // An empty path with the query "a=1" gives "/?a=1".
    return (path.starts_with('/') ? "" : "/") + path + (query.empty() ? "" : "?") + query;
}

// "/a/b.txt" gives "b.txt". Without a slash, `npos + 1` wraps to 0 and the whole path is returned.
std::string Url::lastSegment() const { return path.substr(path.rfind('/') + 1); }
std::string Url::ToString() const { return scheme + "://" + authority() + pathAndQuery(); }

}  // namespace Engine
