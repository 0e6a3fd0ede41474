#pragma once

#include <memory>

#include "base/disposable.h"
#include "base/reflection/object.h"

namespace Qev::Qaz {

/// The base of view models and services that own subscriptions and children: `x.AddTo(*this)`, `Add(child)`,
/// `OnDispose(action)`. A subclass puts all that it must release into the composite rather than override `Dispose`.
class WithCompositeDisposable : public virtual Base::Object,
                                public Base::CompositeDisposable,
                                public std::enable_shared_from_this<WithCompositeDisposable> {
public:
    /// Disposing a child may drop the last reference to this, so it holds one meanwhile.
    void Dispose() override {
        const auto self = weak_from_this().lock();
        CompositeDisposable::Dispose();
    }

protected:
    /// `SharedFrom(this)` is a shared pointer of the subclass's own type. Not for use in a constructor.
    template <class Self>
    static std::shared_ptr<Self> SharedFrom(Self* self) {
        return {self->WithCompositeDisposable::shared_from_this(), self};
    }
};

}  // namespace Qev::Qaz

namespace Vyx::Foundation {

/// A value together with the disposables that must go when it goes. The value itself is never disposed.
template <class T>
class DisposableHolder : public virtual Base::IDisposable {
public:
    explicit DisposableHolder(T held) : value(std::move(held)) {}

    /// An empty handle is ignored, as by any composite.
    DisposableHolder& DisposedWith(Base::Disposable disposable) {
        _disposables.Add(std::move(disposable));
        return *this;
    }
    /// A null pointer is an argument error, as by any composite.
    template <std::derived_from<Base::IDisposable> D>
    DisposableHolder& DisposedWith(std::shared_ptr<D> disposable) {
        _disposables.Add(std::move(disposable));
        return *this;
    }
    Base::CompositeDisposable& disposables() { return _disposables; }
    void Dispose() override { _disposables.Dispose(); }

    T value;

private:
    Base::CompositeDisposable _disposables;
};

}  // namespace Vyx::Foundation
