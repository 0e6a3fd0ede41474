/*
 * Picks the prime table sizes for the hash set and keeps the bit marks that its set operations
 * use.
 */
#include "core/hash_set.h"

#include "base/numeric.h"

namespace OrderedCollections::Internal {
namespace {

// Must stay in ascending order, because `GetPrime` searches it by halves.
constexpr int kPrimes[] = {
    3,      7,       11,      17,      23,      29,      37,      47,      59,      71,      89,      107,
    131,    163,     197,     239,     293,     353,     431,     521,     631,     761,     919,     1103,
    1327,   1597,    1931,    2333,    2801,    3371,    4049,    4861,    5839,    7013,    8419,    10103,
    12143,  14591,   17519,   21023,   25229,   30293,   36353,   43627,   52361,   62851,   75431,   90523,
    108631, 130363,  156437,  187751,  225307,  270371,  324449,  389357,  467237,  560689,  672827,  807403,
    968897, 1162687, 1395263, 1674319, 2009191, 2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369};

}  // namespace

// Tries odd divisors up to the square root; the 64-bit divisor keeps its square from overflowing.
bool HashHelpers::IsPrime(int candidate) {
    if (candidate % 2 == 0) return candidate == 2;
    for (int64_t divisor = 3; divisor * divisor <= candidate; divisor += 2) {
        if (candidate % divisor == 0) return false;
    }
    return true;
}

// Takes the first listed prime that is large enough, so 8 gives 11, and searches the odd numbers
// only beyond the end of the list.
int HashHelpers::GetPrime(int min) {
    if (min < 0) throw Base::ArgumentException("CapacityOverflow");
    if (const int* listed = std::ranges::lower_bound(kPrimes, min); listed != std::end(kPrimes)) return *listed;
    for (int candidate = min | 1; candidate < INT32_MAX; candidate += 2) {
        if (IsPrime(candidate) && (candidate - 1) % HashPrime != 0) return candidate;
    }
    return min;
}

// Doubling 7 gives 14 and so 17. A product that wraps to a negative number is huge when read as
// unsigned, so it is cut to the maximum; growing from the maximum itself makes `GetPrime` throw.
int HashHelpers::ExpandPrime(int oldSize) {
    const int newSize = Base::WrappingMultiply(oldSize, 2);
    const bool tooLarge = static_cast<uint32_t>(newSize) > MaxPrimeArrayLength && oldSize < MaxPrimeArrayLength;
    return tooLarge ? MaxPrimeArrayLength : GetPrime(newSize);
}

BitHelper::BitHelper(int bitCount) {
    const int length = ToIntArrayLength(bitCount);
    if (length > StackAllocThreshold) _heapWords.resize(length);
    _words = {_heapWords.empty() ? _inlineWords.data() : _heapWords.data(), static_cast<size_t>(length)};
}

void BitHelper::MarkBit(int bitPosition) {
    if (bitPosition >= 0 && bitPosition / IntSize < std::ssize(_words)) {
        // Position 37 is bit 5 of word 1.
        _words[bitPosition / IntSize] |= 1u << bitPosition % IntSize;
    }
}

bool BitHelper::IsMarked(int bitPosition) const {
    return bitPosition >= 0 && bitPosition / IntSize < std::ssize(_words) &&
           (_words[bitPosition / IntSize] >> bitPosition % IntSize & 1) != 0;
}

}  // namespace OrderedCollections::Internal
