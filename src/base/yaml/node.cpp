#include "base/yaml/node.h"

#include "base/file.h"
#include "base/format.h"
#include "base/text.h"

#include <yaml-cpp/depthguard.h>
#include <yaml-cpp/emitterstyle.h>
#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/exceptions.h>
#include <yaml-cpp/parser.h>
#include <algorithm>
#include <bit>
#include <functional>
#include <istream>
#include <map>
#include <optional>
#include <streambuf>
#include <unordered_set>
#include <utility>

namespace Base::Yaml {

Node::Node(Kind kind, std::shared_ptr<const std::string> file, int line)
    : _kind(kind), _line(line), _file(std::move(file)) {}

namespace {

/// Below this many entries a map is searched in order.
constexpr size_t IndexedFrom = 16;
constexpr size_t NoEntry = SIZE_MAX;

size_t HashOf(std::string_view key) { return std::hash<std::string_view>{}(key); }

}  // namespace

struct Node::Children {
    std::vector<Node> items;
    std::vector<Entry> entries;
    /// Entry positions plus one by the hash of their key, with 0 for a free slot; empty for a small map, which is
    /// searched in order.
    std::vector<uint32_t> slots;

    /// The position of the entry with that scalar key, or `NoEntry`.
    size_t Find(std::string_view key) const {
        if (slots.empty()) {
            for (size_t entry = 0; entry < entries.size(); ++entry) {
                if (entries[entry].key.isScalar() && entries[entry].key._text == key) return entry;
            }
            return NoEntry;
        }
        const size_t mask = slots.size() - 1;
        for (size_t slot = HashOf(key) & mask; slots[slot] != 0; slot = (slot + 1) & mask) {
            if (entries[slots[slot] - 1].key._text == key) return slots[slot] - 1;
        }
        return NoEntry;
    }

    void Index(size_t entry) {
        if (!entries[entry].key.isScalar()) return;
        // Kept at most half full, so that a search meets a free slot soon.
        if (slots.size() < 2 * entries.size()) return Reindex();
        const size_t mask = slots.size() - 1;
        size_t slot = HashOf(entries[entry].key._text) & mask;
        while (slots[slot] != 0) slot = (slot + 1) & mask;
        slots[slot] = static_cast<uint32_t>(entry + 1);
    }

    void Reindex() {
        slots.assign(std::bit_ceil(4 * entries.size()), 0);
        for (size_t entry = 0; entry < entries.size(); ++entry) Index(entry);
    }
};

const std::string& Node::text() const {
    if (!isScalar()) Fail("expected a single value");
    return _text;
}

const std::vector<Node>& Node::items() const {
    static const std::vector<Node> none;
    if (!isList() && !isNull()) Fail("expected a list");
    return _children ? _children->items : none;
}

const std::vector<Entry>& Node::entries() const {
    static const std::vector<Entry> none;
    if (!isMap() && !isNull()) Fail("expected a map");
    return _children ? _children->entries : none;
}

const Node* Node::Find(std::string_view key) const {
    entries();
    const size_t found = _children ? _children->Find(key) : NoEntry;
    return found == NoEntry ? nullptr : &_children->entries[found].value;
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

Node::Children& Node::OwnChildren() {
    if (!_children)
        _children = std::make_shared<Children>();
    else if (_children.use_count() > 1)
        _children = std::make_shared<Children>(*_children);
    return *_children;
}

void Node::Append(Node item) {
    _kind = Kind::List;
    OwnChildren().items.push_back(std::move(item));
}

void Node::Set(Node key, Node value) {
    _kind = Kind::Map;
    Children& children = OwnChildren();
    if (const size_t present = key.isScalar() ? children.Find(key._text) : NoEntry; present != NoEntry)
        return void(children.entries[present].value = std::move(value));
    if (children.entries.size() >= UINT32_MAX) Fail("the map has too many keys");
    children.entries.push_back({std::move(key), std::move(value)});
    if (children.entries.size() >= IndexedFrom) children.Index(children.entries.size() - 1);
}

std::string Node::location() const { return (_file ? *_file : "?") + ":" + std::to_string(_line); }

void Node::Fail(std::string_view message) const { throw Error(location() + ": " + std::string(message)); }

namespace {

/// Authored texts hold less than half a node per byte, even with their aliases written out; short ones have a floor.
constexpr size_t NodesPerByte = 1;
constexpr size_t NodesAtLeast = 100'000;
/// A node takes a few hundred bytes while the tree is built, so no text, however long, may stand for more than this.
constexpr size_t NodesAtMost = 250'000;
/// The parser holds each byte of a flow collection as a token of about 150 bytes until the collection ends.
constexpr size_t TextBytesAtMost = 7 << 18;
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
        _hasAliases = true;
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

    /// Counts nodes as readers of the tree meet them, so that an alias counts all that its anchor holds.
    void Spend(size_t cost, const Node& at) {
        _nodes += cost;
        if (_nodes <= _budget) return;
        if (_hasAliases) at.Fail(Format("the aliases stand for more than {0} nodes, too many for this text", _budget));
        at.Fail(Format("the text holds more than {0} nodes, too many for one file", _budget));
    }

    void Finish(Node node, YAML::anchor_t anchor, size_t cost) {
        if (anchor != YAML::NullAnchor) _anchors.insert_or_assign(anchor, Anchored{node, cost});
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
    bool _hasAliases = false;
    std::vector<OpenNode> _open;
    std::map<YAML::anchor_t, Anchored> _anchors;
    std::optional<Node> _root;
};

/// Reads a text in place, where a string stream would hold two copies of it.
class TextBuffer : public std::streambuf {
public:
    explicit TextBuffer(std::string_view text) {
        char* start = const_cast<char*>(text.data());
        setg(start, start, start + text.size());
    }
};

}  // namespace

size_t MaxNodes(size_t textBytes) { return std::min(NodesAtLeast + NodesPerByte * textBytes, NodesAtMost); }

Node Parse(std::string_view text, std::string fileName) {
    TreeBuilder builder(std::move(fileName), text.size());
    if (text.size() > TextBytesAtMost)
        builder.At({}).Fail(
            Format("the text is {0} bytes long, more than the {1} a file may hold", text.size(), TextBytesAtMost));
    // The parser takes any byte, but a text is UTF-8, and a byte that is not cannot be told apart from damage.
    if (const size_t bad = FindNonUtf8(text); bad != std::string_view::npos) {
        YAML::Mark mark;
        mark.line = static_cast<int>(std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(bad), '\n'));
        builder.At(mark).Fail(Format("the text is not valid UTF-8 at byte {0}", bad));
    }
    try {
        TextBuffer buffer(text);
        std::istream input(&buffer);
        YAML::Parser parser(input);
        while (parser.HandleNextDocument(builder)) {
        }
    } catch (const YAML::DeepRecursion& error) {
        // The parser's own words for it would blame the file.
        builder.At(error.mark).Fail(Format("the collections nest more than {0} deep", error.depth() - 1));
    } catch (const YAML::Exception& error) {
        builder.At(error.mark).Fail(error.msg);
    }
    return builder.TakeRoot();
}

Node ParseFile(const std::filesystem::path& path) { return Parse(File::ReadAllText(path), path.string()); }

}  // namespace Base::Yaml
