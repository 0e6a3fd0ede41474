#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/disposable.h"

namespace Qev::Qaz::UI {

/// Lays rows of texts out as a plain-text table for logs. The first row is the header. A builder that is cleared and
/// filled again reuses its rows, so a periodic log does not build a new table each time.
class TableStringBuilder final : public virtual Base::IDisposable {
public:
    TableStringBuilder& Clear();
    TableStringBuilder& AddLine(std::initializer_list<std::string_view> values) {
        return AddLine(std::span<const std::string_view>(values.begin(), values.size()));
    }
    TableStringBuilder& AddLine(std::span<const std::string_view> values);
    /// Cells are right-aligned. A table without rows gives the empty text.
    std::string BuildString(int tableLeftPadding) const;

    /// Every other operation throws afterwards.
    void Dispose() override;

private:
    void ThrowIfDisposed() const;
    void AppendRow(std::string& text, const std::vector<std::string>& row) const;
    void AppendBorder(std::string& text) const;

    /// Rows from `_rowsCount` on are spare, kept with their capacity.
    std::vector<std::vector<std::string>> _table;
    std::vector<int> _collumnWidths;
    size_t _rowsCount = 0;
    bool _isDisposed = false;
};

}  // namespace Qev::Qaz::UI
