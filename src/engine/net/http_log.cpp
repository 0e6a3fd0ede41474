/*
 * Filters the HTTP layer's messages by level before they reach the one shared logger. Each message
 * function asks `Hearing` for the logger and passes the message on only if it gets one. `Hears`
 * puts the same question for callers that would rather not build a text in vain.
 */
#include "engine/net/http_log.h"

namespace Engine::HttpLog {
namespace {

// Built on the first call, so that a logger set while other statics are still being initialised
// finds its place ready.
std::shared_ptr<IHttpLogger>& Current() {
    static std::shared_ptr<IHttpLogger> logger;
    return logger;
}

/// The logger, if it hears messages of this level.
IHttpLogger* Hearing(HttpLogLevel level) {
    // A logger at Warning hears Error, as Warning <= Error, but not Information.
    IHttpLogger* logger = Current().get();
    return logger && logger->level() <= level ? logger : nullptr;
}

}  // namespace

void SetLogger(std::shared_ptr<IHttpLogger> logger) { Current() = std::move(logger); }

bool Hears(HttpLogLevel level) { return Hearing(level) != nullptr; }

const std::shared_ptr<IHttpLogger>& logger() { return Current(); }

void Verbose(std::string_view division, std::string_view message) {
    if (IHttpLogger* logger = Hearing(HttpLogLevel::All)) logger->Verbose(division, message);
}

void Information(std::string_view division, std::string_view message) {
    if (IHttpLogger* logger = Hearing(HttpLogLevel::Information)) logger->Information(division, message);
}

void Warning(std::string_view division, std::string_view message) {
    if (IHttpLogger* logger = Hearing(HttpLogLevel::Warning)) logger->Warning(division, message);
}

void Error(std::string_view division, std::string_view message) {
    if (IHttpLogger* logger = Hearing(HttpLogLevel::Error)) logger->Error(division, message);
}

void Exception(std::string_view division, std::string_view message, std::exception_ptr error) {
    if (IHttpLogger* logger = Hearing(HttpLogLevel::Exception)) logger->Exception(division, message, std::move(error));
}

}  // namespace Engine::HttpLog
