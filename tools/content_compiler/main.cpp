/*
 * Runs a compile as one pass from command line to output file. The parsed options decide which
 * checks run; the records are read once, and that same content is both checked and compiled.
 * Problems are gathered as a list of texts, and an empty list is the only way on to compiling and
 * writing. Failures thrown on the way end in main, which turns them into an exit code.
 */
#include "base/file.h"
#include "content/authoring/checks.h"
#include "content/database/lz4/container.h"

#include <iostream>
#include <optional>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view usage = R"(Usage: content_compiler [options] SOURCE_FOLDER OUTPUT_FILE

Compiles the YAML records below a folder into a content file. Nothing is written if they have mistakes.

  --assets DIR   also check pictures, sounds, data files, levels and English texts against the baked assets in DIR
  --strict       with --assets: list each missing template, scene and slot marker, and count it as a mistake
  --packed FILE  also write the content in an LZ4 container, as served for download
)";

struct Options {
    std::vector<fs::path> paths;
    std::optional<fs::path> assets;
    std::optional<fs::path> packed;
    // Has an effect only together with assets, since Check returns before reading it otherwise.
    bool isStrict = false;
};

// Options and paths may be mixed in any order. An option that lacks its value falls through to the
// dash test, so a trailing "--packed" gives nullopt and main prints the usage.
std::optional<Options> ParseOptions(const std::vector<std::string_view>& arguments) {
    Options options;
    for (size_t index = 0; index < arguments.size(); ++index) {
        const std::string_view argument = arguments[index];
        const bool hasValue = index + 1 < arguments.size();
        if (argument == "--assets" && hasValue)
            options.assets = arguments[++index];
        else if (argument == "--packed" && hasValue)
            options.packed = arguments[++index];
        else if (argument == "--strict")
            options.isStrict = true;
        else if (argument.starts_with("-"))
            return std::nullopt;
        else
            options.paths.emplace_back(argument);
    }
    // Compile relies on exactly two paths: index 0 is the source folder, index 1 the output file.
    return options.paths.size() == 2 ? std::optional(options) : std::nullopt;
}

Content::Problems Check(const Content::AuthoredContent& content, const Options& options) {
    Content::Problems problems = Content::CheckRecords(content);
    if (!options.assets) return problems;
    const auto [assets, templates] = Content::CheckResources(content, *options.assets);
    problems.insert(problems.end(), assets.begin(), assets.end());
    // Without --strict, missing templates only produce a note on standard output and do not stop
    // the compile.
    if (options.isStrict)
        problems.insert(problems.end(), templates.begin(), templates.end());
    else if (!templates.empty())
        std::cout << "note: " << templates.size()
                  << " fields name a missing template, scene or slot marker; --strict lists them\n";
    return problems;
}

// Leaves an output with equal bytes untouched. Otherwise the bytes go to a sibling first, such as
// "a.bin.tmp" for "a.bin", so a failed write does not damage the earlier output.
void Write(const Qev::Reference::Bytes& bytes, const fs::path& output) {
    if (Base::File::Exists(output) && Base::File::ReadAllBytes(output) == bytes) return;
    const fs::path temporary = output.string() + ".tmp";
    Base::File::WriteAllBytes(temporary, bytes);
    Base::File::Move(temporary, output);
}

int Compile(const Options& options) {
    const Content::AuthoredContent content(Content::AuthoredContent::ReadFolder(options.paths[0]));
    const Content::Problems problems = Check(content, options);
    for (const std::string& problem : problems) std::cerr << "error: " << problem << '\n';
    if (!problems.empty()) return 1;

    const Qev::Reference::Bytes bytes = content.Compile();
    // What the game could not load must not be written.
    Qev::Reference::Reference::CreateFromBytes(bytes, true);
    Write(bytes, options.paths[1]);
    // Compresses from the output path, so it must come after Write. It also runs when Write found
    // nothing to change.
    if (options.packed) Qev::LZ4::LZ4File::Compress(options.paths[1], *options.packed);
    return 0;
}

}  // namespace

// Exits with 2 for a bad command line, 1 for mistakes or an exception, and 0 on success.
int main(int argc, char** argv) {
    const std::optional<Options> options = ParseOptions({argv + 1, argv + argc});
    if (!options) {
        std::cerr << usage;
        return 2;
    }
    try {
        return Compile(*options);
    } catch (const std::exception& error) {
        std::cerr << "error: " << error.what() << '\n';
        return 1;
    }
}
