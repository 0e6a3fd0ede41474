/*
 * Teaches `AssetReader` the short spellings of vectors, colours, curves, gradients, layers and
 * rectangles. `AddMathNotations` registers one function per type; each returns true once it has
 * filled the value and false to leave the node to the general rules, while text it cannot make
 * sense of fails with the node. Rectangles are read word by word by `RectParser`, and colour names
 * go through the library's palette. `SplitEase` takes the easing off a value before the rest is
 * read.
 */
#include "engine/assets/notations.h"

#include "base/numeric.h"
#include "base/text.h"
#include "engine/assets/library.h"

namespace Engine {
namespace {

using Base::Yaml::Entry;
using Base::Yaml::Node;

/// A share of the parent plus a fixed amount: "120", "50%" or "100%-40".
struct Length {
    float share = 0;
    float amount = 0;
};

/// Reads the words of a rectangle from left to right.
class RectParser {
public:
    explicit RectParser(std::string_view text) : _text(text) {
        // Empty words are dropped, so extra spaces do no harm.
        for (std::string& word : Base::Split(text, " ")) {
            if (!word.empty()) _words.push_back(std::move(word));
        }
    }

    RectPlacement Parse() {
        RectPlacement placement = Accept("fill") ? ReadInsets() : ReadAnchoredSize();
        // "at" and "pivot" may follow in either order and more than once; repeated offsets add up.
        while (_next < _words.size()) {
            if (Accept("at")) {
                Shift(placement);
            } else if (Accept("pivot")) {
                SetPivot(placement);
            } else {
                Fail("'" + _words[_next] + "' is out of place");
            }
        }
        return placement;
    }

private:
    RectPlacement ReadInsets() {
        _isFill = true;
        std::vector<float> insets;
        while (_next < _words.size() && Base::TryParse<float>(_words[_next])) insets.push_back(ReadNumber());
        if (insets.size() == 3 || insets.size() > 4) Fail("'fill' takes one, two or four insets");
        // The order is left, top, right, bottom, and missing sides wrap around: one inset serves
        // all four, and of two the first is left and right, the second top and bottom. Three would
        // not pair up and are refused.
        const auto inset = [&](size_t side) { return insets.empty() ? 0 : insets[side % insets.size()]; };
        const Vector2 min{inset(0), inset(3)};
        const Vector2 max{-inset(2), -inset(1)};
        // "fill 10 0 30 0" has min (10, 0) and max (-30, 0), which gives the position (-10, 0) and
        // the size delta (-40, 0): 40 narrower than the parent and 10 left of its middle.
        return {Vector2::zero, Vector2::one, {.5f, .5f}, (min + max) / 2, max - min};
    }

    RectPlacement ReadAnchoredSize() {
        RectPlacement placement;
        placement.pivot = ReadAnchor();
        for (int axis : {0, 1}) {
            const Length size = ReadLength();
            // The share spreads the anchors so that the box stays against its anchor point. For
            // "right 50% 100" x runs from 1 * (1 - 0.5) = 0.5 to 1 with no fixed amount, while y
            // has both anchors at 0.5 and a height of 100.
            placement.anchorMin[axis] = placement.pivot[axis] * (1 - size.share);
            placement.anchorMax[axis] = placement.anchorMin[axis] + size.share;
            placement.sizeDelta[axis] = size.amount;
        }
        return placement;
    }

    Vector2 ReadAnchor() {
        static constexpr std::pair<std::string_view, Vector2> Anchors[] = {
            {"top-left", {0, 1}},    {"top", {.5f, 1}},      {"top-right", {1, 1}},
            {"left", {0, .5f}},      {"center", {.5f, .5f}}, {"right", {1, .5f}},
            {"bottom-left", {0, 0}}, {"bottom", {.5f, 0}},   {"bottom-right", {1, 0}}};
        for (const auto& [name, point] : Anchors) {
            if (Accept(name)) return point;
        }
        // No word has been used up at this point, so "120 40" is a centred box of that size.
        return {.5f, .5f};
    }

    void Shift(RectPlacement& placement) {
        for (int axis : {0, 1}) {
            const Length offset = ReadLength();
            // Both anchors move by the same share, which keeps the size. "at 50% 10" adds 0.5 to
            // the horizontal anchors and 10 to the vertical position.
            placement.anchorMin[axis] += offset.share;
            placement.anchorMax[axis] += offset.share;
            placement.anchoredPosition[axis] += offset.amount;
        }
    }

