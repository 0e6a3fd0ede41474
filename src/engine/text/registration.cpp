/*
 * Registers the text enums and classes for reflection and ties the font file extensions to
 * Font::Load. The render types are registered first, and repeated calls do nothing.
 */
#include "engine/text/registration.h"

#include "base/reflection/describe.h"
#include "engine/assets/resources.h"
#include "engine/render/registration.h"
#include "engine/text/font.h"
#include "engine/text/text_renderer.h"

namespace Engine {

void RegisterTextTypes() {
    static bool registered = false;
    // The flag is set before the work starts, so a call from within it returns at once too.
    if (std::exchange(registered, true)) return;
    RegisterRenderTypes();

    constexpr auto scope = "Engine";
    DESCRIBE_ENUM(scope, TextAlignment)
        .CONSTANTS(UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter,
                   LowerRight);
    DESCRIBE_ENUM(scope, TextOverflow).CONSTANTS(Overflow, Truncate, Ellipsis);
    DESCRIBE_CLASS(scope, Font);
    DESCRIBE_CLASS(scope, TextRenderer)
        .FIELDS(text, font, fontSize, bold, color, alignment, richText, wrap, overflow, shrinkToFit, minFontSize,
                lineSpacing, characterSpacing, outlineWidth, outlineColor, shadowOffset, shadowColor);
    // Going through Font::Load lets loaded assets share its map with fonts that code asks for by
    // path.
    Resources::RegisterLoader<Font>({".ttf", ".otf"}, [](const ResourceFile& file) { return Font::Load(file.path); });
}

}  // namespace Engine
