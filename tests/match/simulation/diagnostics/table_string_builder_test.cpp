/*
 * Checks the exact text of a bordered table: column widths and alignment, reuse after Clear, and
 * refusal of use after Dispose.
 */
#include <gmock/gmock.h>

#include <functional>

#include "base/errors.h"
#include "match/simulation/diagnostics/table_string_builder.h"

namespace Qev::Qaz::UI {
namespace {

TEST(TableStringBuilder, AlignsCellsUnderBordersAndStartsAfreshAfterClear) {
    TableStringBuilder table;
    EXPECT_EQ(table.BuildString(2), "");
    table.AddLine({"Id", "Count"}).AddLine({"a", "12345"}).AddLine({"bb"});
    // Cells are right-aligned to the widest in their column, the first row is set off as a header,
    // and a missing cell is filled with spaces.
    EXPECT_EQ(table.BuildString(2),
              "  ---+------\n"
              "  Id | Count\n"
              "  ---+------\n"
              "   a | 12345\n"
              "  bb |      \n"
              "  ---+------");

    // The rows kept from before must not leak into a smaller table.
    table.Clear().AddLine({"é"});
    // The letter takes two bytes in UTF-8 but must count as one column.
    EXPECT_EQ(table.BuildString(0), "-\né\n-");
    table.AddLine({}).AddLine({"x", "y"});
    EXPECT_EQ(table.BuildString(0), "--+--\né |  \n--+--\n  |  \nx | y\n--+--");

    table.Dispose();
    for (const auto& use : std::initializer_list<std::function<void()>>{
             [&] { table.Clear(); }, [&] { table.AddLine({"a"}); }, [&] { table.BuildString(0); }}) {
        EXPECT_THAT(use, testing::ThrowsMessage<Base::ObjectDisposedException>(
                             testing::StrEq("TableStringBuilder already disposed")));
    }
}

}  // namespace
}  // namespace Qev::Qaz::UI
