#pragma once

#include <type_traits>

namespace Base {

template <class Signature>
class FunctionRef;

/// A borrowed callable, for parameters that are only called before the function returns. It never allocates.
template <class Result, class... Args>
class FunctionRef<Result(Args...)> {
public:
    template <class F>
        requires(!std::is_same_v<F, FunctionRef> && std::is_invocable_r_v<Result, const F&, Args...>)
    FunctionRef(const F& callable)
        : _callable(&callable), _call([](const void* target, Args... args) -> Result {
              return (*static_cast<const F*>(target))(static_cast<Args&&>(args)...);
          }) {}

    Result operator()(Args... args) const { return _call(_callable, static_cast<Args&&>(args)...); }

private:
    const void* _callable;
    Result (*_call)(const void*, Args...);
};

}  // namespace Base
