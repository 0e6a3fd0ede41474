/*
 * Turns tagged text into a flat list of characters that each carry their own weight, scale and
 * color, so shaping needs to know nothing of tags. ReadRichText walks the code points once and
 * offers what follows a '<' to OpenTags, which changes one of its stacks or refuses. Offsets count
 * bytes of the source text, tags included, so a glyph can be traced back to it.
 */
#include "engine/text/rich_text.h"

#include "base/text.h"

#include <charconv>

namespace Engine {
namespace {

constexpr float MaxSizeScale = 100;
/// Writing needs no more on one character; a longer pile would reach far above the line, over whatever is there.
constexpr int MaxStackedMarks = 4;

std::string_view Unquoted(std::string_view value) {
    // The length check keeps a single quote character from counting as both ends.
    const bool isQuoted =
        value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
    return isQuoted ? value.substr(1, value.size() - 2) : value;
}

/// Reads "40", "+8", "-8" or "150%" as a factor on the font size.
std::optional<float> ParseSize(std::string_view value, float fontSize) {
    const bool isPercent = value.ends_with('%');
    const bool isRelative = value.starts_with('+') || value.starts_with('-');
    if (isPercent) value.remove_suffix(1);
    // std::from_chars reads a minus sign but not a plus sign, so only the plus is removed.
    if (value.starts_with('+')) value.remove_prefix(1);
    float number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc{} || end != value.data() + value.size()) return std::nullopt;
    // At font size 40, "20" gives .5, "+8" gives 1.2, "-8" gives .8 and "150%" gives 1.5.
    const float scale = number / (isPercent ? 100 : fontSize) + (isRelative ? 1.f : 0.f);
    // Zero, negative results and NaN all fail the comparison, and the tag then stays as text.
    return scale > 0 && scale <= MaxSizeScale ? std::optional(scale) : std::nullopt;
}

/// The tags that are open. Each kind nests by itself, so tags of different kinds may overlap.
class OpenTags {
public:
    explicit OpenTags(const TextStyle& style) : _style(style) {}

    StyledCharacter Style(char32_t code, size_t offset) const {
        // A tag replaces the color, but its alpha is multiplied by the style's, so fading the
        // whole text fades tagged words too: .5 and .5 give .25.
        const Color color =
            _colors.empty() ? _style.color : _colors.back().WithAlpha(_colors.back().a * _style.color.a);
        return {code, static_cast<int>(offset), _style.bold || !_bolds.empty(), _scales.empty() ? 1 : _scales.back(),
                color};
    }

    /// `tag` is what stands between the angle brackets. False when it is not a tag after all.
    bool Apply(std::string_view tag) {
        const size_t equals = tag.find('=');
        const std::string name = Base::ToLower(tag.substr(0, equals));
        // Only color and size take a value, so "<b=1>" is refused.
        if (equals != std::string_view::npos) {
            const std::string_view value = Unquoted(tag.substr(equals + 1));
            if (name == "color") return Open(_colors, Color::ParseHtml(value));
            return name == "size" && Open(_scales, ParseSize(value, _style.fontSize));
        }
        if (name == "b") return Open(_bolds, std::optional(true));
        if (name == "/b") return Close(_bolds);
        if (name == "/color") return Close(_colors);
        return name == "/size" && Close(_scales);
    }

private:
    template <class T>
    static bool Open(std::vector<T>& stack, std::optional<T> value) {
        if (value) stack.push_back(*value);
        return value.has_value();
    }

    template <class T>
    static bool Close(std::vector<T>& stack) {
        // A closing tag with nothing to close is refused, which also keeps pop_back off an empty
        // stack.
        if (stack.empty()) return false;
        stack.pop_back();
        return true;
    }

    const TextStyle& _style;
    std::vector<bool> _bolds;
    std::vector<Color> _colors;
    std::vector<float> _scales;
};

}  // namespace

void ReadRichText(std::string_view text, const TextStyle& style, std::vector<StyledCharacter>& characters) {
    characters.clear();
    OpenTags tags(style);
    int stackedMarks = 0;
    for (size_t position = 0; position < text.size();) {
        const size_t start = position;
        const char32_t code = Base::NextCodePoint(text, position);
        if (code == '<' && style.richText) {
            // Stops at either bracket. In "a < b <b>c" the first '<' meets another '<' and stays
            // as text, and the real tag is still found.
            const size_t end = text.find_first_of("<>", position);
            if (end != std::string_view::npos && text[end] == '>' &&
                tags.Apply(text.substr(position, end - position))) {
                // Skips the mark count below, so a tag between two marks does not start a new
                // pile.
                position = end + 1;
                continue;
            }
        }
        stackedMarks = Base::IsStackedMark(code) ? stackedMarks + 1 : 0;
        // The fifth mark in a row and those after it are dropped, until another character resets
        // the count.
        if (stackedMarks > MaxStackedMarks) continue;
        // A tab becomes one space. Other control characters are dropped, except the line break.
        if (code == '\t')
            characters.push_back(tags.Style(' ', start));
        else if (code == '\n' || !Base::IsControl(code))
            characters.push_back(tags.Style(code, start));
    }
}

}  // namespace Engine
