/*
 * Implements a hash set on two arrays of equal length: buckets, which hold the index of the first
 * slot of a chain, and slots, which hold the elements and the links. Lookups hash an element to a
 * bucket and follow its chain; additions take a vacated slot before an unused one and grow the
 * arrays when neither is left. Each change of content raises a version number, by which running
 * walks notice it. The set operations take any range, with shortcuts for a set that shares the
 * same comparer object, and use one bit per slot to count elements of a range only once.
 */
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstdint>
#include <memory>
#include <ranges>
#include <span>
#include <vector>

#include "base/collections.h"
#include "core/enumeration.h"

namespace OrderedCollections::Internal {

/// The prime table sizes of `HashSet`.
struct HashHelpers {
    static constexpr int HashPrime = 101;
    static constexpr int MaxPrimeArrayLength = 0x7FEFFFFD;

    static bool IsPrime(int candidate);
    /// The smallest usable size that is not below `min`.
    static int GetPrime(int min);
    // Gives 3, the first prime in the list.
    static int GetMinPrime() { return GetPrime(0); }
    /// The size to grow to: about twice the old one.
    static int ExpandPrime(int oldSize);
};

/// One mark per slot, all clear at first. Up to `StackAllocThreshold` words need no allocation.
class BitHelper {
public:
    static constexpr int IntSize = 32;
    static constexpr int StackAllocThreshold = 100;

    explicit BitHelper(int bitCount);
    // `_words` may point into this object's own `_inlineWords`, so a copied span would still refer
    // to the original's words.
    BitHelper(const BitHelper&) = delete;
    BitHelper& operator=(const BitHelper&) = delete;

    // Rounds up: 32 bits take one word and 33 take two. Subtracting first avoids an overflow near
    // the largest `int`.
    static int ToIntArrayLength(int n) { return n > 0 ? (n - 1) / IntSize + 1 : 0; }
    /// A position outside the words is ignored, and reads as unmarked.
    void MarkBit(int bitPosition);
    bool IsMarked(int bitPosition) const;

private:
    std::array<uint32_t, StackAllocThreshold> _inlineWords{};
    std::vector<uint32_t> _heapWords;
    std::span<uint32_t> _words;
};

/// Decides which elements count as the same. This base class uses `==` and `Base::Hash`.
template <class T>
class EqualityComparer {
public:
    using Ptr = std::shared_ptr<const EqualityComparer>;

    virtual ~EqualityComparer() = default;
    // An override has to go with `GetHashCode`: elements that are equal must have equal hashes, or
    // lookups miss them.
    virtual bool Equals(const T& x, const T& y) const { return x == y; }
    // The cast may give a negative number; `HashOf` clears the sign bit before the set uses it.
    virtual int GetHashCode(const T& item) const { return static_cast<int>(Base::Hash()(item)); }

    // Sets without a comparer of their own all get the same object, so `WithSameComparer`, which
    // compares pointers, recognises them as alike.
    static Ptr OrDefault(Ptr comparer) {
        static const Ptr standard = std::make_shared<EqualityComparer>();
        return comparer ? comparer : standard;
    }
};

// Declared early because `HashSet` befriends it and returns it from `CreateSetComparer`.
template <class T>
class HashSetEqualityComparer;

/// A chained hash set with the full set algebra, which can hand back the stored element equal to a given one. It walks
/// in slot order: the order of insertion, except that a new element first fills a vacated slot.
template <class T>
class HashSet {
public:
    using key_type = T;
    using value_type = T;
    using ComparerPtr = typename EqualityComparer<T>::Ptr;

    /// A walk that keeps a copy of the current element, and throws once the set has changed.
    class Enumerator {
    public:
        // Belongs to no set and serves only inside an end iterator; `MoveNext` and `Reset` need a
        // set.
        Enumerator() = default;
        explicit Enumerator(const HashSet& set) : _set(&set), _version(set._version) {}

