#pragma once

#include <string>
#include <vector>

#include "base/disposable.h"

namespace Qev::Qaz::UI {

/// Lays rows of texts out as a plain-text table for logs. The first row is the header.
class TableStringBuilder final : public virtual Base::IDisposable {
public:
    TableStringBuilder& Clear();
    TableStringBuilder& AddLine(std::vector<std::string> values);
    /// Cells are right-aligned. A table without rows gives the empty text.
    std::string BuildString(int tableLeftPadding) const;

    /// Every other operation throws afterwards.
    void Dispose() override;

private:
    void ThrowIfDisposed() const;
    std::string RowText(const std::vector<std::string>& row) const;
    std::string BorderText() const;

    std::vector<std::vector<std::string>> _table;
    std::vector<int> _collumnWidths;
    bool _isDisposed = false;
};

}  // namespace Qev::Qaz::UI
