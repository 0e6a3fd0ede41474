/*
 * Compares notifying the one subscriber of a property with a bare std::function call that does the
 * same work, in time and allocations.
 */
#include "base/rx/property.h"
#include "support/bench/measure.h"

MEASUREMENT(PropertyNotification, "rx.") {
    int heard = 0;
    int next = 0;
    std::function<void(int)> handler = [&heard](int value) { heard = value; };
    const Rx::Property<int> property;
    property.Subscribe([&heard](int value) { heard = value; });

    const double call = Bench::NanosecondsPerIteration([&](benchmark::State& state) {
        for (auto _ : state) {
            // Keeps the compiler from assuming what the handler holds and inlining the call.
            benchmark::DoNotOptimize(handler);
            handler(++next);
        }
    });
    const double notification = Bench::NanosecondsPerIteration([&](benchmark::State& state) {
        // Each value differs from the last, so a check for equal values could not skip the
        // notification.
        for (auto _ : state) property.Set(++next);
    });
    const int64_t allocations = Bench::CountAllocations([&] { property.Set(++next); });

    Bench::Report("rx.function_call", call, "ns");
    Bench::Report("rx.property_notification", notification, "ns");
    Bench::Report("rx.property_notification.ratio", notification / call, "x");
    Bench::Report("rx.property_notification.allocations", static_cast<double>(allocations), "count");
}
