/*
 * Keeps an ordered sequence of elements in reusable nodes that callers can hold on to. Adding a
 * value wraps it in a node from the pool, and Link then ties the node into the ring. Unlink is the
 * matching way out: it detaches and empties the node, then drops the list's own hold on it. A node
 * is thus held by its list while linked and by each Handle, and it goes back to the pool or is
 * deleted when that tally reaches zero. Link, Unlink and Swap also advance a version number, which
 * walks compare on each step to notice changes.
 */
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

#include "base/errors.h"
#include "core/enumeration.h"

namespace OrderedCollections::Internal {

// Declared ahead because nodes point back to their list and name it as a friend.
template <class T>
class LinkedList;

/// One element of a `LinkedList`. Nodes come from a pool per element type, and return to it when their last holder, a
/// list or a `Handle`, lets go.
template <class T>
class LinkedListNode {
public:
    /// Holds a node, or none.
    class Handle {
    public:
        Handle(LinkedListNode* node = nullptr) : _node(node) {
            if (_node) ++_node->_holders;
        }
        Handle(const Handle& other) : Handle(other._node) {}
        // The parameter is already a counted copy, so after the swap its destructor releases the
        // node held before. Assigning a handle to itself leaves the tally as it was.
        Handle& operator=(Handle other) {
            std::swap(_node, other._node);
            return *this;
        }
        ~Handle() {
            if (_node) _node->Release();
        }

        LinkedListNode* get() const { return _node; }
        LinkedListNode* operator->() const { return &Base::Deref(_node); }
        explicit operator bool() const { return _node != nullptr; }
        bool operator==(const Handle&) const = default;

    private:
        LinkedListNode* _node;
    };

    /// The free nodes of one element type, last in, first out. Safe to use from several threads.
    class LinkedListNodePool {
    public:
        static constexpr int POOL_MAX_CAPACITY = 150;

        int count() const { return _count; }
        bool full() const { return _count >= POOL_MAX_CAPACITY; }

    private:
        friend LinkedListNode;

        // The first test avoids the lock when nothing is free, and the second is needed because
        // another thread may take the last node in between. A null result makes Get allocate.
        LinkedListNode* Pop() {
            if (_count == 0) return nullptr;
            const std::lock_guard lock(_mutex);
            return _count == 0 ? nullptr : _free[--_count];
        }
        // Returns false when 150 nodes are already stored, and the caller then keeps ownership and
        // must delete the node. The limit is tested again under the lock so that two threads
        // cannot both fill the last slot.
        bool Push(LinkedListNode* node) {
            if (full()) return false;
            const std::lock_guard lock(_mutex);
            if (full()) return false;
            _free[_count++] = node;
            return true;
        }

        std::mutex _mutex;
        // Atomic because count(), full() and the early tests read it without the lock. Changes
        // happen only under the mutex.
        std::atomic<int> _count = 0;
        LinkedListNode* _free[POOL_MAX_CAPACITY] = {};
    };

    static LinkedListNodePool& NodePool() {
        // Never destroyed, because static containers release their nodes after any other static could be gone.
        static auto* const pool = new LinkedListNodePool();
        return *pool;
    }

    /// A detached node that holds `value`.
    static Handle Get(T value) {
        LinkedListNode* node = NodePool().Pop();
        if (!node) node = new LinkedListNode();
        node->_item = std::move(value);
        return node;
    }

    const LinkedList<T>* list() const { return _list; }
    // The ring has no null ends, so the last node is recognised by its successor being the head.
    // Null there, or for a detached node, is what stops a search.
    Handle next() const { return _list && _next != _list->_head ? _next : nullptr; }
    Handle previous() const { return _list && this != _list->_head ? _prev : nullptr; }
    /// Replacing the element does not disturb a walk.
    T& value() { return _item; }
    const T& value() const { return _item; }

private:
    friend class LinkedList<T>;

