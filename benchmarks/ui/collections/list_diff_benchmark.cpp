#include <numeric>

#include "support/bench/measure.h"
#include "ui/collections/list_diff.h"

// One removal, one replacement and one insertion: the time for each element should not depend on the length.
MEASUREMENT(ListDiff, "lists.diff.") {
    for (const int length : {100, 1000, 10000}) {
        std::vector<int> source(static_cast<size_t>(length));
        std::iota(source.begin(), source.end(), 0);
        std::vector<int> dest(source.begin() + 1, source.end());
        dest[dest.size() / 2] = -1;
        dest.push_back(-2);
        const Vyx::RxMvvm::WagnerFischer<int> diff(std::equal_to<>{});
        const double time = Bench::NanosecondsPerIteration([&](benchmark::State& state) {
            for (auto _ : state) benchmark::DoNotOptimize(diff.FindEditSequence(source, dest, 10));
        });
        Bench::Report("lists.diff." + std::to_string(length), time / length, "ns/element");
    }
}
