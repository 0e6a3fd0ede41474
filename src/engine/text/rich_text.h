#pragma once

#include "engine/text/text_layout.h"

#include <string_view>
#include <vector>

namespace Engine {

/// A character with the look that the tags around it give.
struct StyledCharacter {
    char32_t code = 0;
    int textOffset = 0;
    bool bold = false;
    /// A factor on the font size.
    float scale = 1;
    Color color;
};

/// Replaces `characters` by those of the text. A tag that is unknown, malformed or closes nothing stays as text.
void ReadRichText(std::string_view text, const TextStyle& style, std::vector<StyledCharacter>& characters);

}  // namespace Engine