    // Private, so that outside code cannot create a node on the stack or delete one past its
    // holder tally.
    LinkedListNode() = default;
    ~LinkedListNode() = default;

    void Invalidate() {
        _list = nullptr;
        _next = _prev = nullptr;
        _item = T{};
    }
    // Emptying the node first frees what the element owned instead of keeping it alive in the
    // pool. It also runs the element's own clean-up before the pool's mutex is taken, so an
    // element that releases further nodes of this type does not meet a held lock.
    void Release() {
        if (--_holders > 0) return;
        Invalidate();
        if (!NodePool().Push(this)) delete this;
    }

    LinkedListNode* _next = nullptr;
    T _item{};
    LinkedListNode* _prev = nullptr;
    LinkedList<T>* _list = nullptr;
    // One for each Handle plus one for the list while linked. It is a plain integer, so handles to
    // one node need outside synchronisation if threads share them.
    int _holders = 0;
};

/// A doubly linked ring of pooled nodes. A walk throws `InvalidOperationException` once a node was linked or unlinked.
template <class T>
class LinkedList {
public:
    using Node = LinkedListNode<T>;
    using Handle = typename Node::Handle;

    /// A walk that keeps a copy of the current element.
    class Enumerator {
    public:
        Enumerator() = default;
        explicit Enumerator(const LinkedList& list) : _list(&list), _node(list._head), _version(list._version) {}

        bool MoveNext() {
            // Must come before any use of `_node`, a raw pointer that does not hold the node:
            // after a removal it may already be pooled or deleted.
            if (_version != _list->_version) ThrowChangedDuringWalk();
            if (!_node) return false;
            _current = _node->_item;
            _node = _node->_next == _list->_head ? nullptr : _node->_next;
            return true;
        }
        const T& Current() const { return _current; }
        void Reset() {
            if (_version != _list->_version) ThrowChangedDuringWalk();
            *this = Enumerator(*_list);
        }

    private:
        const LinkedList* _list = nullptr;
        const Node* _node = nullptr;
        uint32_t _version = 0;
        T _current{};
    };
    using iterator = EnumeratorIterator<Enumerator>;

    LinkedList() = default;
    // Delegating to the default constructor first means the destructor runs if adding an item
    // throws, so the nodes linked so far are released.
    template <class Range>
    explicit LinkedList(const Range& items) : LinkedList() {
        for (const auto& item : items) AddLast(item);
    }
    // Nodes carry a pointer to their one list, so a copied head would share nodes that belong
    // elsewhere. Swap hands them over instead.
    LinkedList(const LinkedList&) = delete;
    LinkedList& operator=(const LinkedList&) = delete;
    ~LinkedList() { Clear(); }

    int count() const { return _count; }
    Handle first() const { return _head; }
    Handle last() const { return _head ? _head->_prev : nullptr; }

    Handle AddLast(T value) { return AddLast(Node::Get(std::move(value))); }
    Handle AddFirst(T value) { return AddFirst(Node::Get(std::move(value))); }
    Handle AddAfter(const Handle& node, T value) { return AddAfter(node, Node::Get(std::move(value))); }
    Handle AddBefore(const Handle& node, T value) { return AddBefore(node, Node::Get(std::move(value))); }

    Handle AddLast(const Handle& newNode) {
        Link(_head, ValidateNewNode(newNode));
        return newNode;
    }
    // In a ring, the place before the head is both the end and the start, so only the head has to
    // move. With A, B and a new C, AddLast gives A, B, C, and moving the head to C gives C, A, B.
    Handle AddFirst(const Handle& newNode) { return _head = AddLast(newNode).get(); }
    Handle AddAfter(const Handle& node, const Handle& newNode) {
        Node* successor = ValidateNode(node)->_next;
        Link(successor, ValidateNewNode(newNode));
        return newNode;
    }
    Handle AddBefore(const Handle& node, const Handle& newNode) {
        Node* successor = ValidateNode(node);
        Link(successor, ValidateNewNode(newNode));
        // Without this, a node put before the head would count as the last one.
        if (successor == _head) _head = newNode.get();
        return newNode;
    }

