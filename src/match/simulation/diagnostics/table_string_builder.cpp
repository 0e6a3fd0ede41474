/*
 * Collects rows first and lays them out later, because a column's width is known only when its
 * last cell is in. AddLine copies the cells and widens the columns, and BuildString pads to the
 * final widths. Clear resets the row count and the widths but leaves the old rows to be
 * overwritten.
 */
#include "match/simulation/diagnostics/table_string_builder.h"

#include <algorithm>
#include <utility>

#include "base/errors.h"
#include "base/utf16.h"

namespace Qev::Qaz::UI {

TableStringBuilder& TableStringBuilder::Clear() {
    ThrowIfDisposed();
    _rowsCount = 0;
    _collumnWidths.clear();
    return *this;
}

TableStringBuilder& TableStringBuilder::AddLine(std::span<const std::string_view> values) {
    ThrowIfDisposed();
    if (_rowsCount == _table.size()) _table.emplace_back();
    std::vector<std::string>& row = _table[_rowsCount++];
    // A reused row may have held more cells; the resize drops them.
    row.resize(values.size());
    if (_collumnWidths.size() < values.size()) _collumnWidths.resize(values.size());
    for (size_t column = 0; column < values.size(); ++column) {
        row[column].assign(values[column]);
        _collumnWidths[column] = std::max(_collumnWidths[column], Base::Utf16Length(values[column]));
    }
    return *this;
}

std::string TableStringBuilder::BuildString(int tableLeftPadding) const {
    ThrowIfDisposed();
    if (_rowsCount == 0) return {};

    const size_t indent = std::max(tableLeftPadding, 0);
    std::string text;
    bool first = true;
    // The exchange yields true just once, so a line break precedes every line but the first and
    // none ends the text.
    const auto line = [&] { text.append(std::exchange(first, false) ? 0 : 1, '\n').append(indent, ' '); };
    line();
    AppendBorder(text);
    for (size_t row = 0; row < _rowsCount; ++row) {
        line();
        AppendRow(text, _table[row]);
        // A table with a single row meets both conditions but still gets one border below it.
        if (row == 0 || row + 1 == _rowsCount) {
            line();
            AppendBorder(text);
        }
    }
    return text;
}

void TableStringBuilder::Dispose() {
    if (_isDisposed) return;
    // Clear throws once the flag is set, so it has to run first.
    Clear();
    _table.clear();
    _isDisposed = true;
}

void TableStringBuilder::ThrowIfDisposed() const {
    if (_isDisposed) throw Base::ObjectDisposedException("TableStringBuilder already disposed");
}

void TableStringBuilder::AppendRow(std::string& text, const std::vector<std::string>& row) const {
    for (size_t column = 0; column < _collumnWidths.size(); ++column) {
        const std::string_view cell = column < row.size() ? std::string_view(row[column]) : std::string_view();
        if (column > 0) text += " | ";
        // The width is the maximum over the column's cells, so the difference cannot be negative.
        text.append(_collumnWidths[column] - Base::Utf16Length(cell), ' ').append(cell);
    }
}

void TableStringBuilder::AppendBorder(std::string& text) const {
    for (size_t column = 0; column < _collumnWidths.size(); ++column) {
        // As wide as the " | " between cells, which keeps the crossings in line.
        if (column > 0) text += "-+-";
        text.append(_collumnWidths[column], '-');
    }
}

}  // namespace Qev::Qaz::UI
