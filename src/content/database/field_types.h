#pragma once

#include "base/collections.h"
#include "base/errors.h"
#include "base/reflection/traits.h"

#include <string>
#include <vector>

// The content file tells a null text or collection from an empty one. Few readers care, so these types are the
// ordinary string, vector and map, and a null one reads as empty. Those who care ask `isNull()` or `Required()`.

namespace Qev::Reference {

/// The mark that an empty text or collection stands for null. A default-constructed one does.
class NullMark {
public:
    void MarkNull(bool isNull) { _isMarkedNull = isNull; }
    bool isMarkedNull() const { return _isMarkedNull; }

protected:
    explicit NullMark(bool isNull) : _isMarkedNull(isNull) {}

private:
    bool _isMarkedNull;
};

/// A text field of a record.
class Text : public std::string, public NullMark {
public:
    Text() : NullMark(true) {}
    Text(std::string text) : std::string(std::move(text)), NullMark(false) {}
    Text(const char* text) : std::string(text ? text : ""), NullMark(text == nullptr) {}

    bool isNull() const { return empty() && isMarkedNull(); }
    const std::string& ToString() const { return *this; }
    size_t GetHashCode() const { return empty() ? 0 : std::hash<std::string>()(*this); }
    /// Raises `NullReferenceException` when null.
    const std::string& Required(std::source_location where = std::source_location::current()) const {
        if (isNull()) Base::ThrowNullReference(where);
        return *this;
    }
};

/// A list or array field of a record. A bad index raises `IndexOutOfRangeException`.
template <class T>
class List : public std::vector<T>, public NullMark {
public:
    List() : NullMark(true) {}
    List(std::vector<T> items) : std::vector<T>(std::move(items)), NullMark(false) {}
    List(std::initializer_list<T> items) : std::vector<T>(items), NullMark(false) {}

    bool isNull() const { return this->empty() && isMarkedNull(); }
    int count() const { return static_cast<int>(this->size()); }
    const T& operator[](int64_t index) const { return Base::At(static_cast<const std::vector<T>&>(*this), index); }
    const T& front() const { return (*this)[0]; }
    const T& back() const { return (*this)[count() - 1]; }
    const List& Required(std::source_location where = std::source_location::current()) const {
        if (isNull()) Base::ThrowNullReference(where);
        return *this;
    }
};

/// A dictionary field of a record. It walks in the order of the content file.
template <class K, class V>
class Dictionary : public Base::Map<K, V>, public NullMark {
public:
    Dictionary() : NullMark(true) {}
    Dictionary(Base::Map<K, V> entries) : Base::Map<K, V>(std::move(entries)), NullMark(false) {}
    Dictionary(std::initializer_list<std::pair<const K, V>> entries) : Base::Map<K, V>(entries), NullMark(false) {}

    bool isNull() const { return this->empty() && isMarkedNull(); }
    const Dictionary& Required(std::source_location where = std::source_location::current()) const {
        if (isNull()) Base::ThrowNullReference(where);
        return *this;
    }
};

}  // namespace Qev::Reference

template <class T>
struct Base::ContainerTraits<Qev::Reference::List<T>> : Base::ListTraits<Qev::Reference::List<T>> {};