        bool MoveNext() {
            if (_version != _set->_version) ThrowChangedDuringWalk();
            while (_index < _set->_lastIndex && !_set->IsOccupied(_index)) ++_index;
            const bool found = _index < _set->_lastIndex;
            // Steps past the slot just read, ready for the next call. At the end the copy is
            // replaced by an empty value.
            _current = found ? _set->_slots[_index++].value : T{};
            return found;
        }
        const T& Current() const { return _current; }
        // Cannot revive a walk after a change, since it checks the version before it starts over.
        void Reset() {
            if (_version != _set->_version) ThrowChangedDuringWalk();
            *this = Enumerator(*_set);
        }

    private:
        const HashSet* _set = nullptr;
        int _index = 0;
        uint32_t _version = 0;
        T _current{};
    };
    using iterator = EnumeratorIterator<Enumerator>;

    HashSet() : HashSet(ComparerPtr()) {}
    explicit HashSet(ComparerPtr comparer) : _comparer(EqualityComparer<T>::OrDefault(std::move(comparer))) {}
    // Rounds up to a prime, so 10 makes room for 11 elements. Zero allocates nothing until the
    // first addition.
    explicit HashSet(int capacity, ComparerPtr comparer = nullptr) : HashSet(std::move(comparer)) {
        if (capacity < 0) throw Base::ArgumentOutOfRangeException("capacity");
        if (capacity > 0) SetCapacity(HashHelpers::GetPrime(capacity));
    }
    template <std::ranges::range Range>
    explicit HashSet(const Range& collection, ComparerPtr comparer = nullptr) : HashSet(std::move(comparer)) {
        // A set with the same comparer has its arrays copied as they are, without hashing anything
        // again.
        if (const HashSet* twin = WithSameComparer(collection)) {
            CopyFrom(*twin);
            return;
        }
        // An unsized range counts as -1, which is raised to 0 and gives the smallest table.
        SetCapacity(HashHelpers::GetPrime(std::max(KnownCount(collection), 0)));
        UnionWith(collection);
        // Many duplicates leave the table too large: 100 equal elements reserve 107 slots for one,
        // and 107 / 1 is above 3, so the table shrinks to 3.
        if (_count > 0 && capacity() / _count > ShrinkThreshold) TrimExcess();
    }
    HashSet(const HashSet& other) : HashSet(other._comparer) { CopyFrom(other); }
    HashSet& operator=(const HashSet& other) {
        // Without this check, clearing the target would also empty the source.
        if (this == &other) return *this;
        // `CopyFrom` expects an empty set and returns early for an empty source, so the old
        // elements have to go first. This also raises the version, which ends running walks.
        Clear();
        _comparer = other._comparer;
        CopyFrom(other);
        return *this;
    }

    int count() const { return _count; }
    size_t size() const { return _count; }
    int capacity() const { return Base::Count(_slots); }
    const ComparerPtr& comparer() const { return _comparer; }