    void SetPivot(RectPlacement& placement) {
        // Braces guarantee evaluation from left to right, so x is read before y.
        const Vector2 pivot{ReadNumber(), ReadNumber()};
        // A filled rectangle must keep its insets, so its position makes up for the new pivot.
        // With "fill 10 0 30 0 pivot 0 .5" x moves by (0 - 0.5) * -40 = 20, from -10 to 10, which
        // is the left inset. A sized box keeps its position instead and moves to hang from the new
        // pivot.
        if (_isFill) placement.anchoredPosition += (pivot - placement.pivot) * placement.sizeDelta;
        placement.pivot = pivot;
    }

    Length ReadLength() {
        const std::string_view word = NextWord();
        const size_t percent = word.find('%');
        if (percent == word.npos) return {0, ToNumber(word)};
        const std::string_view rest = word.substr(percent + 1);
        // "100%-40" gives a share of 1 and an amount of -40, as the sign stays with the rest;
        // "50%" alone gives 0.5 and 0.
        return {ToNumber(word.substr(0, percent)) / 100, rest.empty() ? 0 : ToNumber(rest)};
    }

    float ReadNumber() { return ToNumber(NextWord()); }

    float ToNumber(std::string_view word) const {
        const std::optional<float> number = Base::TryParse<float>(word);
        if (!number) Fail("'" + std::string(word) + "' is not a number");
        return *number;
    }

    const std::string& NextWord() {
        if (_next == _words.size()) Fail("a number is missing");
        return _words[_next++];
    }

    bool Accept(std::string_view word) {
        if (_next == _words.size() || _words[_next] != word) return false;
        ++_next;
        return true;
    }

    [[noreturn]] void Fail(const std::string& problem) const {
        throw Base::FormatException(problem + " in the rectangle '" + std::string(_text) + "'");
    }

