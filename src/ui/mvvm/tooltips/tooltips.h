#pragma once

// Tooltips are shown by key. A screen's view model asks the manager for one, and a view that observes the key shows it.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/collections.h"
#include "base/rx/rx.h"
#include "foundation/di/with_composite_disposable.h"

namespace Vyx::RxMvvm {

/// The key of a tooltip. Keys of one class with equal values are the same tooltip; only the hash is compared.
class TooltipContext {
public:
    virtual ~TooltipContext() = default;

    uint32_t GetHashCode() const;
    bool operator==(const TooltipContext& other) const { return GetHashCode() == other.GetHashCode(); }

protected:
    /// Only the last eight values count. An object, such as `Base::Value::From(record)`, counts by identity.
    explicit TooltipContext(const std::vector<Base::Value>& hashParams = {});

private:
    uint32_t _valuesHash;
};

/// What the manager and a tooltip's view tell each other.
class ITooltipViewModel : public virtual Base::IDisposable {
public:
    /// The tooltip was shown again while it was open.
    virtual Rx::Subject<> onReopen() const = 0;
    /// Asks the manager to undo one showing.
    virtual Rx::Command<> hide() const = 0;
    /// The manager has the view close.
    virtual Rx::Subject<> destroy() const = 0;
    /// The view has finished closing.
    virtual Rx::Subject<> onDestroyed() const = 0;
};

using TooltipPtr = std::shared_ptr<ITooltipViewModel>;

/// The base of tooltip view models, which add their content.
class TooltipViewModelBase : public Qev::Qaz::WithCompositeDisposable, public virtual ITooltipViewModel {
public:
    Rx::Subject<> onReopen() const final { return _onReopen; }
    Rx::Command<> hide() const final { return _hide; }
    Rx::Subject<> destroy() const final { return _destroy; }
    Rx::Subject<> onDestroyed() const final { return _onDestroyed; }

protected:
    TooltipViewModelBase() = default;

private:
    Rx::Command<> _hide = Rx::Command<>().AddTo(*this);
    Rx::Subject<> _onReopen = Rx::Subject<>().AddTo(*this);
    Rx::Subject<> _destroy = Rx::Subject<>().AddTo(*this);
    Rx::Subject<> _onDestroyed = Rx::Subject<>().AddTo(*this);
};

/// Makes the view model of a key.
class ITooltipFactory {
public:
    virtual ~ITooltipFactory() = default;
    virtual TooltipPtr Create(const TooltipContext& context) = 0;
};

/// Finds a factory by the key's value, or else by its exact class. Registering either twice is an error.
class TooltipFactory final : public ITooltipFactory {
public:
    template <std::derived_from<TooltipContext> T>
    void Register(std::function<TooltipPtr(const T&)> factory) {
        _commonFactoryMap.Add(&Base::TypeOf<T>(),
                              [factory](const TooltipContext& key) { return factory(static_cast<const T&>(key)); });
    }

    template <std::derived_from<TooltipContext> T>
    void Register(const T& context, std::type_identity_t<std::function<TooltipPtr(const T&)>> factory) {
        _specificFactoryMap.Add(context.GetHashCode(),
                                [context, factory](const TooltipContext&) { return factory(context); });
    }

    TooltipPtr Create(const TooltipContext& context) override;

private:
    using Factory = std::function<TooltipPtr(const TooltipContext&)>;

    Base::Map<const Base::Type*, Factory> _commonFactoryMap;
    Base::Map<uint32_t, Factory> _specificFactoryMap;
};

/// Keeps one tooltip for each key, open until every `Show` has been matched by a `Hide`.
class ITooltipManager {
public:
    virtual ~ITooltipManager() = default;

    /// Ignored while that tooltip is closing.
    virtual void Show(const TooltipContext& context) = 0;
    virtual void Hide(const TooltipContext& context) = 0;
    /// The view model when the tooltip is created, and null when it has closed. Nothing comes on subscription.
    virtual Rx::Observable<TooltipPtr> Observe(const TooltipContext& context) = 0;
};

class TooltipManager final : public ITooltipManager, public virtual Base::IDisposable {
public:
    explicit TooltipManager(std::shared_ptr<ITooltipFactory> tooltipFactory)
        : _tooltipFactory(std::move(tooltipFactory)) {}

    void Show(const TooltipContext& context) override;
    void Hide(const TooltipContext& context) override { HideKey(context.GetHashCode()); }
    Rx::Observable<TooltipPtr> Observe(const TooltipContext& context) override;
    void Dispose() override;

private:
    /// A tooltip that is open or, with no showing left, closing.
    struct TooltipState : Base::CompositeDisposable {
        TooltipPtr tooltip;
        int refCount = 1;
    };

    void HideKey(uint32_t key);
    void Remove(uint32_t key);

    std::shared_ptr<ITooltipFactory> _tooltipFactory;
    Base::Map<uint32_t, std::shared_ptr<TooltipState>> _tooltipStateMap;
    Rx::Subject<uint32_t> _changed;
};

}  // namespace Vyx::RxMvvm
