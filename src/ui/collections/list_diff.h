#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vyx::RxMvvm {

/// The kind of one list edit.
enum class OperationType : int32_t { Replace = 0, Insert = 1, Remove = 2 };

/// One edit of a working list. `SourceIndex` is a position after all earlier edits of the sequence were applied.
struct EditOperation {
    OperationType Type = OperationType::Replace;
    int SourceIndex = 0;
    /// The destination element that is placed; for a removal, the one just before the removed position.
    int DestIndex = 0;

    std::string ToString() const;
    bool operator==(const EditOperation&) const = default;
};

/// The edits in the order in which to apply them; absent when no sequence was found, empty when none is needed.
using EditSequence = std::optional<std::vector<EditOperation>>;

/// Finds the edits that turn one list into another.
template <class T>
class IEditPrescriptionFinder {
public:
    virtual ~IEditPrescriptionFinder() = default;
    virtual EditSequence FindEditSequence(const std::vector<T>& source, const std::vector<T>& dest,
                                          int editsLimit) const = 0;
};

namespace Detail {

/// Two lists as the diff sees them. A comparison need not be symmetric, so both argument orders are offered.
struct ComparedLists {
    size_t sourceCount;
    size_t destCount;
    std::function<bool(int source, int dest)> sourceEqualsDest;
    std::function<bool(int dest, int source)> destEqualsSource;
};

EditSequence FindEditSequence(const ComparedLists& lists, int editsLimit);

}  // namespace Detail

/// Edit distance restricted to a diagonal band, so time and memory grow with list length times the edit limit.
template <class T>
class WagnerFischer final : public IEditPrescriptionFinder<T> {
public:
    explicit WagnerFischer(std::function<bool(const T&, const T&)> comparer) : _comparer(std::move(comparer)) {}

    EditSequence FindEditSequence(const std::vector<T>& source, const std::vector<T>& dest,
                                  int editsLimit) const override {
        return Detail::FindEditSequence(
            {source.size(), dest.size(), [&](int s, int d) { return _comparer(source[s], dest[d]); },
             [&](int d, int s) { return _comparer(dest[d], source[s]); }},
            editsLimit);
    }

private:
    std::function<bool(const T&, const T&)> _comparer;
};

}  // namespace Vyx::RxMvvm
