#include "base/yaml/node.h"

#include "base/file.h"

#include <yaml-cpp/emitterstyle.h>
#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/exceptions.h>
#include <yaml-cpp/parser.h>
#include <algorithm>
#include <map>
#include <optional>
#include <sstream>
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

const Node* Node::Find(std::string_view key) const {
    for (const Entry& entry : entries()) {
        if (entry.key.isScalar() && entry.key._text == key) return &entry.value;
    }
    return nullptr;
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
    if (const Node* present = key.isScalar() ? Find(key._text) : nullptr)
        *const_cast<Node*>(present) = std::move(value);
    else
        _entries.push_back({std::move(key), std::move(value)});
}

std::string Node::location() const { return (_file ? *_file : "?") + ":" + std::to_string(_line); }

void Node::Fail(std::string_view message) const { throw Error(location() + ": " + std::string(message)); }

namespace {

/// Builds the node tree from the parser's events.
class TreeBuilder : public YAML::EventHandler {
public:
    explicit TreeBuilder(std::string fileName) : _file(std::make_shared<std::string>(std::move(fileName))) {}

    Node At(const YAML::Mark& mark, Node::Kind kind = Node::Kind::Null) const { return {kind, _file, mark.line + 1}; }
    Node TakeRoot() { return _root ? std::move(*_root) : Node(Node::Kind::Null, _file, 1); }

    void OnDocumentStart(const YAML::Mark& mark) override {
        if (_root) At(mark).Fail("a file holds one document");
    }
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark& mark, YAML::anchor_t anchor) override { Finish(At(mark), anchor); }

    void OnAlias(const YAML::Mark& mark, YAML::anchor_t anchor) override {
        const auto found = _anchors.find(anchor);
        if (found == _anchors.end()) At(mark).Fail("an alias inside its own anchor");
        Finish(found->second, YAML::NullAnchor);
    }

    void OnScalar(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t anchor,
                  const std::string& text) override {
        Node node = Tagged(At(mark), tag);
        node.SetText(text, tag == "!");
        Finish(std::move(node), anchor);
    }

    void OnSequenceStart(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t anchor,
                         YAML::EmitterStyle::value) override {
        _open.push_back({Tagged(At(mark, Node::Kind::List), tag), anchor, {}, {}});
    }
    void OnSequenceEnd() override { Close(); }

    void OnMapStart(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t anchor,
                    YAML::EmitterStyle::value) override {
        _open.push_back({Tagged(At(mark, Node::Kind::Map), tag), anchor, {}, {}});
    }
    void OnMapEnd() override { Close(); }

private:
    struct OpenNode {
        Node node;
        YAML::anchor_t anchor;
        std::optional<Node> key;
        std::vector<std::string> writtenKeys;
    };

    static Node Tagged(Node node, const std::string& tag) {
        if (tag.starts_with('!')) node.SetTag(tag.substr(1));
        return node;
    }

    void Close() {
        OpenNode closed = std::move(_open.back());
        _open.pop_back();
        Finish(std::move(closed.node), closed.anchor);
    }

    void Finish(Node node, YAML::anchor_t anchor) {
        if (anchor != YAML::NullAnchor) _anchors[anchor] = node;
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
        if (key.isScalar() && !key.isQuoted() && key.text() == "<<") return Merge(map.node, value);
        if (key.isScalar()) {
            if (std::find(map.writtenKeys.begin(), map.writtenKeys.end(), key.text()) != map.writtenKeys.end())
                key.Fail("the key '" + key.text() + "' is repeated");
            map.writtenKeys.push_back(key.text());
        }
        map.node.Set(std::move(key), std::move(value));
    }

    static void Merge(Node& map, const Node& defaults) {
        if (defaults.isList()) {
            for (const Node& item : defaults.items()) Merge(map, item);
            return;
        }
        for (const Entry& entry : defaults.entries()) {
            if (!map.Find(entry.key.text())) map.Set(entry.key, entry.value);
        }
    }

    std::shared_ptr<const std::string> _file;
    std::vector<OpenNode> _open;
    std::map<YAML::anchor_t, Node> _anchors;
    std::optional<Node> _root;
};

}  // namespace

Node Parse(std::string_view text, std::string fileName) {
    TreeBuilder builder(std::move(fileName));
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
