#pragma once

#include "base/errors.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Base::Yaml {

/// A mistake in authored data. The message starts with "file:line: ".
BASE_DECLARE_EXCEPTION(Error, InvalidDataException, "The authored data is not valid.");

struct Entry;

/// One value of a YAML document, which remembers where it was written. Maps keep the order of their keys. Nodes are
/// values, and copying one is cheap; a copy may not change while another thread reads the original.
class Node {
public:
    enum class Kind { Null, Scalar, List, Map };

    Node() = default;
    Node(Kind kind, std::shared_ptr<const std::string> file, int line);

    Kind kind() const { return _kind; }
    bool isNull() const { return _kind == Kind::Null; }
    bool isScalar() const { return _kind == Kind::Scalar; }
    bool isList() const { return _kind == Kind::List; }
    bool isMap() const { return _kind == Kind::Map; }
    /// A quoted scalar is a text even when it looks like a number.
    bool isQuoted() const { return _isQuoted; }
    /// "Foo" for a value written as `!Foo ...`, else empty.
    const std::string& tag() const { return _tag; }

    /// These three raise an `Error` for a node of another kind. Null counts as an empty list or map.
    const std::string& text() const;
    const std::vector<Node>& items() const;
    const std::vector<Entry>& entries() const;

    /// The value of a map's key, or null. A large map finds it through an index, so building and reading maps takes
    /// time in proportion to their keys.
    const Node* Find(std::string_view key) const;
    /// The same, raising an `Error` when the key is missing.
    const Node& At(std::string_view key) const;

    /// A map without entries that has the location and the tag of this node.
    Node EmptyMap() const;
    void SetText(std::string text, bool isQuoted);
    void SetTag(std::string tag) { _tag = std::move(tag); }
    void Append(Node item);
    /// Adds an entry to a map, or replaces the value of its key.
    void Set(Node key, Node value);

    int line() const { return _line; }
    /// "file:line".
    std::string location() const;
    [[noreturn]] void Fail(std::string_view message) const;

private:
    struct Children;
    /// The children, after copying them if another node shares them.
    Children& OwnChildren();

    Kind _kind = Kind::Null;
    bool _isQuoted = false;
    int _line = 0;
    std::shared_ptr<const std::string> _file;
    std::string _tag;
    std::string _text;
    /// Copies of a node share its items or entries until one of them changes, so an alias costs one node.
    std::shared_ptr<Children> _children;
};

struct Entry {
    Node key;
    Node value;
};

/// Aliases repeat what their anchor holds, so that a few bytes could stand for a tree without end, which readers walk
/// in full. The tree of a text of this many bytes has at most this many nodes, with each alias counted as all that
/// its anchor holds and a long scalar as several nodes; and since the nodes take far more memory than their text, no
/// tree has more than 250,000.
size_t MaxNodes(size_t textBytes);

/// Parses one document. Anchors, aliases and the merge key "<<" work; a repeated key, a tree larger than `MaxNodes`
/// and a text longer than 1.75 MiB are an `Error`.
Node Parse(std::string_view text, std::string fileName);
Node ParseFile(const std::filesystem::path& path);

}  // namespace Base::Yaml