    /// False if an equal element was present.
    bool Add(const T& item) { return AddOrGetLocation(item).second; }
    bool Contains(const T& item) const { return InternalIndexOf(item) >= 0; }
    /// Gives the stored element, or false and the empty value.
    bool TryGetValue(const T& equalValue, T& actualValue) const {
        // The index is found before `actualValue` is written, so both parameters may be the same
        // variable.
        const int index = InternalIndexOf(equalValue);
        actualValue = index >= 0 ? _slots[index].value : T{};
        return index >= 0;
    }
    bool Remove(const T& item) {
        const int index = InternalIndexOf(item);
        if (index >= 0) Vacate(index);
        return index >= 0;
    }
    // Counts an element only if `Remove` really took it out, so one that `match` has already
    // removed itself is not counted.
    int RemoveWhere(auto match) {
        int removed = 0;
        for (int i = 0; i < _lastIndex; ++i) {
            if (!IsOccupied(i)) continue;
            // A copy, because vacating the slot resets the value stored there.
            const T item = _slots[i].value;
            removed += match(item) && Remove(item);
        }
        return removed;
    }
    /// Keeps the capacity.
    void Clear() {
        // Slots from `_lastIndex` on are already empty, so only the used part is reset.
        std::fill_n(_slots.begin(), _lastIndex, Slot{});
        std::ranges::fill(_buckets, kNone);
        _count = _lastIndex = 0;
        _freeList = kNone;
        ++_version;
    }
    void clear() { Clear(); }
    // Packs the elements to the front in their present order and rebuilds the chains: 5 elements
    // end up in 7 slots, and an empty set gives up its storage.
    void TrimExcess() {
        if (_count == 0) ++_version;
        // Removing the vacated slots here is what allows `SetCapacity` to chain every slot below
        // `_lastIndex`.
        std::erase_if(_slots, [](const Slot& slot) { return slot.hashCode == kNone; });
        _lastIndex = _count;
        _freeList = kNone;
        SetCapacity(_count == 0 ? 0 : HashHelpers::GetPrime(_count));
        _slots.shrink_to_fit();
    }

    void CopyTo(std::span<T> array, int arrayIndex = 0) const { CopyTo(array, arrayIndex, _count); }
    void CopyTo(std::span<T> array, int arrayIndex, int count) const {
        if (arrayIndex < 0) throw Base::ArgumentOutOfRangeException("arrayIndex", "NeedNonNegNum");
        if (count < 0) throw Base::ArgumentOutOfRangeException("count", "NeedNonNegNum");
        // An `arrayIndex` beyond the end makes the right side negative, so it is refused even for
        // a count of zero.
        if (count > std::ssize(array) - arrayIndex) throw Base::ArgumentException("ArrayPlusOffTooSmall");
        // A `count` above the number of elements copies just those that exist.
        std::copy_n(begin(), std::min(count, _count), array.begin() + arrayIndex);
    }
    std::vector<T> ToArray() const { return std::vector<T>(begin(), end()); }

    void UnionWith(const auto& other) {
        for (const T& item : other) Add(item);
    }
    // Marks the slots whose elements occur in `other` and then vacates the rest. Nothing is
    // removed before `other` has been read to its end, so it may be this very set.
    void IntersectWith(const auto& other) {
        if (_count == 0) return;
        // An unsized range gives -1 and goes on to the full walk.
        if (KnownCount(other) == 0) return Clear();
        BitHelper found(_lastIndex);
        CheckUniqueAndUnfoundElements(other, false, found);
        VacateWhere([&](int index) { return !found.IsMarked(index); });
    }
    void ExceptWith(const auto& other) {
        if (_count == 0) return;
        // Removing elements during a walk over the same set would make that walk throw.
        if (WithSameComparer(other) == this) return Clear();
        for (const T& item : other) Remove(item);
    }
    void SymmetricExceptWith(const auto& other) {
        if (_count == 0) return UnionWith(other);
        const HashSet* twin = WithSameComparer(other);
        if (twin == this) return Clear();
        // A plain range may repeat an element, and switching it twice would undo the change. A set
        // with the same comparer has no repeats, so the loop below can switch each element
        // directly.
        if (!twin) return SymmetricExceptWithSequence(other);
        for (const T& item : other) {
            if (!Remove(item)) Add(item);
        }
    }

