/*
 * Compares two JSON codecs on one generated ledger, each encoding it and decoding it again. Both
 * decoders read the text that the first codec wrote, so the two must agree on field names and
 * layout.
 */
#include <nlohmann/json.hpp>

#include "base/reflection/describe.h"
#include "foundation/json/codec.h"
#include "support/bench/measure.h"

namespace {

struct Sale {
    std::string customer;
    int64_t coins = 0;
    int32_t tier = 0;
    bool tipped = false;
    std::vector<int32_t> wares;
};

struct Ledger {
    std::vector<Sale> sales;
};

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Sale, customer, coins, tier, tipped, wares)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Ledger, sales)

void Report(const char* name, auto run) {
    // The result goes to DoNotOptimize so that the compiler can't drop the work being timed.
    const double time = Bench::NanosecondsPerIteration([&](benchmark::State& state) {
        for (auto _ : state) benchmark::DoNotOptimize(run());
    });
    Bench::Report(name, time / 1000, "us");
}

}  // namespace

MEASUREMENT(JsonCodec, "json.") {
    // These lists must name the same fields as the macros above, because nlohmann's generated
    // reader throws when a key is absent.
    DESCRIBE_CLASS("Bench", Sale).FIELDS(customer, coins, tier, tipped, wares);
    DESCRIBE_CLASS("Bench", Ledger).FIELDS(sales);
    Ledger ledger;
    // For example, sale 3 has 2931 coins, tier 3, a tip and the wares 3, 12 and 345.
    for (int i = 0; i < 1150; ++i)
        ledger.sales.push_back({"customer_" + std::to_string(i), i * 977, i % 7, i % 3 == 0, {i, 12, 345}});

    Qev::JSON::JSONCodec codec({.converters = {std::make_shared<Qev::JSON::DateTimeConverter>()}});
    const std::string text = codec.Encode(ledger);
    Bench::Report("json.size", static_cast<double>(text.size()) / 1000, "kB");
    Report("json.encode.codec", [&] { return codec.Encode(ledger); });
    Report("json.encode.nlohmann", [&] { return nlohmann::json(ledger).dump(); });
    Report("json.decode.codec", [&] { return codec.Decode<Ledger>(text); });
    Report("json.decode.nlohmann", [&] { return nlohmann::json::parse(text).get<Ledger>(); });
}
