#include "base/yaml/node.h"

#include "base/file.h"
#include "base/format.h"

#include <yaml-cpp/emitterstyle.h>
#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/exceptions.h>
#include <yaml-cpp/parser.h>
#include <algorithm>
#include <bit>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <unordered_set>
#include <utility>

namespace Base::Yaml {

Node::Node(Kind kind, std::shared_ptr<const std::string> file, int line)
    : _kind(kind), _line(line), _file(std::move(file)) {}

const std::string& Node::text() const {
    if (!isScalar()) Fail("expected a single value");
    return _text;
}

const std::vector<Node>& Node::items() const {
    if (!isList() && !isNull()) Fail("expected a list");
    return _items;
}

const std::vector<Entry>& Node::entries() const {
    if (!isMap() && !isNull()) Fail("expected a map");
    return _entries;
}

namespace {

/// Below this many entries a map is searched in order.
constexpr size_t IndexedFrom = 16;

size_t HashOf(std::string_view key) { return std::hash<std::string_view>{}(key); }

}  // namespace

const Node* Node::Find(std::string_view key) const {
    entries();
    const size_t found = FindEntry(key);
    return found == NoEntry ? nullptr : &_entries[found].value;
}

size_t Node::FindEntry(std::string_view key) const {
    if (_slots.empty()) {
        for (size_t entry = 0; entry < _entries.size(); ++entry) {
            if (_entries[entry].key.isScalar() && _entries[entry].key._text == key) return entry;
        }
        return NoEntry;
    }
    const size_t mask = _slots.size() - 1;
    for (size_t slot = HashOf(key) & mask; _slots[slot] != 0; slot = (slot + 1) & mask) {
        if (_entries[_slots[slot] - 1].key._text == key) return _slots[slot] - 1;
    }
    return NoEntry;
}

void Node::Index(size_t entry) {
    if (!_entries[entry].key.isScalar()) return;
    // Kept at most half full, so that a search meets a free slot soon.
    if (_slots.size() < 2 * _entries.size()) return Reindex();
    const size_t mask = _slots.size() - 1;
    size_t slot = HashOf(_entries[entry].key._text) & mask;
    while (_slots[slot] != 0) slot = (slot + 1) & mask;
    _slots[slot] = static_cast<uint32_t>(entry + 1);
}

void Node::Reindex() {
    _slots.assign(std::bit_ceil(4 * _entries.size()), 0);
    for (size_t entry = 0; entry < _entries.size(); ++entry) Index(entry);
}

const Node& Node::At(std::string_view key) const {
    const Node* value = Find(key);
    if (!value) Fail("'" + std::string(key) + "' is missing");
    return *value;
}

Node Node::EmptyMap() const {
    Node map(Kind::Map, _file, _line);
    map._tag = _tag;
    return map;
}

void Node::SetText(std::string text, bool isQuoted) {
    _kind = Kind::Scalar;
    _text = std::move(text);
    _isQuoted = isQuoted;
}

void Node::Append(Node item) {
    _kind = Kind::List;
    _items.push_back(std::move(item));
}

void Node::Set(Node key, Node value) {
    _kind = Kind::Map;
    if (const size_t present = key.isScalar() ? FindEntry(key._text) : NoEntry; present != NoEntry)
        return void(_entries[present].value = std::move(value));
    if (_entries.size() >= UINT32_MAX) Fail("the map has too many keys");
    _entries.push_back({std::move(key), std::move(value)});
    if (_entries.size() >= IndexedFrom) Index(_entries.size() - 1);
}

std::string Node::location() const { return (_file ? *_file : "?") + ":" + std::to_string(_line); }

void Node::Fail(std::string_view message) const { throw Error(location() + ": " + std::string(message)); }

namespace {

/// Authored texts hold less than a node per byte, even with their aliases written out.
constexpr size_t NodesPerByte = 2;
constexpr size_t NodesAtLeast = 100'000;
/// A long scalar counts once for every this many bytes, so that an alias of a long text costs what it copies.
constexpr size_t BytesPerNode = 64;

/// Builds the node tree from the parser's events.
class TreeBuilder : public YAML::EventHandler {
public:
    TreeBuilder(std::string fileName, size_t textSize)
        : _file(std::make_shared<std::string>(std::move(fileName))), _budget(MaxNodes(textSize)) {}

    Node At(const YAML::Mark& mark, Node::Kind kind = Node::Kind::Null) const { return {kind, _file, mark.line + 1}; }
    Node TakeRoot() { return _root ? std::move(*_root) : Node(Node::Kind::Null, _file, 1); }

    void OnDocumentStart(const YAML::Mark& mark) override {
        if (_root) At(mark).Fail("a file holds one document");
    }
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark& mark, YAML::anchor_t anchor) override { Add(At(mark), anchor, 1); }

