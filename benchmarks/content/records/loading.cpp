/*
 * Times the loading of generated content against an MD5 digest of the same bytes, and against the
 * loading of twice as many records. ContentFileOf writes YAML, parses it in batches and compiles
 * the documents into one file. The timers run over the finished bytes, so authoring stays out of
 * the figures.
 */
#include <md5.h>

#include "base/encoding.h"
#include "content/authoring/authored_content.h"
#include "support/bench/measure.h"

namespace {

constexpr int RecordsPerText = 8'000;

/// Wares, recipes, effects and store items in equal numbers. The records are authored over several texts, as a large
/// content is, because one text may hold only so many bytes.
std::string ContentFileOf(int recordCount) {
    std::vector<Base::Yaml::Node> documents;
    std::string yaml;
    const auto parse = [&] {
        const Base::Yaml::Node text = Base::Yaml::Parse(yaml, "generated");
        documents.insert(documents.end(), text.items().begin(), text.items().end());
        yaml.clear();
    };
    for (int index = 0; index < recordCount / 4; ++index) {
        // Each pass writes four records, so a text is full after 2,000 passes. For 20,000 records
        // the texts end before passes 2000 and 4000, and the call after the loop takes the last
        // 1,000 passes.
        if (index > 0 && index % (RecordsPerText / 4) == 0) parse();
        // Doubled braces come out as single ones, and {0} is the index.
        yaml += Base::Format(
            "- ware_{0}: !WareRef {{tier: 2, gameplayIcon: wares/picture_{0}, prefabPath: Match/Ware, sellingPrice: 5 "
            "* grade,"
            " tags: [commonWare], suitableRecipes: [{{ingredient1: ware_{0}, ingredient2: ware_{0}, result: ware_0}}],"
            " mergeEffectRef: !AddCoinsEffectRef {{amount: level + {0}}}}}\n"
            "  pack_{0}: !OfferPackRef {{price: {{gems: {0}}}, reward: {{coins: 100}}}}\n",
            index);
    }
    parse();
    return std::string(Base::AsText(Content::AuthoredContent(documents).Compile()));
}

double MillisecondsToLoad(const std::string& file) {
    return Bench::NanosecondsPerIteration([&](benchmark::State& state) {
               for (auto _ : state) {
                   auto content = Qev::Reference::Reference::CreateFromBytes(Base::AsBytes(file), true);
                   // The content is destroyed while the clock is stopped, so only its creation is
                   // counted.
                   state.PauseTiming();
                   content.reset();
                   state.ResumeTiming();
               }
           }) /
           1e6;
}

double MillisecondsToDigest(const std::string& file) {
    return Bench::NanosecondsPerIteration([&](benchmark::State& state) {
               char digest[MD5_DIGEST_STRING_LENGTH];
               // Using the result keeps the compiler from dropping the digest as unused work.
               for (auto _ : state) benchmark::DoNotOptimize(MD5Data(Base::AsBytes(file).data(), file.size(), digest));
           }) /
           1e6;
}

}  // namespace

MEASUREMENT(ContentLoading, "content.") {
    const std::string file = ContentFileOf(20'000);
    const double load = MillisecondsToLoad(file);
    const double digest = MillisecondsToDigest(file);
    Bench::Report("content.load_20000_records", load, "ms");
    Bench::Report("content.md5_of_same_bytes", digest, "ms");
    Bench::Report("content.load_over_md5", load / digest, "x");
    // Near 2 when loading takes time in proportion to the records.
    Bench::Report("content.load_growth_on_doubling", MillisecondsToLoad(ContentFileOf(40'000)) / load, "x");
}
