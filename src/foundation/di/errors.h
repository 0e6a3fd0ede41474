#pragma once

#include <string>

#include "base/errors.h"
#include "base/reflection/value.h"

namespace Vyx::DI {

/// A failed resolution. Each registration that was being built adds a link; the message lists them all.
class BaseResolutionException : public Base::Exception {
public:
    BaseResolutionException(std::exception_ptr inner, const std::string& scope, const Base::Type& resolvedType,
                            const Base::Value& key);

    /// The root cause.
    const std::exception_ptr& innerMost() const { return _innerMost; }
    /// One line for each link, the one nearest to the root cause first.
    const std::string& ScopeTrace() const { return _scopeTrace; }
    /// The message and where the root cause arose.
    std::string ToString() const override;

private:
    BaseResolutionException(std::exception_ptr inner, std::exception_ptr innerMost, std::string scopeTrace);

    std::exception_ptr _innerMost;
    std::string _scopeTrace;
};

/// A registration is missing, or its factory failed.
class ResolutionException : public BaseResolutionException {
public:
    using BaseResolutionException::BaseResolutionException;
};

/// A factory asked, directly or not, for the very thing that it was building.
class CircularDependancyException : public BaseResolutionException {
public:
    using BaseResolutionException::BaseResolutionException;
};

/// An object's `Dispose` failed while its scope was being disposed.
class ObjectDisposeException : public Base::Exception {
public:
    ObjectDisposeException(Base::Value disposedObject, const std::exception_ptr& error);

    const Base::Value& disposedObject() const { return _disposedObject; }

private:
    Base::Value _disposedObject;
};

BASE_DECLARE_EXCEPTION(InternalCircularDependancyException, Base::Exception,
                       "Circular dependancy encountered during resolution");
BASE_DECLARE_EXCEPTION(RegistrationAfterResolutionException, Base::Exception,
                       "Registrations cannot be changed once resolution has begun.");
BASE_DECLARE_EXCEPTION(ScopeNotRegisteredException, Base::Exception, "No scope is registered under this key.");

}  // namespace Vyx::DI
