#include "foundation/di/errors.h"

#include "foundation/di/container.h"

namespace Vyx::DI {
namespace {

std::exception_ptr RootCauseOf(const std::exception_ptr& error) {
    const auto* link = Base::ErrorAs<BaseResolutionException>(error);
    return link && link->innerMost() ? link->innerMost() : error;
}

std::string TraceOf(const std::exception_ptr& error) {
    const auto* link = Base::ErrorAs<BaseResolutionException>(error);
    return link ? link->ScopeTrace() : std::string();
}

std::string StackLine(const std::string& scope, const Base::Type& type, const Key& key) {
    if (key == ObjectHolder::nullObject()) return Base::Format("{0} from scope {1}\n", type.fullName(), scope);
    return Base::Format("{1}(\"{0}\") from scope {2}\n", key.ToString(), type.fullName(), scope);
}

std::string ChainMessage(const std::exception_ptr& rootCause, const std::string& scopeTrace) {
    if (!rootCause) return "Resolution exception is wrong";
    return Base::MessageOf(rootCause) + "\nResolution stack was:\n" + scopeTrace + "\n";
}

}  // namespace

BaseResolutionException::BaseResolutionException(std::exception_ptr inner, const std::string& scope,
                                                 const Base::Type& resolvedType, const Base::Value& key)
    : BaseResolutionException(inner, RootCauseOf(inner), TraceOf(inner) + StackLine(scope, resolvedType, key)) {}

BaseResolutionException::BaseResolutionException(std::exception_ptr inner, std::exception_ptr innerMost,
                                                 std::string scopeTrace)
    : Exception(ChainMessage(innerMost, scopeTrace), std::move(inner)),
      _innerMost(std::move(innerMost)),
      _scopeTrace(std::move(scopeTrace)) {}

std::string BaseResolutionException::ToString() const {
    const std::string causeOrigin = Base::OriginOf(_innerMost);
    return message() + "\n" + (causeOrigin.empty() ? origin() : causeOrigin);
}

ObjectDisposeException::ObjectDisposeException(Base::Value disposedObject, const std::exception_ptr& error)
    : Exception(Base::Format("Dispose() excepted\nObject type: {0}\n Object.ToString: {1}\n Exception {2}",
                             disposedObject.type().fullName(), disposedObject.ToString(), Base::Describe(error)),
                error),
      _disposedObject(std::move(disposedObject)) {}

}  // namespace Vyx::DI
