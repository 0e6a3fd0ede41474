#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Engine {

/// An absolute address, taken apart. Path and query keep their percent escapes; a fragment and a login are dropped.
struct Url {
    std::string scheme;
    /// An IPv6 address keeps its brackets.
    std::string host;
    /// Absent when the address names none.
    std::optional<int> port;
    std::string path = "/";
    /// Without the question mark.
    std::string query;

    static std::optional<Url> TryParse(const std::string& text);
    /// Throws `FormatException`.
    static Url Parse(const std::string& text);

    /// Whether the scheme is https or wss.
    bool isSecure() const { return scheme == "https" || scheme == "wss"; }
    int portOrDefault() const { return port.value_or(isSecure() ? 443 : 80); }
    /// The host, with the port if one is named.
    std::string authority() const;
    std::string pathAndQuery() const;
    std::string lastSegment() const;
    std::string ToString() const;

    bool operator==(const Url&) const = default;
};

}  // namespace Engine