    // A view kept for error messages, so the text must outlive the parser.
    std::string_view _text;
    std::vector<std::string> _words;
    size_t _next = 0;
    bool _isFill = false;
};

template <class Vector>
bool ReadUniformVector(AssetReader& reader, const Node& node, Vector& vector) {
    // One number fills every axis: 2 becomes (2, 2) or (2, 2, 2). Other nodes go to the general
    // rules.
    if (node.isScalar()) vector = Vector::one * reader.Read<float>(node);
    return node.isScalar();
}

std::optional<Color> FindColor(const std::string& name) {
    const Node* palette = Library::Instance().palette();
    // The palette is asked first, so its entries win over HTML names. An entry's text is parsed as
    // a colour and not looked up again.
    const Node* entry = palette ? palette->Find(name) : nullptr;
    const std::string& text = entry ? entry->text() : name;
    const std::optional<Color> color = Color::ParseHtml(text);
    // The second attempt adds the '#', which lets authors leave it out and so avoid quotes.
    return color ? color : Color::ParseHtml("#" + text);
}

bool ReadColor(AssetReader& reader, const Node& node, Color& color) {
    if (node.isNull()) reader.Fail(node, "a colour is missing; an unquoted '#' starts a comment");
    if (!node.isScalar()) return false;
    const std::vector<std::string> parts = Base::Split(node.text(), "/");
    const std::optional<Color> found = parts.size() == 1 || parts.size() == 2 ? FindColor(parts[0]) : std::nullopt;
    if (!found) reader.Fail(node, "'" + node.text() + "' is not a colour");
    // In "gold/0.5" the part after the slash replaces the alpha of the colour found. More than one
    // slash is refused above.
    color = parts.size() == 2 ? found->WithAlpha(Base::Parse<float>(parts[1])) : *found;
    return true;
}

bool ReadColor32(AssetReader& reader, const Node& node, Color32& color) {
    if (node.isScalar()) color = reader.Read<Color>(node);
    return node.isScalar();
}

bool ReadCurve(AssetReader& reader, const Node& node, Curve& curve) {
    // A map with "keys" spells out the curve's own fields and is left to the general rules; in any
    // other map the keys are times.
    if (node.isNull() || (node.isMap() && node.Find("keys"))) return false;
    if (node.isList()) {
        reader.Read(node, curve.keys);
    } else if (node.isMap()) {
        curve.keys.clear();
        for (const Entry& entry : node.entries()) {
            const auto [value, ease] = SplitEase(entry.value);
            curve.keys.push_back(
                {.time = reader.Read<float>(entry.key), .value = reader.Read<float>(value), .ease = ease});
        }
    } else if (const std::optional<float> constant = Base::TryParse<float>(node.text())) {
        curve = Curve::Constant(*constant);
    } else {
        // An easing's name alone, such as OutBack, is a curve from 0 at time 0 to 1 at time 1,
        // with the easing on the second key.
        curve.keys = {{0, 0}, {.time = 1, .value = 1, .ease = reader.Read<Ease>(node)}};
    }
    // Keys may be written in any order. The sort is stable, so keys that share a time stay as
    // written.
    std::ranges::stable_sort(curve.keys, {}, &Keyframe::time);
    return true;
}

bool ReadGradient(AssetReader& reader, const Node& node, Gradient& gradient) {
    if (!node.isScalar() && (!node.isMap() || node.Find("colorKeys") || node.Find("alphaKeys"))) return false;
    gradient = {};
    if (node.isScalar()) {
        gradient.colorKeys.push_back({reader.Read<Color>(node), 0});
    } else {
        for (const Entry& entry : node.entries()) {
            gradient.colorKeys.push_back({reader.Read<Color>(entry.value), reader.Read<float>(entry.key)});
        }
    }
    std::ranges::stable_sort(gradient.colorKeys, {}, &GradientColorKey::time);
    // The alpha keys repeat the alpha of each colour at the same time, so a translucent colour
    // fades along with its key.
    for (const GradientColorKey& key : gradient.colorKeys) gradient.alphaKeys.push_back({key.color.a, key.time});
    return true;
}

bool ReadLayerMask(AssetReader& reader, const Node& node, LayerMask& mask) {
    if (node.isMap()) return false;
    mask = {};
    if (!node.isScalar()) {
        // Each item is read as a mask of its own, so lists may nest and may contain "Everything";
        // the bits are joined.
        for (const Node& item : node.items()) mask.bits |= reader.Read<LayerMask>(item).bits;
    } else if (node.text() != "Nothing") {
        mask = node.text() == "Everything" ? LayerMask::Everything() : LayerMask::Only(ReadLayer(reader, node));
    }
    return true;
}

bool ReadRectPlacement(AssetReader& reader, const Node& node, RectPlacement& placement) {
    if (!node.isScalar()) return false;
    try {
        placement = ParseRectPlacement(node.text());
    } catch (const Base::FormatException& error) {
        // The parser knows only its text, so its exception is passed on through the node to give
        // the author a place.
        reader.Fail(node, error.what());
    }
    return true;
}

std::optional<Ease> EaseNamed(const Node& node, std::string_view word) {
    // Quoted text is never an easing, and the capital keeps numbers and lower-case words from
    // being tried as one.
    const bool isName = node.isScalar() && !node.isQuoted() && !word.empty() && Base::IsUpper(word.front());
    return isName ? Base::TryParseEnum<Ease>(word) : std::nullopt;
}

}  // namespace

void AddMathNotations() {
    AssetReader::AddNotation(&ReadUniformVector<Vector2>);
    AssetReader::AddNotation(&ReadUniformVector<Vector3>);
    AssetReader::AddNotation(&ReadUniformVector<Vector4>);
    AssetReader::AddNotation(&ReadColor);
    AssetReader::AddNotation(&ReadColor32);
    AssetReader::AddNotation(&ReadCurve);
    AssetReader::AddNotation(&ReadGradient);
    AssetReader::AddNotation(&ReadLayerMask);
    AssetReader::AddNotation(&ReadRectPlacement);
}

RectPlacement ParseRectPlacement(std::string_view text) { return RectParser(text).Parse(); }

int ReadLayer(AssetReader& reader, const Node& node) {
    // A number is taken as it stands and anything else as a layer's name. Both must end up from 0
    // to `LayerCount` - 1.
    const int layer = Base::TryParse<int>(node.text()).value_or(NameToLayer(node.text()));
    if (layer < 0 || layer >= LayerCount) reader.Fail(node, "'" + node.text() + "' is not a layer");
    return layer;
}

std::pair<Node, Ease> SplitEase(const Node& node) {
    if (node.isScalar()) {
        const size_t space = node.text().rfind(' ');
        // The word after the last space is tested: "1.2 OutBack" splits into "1.2" and OutBack. If
        // it is no easing, the whole node is the value and the easing is linear.
        const auto ease = space == std::string::npos ? std::nullopt : EaseNamed(node, node.text().substr(space + 1));
        if (!ease) return {node, Ease::Linear};
        Node value = node;
        value.SetText(Base::Trim(node.text().substr(0, space)), false);
        return {value, *ease};
    }
    if (!node.isList() || node.items().size() < 2 || !node.items().back().isScalar()) return {node, Ease::Linear};
    const std::vector<Node>& items = node.items();
    const std::optional<Ease> ease = EaseNamed(items.back(), items.back().text());
    if (!ease) return {node, Ease::Linear};
    // A pair holds a single value, so [3, OutBack] gives a plain 3 and not a list of one. Longer
    // lists lose only their last item: [0, 40, Out] becomes [0, 40].
    if (items.size() == 2) return {items.front(), *ease};
    Node value;
    for (size_t i = 0; i + 1 < items.size(); ++i) value.Append(items[i]);
    return {value, *ease};
}

}  // namespace Engine
