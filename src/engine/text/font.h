#pragma once

#include "engine/scene/asset.h"

#include <memory>
#include <string_view>

namespace Engine {

class FontFace;

/// A typeface with its bold companion and the fallbacks for characters that it lacks.
class Font : public Asset {
public:
    /// `path` is under the asset root, without extension: "fonts/Quicksand-Bold". Fonts are loaded once.
    static std::shared_ptr<Font> Load(std::string_view path);
    /// "fonts/Quicksand-Bold".
    static std::shared_ptr<Font> Default();

    Font(FontFace& regular, FontFace& bold);

    /// The first face that has the character; the font's own when none has.
    FontFace& FaceFor(char32_t character, bool bold) const;
    FontFace& face() const { return _regular; }

private:
    FontFace& _regular;
    FontFace& _bold;
};

}  // namespace Engine
