#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Qev::Qaz {

/// What the game needs of the platform's app analytics.
class IAppAnalyticsSdk {
public:
    using Parameters = std::vector<std::pair<std::string, std::optional<std::string>>>;

    virtual ~IAppAnalyticsSdk() = default;
    virtual void SetCollectionEnabled(bool isEnabled) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void LogEvent(const std::string& name, const Parameters& parameters) = 0;
};

}  // namespace Qev::Qaz
