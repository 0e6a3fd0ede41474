#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "base/errors.h"
#include "base/format.h"

namespace Vyx::Mirto::Core {
namespace Exceptions {

/// What the game rules throw when a command breaks a rule.
BASE_DECLARE_EXCEPTION(RuntimeException, Base::Exception, "A game rule was broken.");

/// Marks an operation that a rule does not offer.
class NotImplementedException : public RuntimeException {
public:
    explicit NotImplementedException(Location where = Location::current())
        : RuntimeException("The method doesn't implemented", nullptr, where) {}
};

}  // namespace Exceptions

/// Receives a second result of an operation.
template <class TValue>
struct RefObject {
    TValue Value{};
};

/// Checks that throw `RuntimeException` in every build. A message is formatted only on failure.
struct Assertion {
    template <class... Args>
    static void Check(bool condition, std::string_view format = {}, const Args&... args) {
        if (!condition) Fail(format, args...);
    }
    template <class... Args>
    [[noreturn]] static void Fail(std::string_view format = {}, const Args&... args) {
        throw Exceptions::RuntimeException(Base::Format(format, args...));
    }
};

/// Identity of objects behind raw or smart pointers.
struct Objects {
    static bool ReferenceEquals(const auto& a, const auto& b) { return std::to_address(a) == std::to_address(b); }
};

/// A call that is made later with an argument bound now.
template <class TData>
class RefinedAction {
public:
    RefinedAction(TData data, std::function<void(const TData&)> del) : _data(std::move(data)), _del(std::move(del)) {}

    void Delegate() const {
        if (!_del) throw Base::NullReferenceException();
        _del(_data);
    }

private:
    TData _data;
    std::function<void(const TData&)> _del;
};

}  // namespace Vyx::Mirto::Core
