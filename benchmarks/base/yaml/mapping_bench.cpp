/*
 * Parses YAML maps of a thousand and of a hundred thousand distinct keys and compares the time per
 * key.
 */
#include "base/format.h"
#include "base/yaml/node.h"
#include "support/bench/measure.h"

namespace {

std::string MapOf(int keys) {
    std::string text;
    for (int key = 0; key < keys; ++key) text += Base::Format("key_{0}: {0}\n", key);
    return text;
}

double NanosecondsPerKey(int keys) {
    // Made before the timing, so that only parsing counts.
    const std::string text = MapOf(keys);
    return Bench::NanosecondsPerIteration([&](benchmark::State& state) {
               // The parsed node is a temporary, so destroying it is part of each timed pass.
               for (auto _ : state) benchmark::DoNotOptimize(Base::Yaml::Parse(text, "map.yaml"));
           }) /
           keys;
}

}  // namespace

MEASUREMENT(YamlMapping, "yaml.") {
    const double small = NanosecondsPerKey(1'000);
    const double large = NanosecondsPerKey(100'000);
    Bench::Report("yaml.map_build_per_key_1000_keys", small, "ns");
    Bench::Report("yaml.map_build_per_key_100000_keys", large, "ns");
    // Near 1 when building a map takes time in proportion to its keys.
    Bench::Report("yaml.map_build_per_key_growth_1000_to_100000_keys", large / small, "x");
}