    bool IsSubsetOf(const auto& other) const {
        if (const HashSet* twin = WithSameComparer(other)) return twin->IsSupersetOf(*this);
        // Repeats count once: for {1, 2} and the range 1, 1, 3 the unique count is 1, not 2, so
        // the answer is false.
        return _count == 0 || CountElements(other, false).uniqueCount == _count;
    }
    bool IsProperSubsetOf(const auto& other) const {
        if (const HashSet* twin = WithSameComparer(other)) return twin->_count > _count && IsSubsetOf(other);
        // For an empty set a single element in `other` settles the answer, so the count may stop
        // there; otherwise the whole range has to be read.
        const ElementCount counted = CountElements(other, _count == 0);
        return counted.uniqueCount == _count && counted.unfoundCount > 0;
    }
    template <class Range>
    bool IsSupersetOf(const Range& other) const {
        // A larger set with the same comparer must hold something that this one lacks.
        if (const HashSet* twin = WithSameComparer(other); twin && twin->_count > _count) return false;
        return std::all_of(std::begin(other), std::end(other), [this](const T& item) { return Contains(item); });
    }
    bool IsProperSupersetOf(const auto& other) const {
        if (const HashSet* twin = WithSameComparer(other)) return twin->_count < _count && IsSupersetOf(other);
        // One element that is not in this set already makes the answer false, so counting stops at
        // it.
        const ElementCount counted = CountElements(other, true);
        return counted.uniqueCount < _count && counted.unfoundCount == 0;
    }
    bool Overlaps(const auto& other) const {
        return _count > 0 &&
               std::any_of(std::begin(other), std::end(other), [this](const T& item) { return Contains(item); });
    }
    bool SetEquals(const auto& other) const {
        if (const HashSet* twin = WithSameComparer(other)) return twin->_count == _count && IsSupersetOf(other);
        // {1, 2} equals the range 2, 1, 1: two unique elements and none unfound.
        const ElementCount counted = CountElements(other, true);
        return counted.uniqueCount == _count && counted.unfoundCount == 0;
    }

    static HashSetEqualityComparer<T> CreateSetComparer() { return HashSetEqualityComparer<T>(); }
    /// `comparer` decides only between sets whose own comparers differ. Either set may be null.
    static bool HashSetEquals(const HashSet* set1, const HashSet* set2, const EqualityComparer<T>& comparer) {
        // Two null pointers are equal, and a null one never equals a set, not even an empty one.
        if (!set1 || !set2) return set1 == set2;
        if (set1->WithSameComparer(*set2)) return set1->SetEquals(*set2);
        // Checks both directions, as the sets' own comparers differ and their counts need not
        // agree under `comparer`. It compares elements pair by pair, so the cost grows with the
        // product of the sizes.
        return set1->Covers(*set2, comparer) && set2->Covers(*set1, comparer);
    }

    Enumerator GetEnumerator() const { return Enumerator(*this); }
    iterator begin() const { return iterator(GetEnumerator()); }
    iterator end() const { return {}; }

private:
    friend class HashSetEqualityComparer<T>;

    static constexpr int kNone = -1;
    // Clearing the sign bit keeps `hash % capacity()` a valid index and keeps a real hash from
    // equalling `kNone`, which marks an empty slot.
    static constexpr int Lower31BitMask = 0x7FFFFFFF;
    static constexpr int ShrinkThreshold = 3;

    /// `next` chains the slots of one bucket, or the vacated slots.
    struct Slot {
        int hashCode = kNone;
        int next = kNone;
        T value{};
    };

    /// How many distinct elements of this set a sequence holds, and how many of its elements this set lacks.
    struct ElementCount {
        int uniqueCount = 0;
        int unfoundCount = 0;
    };

    // Gives -1 when the length is not known without a walk.
    static int KnownCount(const auto& sequence) {
        if constexpr (requires { std::size(sequence); }) return Base::Count(sequence);
        return kNone;
    }
    template <class Range>
    const HashSet* WithSameComparer(const Range& other) const {
        if constexpr (std::derived_from<Range, HashSet>) {
            // Compares the objects, not their behaviour: two separate comparers of the same class
            // count as different.
            if (other._comparer == _comparer) return &other;
        }
        return nullptr;
    }

