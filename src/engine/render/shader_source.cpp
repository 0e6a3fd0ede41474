/*
 * Turns the text of a shader file into a `ShaderSource`. One `Parser` reads it line by line: plain
 * lines join the current section of the current pass, while lines that start with @ change
 * settings, switch the section, start a pass or read another file into the same state. Mistakes in
 * directives throw an error that names the file and line.
 */
#include "engine/render/shader_source.h"

#include "base/errors.h"
#include "engine/assets/resources.h"

#include <charconv>
#include <iterator>
#include <sstream>

namespace Engine {
namespace {

// The main file has depth 0, so eight levels of includes may lie below it. The limit also ends a
// file that includes itself.
constexpr int MaxIncludeDepth = 8;
// `Shader` gives each keyword one bit of 64 and takes the top two for itself.
constexpr size_t MaxKeywords = 62;

using Words = std::vector<std::string>;
using Choices = std::initializer_list<std::pair<std::string_view, GLenum>>;

const Choices BlendFactors = {{"Zero", GL_ZERO},
                              {"One", GL_ONE},
                              {"SrcColor", GL_SRC_COLOR},
                              {"DstColor", GL_DST_COLOR},
                              {"SrcAlpha", GL_SRC_ALPHA},
                              {"DstAlpha", GL_DST_ALPHA},
                              {"OneMinusSrcColor", GL_ONE_MINUS_SRC_COLOR},
                              {"OneMinusDstColor", GL_ONE_MINUS_DST_COLOR},
                              {"OneMinusSrcAlpha", GL_ONE_MINUS_SRC_ALPHA},
                              {"OneMinusDstAlpha", GL_ONE_MINUS_DST_ALPHA}};
const Choices DepthTests = {{"Always", GL_ALWAYS}, {"Less", GL_LESS},     {"LEqual", GL_LEQUAL},
                            {"Equal", GL_EQUAL},   {"GEqual", GL_GEQUAL}, {"Greater", GL_GREATER}};
const Choices Faces = {{"Off", GL_NONE}, {"Back", GL_BACK}, {"Front", GL_FRONT}};
const Choices Switches = {{"Off", GL_FALSE}, {"On", GL_TRUE}};

Words SplitWords(const std::string& line) {
    // A line that starts with @ yields at least one word, on which `ReadDirective` relies.
    std::istringstream stream(line.substr(0, line.find("//")));
    return {std::istream_iterator<std::string>(stream), {}};
}

/// Reads a shader file and the files that it includes, line by line.
class Parser {
public:
    ShaderSource Finish() {
        // A file without @pass becomes a single pass, so the list is not empty afterwards.
        if (_result.passes.empty()) _result.passes.push_back(_result.shared);
        return std::move(_result);
    }

    void Read(std::string_view text, const std::string& origin, int depth) {
        std::istringstream stream{std::string(text)};
        int number = 0;
        for (std::string line; std::getline(stream, line);) {
            _place = origin + ":" + std::to_string(++number);
            if (!line.starts_with('@')) {
                pass().*_section += line + '\n';
                continue;
            }
            ReadDirective(SplitWords(line), depth);
            // Keeps the compiler's line numbers equal to the file's.
            pass().*_section += "#line " + std::to_string(number + 1) + '\n';
        }
    }

private:
    // Everything before the first @pass goes to the shared part.
    ShaderPassSource& pass() { return _result.passes.empty() ? _result.shared : _result.passes.back(); }

    [[noreturn]] void Fail(const std::string& problem) const {
        throw Base::InvalidDataException(_place + ": " + problem);
    }

    const std::string& Word(const Words& words, size_t index) const {
        if (index >= words.size()) Fail(words[0] + " lacks a value");
        return words[index];
    }

    GLenum Choice(const Words& words, size_t index, Choices choices) const {
        for (const auto& [name, value] : choices) {
            if (name == Word(words, index)) return value;
        }
        Fail(words[0] + " does not know \"" + words[index] + "\"");
    }

