#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "base/collections.h"
#include "base/numeric.h"
#include "core/mirto/dictionary.h"
#include "core/mirto/query.h"
#include "core/mirto/runtime.h"

namespace Vyx::Portable::Utils {

/// Two values side by side.
template <class T1, class T2>
using Pair = std::pair<T1, T2>;

/// Groups the elements of a list.
struct MirtoList {
    /// Hands each element to `itemSelector(group, element)`; a key's group is made by `groupingSelector(key)`.
    static void GroupListBy(const auto& list, auto keySelector, auto groupingSelector, auto itemSelector,
                            auto& groupingMap) {
        for (const auto& element : list) {
            itemSelector(MirtoDictionary::GetValue(groupingMap, keySelector(element), groupingSelector), element);
        }
    }

    /// The groups in the order in which their keys first occur: a view of the map that holds them, not a copy.
    static auto GroupListBy(const auto& list, auto keySelector, auto groupingSelector, auto itemSelector) {
        using Key = std::remove_cvref_t<decltype(keySelector(*std::begin(list)))>;
        const auto groups =
            std::make_shared<Base::Map<Key, std::invoke_result_t<decltype(groupingSelector), const Key&>>>();
        GroupListBy(list, keySelector, groupingSelector, itemSelector, *groups);
        return Mirto::Core::Collections::QueryWrapper::Wrap(groups).Select(
            [](const auto& entry) { return entry.second; });
    }
};

/// Statistics over a list.
struct MirtoExt {
    /// Summed in single precision; NaN for an empty list.
    static float Average(const auto& list, auto itemSelector) {
        float sum = 0;
        for (const auto& element : list) sum += static_cast<float>(itemSelector(element));
        return sum / static_cast<float>(std::size(list));
    }
};

}  // namespace Vyx::Portable::Utils

namespace Vyx::Mirto::Core::Collections {

/// Array access that throws `IndexOutOfRangeException` for a bad position.
struct Arrays {
    static int GetLength(const auto& array) { return Base::Count(array); }
    static int64_t GetLongLength(const auto& array) { return std::ssize(array); }
    static auto GetValue(const auto& array, int index) { return Base::At(array, index); }
    static void SetValue(auto& array, int index, auto value) { Base::At(array, index) = std::move(value); }
    static void CopyTo(const auto& source, auto& target) { CopyTo(source, target, GetLength(source) - 1); }
    /// Copies the positions from 0 up to and including `count`.
    static void CopyTo(const auto& source, auto& target, int count) {
        for (int i = 0; i <= count; ++i) SetValue(target, i, GetValue(source, i));
    }
};

namespace Generic {

/// A collection that holds nothing and can be given nothing: the keys and the values of the empty map.
template <class T>
class EmptyReadonlyCollection {
public:
    using value_type = T;

    int Count() const { return 0; }
    bool IsReadOnly() const { return true; }
    [[noreturn]] void Add(const T&) const { throw Base::NotSupportedException("EmptyReadonlyCoolection is readonly"); }
    void Clear() const {}
    bool Remove(const T&) const { return false; }
    bool Contains(const T&) const { return false; }
    void CopyTo(std::vector<T>&, int) const {}
    const T* begin() const { return nullptr; }
    const T* end() const { return nullptr; }
};

/// The shared empty list. Reading or setting at any index is an argument-range error, and every other change but
/// clearing is refused.
template <class T>
class EmptyListImpl {
public:
    using value_type = T;

    int Count() const { return 0; }
    bool IsReadOnly() const { return true; }
    [[noreturn]] const T& operator[](int) const { throw Base::ArgumentOutOfRangeException("It's empty list"); }
    [[noreturn]] const T& At(int index) const { (*this)[index]; }
    [[noreturn]] void Set(int index, const T&) const { (*this)[index]; }
    [[noreturn]] void Add(const T&) const { RefuseChange(); }
    [[noreturn]] void Insert(int, const T&) const { RefuseChange(); }
    [[noreturn]] void RemoveAt(int) const { RefuseChange(); }
    void Clear() const {}
    bool Remove(const T&) const { return false; }
    bool Contains(const T&) const { return false; }
    int IndexOf(const T&) const { return -1; }
    void CopyTo(std::vector<T>&, int) const {}
    const T* begin() const { return nullptr; }
    const T* end() const { return nullptr; }

private:
    [[noreturn]] static void RefuseChange() { throw Base::NotSupportedException("It's readonly empty list"); }
};

/// The shared empty map. A key is never found, and adding or setting one is refused with the entry in the message.
template <class TKey, class TValue>
class EmptyDictionaryImpl {
public:
    using key_type = TKey;
    using mapped_type = TValue;
    using value_type = std::pair<TKey, TValue>;