    /// The node stays valid, detached and empty for whoever still holds it.
    void Remove(const Handle& node) { Unlink(ValidateNode(node)); }
    bool Remove(const T& value) {
        const Handle node = Find(value);
        if (node) Remove(node);
        return static_cast<bool>(node);
    }
    void RemoveFirst() { Unlink(NonEmptyHead()); }
    void RemoveLast() { Unlink(NonEmptyHead()->_prev); }
    void Clear() {
        while (_head) Unlink(_head);
        // Advances the version even if the list was empty, so walks end in that case too.
        ++_version;
    }

    Handle Find(const T& value) const { return Search(first(), &Node::next, value); }
    Handle FindLast(const T& value) const { return Search(last(), &Node::previous, value); }
    bool Contains(const T& value) const { return static_cast<bool>(Find(value)); }

    void CopyTo(std::span<T> array, int index) const {
        if (index < 0 || index > std::ssize(array)) throw Base::ArgumentOutOfRangeException("index", "IndexOutOfRange");
        // Both checks precede the copying, so a refused call writes nothing. With 5 slots, index 3
        // and 3 elements, 2 < 3 throws; an index equal to the size passes only for an empty list.
        if (std::ssize(array) - index < _count) throw Base::ArgumentException("InsufficientSpace");
        for (const T& item : *this) array[index++] = item;
    }

    /// Exchanges the nodes of two lists, which ends the walks of both.
    void Swap(LinkedList& other) noexcept {
        std::swap(_head, other._head);
        std::swap(_count, other._count);
        AdoptNodes();
        other.AdoptNodes();
    }

    Enumerator GetEnumerator() const { return Enumerator(*this); }
    iterator begin() const { return iterator(GetEnumerator()); }
    iterator end() const { return {}; }

private:
    friend Node;

    Node* ValidateNode(const Handle& node) const {
        if (!node) throw Base::ArgumentNullException("node");
        if (node->_list != this) throw Base::InvalidOperationException("ExternalLinkedListNode");
        return node.get();
    }
    static Node* ValidateNewNode(const Handle& node) {
        if (!node) throw Base::ArgumentNullException("node");
        if (node->_list) throw Base::InvalidOperationException("LinkedListNodeIsAttached");
        return node.get();
    }
    Node* NonEmptyHead() const {
        if (!_head) throw Base::InvalidOperationException("LinkedListEmpty");
        return _head;
    }

    /// Links `node` before `successor`, which is null only in an empty list.
    void Link(Node* successor, Node* node) {
        node->_next = successor ? successor : node;
        node->_prev = successor ? successor->_prev : node;
        node->_prev->_next = node;
        node->_next->_prev = node;
        node->_list = this;
        ++node->_holders;
        if (!_head) _head = node;
        ++_count;
        ++_version;
    }
    void Unlink(Node* node) {
        node->_next->_prev = node->_prev;
        node->_prev->_next = node->_next;
        // A node that is its own successor was the only one, so the list becomes empty.
        if (node == _head) _head = node->_next == node ? nullptr : node->_next;
        --_count;
        ++_version;
        // Needed besides the call in Release, because a node that a Handle still holds is not
        // emptied there.
        node->Invalidate();
        node->Release();
    }
    // Counts its steps because following `_next` in a ring never reaches null.
    void AdoptNodes() {
        Node* node = _head;
        for (int i = 0; i < _count; ++i, node = node->_next) node->_list = this;
        ++_version;
    }
    static Handle Search(Handle node, Handle (Node::*step)() const, const T& value) {
        while (node && !(node->_item == value)) node = (node.get()->*step)();
        return node;
    }

    Node* _head = nullptr;
    int _count = 0;
    uint32_t _version = 0;
};

}  // namespace OrderedCollections::Internal