    bool IsOccupied(int index) const { return _slots[index].hashCode != kNone; }
    int HashOf(const T& item) const {
        // Applies to types such as pointers, where a null element hashes to 0 without reaching
        // `GetHashCode`. `Equals` may still be given it.
        if constexpr (requires { !item, *item; }) {
            if (!item) return 0;
        }
        return _comparer->GetHashCode(item) & Lower31BitMask;
    }
    int InternalIndexOf(const T& item) const {
        // A set without storage has capacity 0, and the remainder below would divide by zero.
        if (_buckets.empty()) return kNone;
        const int hash = HashOf(item);
        int index = _buckets[hash % capacity()];
        // Comparing the stored hashes first spares most calls of `Equals` for different elements
        // in one bucket.
        while (index != kNone && (_slots[index].hashCode != hash || !_comparer->Equals(_slots[index].value, item))) {
            index = _slots[index].next;
        }
        return index;
    }

    /// The element's slot, and whether it was added.
    std::pair<int, bool> AddOrGetLocation(const T& item) {
        if (const int present = InternalIndexOf(item); present != kNone) return {present, false};
        // Hashing and copying come before a slot is taken, so if either throws, the set is
        // unchanged.
        Slot filled{HashOf(item), kNone, item};
        const int index = TakeSlot();
        _slots[index] = std::move(filled);
        Chain(index);
        ++_count;
        ++_version;
        return {index, true};
    }
    int TakeSlot() {
        // The slot vacated last is reused first, and its link becomes the new head of the free
        // list.
        if (_freeList != kNone) return std::exchange(_freeList, _slots[_freeList].next);
        // Reached only with no vacated slot left, which is the condition that `SetCapacity` sets.
        if (_lastIndex == capacity()) IncreaseCapacity();
        return _lastIndex++;
    }
    // Puts the slot at the head of its bucket's chain; its hash must already be stored.
    void Chain(int index) { _slots[index].next = std::exchange(_buckets[_slots[index].hashCode % capacity()], index); }
    void Vacate(int index) {
        // Follows the links themselves rather than the slots, so the first slot of a bucket and a
        // later one are unhooked in the same way.
        int* link = &_buckets[_slots[index].hashCode % capacity()];
        while (*link != index) link = &_slots[*link].next;
        *link = _slots[index].next;
        // Resets the value at once, and uses `next` to link the slot into the free list.
        _slots[index] = Slot{kNone, _freeList, T{}};
        ++_version;
        // Once the set is empty, the free list is dropped and filling starts again at slot 0.
        _freeList = --_count == 0 ? kNone : index;
        if (_count == 0) _lastIndex = 0;
    }
    // Vacating moves no other element, so the indices that `isDoomed` was prepared for stay valid.
    void VacateWhere(auto isDoomed) {
        for (int i = 0; i < _lastIndex; ++i) {
            if (IsOccupied(i) && isDoomed(i)) Vacate(i);
        }
    }

    void IncreaseCapacity() {
        // Called when all slots are occupied, so the count equals the capacity; sizes go 0, 3, 7,
        // 17, 37.
        const int newSize = HashHelpers::ExpandPrime(_count);
        if (newSize <= _count) throw Base::ArgumentException("CapacityOverflow");
        SetCapacity(newSize);
    }
    /// No slot may be vacated.
    void SetCapacity(int newSize) {
        _slots.resize(newSize);
        _buckets = std::vector<int>(newSize, kNone);
        // The bucket depends on the capacity, so all elements are chained anew. A vacated slot
        // would give the bucket index -1.
        for (int i = 0; i < _lastIndex; ++i) Chain(i);
    }
    // Takes over the slots with their gaps but not the comparer; the callers make sure that it is
    // the same object, as the chains depend on its hashes.
    void CopyFrom(const HashSet& source) {
        if (source._count == 0) return;
        _buckets = source._buckets;
        _slots = source._slots;
        _count = source._count;
        _lastIndex = source._lastIndex;
        _freeList = source._freeList;
        // Drops a sparse layout: 5 elements in 37 slots compare 17 with 37 and are packed into 7.
        if (HashHelpers::ExpandPrime(_count + 1) < capacity()) TrimExcess();
    }

