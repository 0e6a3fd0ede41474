#include "support/bench/measure.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace Bench {
namespace {

struct Measurement {
    std::string_view prefix;
    void (*measure)();
};

std::vector<Measurement>& Measurements() {
    static std::vector<Measurement> measurements;
    return measurements;
}

std::string_view filter;
bool once = false;
thread_local int64_t allocations = 0;

/// Keeps the result of a run instead of printing it.
class Recorder final : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override { nanoseconds = runs.front().GetAdjustedCPUTime(); }

    double nanoseconds = 0;
};

}  // namespace

void Report(std::string_view name, double value, std::string_view unit) {
    if (!name.starts_with(filter)) return;
    std::printf("%s %.6g %s\n", std::string(name).c_str(), value, std::string(unit).c_str());
    std::fflush(stdout);
}

double NanosecondsPerIteration(const std::function<void(benchmark::State&)>& loop) {
    Recorder recorder;
    benchmark::internal::Benchmark* benchmark = benchmark::RegisterBenchmark("loop", loop);
    // A single iteration shows that a measurement still runs, without the time that a steady figure needs.
    if (once) benchmark->Iterations(1);
    benchmark::RunSpecifiedBenchmarks(&recorder, ".");
    benchmark::ClearRegisteredBenchmarks();
    return recorder.nanoseconds;
}

int64_t CountAllocations(const std::function<void()>& action) {
    const int64_t before = allocations;
    action();
    return allocations - before;
}

bool Once() { return once; }

bool AddMeasurement(const char* prefix, void (*measure)()) {
    Measurements().push_back({prefix, measure});
    return true;
}

}  // namespace Bench

// The sanitizers bring an allocator of their own.
#if !__has_feature(address_sanitizer) && !__has_feature(thread_sanitizer)
void* operator new(size_t size) {
    ++Bench::allocations;
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
#endif

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    Bench::filter = argc > 1 ? argv[1] : "";
    Bench::once = std::getenv("TILLHOUSE_BENCH_ONCE") != nullptr;
    int failures = 0;
    for (const auto& [prefix, measure] : Bench::Measurements()) {
        if (!prefix.starts_with(Bench::filter) && !Bench::filter.starts_with(prefix)) continue;
        // Each measurement has a process of its own, so that what one leaves in memory, in the caches of pictures or in
        // the driver cannot change the figures of the next.
        const pid_t child = fork();
        if (child == 0) {
            measure();
            std::fflush(stdout);
            std::_Exit(0);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "The measurement of %s failed.\n", std::string(prefix).c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