    int Count() const { return 0; }
    bool IsReadOnly() const { return true; }
    [[noreturn]] const TValue& operator[](const TKey&) const { throw Base::KeyNotFoundException(); }
    [[noreturn]] const TValue& At(const TKey& key) const { (*this)[key]; }
    [[noreturn]] void Set(const TKey& key, const TValue& value) const {
        throw Base::NotSupportedException(
            Base::Format("Attempt to .Add element {0} : {1} to EmptyDictionary ", key, value));
    }
    [[noreturn]] void Add(const TKey& key, const TValue& value) const { Set(key, value); }
    [[noreturn]] void Add(const value_type& entry) const {
        throw Base::NotSupportedException(
            Base::Format("Attempt to .Add element [{0}, {1}] to EmptyDictionary ", entry.first, entry.second));
    }
    void Clear() const {}
    bool Remove(const TKey&) const { return false; }
    bool Remove(const value_type&) const { return false; }
    bool Contains(const value_type&) const { return false; }
    bool ContainsKey(const TKey&) const { return false; }
    /// Writes the default value.
    bool TryGetValue(const TKey&, TValue& value) const {
        value = TValue();
        return false;
    }
    TValue GetValueOrDefault(const TKey&, TValue defaultValue = {}) const { return defaultValue; }
    const TValue* Find(const TKey&) const { return nullptr; }
    void CopyTo(std::vector<value_type>&, int) const {}
    /// The same object at every call, and another than `Values()`.
    const EmptyReadonlyCollection<TKey>& Keys() const {
        static const EmptyReadonlyCollection<TKey> keys;
        return keys;
    }
    const EmptyReadonlyCollection<TValue>& Values() const {
        static const EmptyReadonlyCollection<TValue> values;
        return values;
    }
    const value_type* begin() const { return nullptr; }
    const value_type* end() const { return nullptr; }
};

/// Small operations over lists and maps.
struct Collections {
    /// One object for the element type, made at the first call, and the same as `EmptyReadonlyList`.
    template <class T>
    static const EmptyListImpl<T>& EmptyList() {
        static const EmptyListImpl<T> empty;
        return empty;
    }
    template <class T>
    static const EmptyListImpl<T>& EmptyReadonlyList() {
        return EmptyList<T>();
    }
    /// One object for the key and value types, and the same as `EmptyReadonlyDictionary`.
    template <class TKey, class TValue>
    static const EmptyDictionaryImpl<TKey, TValue>& EmptyDictionary() {
        static const EmptyDictionaryImpl<TKey, TValue> empty;
        return empty;
    }
    template <class TKey, class TValue>
    static const EmptyDictionaryImpl<TKey, TValue>& EmptyReadonlyDictionary() {
        return EmptyDictionary<TKey, TValue>();
    }

    /// The key and value pairs of a map, which is such a sequence already.
    template <class Map>
    static const Map& entrySet(const Map& collection) {
        return collection;
    }

    /// A missing key gives false and the default value.
    template <class Map>
    static bool TryGetValue(const Map& collection, const typename Map::key_type& key,
                            RefObject<typename Map::mapped_type>& outValue) {
        outValue.Value = collection.GetValueOrDefault(key);
        return collection.ContainsKey(key);
    }

    /// Adds the counts of `from` to those of `to`; a sum wraps on overflow.
    static void AccumulateDictionary(auto& to, const auto& from) {
        for (const auto& [key, count] : from) to.Set(key, Base::WrappingAdd(to.GetValueOrDefault(key), count));
    }

    template <class Range>
    static auto AsList(const Range& sequence) {
        return std::vector<Queries::Detail::ElementOf<Range>>(std::begin(sequence), std::end(sequence));
    }
    /// An array is handed back as it is; any other sequence is copied.
    template <class T>
    static std::vector<T>& AsArray(std::vector<T>& array) {
        return array;
    }
    static auto AsArray(const auto& sequence) { return AsList(sequence); }
    static auto ToEnumerable(const auto& array) { return QueryWrapper::Wrap(AsList(array)); }

    /// Offers a three-way compare function as a comparer.
    template <class T>
    class LambdaComparer {
    public:
        explicit LambdaComparer(std::function<int(const T&, const T&)> comparer) : _comparer(std::move(comparer)) {}
        int Compare(const T& x, const T& y) const { return _comparer(x, y); }

    private:
        std::function<int(const T&, const T&)> _comparer;
    };

