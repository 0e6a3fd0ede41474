#pragma once

#include <exception>
#include <memory>
#include <source_location>
#include <string>
#include <vector>

namespace Base {

/// The root of every error in the game. Derive with `using Exception::Exception;`.
class Exception : public std::exception {
public:
    using Location = std::source_location;

    explicit Exception(std::string message = {}, std::exception_ptr inner = nullptr,
                       Location where = Location::current());

    const char* what() const noexcept override { return _message.c_str(); }
    const std::string& message() const { return _message; }
    /// The error that caused this one, or null.
    const std::exception_ptr& inner() const { return _inner; }
    /// Where the error was made, as a stack text of "  at ..." lines.
    std::string origin() const;
    /// The class name without its namespace, for diagnostics.
    std::string typeName() const;

    /// Type, message, causes and origin.
    virtual std::string ToString() const;

private:
    std::string _message;
    std::exception_ptr _inner;
    Location _where;
    std::vector<void*> _callers;
};

/// A caller passed a value that the operation cannot work with.
class ArgumentException : public Exception {
public:
    explicit ArgumentException(std::string message = "Value does not fall within the expected range.",
                               std::string paramName = {}, Location where = Location::current());

    const std::string& paramName() const { return _paramName; }
    std::string ToString() const override;

private:
    std::string _paramName;
};

/// A required argument is absent. The parameter name comes first.
class ArgumentNullException : public ArgumentException {
public:
    explicit ArgumentNullException(std::string paramName = {}, std::string message = "Value cannot be null.",
                                   Location where = Location::current());
};

/// An argument lies outside its permitted range. The parameter name comes first.
class ArgumentOutOfRangeException : public ArgumentException {
public:
    explicit ArgumentOutOfRangeException(std::string paramName = {},
                                         std::string message = "The argument is out of the range of valid values.",
                                         Location where = Location::current());
};

/// Declares an error class that adds nothing to its parent but a default message.
#define BASE_DECLARE_EXCEPTION(Name, Parent, defaultMessage)                                    \
    class Name : public Parent {                                                                \
    public:                                                                                     \
        explicit Name(std::string message = defaultMessage, std::exception_ptr inner = nullptr, \
                      Location where = Location::current())                                     \
            : Parent(std::move(message), std::move(inner), where) {}                            \
    }

BASE_DECLARE_EXCEPTION(InvalidOperationException, Exception, "The operation is not valid in the current state.");
BASE_DECLARE_EXCEPTION(ObjectDisposedException, InvalidOperationException, "Cannot access a disposed object.");
BASE_DECLARE_EXCEPTION(NotSupportedException, Exception, "Specified method is not supported.");
BASE_DECLARE_EXCEPTION(NotImplementedException, Exception, "The method or operation is not implemented.");
BASE_DECLARE_EXCEPTION(KeyNotFoundException, Exception, "The given key was not present in the dictionary.");
BASE_DECLARE_EXCEPTION(InvalidCastException, Exception, "Specified cast is not valid.");
BASE_DECLARE_EXCEPTION(NullReferenceException, Exception, "A required object is absent.");
BASE_DECLARE_EXCEPTION(IndexOutOfRangeException, Exception, "Index was outside the bounds of the array.");
BASE_DECLARE_EXCEPTION(FormatException, Exception, "Input string was not in a correct format.");
BASE_DECLARE_EXCEPTION(ArithmeticException, Exception, "The arithmetic operation failed.");
BASE_DECLARE_EXCEPTION(OverflowException, ArithmeticException, "Arithmetic operation resulted in an overflow.");
BASE_DECLARE_EXCEPTION(DivideByZeroException, ArithmeticException, "Attempted to divide by zero.");
BASE_DECLARE_EXCEPTION(InvalidDataException, Exception, "The data is not valid.");
BASE_DECLARE_EXCEPTION(IOException, Exception, "An input or output error occurred.");
BASE_DECLARE_EXCEPTION(FileNotFoundException, IOException, "Unable to find the specified file.");
/// The file is there, but this process may not open it.
BASE_DECLARE_EXCEPTION(UnauthorizedAccessException, IOException, "Access to the path is denied.");
BASE_DECLARE_EXCEPTION(TimeoutException, Exception, "The operation has timed out.");
BASE_DECLARE_EXCEPTION(OperationCanceledException, Exception, "The operation was canceled.");

/// Several errors at once; `inner()` is the first.
class AggregateException : public Exception {
public:
    explicit AggregateException(std::vector<std::exception_ptr> errors,
                                std::string message = "One or more errors occurred.",
                                Location where = Location::current());

    const std::vector<std::exception_ptr>& innerExceptions() const { return _errors; }

private:
    std::vector<std::exception_ptr> _errors;
};

/// The held error if it is an `E`, else null. The result lives as long as `error` does.
template <class E = Exception>
const E* ErrorAs(const std::exception_ptr& error) {
    if (!error) return nullptr;
    try {
        std::rethrow_exception(error);
    } catch (const E& held) {
        return &held;
    } catch (...) {
        return nullptr;
    }
}

/// The message, class name, origin and full text of any held error; empty for none.
std::string MessageOf(const std::exception_ptr& error);
std::string TypeNameOf(const std::exception_ptr& error);
std::string OriginOf(const std::exception_ptr& error);
std::string Describe(const std::exception_ptr& error);

/// The callers of the current function, in the form of `Exception::origin()`.
std::string CurrentStackText();

[[noreturn]] void ThrowNullReference(std::source_location where);

/// Dereferences a pointer, handle or optional, and throws `NullReferenceException` if it is empty.
template <class Pointer>
decltype(auto) Deref(Pointer&& pointer, std::source_location where = std::source_location::current()) {
    if (!pointer) ThrowNullReference(where);
    return *std::forward<Pointer>(pointer);
}

}  // namespace Base
