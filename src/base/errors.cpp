#include "base/errors.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <array>
#include <cstdlib>
#include <string_view>

namespace Base {
namespace {

constexpr int kMaxCallers = 24;

std::string Demangle(const char* symbol) {
    const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(symbol, nullptr, nullptr, nullptr),
                                                           &std::free);
    return name ? name.get() : symbol;
}

std::string ClassName(const std::type_info& type) {
    const std::string name = Demangle(type.name());
    const size_t scope = name.rfind("::", name.find('<'));
    return scope == std::string::npos ? name : name.substr(scope + 2);
}

std::vector<void*> CaptureCallers() {
    std::array<void*, kMaxCallers> frames{};
    const int count = backtrace(frames.data(), kMaxCallers);
    return {frames.begin(), frames.begin() + count};
}

// Only exported functions have a name at run time; the other frames would be bare addresses.
std::string StackText(const std::vector<void*>& callers) {
    std::string text;
    for (void* address : callers) {
        Dl_info info{};
        if (dladdr(address, &info) == 0 || info.dli_sname == nullptr) continue;
        text += "\n  at " + Demangle(info.dli_sname);
    }
    return text;
}

std::string_view FileName(std::string_view path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

Exception::Exception(std::string message, std::exception_ptr inner, Location where)
    : _message(std::move(message)), _inner(std::move(inner)), _where(where), _callers(CaptureCallers()) {}

std::string Exception::origin() const {
    return std::string("  at ") + _where.function_name() + " in " + std::string(FileName(_where.file_name())) + ":" +
           std::to_string(_where.line()) + StackText(_callers);
}

std::string Exception::typeName() const { return ClassName(typeid(*this)); }

std::string Exception::ToString() const {
    std::string text = typeName();
    if (!_message.empty()) text += ": " + _message;
    if (_inner) text += " ---> " + Describe(_inner) + "\n  --- end of inner error ---";
    return text + "\n" + origin();
}

ArgumentException::ArgumentException(std::string message, std::string paramName, Location where)
    : Exception(std::move(message), nullptr, where), _paramName(std::move(paramName)) {}

std::string ArgumentException::ToString() const {
    std::string text = Exception::ToString();
    if (!_paramName.empty()) text.insert(text.find('\n'), " (parameter '" + _paramName + "')");
    return text;
}

ArgumentNullException::ArgumentNullException(std::string paramName, std::string message, Location where)
    : ArgumentException(std::move(message), std::move(paramName), where) {}

ArgumentOutOfRangeException::ArgumentOutOfRangeException(std::string paramName, std::string message, Location where)
    : ArgumentException(std::move(message), std::move(paramName), where) {}

AggregateException::AggregateException(std::vector<std::exception_ptr> errors, std::string message, Location where)
    : Exception(std::move(message), errors.empty() ? nullptr : errors.front(), where), _errors(std::move(errors)) {}

std::string MessageOf(const std::exception_ptr& error) {
    if (const auto* held = ErrorAs<std::exception>(error)) return held->what();
    return error ? "Unknown error" : "";
}

std::string TypeNameOf(const std::exception_ptr& error) {
    if (const auto* held = ErrorAs<std::exception>(error)) return ClassName(typeid(*held));
    return error ? "Exception" : "";
}

std::string OriginOf(const std::exception_ptr& error) {
    const auto* held = ErrorAs<Exception>(error);
    return held ? held->origin() : "";
}

std::string Describe(const std::exception_ptr& error) {
    if (const auto* held = ErrorAs<Exception>(error)) return held->ToString();
    return error ? TypeNameOf(error) + ": " + MessageOf(error) : "";
}

std::string CurrentStackText() {
    const std::string text = StackText(CaptureCallers());
    return text.empty() ? text : text.substr(1);
}

void ThrowNullReference(std::source_location where) {
    throw NullReferenceException("A required object is absent.", nullptr, where);
}

}  // namespace Base
