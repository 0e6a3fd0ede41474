/*
 * Turns asset paths into fonts and picks the face that can draw a given character. Load finds the
 * regular file and its bold companion, opens both through FontFace and keeps the pair in a map, so
 * a later call with the same path gets the same object. FaceFor tries the font's own face first
 * and then a fallback.
 */
#include "engine/text/font.h"

#include "engine/assets/resources.h"
#include "engine/text/font_face.h"

#include <map>

namespace Engine {
namespace {

std::optional<ResourceFile> LocateFont(std::string_view path) { return Resources::Locate(path, {".ttf", ".otf"}); }

FontFace& OpenRequired(std::string_view path) {
    const auto file = LocateFont(path);
    if (!file) Resources::ThrowMissing(path);
    return FontFace::Open(file->file);
}

FontFace& Fallback(bool bold) {
    // Both files are opened on the first call, whichever weight it asks for, so a missing one
    // throws from there.
    static FontFace& regularFace = OpenRequired("fonts/DejaVuSans");
    static FontFace& boldFace = OpenRequired("fonts/DejaVuSans-Bold");
    return bold ? boldFace : regularFace;
}

/// "fonts/Family-Medium" and "fonts/Family" both give "fonts/Family-Bold".
std::string BoldCompanionOf(std::string_view path) {
    // The search starts after the last slash, so a dash in a folder name does not count. Without a
    // slash, npos + 1 wraps to 0.
    const size_t dash = path.find('-', path.rfind('/') + 1);
    return std::string(path.substr(0, dash)) + "-Bold";
}

}  // namespace

std::shared_ptr<Font> Font::Load(std::string_view path) {
    static std::map<std::string, std::shared_ptr<Font>, std::less<>> fonts;
    if (const auto known = fonts.find(path); known != fonts.end()) return known->second;
    FontFace& regular = OpenRequired(path);
    const auto bold = LocateFont(BoldCompanionOf(path));
    auto font = std::make_shared<Font>(regular, bold ? FontFace::Open(bold->file) : regular);
    font->SetName(std::string(path.substr(path.rfind('/') + 1)));
    return fonts[std::string(path)] = font;
}

std::shared_ptr<Font> Font::Default() { return Load("fonts/Quicksand-Bold"); }

Font::Font(FontFace& regular, FontFace& bold) : _regular(regular), _bold(bold) {}

FontFace& Font::FaceFor(char32_t character, bool bold) const {
    FontFace& own = bold ? _bold : _regular;
    if (own.Has(character)) return own;
    // The address decides, not `bold`: "fonts/Quicksand-Bold" is its own companion, so its regular
    // text takes the bold fallback as well.
    FontFace& fallback = Fallback(&own == &_bold);
    return fallback.Has(character) ? fallback : own;
}

}  // namespace Engine