    /// A query that sorts stably at every walk, by the elements' own order.
    template <class Range>
    static auto Sort(Range&& source) {
        return QueryWrapper::Wrap(std::forward<Range>(source)).OrderBy(std::identity());
    }
    /// The same by a comparer, whose `Compare` gives a negative, zero or positive number.
    template <class Range, class Comparer>
        requires requires(const Comparer& comparer, const Queries::Detail::ElementOf<Range>& x) {
            { comparer.Compare(x, x) } -> std::convertible_to<int>;
        }
    static auto Sort(Range&& source, Comparer comparer) {
        return QueryWrapper::Wrap(std::forward<Range>(source))
            .OrderBy(std::identity(), [comparer](const auto& x, const auto& y) { return comparer.Compare(x, y); });
    }
    /// The same by a three-way compare function, through a `LambdaComparer`.
    template <class Range, class Function>
        requires std::is_invocable_r_v<int, Function, const Queries::Detail::ElementOf<Range>&,
                                       const Queries::Detail::ElementOf<Range>&>
    static auto Sort(Range&& source, Function comparer) {
        return Sort(std::forward<Range>(source), LambdaComparer<Queries::Detail::ElementOf<Range>>(comparer));
    }
};

/// Fills a map in one chain of calls.
template <class Map>
class DictionaryInitializer {
public:
    static DictionaryInitializer Create(Map& dictionary) { return DictionaryInitializer(dictionary); }

    DictionaryInitializer& Add(const typename Map::key_type& key, typename Map::mapped_type value) {
        _dictionary->Add(key, std::move(value));
        return *this;
    }
    Map& Get() const { return *_dictionary; }

private:
    explicit DictionaryInitializer(Map& dictionary) : _dictionary(&dictionary) {}

    Map* _dictionary;
};

/// The dimensions of a `Matrix`.
class MatrixSize {
public:
    MatrixSize(int rows, int cols) : _rows(rows), _cols(cols) {
        if (IsZero()) throw Base::ArgumentException("Size is zero");
    }

    int GetRowCount() const { return _rows; }
    int GetColumnCount() const { return _cols; }
    bool IsZero() const { return int64_t{_rows} + _cols < 1; }

private:
    int _rows;
    int _cols;
};

/// A grid of fixed dimensions, which can report a smaller size after `CopyFrom`.
template <class T>
class Matrix {
public:
    /// A list of rows.
    using Grid = std::vector<std::vector<T>>;

    Matrix(int rows, int cols) : _size(rows, cols) {
        if (rows < 0 || cols < 0) throw Base::OverflowException("A matrix cannot have a negative dimension.");
        _matrix.assign(rows, std::vector<T>(cols));
    }
    Matrix(const Grid& array, int rows, int cols) : Matrix(rows, cols) { CopyFrom(array, rows, cols); }
    Matrix(const Matrix& other) : _matrix(other.ToArray()), _size(other._size) {}
    Matrix& operator=(const Matrix&) = delete;

    MatrixSize GetSize() const { return _size; }
    decltype(auto) At(int row, int col) { return Cell(_matrix, row, col); }
    decltype(auto) At(int row, int col) const { return Cell(_matrix, row, col); }

    /// The values down one column; the query borrows the matrix.
    Queries::QueryEnumerable<T> GetRows(int col) const {
        return Positions(&MatrixSize::GetRowCount).Select([this, col](int row) -> T { return At(row, col); });
    }
    /// The values along one row; the query borrows the matrix.
    Queries::QueryEnumerable<T> GetColumns(int row) const {
        return Positions(&MatrixSize::GetColumnCount).Select([this, row](int col) -> T { return At(row, col); });
    }

    void CopyTo(Grid& array) const {
        ForEachCell([&](int row, int col) { Cell(array, row, col) = At(row, col); });
    }
    void CopyFrom(const Grid& array, int rows, int cols, int rowsOffset = 0, int colOffset = 0) {
        _size = MatrixSize(rows, cols);
        ForEachCell([&](int row, int col) { At(rowsOffset + row, colOffset + col) = Cell(array, row, col); });
    }
    void Fill(auto filler) {
        ForEachCell([&](int row, int col) { At(row, col) = filler(row, col); });
    }
    std::vector<T> ToList() const {
        std::vector<T> list;
        ForEachCell([&](int row, int col) { list.push_back(At(row, col)); });
        return list;
    }
    Grid ToArray() const {
        Grid array = Matrix(_size.GetRowCount(), _size.GetColumnCount())._matrix;
        CopyTo(array);
        return array;
    }

private:
    static decltype(auto) Cell(auto& grid, int row, int col) { return Base::At(Base::At(grid, row), col); }

    void ForEachCell(auto visit) const {
        for (int row = 0; row < _size.GetRowCount(); ++row) {
            for (int col = 0; col < _size.GetColumnCount(); ++col) visit(row, col);
        }
    }
    Queries::QueryEnumerable<int> Positions(int (MatrixSize::*dimension)() const) const {
        return Queries::QueryEnumerable<int>([this, dimension] {
            return [this, dimension, next = 0]() mutable {
                return next < (_size.*dimension)() ? std::optional(next++) : std::nullopt;
            };
        });
    }

    Grid _matrix;
    MatrixSize _size;
};

}  // namespace Generic
}  // namespace Vyx::Mirto::Core::Collections
