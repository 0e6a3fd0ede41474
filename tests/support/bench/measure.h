#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string_view>

namespace Bench {

/// Prints one "name value unit" line, unless the filter leaves the name out.
void Report(std::string_view name, double value, std::string_view unit);

/// The time that one iteration of a `for (auto _ : state)` loop takes, in nanoseconds of this thread.
double NanosecondsPerIteration(const std::function<void(benchmark::State&)>& loop);

/// How often this thread calls `operator new` during the action.
int64_t CountAllocations(const std::function<void()>& action);

/// Whether the run only shows that each measurement still runs (`./bench --once`). A measurement that repeats work of
/// its own, beyond the iterations above, then does the least that still runs every step.
bool Once();

bool AddMeasurement(const char* prefix, void (*measure)());

}  // namespace Bench

/// Defines a function that reports the figures whose names start with `prefix`.
#define MEASUREMENT(function, prefix)                                                             \
    static void function();                                                                       \
    [[maybe_unused]] static const bool function##Added = Bench::AddMeasurement(prefix, function); \
    static void function()