    // Adds new elements at once but only marks old ones for removal, so slots do not change hands
    // during the walk. {1, 2} with the range 2, 3, 3 becomes {1, 3}.
    void SymmetricExceptWithSequence(const auto& other) {
        const int originalLastIndex = _lastIndex;
        BitHelper toRemove(originalLastIndex);
        BitHelper added(originalLastIndex);
        for (const T& item : other) {
            const auto [index, isNew] = AddOrGetLocation(item);
            if (isNew) added.MarkBit(index);
            // A new element may have filled a vacated slot below the old end; its mark in `added`
            // keeps a repeat from removing it.
            if (index < originalLastIndex && !added.IsMarked(index)) toRemove.MarkBit(index);
        }
        VacateWhere([&](int index) { return toRemove.IsMarked(index); });
    }
    ElementCount CountElements(const auto& other, bool returnIfUnfound) const {
        BitHelper found(_lastIndex);
        return CheckUniqueAndUnfoundElements(other, returnIfUnfound, found);
    }
    // Identifies an element by its slot, so repeats in `other` count once. After an early stop the
    // counts are partial, and only a nonzero `unfoundCount` is conclusive.
    ElementCount CheckUniqueAndUnfoundElements(const auto& other, bool returnIfUnfound, BitHelper& found) const {
        ElementCount counted;
        for (const T& item : other) {
            const int index = InternalIndexOf(item);
            if (index == kNone) {
                ++counted.unfoundCount;
                if (returnIfUnfound) break;
            } else if (!found.IsMarked(index)) {
                found.MarkBit(index);
                ++counted.uniqueCount;
            }
        }
        return counted;
    }
    // Searches without hashes, since the stored ones come from the set's own comparer and not from
    // `comparer`.
    bool Covers(const HashSet& other, const EqualityComparer<T>& comparer) const {
        return std::all_of(other.begin(), other.end(), [&](const T& wanted) {
            return std::any_of(begin(), end(), [&](const T& item) { return comparer.Equals(item, wanted); });
        });
    }

    std::vector<int> _buckets;
    std::vector<Slot> _slots;
    // The occupied slots only; `_lastIndex - _count` slots are vacated.
    int _count = 0;
    /// The slots from here on are unused.
    int _lastIndex = 0;
    // The head of the chain of vacated slots, or `kNone`.
    int _freeList = kNone;
    ComparerPtr _comparer;
    // Raised by additions, removals and `Clear`, but not by an `Add` that finds its element
    // present.
    uint32_t _version = 0;
};

/// Compares and hashes whole sets, whatever the order of their slots.
template <class T>
class HashSetEqualityComparer {
public:
    explicit HashSetEqualityComparer(typename EqualityComparer<T>::Ptr comparer = nullptr)
        : _comparer(EqualityComparer<T>::OrDefault(std::move(comparer))) {}

    // This object's comparer matters only when the two sets do not share one.
    bool Equals(const HashSet<T>* x, const HashSet<T>* y) const { return HashSet<T>::HashSetEquals(x, y, *_comparer); }
    int GetHashCode(const HashSet<T>* set) const {
        int hash = 0;
        if (!set) return hash;
        // Exclusive or gives the same result in any order. Null and empty sets both hash to 0,
        // though they are not equal.
        for (const T& item : *set) hash ^= _comparer->GetHashCode(item) & HashSet<T>::Lower31BitMask;
        return hash;
    }

    bool operator==(const HashSetEqualityComparer&) const = default;
    // Hashes the same member that `==` compares, so equal comparers have equal hashes.
    size_t GetHashCode() const { return Base::Hash()(_comparer); }

private:
    typename EqualityComparer<T>::Ptr _comparer;
};

}  // namespace OrderedCollections::Internal
