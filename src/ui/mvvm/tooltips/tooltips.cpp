/*
 * Keeps the open tooltips by the hash of their context and counts their showings. `Show` creates a
 * tooltip through the factory or reopens it; a hide, from the caller or from the view model's
 * command, undoes one showing. The last one starts the closing, and `Remove` drops the entry once
 * the view reports its end, or at once if there is no view. `_changed` announces a key after the
 * map has changed, because `Observe` reads the map at that moment.
 */
#include "ui/mvvm/tooltips/tooltips.h"

#include <span>

namespace Vyx::RxMvvm {
namespace {

using Base::Value;

uint32_t Fold(uint64_t hash) { return static_cast<uint32_t>(hash ^ (hash >> 32)); }

uint32_t StructuralHash(std::span<const Value> values) {
    constexpr size_t countedValues = 8;
    uint32_t hash = 0;
    for (const Value& value : values.last(std::min(values.size(), countedValues))) {
        const auto* nested = value.TryGet<std::vector<Value>>();
        // Multiplying first makes the order count: hashes 5 and 7 give 5, then 5 * 33 ^ 7 = 162. A
        // null adds no bits but still takes a place, so 5 and null give 165. A nested list is
        // hashed in the same way, again by its last eight values.
        hash = hash * 33 ^ (nested ? StructuralHash(*nested) : value.isNull() ? 0 : Fold(value.Hash()));
    }
    return hash;
}

}  // namespace

TooltipContext::TooltipContext(const std::vector<Value>& hashParams) : _valuesHash(StructuralHash(hashParams)) {}

// The class is mixed in here and not in the constructor, where `typeid` would not yet see the
// derived class. `hash_code` may differ between runs, so a key must not be stored.
uint32_t TooltipContext::GetHashCode() const { return _valuesHash ^ Fold(typeid(*this).hash_code()) * 397; }

TooltipPtr TooltipFactory::Create(const TooltipContext& context) {
    const Base::Type& type = Base::RuntimeTypeOf(context);
    if (const Factory* specific = _specificFactoryMap.Find(context.GetHashCode())) return (*specific)(context);
    if (const Factory* common = _commonFactoryMap.Find(&type)) return (*common)(context);
    throw Base::ArgumentException("Tooltip factory is not registered for context of type '" + type.name() + "'");
}

void TooltipManager::Show(const TooltipContext& context) {
    if (_changed.IsDisposed()) return;
    const uint32_t key = context.GetHashCode();
    if (const auto existing = _tooltipStateMap.GetValueOrDefault(key)) {
        // A closing whose view went before it ended says nothing, so the key would wait for it for good.
        if (existing->refCount == 0 && !existing->tooltip->destroy().HasObservers()) Remove(key);
    }
    // Looks again, since the entry may just have been removed; in that case a new tooltip is
    // created below.
    if (const auto existing = _tooltipStateMap.GetValueOrDefault(key)) {
        if (existing->refCount == 0) return;
        ++existing->refCount;
        return existing->tooltip->onReopen().OnNext();
    }
    const auto state = std::make_shared<TooltipState>();
    state->tooltip = _tooltipFactory->Create(context);
    Base::Deref(state->tooltip).hide().Subscribe([this, key] { HideKey(key); }).AddTo(*state);
    // The entry and its `hide` subscription are in place before the announcement, so a view may
    // hide the tooltip while it is still being shown.
    _tooltipStateMap.Add(key, state);
    _changed.OnNext(key);
}

void TooltipManager::HideKey(uint32_t key) {
    const auto state = _tooltipStateMap.GetValueOrDefault(key);
    // The count drops only for an open tooltip: from 2 it goes to 1 and returns, from 1 to 0 and
    // goes on to close.
    if (!state || state->refCount == 0 || --state->refCount > 0) return;
    // Without a view there is nobody to report the end of the closing.
    if (!state->tooltip->destroy().HasObservers()) return Remove(key);
    // Subscribed before `destroy` is sent, because a view can finish closing within that call.
    state->tooltip->onDestroyed().Take(1).Subscribe([] {}, nullptr, [this, key] { Remove(key); }).AddTo(*state);
    state->tooltip->destroy().OnNext();
}

void TooltipManager::Remove(uint32_t key) {
    // The local pointer keeps the state alive after its entry is erased. The key must be in the
    // map.
    const auto state = _tooltipStateMap.At(key);
    state->Dispose();
    state->tooltip->Dispose();
    _tooltipStateMap.Remove(key);
    _changed.OnNext(key);
}

Rx::Observable<TooltipPtr> TooltipManager::Observe(const TooltipContext& context) {
    const uint32_t key = context.GetHashCode();
    return _changed.Where([key](uint32_t changed) { return changed == key; }).Select([this, key] {
        const auto state = _tooltipStateMap.GetValueOrDefault(key);
        return state ? state->tooltip : nullptr;
    });
}

void TooltipManager::Dispose() {
    // Disposed first, so that `Show` does nothing from here on. The map is emptied before the
    // tooltips are disposed, so a hide that this sets off finds no entry.
    _changed.Dispose();
    const auto states = std::exchange(_tooltipStateMap, {});
    for (const auto& [key, state] : states) {
        state->Dispose();
        state->tooltip->Dispose();
    }
}

}  // namespace Vyx::RxMvvm
