#include "match/simulation/diagnostics/table_string_builder.h"

#include <algorithm>

#include "base/errors.h"
#include "base/utf16.h"

namespace Qev::Qaz::UI {

TableStringBuilder& TableStringBuilder::Clear() {
    ThrowIfDisposed();
    _table.clear();
    _collumnWidths.clear();
    return *this;
}

TableStringBuilder& TableStringBuilder::AddLine(std::vector<std::string> values) {
    ThrowIfDisposed();
    _collumnWidths.resize(std::max(_collumnWidths.size(), values.size()));
    for (size_t column = 0; column < values.size(); ++column) {
        _collumnWidths[column] = std::max(_collumnWidths[column], Base::Utf16Length(values[column]));
    }
    _table.push_back(std::move(values));
    return *this;
}

std::string TableStringBuilder::BuildString(int tableLeftPadding) const {
    ThrowIfDisposed();
    if (_table.empty()) return {};

    const std::string indent(std::max(tableLeftPadding, 0), ' ');
    const std::string border = indent + BorderText();
    std::string text = border;
    for (const auto& row : _table) {
        text += "\n" + indent + RowText(row);
        if (&row == &_table.front() || &row == &_table.back()) text += "\n" + border;
    }
    return text;
}

void TableStringBuilder::Dispose() {
    if (!_isDisposed) Clear();
    _isDisposed = true;
}

void TableStringBuilder::ThrowIfDisposed() const {
    if (_isDisposed) throw Base::ObjectDisposedException("TableStringBuilder already disposed");
}

std::string TableStringBuilder::RowText(const std::vector<std::string>& row) const {
    std::string text;
    for (size_t column = 0; column < _collumnWidths.size(); ++column) {
        const std::string cell = column < row.size() ? row[column] : "";
        if (column > 0) text += " | ";
        text += std::string(_collumnWidths[column] - Base::Utf16Length(cell), ' ') + cell;
    }
    return text;
}

std::string TableStringBuilder::BorderText() const {
    std::string text;
    for (size_t column = 0; column < _collumnWidths.size(); ++column) {
        if (column > 0) text += "-+-";
        text.append(_collumnWidths[column], '-');
    }
    return text;
}

}  // namespace Qev::Qaz::UI