    template <class T>
    T Number(const Words& words, size_t index) const {
        const std::string& word = Word(words, index);
        T number{};
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), number);
        // The whole word has to be used up, so "1.5f" fails, as does a number out of range.
        if (error != std::errc{} || end != word.data() + word.size()) Fail("\"" + word + "\" is not a number");
        return number;
    }

    void ReadDirective(const Words& words, int depth) {
        // Queue, keywords and defaults belong to the whole shader, even when they stand inside a
        // pass. The other settings go to `pass()`.
        const std::string& name = words[0];
        if (name == "@pass")
            StartPass();
        else if (name == "@vertex")
            _section = &ShaderPassSource::vertexCode;
        else if (name == "@fragment")
            _section = &ShaderPassSource::fragmentCode;
        else if (name == "@include")
            Include(Word(words, 1), depth);
        else if (name == "@tag")
            pass().tags[Word(words, 1)] = Word(words, 2);
        else if (name == "@queue")
            _result.renderQueue = Number<int>(words, 1);
        else if (name == "@keywords")
            ReadKeywords(words);
        else if (name == "@default")
            ReadDefault(words);
        else if (name == "@blend")
            ReadBlend(words);
        else if (name == "@depthTest")
            pass().depthTest = Choice(words, 1, DepthTests);
        else if (name == "@depthWrite")
            pass().writesDepth = Choice(words, 1, Switches);
        else if (name == "@cull")
            pass().culledFace = Choice(words, 1, Faces);
        else if (name == "@colorMask")
            pass().colorMask = Word(words, 1);
        else
            Fail("unknown directive " + name);
    }

    void StartPass() {
        // The copy passes on shared code and settings. @cull Off above the first @pass holds for
        // each pass that does not override it; further down it affects one pass.
        _result.passes.push_back(_result.shared);
        _section = &ShaderPassSource::commonCode;
    }

    void Include(const std::string& name, int depth) {
        if (depth >= MaxIncludeDepth) Fail("includes nest too deeply");
        const auto file = Resources::Locate("shaders/" + name, {""});
        if (!file) Fail("there is no shaders/" + name);
        // Pass and section carry over both ways: an included file that ends in its @fragment part
        // leaves the including file there too.
        Read(file->ReadAll(), file->file.string(), depth + 1);
    }

    void ReadKeywords(const Words& words) {
        // Several @keywords lines add up, and the position in the list decides the keyword's bit.
        _result.keywords.insert(_result.keywords.end(), words.begin() + 1, words.end());
        if (_result.keywords.size() > MaxKeywords) Fail("too many keywords");
    }

    void ReadDefault(const Words& words) {
        // Reading word 2 first ensures that the name in word 1 exists. Up to three more numbers
        // may follow; words after those are ignored.
        Vector4 value{Number<float>(words, 2)};
        for (size_t i = 1; i < 4 && i + 2 < words.size(); ++i) value[static_cast<int>(i)] = Number<float>(words, i + 2);
        _result.defaults.SetVector(words[1], value);
    }

    void ReadBlend(const Words& words) {
        pass().blends = Word(words, 1) != "Off";
        // Off is not among the blend factors, so `Choice` would reject it.
        if (!pass().blends) return;
        pass().sourceFactor = Choice(words, 1, BlendFactors);
        pass().destinationFactor = Choice(words, 2, BlendFactors);
    }

    ShaderSource _result;
    // A pointer to a member instead of a string names the same section in whichever pass is
    // current, and stays valid when the list of passes reallocates.
    std::string ShaderPassSource::*_section = &ShaderPassSource::commonCode;
    std::string _place;
};

}  // namespace

ShaderSource ShaderSource::Parse(std::string_view text, const std::string& origin) {
    Parser parser;
    parser.Read(text, origin, 0);
    return parser.Finish();
}

}  // namespace Engine
