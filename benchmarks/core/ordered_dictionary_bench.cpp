/*
 * Compares OrderedDictionary with std::unordered_map on inserting, finding and walking the same
 * thousand entries. The Put and Get overloads cover the differences between the two interfaces, so
 * one template measures both.
 */
#include <unordered_map>

#include "base/random.h"
#include "core/ordered_dictionary.h"
#include "support/bench/measure.h"

namespace {

using Ordered = OrderedCollections::OrderedDictionary<int32_t, int64_t>;
using Standard = std::unordered_map<int32_t, int64_t>;

constexpr int kEntries = 1000;

void Put(Ordered& map, int32_t key) { map.Set(key, key); }
void Put(Standard& map, int32_t key) { map.insert_or_assign(key, key); }
int64_t Get(const Ordered& map, int32_t key) { return map.At(key); }
int64_t Get(const Standard& map, int32_t key) { return map.at(key); }

/// Rising with gaps, like the ids of a match.
std::vector<int32_t> MakeKeys() {
    // The fixed seed gives both maps the same keys.
    Base::Random random(1);
    // Starts with one key, since the loop reads back() for the next.
    std::vector<int32_t> keys{1};
    while (keys.size() < kEntries) keys.push_back(keys.back() + random.Next(1, 8));
    return keys;
}

template <class Map>
void Measure(const std::string& name) {
    const std::vector<int32_t> keys = MakeKeys();
    const auto fill = [&] {
        // Nothing is reserved, so insertion includes the growth of the map.
        Map map;
        for (const int32_t key : keys) Put(map, key);
        return map;
    };
    const auto report = [&](const char* operation, auto run) {
        const double time = Bench::NanosecondsPerIteration([&](benchmark::State& state) {
            for (auto _ : state) benchmark::DoNotOptimize(run());
        });
        // One run covers all the entries, so the division gives the time for one.
        Bench::Report("dictionary." + std::string(operation) + "." + name, time / kEntries, "ns");
    };

    const Map filled = fill();
    // The map is built and destroyed within each timed run.
    report("insert", [&] { return fill().size(); });
    report("find", [&] {
        // The sum is returned so that the lookups have a used result.
        int64_t sum = 0;
        for (const int32_t key : keys) sum += Get(filled, key);
        return sum;
    });
    report("walk", [&] {
        int64_t sum = 0;
        for (const auto& [key, value] : filled) sum += value;
        return sum;
    });
}

}  // namespace

MEASUREMENT(Dictionaries, "dictionary.") {
    Measure<Ordered>("ordered");
    Measure<Standard>("unordered_map");
}