    void OnAlias(const YAML::Mark& mark, YAML::anchor_t anchor) override {
        const auto found = _anchors.find(anchor);
        if (found == _anchors.end()) At(mark).Fail("an alias inside its own anchor");
        Add(found->second.node, YAML::NullAnchor, found->second.cost);
    }

    void OnScalar(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t anchor,
                  const std::string& text) override {
        Node node = Tagged(At(mark), tag);
        node.SetText(text, tag == "!");
        Add(std::move(node), anchor, 1 + text.size() / BytesPerNode);
    }

    void OnSequenceStart(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t anchor,
                         YAML::EmitterStyle::value) override {
        Open(Tagged(At(mark, Node::Kind::List), tag), anchor);
    }
    void OnSequenceEnd() override { Close(); }

    void OnMapStart(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t anchor,
                    YAML::EmitterStyle::value) override {
        Open(Tagged(At(mark, Node::Kind::Map), tag), anchor);
    }
    void OnMapEnd() override { Close(); }

private:
    struct OpenNode {
        Node node;
        YAML::anchor_t anchor;
        /// The nodes in the tree before this one opened.
        size_t nodesBefore;
        std::optional<Node> key;
        /// Keys that came with "<<", which a key written in the map may still replace once.
        std::unordered_set<std::string> mergedKeys;
    };
    struct Anchored {
        Node node;
        size_t cost;
    };

    static Node Tagged(Node node, const std::string& tag) {
        if (tag.starts_with('!')) node.SetTag(tag.substr(1));
        return node;
    }

    void Open(Node node, YAML::anchor_t anchor) {
        _open.push_back({std::move(node), anchor, _nodes, {}, {}});
        Spend(1, _open.back().node);
    }

    void Close() {
        OpenNode closed = std::move(_open.back());
        _open.pop_back();
        Finish(std::move(closed.node), closed.anchor, _nodes - closed.nodesBefore);
    }

    /// Counts a node that is new to the tree, then places it.
    void Add(Node node, YAML::anchor_t anchor, size_t cost) {
        Spend(cost, node);
        Finish(std::move(node), anchor, cost);
    }

    /// Counts nodes of the tree, or else copies kept by anchors.
    void Spend(size_t cost, const Node& at, bool isInTree = true) {
        (isInTree ? _nodes : _anchorCopies) += cost;
        if (_nodes + _anchorCopies > _budget)
            at.Fail(Format("the aliases stand for more than {0} nodes, too many for this text", _budget));
    }

    void Finish(Node node, YAML::anchor_t anchor, size_t cost) {
        if (anchor != YAML::NullAnchor) {
            // The anchor keeps a copy of its own.
            Spend(cost, node, false);
            _anchors.insert_or_assign(anchor, Anchored{node, cost});
        }
        if (_open.empty())
            _root = std::move(node);
        else if (_open.back().node.isList())
            _open.back().node.Append(std::move(node));
        else if (!_open.back().key)
            _open.back().key = std::move(node);
        else
            AddEntry(_open.back(), *std::exchange(_open.back().key, std::nullopt), std::move(node));
    }

    static void AddEntry(OpenNode& map, Node key, Node value) {
        if (key.isScalar() && !key.isQuoted() && key.text() == "<<") return Merge(map, value);
        if (key.isScalar() && map.node.Find(key.text()) && !map.mergedKeys.erase(key.text()))
            key.Fail("the key '" + key.text() + "' is repeated");
        map.node.Set(std::move(key), std::move(value));
    }

    static void Merge(OpenNode& map, const Node& defaults) {
        if (defaults.isList()) {
            for (const Node& item : defaults.items()) Merge(map, item);
            return;
        }
        for (const Entry& entry : defaults.entries()) {
            if (map.node.Find(entry.key.text())) continue;
            map.mergedKeys.insert(entry.key.text());
            map.node.Set(entry.key, entry.value);
        }
    }

    std::shared_ptr<const std::string> _file;
    const size_t _budget;
    size_t _nodes = 0;
    size_t _anchorCopies = 0;
    std::vector<OpenNode> _open;
    std::map<YAML::anchor_t, Anchored> _anchors;
    std::optional<Node> _root;
};

}  // namespace

size_t MaxNodes(size_t textBytes) { return NodesAtLeast + NodesPerByte * textBytes; }

Node Parse(std::string_view text, std::string fileName) {
    TreeBuilder builder(std::move(fileName), text.size());
    try {
        std::istringstream input{std::string(text)};
        YAML::Parser parser(input);
        while (parser.HandleNextDocument(builder)) {
        }
    } catch (const YAML::Exception& error) {
        builder.At(error.mark).Fail(error.msg);
    }
    return builder.TakeRoot();
}

Node ParseFile(const std::filesystem::path& path) { return Parse(File::ReadAllText(path), path.string()); }

}  // namespace Base::Yaml
