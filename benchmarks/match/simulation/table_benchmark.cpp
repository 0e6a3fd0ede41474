/*
 * Measures filling a text table of forty rows, comparing a builder that is used again with a fresh
 * one. Allocations are counted for both, and time is taken for the refill.
 */
#include <string>
#include <vector>

#include "match/simulation/diagnostics/table_string_builder.h"
#include "support/bench/measure.h"

namespace {

using Qev::Qaz::UI::TableStringBuilder;

/// The table of a spawn report: a header and a row for each of forty wares.
void Fill(TableStringBuilder& table, const std::vector<std::string>& ids) {
    // Clearing first makes a second fill replace the rows instead of adding to them.
    table.Clear().AddLine({"Unit id", "Spawns", "%"});
    for (const std::string& id : ids) table.AddLine({id, "1234", "12.5"});
}

MEASUREMENT(TableRefill, "table_string_builder.") {
    std::vector<std::string> ids;
    for (int i = 0; i < 40; ++i) ids.push_back("ware_with_a_long_id_" + std::to_string(i));
    TableStringBuilder table;
    // This first fill is not counted, so the refill figures describe a builder that has already
    // held the same rows.
    Fill(table, ids);
    Bench::Report("table_string_builder.refill_allocations", Bench::CountAllocations([&] { Fill(table, ids); }),
                  "allocations");
    Bench::Report("table_string_builder.refill", Bench::NanosecondsPerIteration([&](benchmark::State& state) {
                      for (auto _ : state) Fill(table, ids);
                  }),
                  "ns");
    // The count includes creating and destroying the builder itself.
    Bench::Report("table_string_builder.new_table_allocations", Bench::CountAllocations([&] {
                      TableStringBuilder fresh;
                      Fill(fresh, ids);
                  }),
                  "allocations");
}

}  // namespace
