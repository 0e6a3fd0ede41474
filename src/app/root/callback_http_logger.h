#pragma once

#include <string>

#include "engine/net/http_log.h"

namespace Qev::Qaz {

/// The HTTP layer's logger in the game: it takes what its level lets through and keeps none of it, so that no
/// address or answer of the backend reaches a log.
class CallbackHttpLogger final : public Engine::IHttpLogger {
public:
    explicit CallbackHttpLogger(Engine::HttpLogLevel level) : _level(level) {}

    Engine::HttpLogLevel level() const override { return _level; }
    void SetLevel(Engine::HttpLogLevel level) { _level = level; }

    void Verbose(std::string_view, std::string_view) override {}
    void Information(std::string_view, std::string_view) override {}
    void Warning(std::string_view, std::string_view) override {}
    void Error(std::string_view, std::string_view) override {}
    void Exception(std::string_view division, std::string_view message, std::exception_ptr error) override;

    /// One line for each error of the chain, from the outermost inward: its place counted from 1, its message and
    /// its stack.
    static std::string DescribeChain(const std::exception_ptr& error);
    /// The local time in ticks.
    static std::string GetFormattedTime();

    // Time, level, division and message; then the exception's message and stack.
    std::string FormatVerbose = "[{0}] D [{1}]: {2}";
    std::string FormatInfo = "[{0}] I [{1}]: {2}";
    std::string FormatWarn = "[{0}] W [{1}]: {2}";
    std::string FormatErr = "[{0}] Err [{1}]: {2}";
    std::string FormatEx = "[{0}] Ex [{1}]: {2} - Message: {3}  StackTrace: {4}";

private:
    Engine::HttpLogLevel _level;
};

}  // namespace Qev::Qaz
