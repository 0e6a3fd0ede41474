/*
 * Computes the edits that turn a source list into a destination list by filling a cost table and
 * walking it back. FindEditSequence first deals with sizes too far apart, lists too long for a
 * 16-bit cell, and equal lists, and only then builds the table. The walk reads costs alone, never
 * the elements. It runs from the ends of both lists to their starts, so its edits are reversed
 * before they are returned.
 */
#include "ui/collections/list_diff.h"

#include "base/errors.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace Vyx::RxMvvm {
namespace {

constexpr int MaxCell = std::numeric_limits<int16_t>::max();

/// Cell [row, column] is the cost of turning the first `column` source elements into the first `row` destination
/// elements. Only the band is stored; the borders are implied and everything else reads as unreachable.
class BandMatrix {
public:
    BandMatrix(int destCount, int sourceCount, int limit)
        : _limit(limit),
          _width(std::min(2 * limit + 1, sourceCount)),
          _cells(static_cast<size_t>(destCount) * static_cast<size_t>(_width)) {}

    int At(int row, int column) const {
        // One index is zero here, so the sum is the other one: three source elements become none
        // in three removals.
        if (row == 0 || column == 0) return row + column;
        if (std::abs(row - column) > _limit) return MaxCell;
        return _cells[Offset(row, column)];
    }

    // The three neighbours must be final already. The diagonal one is on the border or in the band
    // whenever this cell is in the band, so the cost never comes from an unreachable cell. It
    // cannot exceed the longer list's length, which keeps the cast exact.
    int Compute(int row, int column, bool equal) {
        const int diagonal = At(row - 1, column - 1);
        const int cost = equal ? diagonal : 1 + std::min({diagonal, At(row - 1, column), At(row, column - 1)});
        _cells[Offset(row, column)] = static_cast<int16_t>(cost);
        return cost;
    }

private:
    // Each row is stored from its first column in the band. With a limit of 2 and a width of 5,
    // row 4 starts at column 2, so its column 3 is cell 3 * 5 + 1 = 16.
    size_t Offset(int row, int column) const {
        return static_cast<size_t>(row - 1) * static_cast<size_t>(_width) +
               static_cast<size_t>(column - std::max(1, row - _limit));
    }

    int _limit;
    int _width;
    std::vector<int16_t> _cells;
};

bool AreEqual(const Detail::ComparedLists& lists) {
    if (lists.sourceCount != lists.destCount) return false;
    for (int i = 0; i < static_cast<int>(lists.sourceCount); ++i) {
        if (!lists.sourceEqualsDest(i, i)) return false;
    }
    return true;
}

/// Fills the band shell by shell, and gives up at the first shell whose every cell exceeds the limit.
bool BuildMatrix(const Detail::ComparedLists& lists, int limit, BandMatrix& matrix) {
    const int sourceCount = static_cast<int>(lists.sourceCount);
    const int destCount = static_cast<int>(lists.destCount);
    // A shell is the set of cells whose larger index is the same. Every path to the last cell
    // crosses each shell, and costs never fall along a path, so a shell wholly above the limit
    // rules out any path within it.
    for (int shell = 0; shell < std::max(sourceCount, destCount); ++shell) {
        int cheapest = shell + 1;
        const auto compute = [&](int dest, int source) {
            cheapest = std::min(cheapest, matrix.Compute(dest + 1, source + 1, lists.destEqualsSource(dest, source)));
        };
        const int first = std::max(0, shell - limit);
        if (shell < destCount) {
            for (int source = first; source < std::min(shell, sourceCount); ++source) compute(shell, source);
        }
        if (shell < sourceCount) {
            for (int dest = first; dest < std::min(shell, destCount); ++dest) compute(dest, shell);
        }
        // The corner comes last because it reads the final cells of both sides.
        if (shell < sourceCount && shell < destCount) compute(shell, shell);
        if (cheapest > limit) return false;
    }
    return true;
}

/// Among paths of equal cost this prefers replacing to removing, removing to inserting, and any edit to keeping.
std::vector<EditOperation> BackTraceEditSequence(const BandMatrix& matrix, int row, int column) {
    // When an edit is applied, the first `row` elements already match the destination, so `row` is
    // its position in the working list. Turning [a, b] into [b, c] costs 2 by replacing or by
    // removing and inserting; the order of the branches gives Replace 0 0, then Replace 1 1.
    std::vector<EditOperation> edits;
    edits.reserve(static_cast<size_t>(matrix.At(row, column)));
    while (row > 0 || column > 0) {
        const int cost = matrix.At(row, column);
        const bool hasDiagonal = row > 0 && column > 0;
        if (hasDiagonal && cost == matrix.At(row - 1, column - 1) + 1) {
            --row;
            --column;
            edits.push_back({OperationType::Replace, row, row});
        } else if (column > 0 && cost == matrix.At(row, column - 1) + 1) {
            --column;
            edits.push_back({OperationType::Remove, row, row - 1});
        } else if (row > 0 && cost == matrix.At(row - 1, column) + 1) {
            --row;
            edits.push_back({OperationType::Insert, row, row});
        } else if (hasDiagonal && cost == matrix.At(row - 1, column - 1)) {
            // Reached only where the elements compared equal: an unequal cell costs one more than
            // some neighbour, and a branch above has then matched.
            --row;
            --column;
        } else {
            throw Base::Exception("There's an error in the algorithm.");
        }
    }
    std::ranges::reverse(edits);
    return edits;
}

std::string NameOf(OperationType type) {
    switch (type) {
        case OperationType::Replace: return "Replace";
        case OperationType::Insert: return "Insert";
        case OperationType::Remove: return "Remove";
    }
    return std::to_string(static_cast<int32_t>(type));
}

}  // namespace

std::string EditOperation::ToString() const {
    return NameOf(Type) + " " + std::to_string(SourceIndex) + " " + std::to_string(DestIndex);
}

EditSequence Detail::FindEditSequence(const ComparedLists& lists, int editsLimit) {
    const auto [shorter, longer] = std::minmax(lists.sourceCount, lists.destCount);
    if (std::cmp_greater(longer - shorter, editsLimit)) return std::nullopt;
    if (longer > MaxCell) {
        throw Base::ArgumentOutOfRangeException({}, "Collections are too large. Must not exceed Int16.Max");
    }
    if (AreEqual(lists)) return std::vector<EditOperation>();

    // No cost exceeds the longer length, so a larger limit would only widen the band.
    const int limit = std::min(editsLimit, static_cast<int>(longer));
    const int rows = static_cast<int>(lists.destCount);
    const int columns = static_cast<int>(lists.sourceCount);
    BandMatrix matrix(rows, columns, limit);
    if (!BuildMatrix(lists, limit, matrix)) return std::nullopt;
    return BackTraceEditSequence(matrix, rows, columns);
}

}  // namespace Vyx::RxMvvm
