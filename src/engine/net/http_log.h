#pragma once

#include <exception>
#include <memory>
#include <string_view>

namespace Engine {

/// How much the HTTP layer says about its work. A logger hears what is at its level or above.
enum class HttpLogLevel { All, Information, Warning, Error, Exception, None };

/// Where the HTTP layer tells of its requests. `division` names the part of the layer that speaks. It is called on
/// the main thread.
class IHttpLogger {
public:
    virtual ~IHttpLogger() = default;

    virtual HttpLogLevel level() const = 0;
    virtual void Verbose(std::string_view division, std::string_view message) = 0;
    virtual void Information(std::string_view division, std::string_view message) = 0;
    virtual void Warning(std::string_view division, std::string_view message) = 0;
    virtual void Error(std::string_view division, std::string_view message) = 0;
    virtual void Exception(std::string_view division, std::string_view message, std::exception_ptr error) = 0;
};

/// The HTTP layer's one logger. Without one it says nothing.
namespace HttpLog {

void SetLogger(std::shared_ptr<IHttpLogger> logger);
const std::shared_ptr<IHttpLogger>& logger();

/// Whether a message of that level would reach the logger, so that it is worth putting together.
bool Hears(HttpLogLevel level);
/// These pass a message on when the logger's level lets it through.
void Verbose(std::string_view division, std::string_view message);
void Information(std::string_view division, std::string_view message);
void Warning(std::string_view division, std::string_view message);
void Error(std::string_view division, std::string_view message);
void Exception(std::string_view division, std::string_view message, std::exception_ptr error);

}  // namespace HttpLog
}  // namespace Engine
