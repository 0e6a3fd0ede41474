#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/collections.h"

namespace OrderedCollections::Internal {

/// Finds list nodes by the key inside them, which `KeyOf` extracts from a node's element. It is one flat table with
/// linear probing, so that an insertion allocates nothing but its node.
template <class Key, class Node, class KeyOf>
class NodeIndex {
public:
    Node* Find(const Key& key) const { return _slots.empty() ? nullptr : _slots[Probe(key)]; }

    /// The node's key must be absent.
    void Add(Node* node) {
        if ((_count + 1) * 2 > _slots.size()) Grow();
        Place(node);
        ++_count;
    }

    /// Forgets the node of this key and returns it; null if there is none.
    Node* Take(const Key& key) {
        if (_slots.empty()) return nullptr;
        const size_t slot = Probe(key);
        Node* taken = std::exchange(_slots[slot], nullptr);
        if (!taken) return nullptr;
        --_count;
        // A gap would hide the rest of the run from later probes.
        for (size_t next = After(slot); _slots[next]; next = After(next)) Place(std::exchange(_slots[next], nullptr));
        return taken;
    }

    void Clear() {
        std::fill(_slots.begin(), _slots.end(), nullptr);
        _count = 0;
    }

private:
    size_t Home(const Key& key) const {
        constexpr uint64_t kGoldenRatio = 0x9e3779b97f4a7c15ULL;
        return Base::Hash()(key) * kGoldenRatio >> (64 - std::countr_zero(_slots.size()));
    }
    size_t After(size_t slot) const { return (slot + 1) & (_slots.size() - 1); }

    /// The slot that holds the key, or the free one that ends its run.
    size_t Probe(const Key& key) const {
        size_t slot = Home(key);
        while (_slots[slot] && !(KeyOf()(_slots[slot]->value()) == key)) slot = After(slot);
        return slot;
    }
    void Place(Node* node) {
        size_t slot = Home(KeyOf()(node->value()));
        while (_slots[slot]) slot = After(slot);
        _slots[slot] = node;
    }
    void Grow() {
        const auto old = std::exchange(_slots, std::vector<Node*>(std::max<size_t>(_slots.size() * 2, 8)));
        for (Node* node : old) {
            if (node) Place(node);
        }
    }

    std::vector<Node*> _slots;
    size_t _count = 0;
};

}  // namespace OrderedCollections::Internal
