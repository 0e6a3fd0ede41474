/*
 * Combines boolean streams and holds a stream back behind a gate. The gate works on type-erased
 * values, so one implementation serves the typed `ObserveWhen` template for every `T`.
 */
#include "foundation/reactive/observable_extensions.h"

namespace ReactiveEx {

Rx::Observable<bool> And(const Rx::Observable<bool>& condition, const Rx::Observable<bool>& otherCondition) {
    return condition.CombineLatest(otherCondition, std::logical_and<bool>());
}

Rx::Observable<bool> Or(const Rx::Observable<bool>& condition, const Rx::Observable<bool>& otherCondition) {
    return condition.CombineLatest(otherCondition, std::logical_or<bool>());
}

Rx::Erased::SourcePtr Detail::ObserveWhen(Rx::Erased::SourcePtr source, Rx::Erased::Copier copy,
                                          Rx::Observable<bool> gate) {
    struct State {
        Rx::Erased::Box heldBack;
        bool isOpen = false;
    };
    return Rx::Erased::Create([source, copy, gate](const Rx::Erased::SinkPtr& sink) -> Base::Disposable {
        // Made anew for each subscriber, and shared by its source and gate callbacks.
        const auto state = std::make_shared<State>();
        const auto passOrHold = [state, sink, copy](const void* value) {
            if (state->isOpen) return sink->Next(value);
            state->heldBack = copy(value);
        };
        // The source comes first, while the gate still counts as shut: what it emits during
        // subscription is held. It may also end there, and then the gate is not subscribed.
        sink->lifetime()->Add(Rx::Erased::Subscribe(
            source, passOrHold, [sink](const std::exception_ptr& error) { sink->Error(error); },
            [sink] { sink->Complete(); }));
        if (!sink->isListening()) return {};
        return gate.Subscribe([state, sink](bool isOpen) {
            state->isOpen = isOpen;
            // The slot is emptied before delivery, so a held value goes out once. With the gate
            // shut, 1, 2, 3 and then true deliver only 3.
            if (isOpen && state->heldBack) sink->Next(std::exchange(state->heldBack, nullptr).get());
        });
    });
}

}  // namespace ReactiveEx
