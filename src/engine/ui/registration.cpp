/*
 * Describes the UI's components, enums and small value structs to the reflection registry, so that
 * their fields can be filled in by name. RegisterUiTypes first registers the scene, render and
 * text types, then runs the describing functions of UiTypes one after another. UiTypes keeps no
 * data besides the namespace name; it is a struct so that components can befriend it and let it
 * form pointers to their private fields. Private fields go through SETTINGS, which drops the
 * underscore, and the others through FIELDS or an explicit Field call.
 */
#include "engine/ui/registration.h"

#include "base/reflection/describe.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/registration.h"
#include "engine/render/sprite.h"
#include "engine/scene/registration.h"
#include "engine/text/font.h"
#include "engine/text/registration.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/layout_components.h"
#include "engine/ui/recycling_scroller.h"
#include "engine/ui/slider.h"

// Lists private fields under their names without the underscore, which is how templates spell them.
#define SETTINGS(...) And() DESCRIBE_EACH(DESCRIBE_SETTING, __VA_ARGS__)
// SETTINGS(alpha) yields `.Field("alpha", &Self::_alpha)`, so renaming the private member also
// renames the field that templates have to use.
#define DESCRIBE_SETTING(name) .Field(#name, &Self::_##name)

namespace Engine {

/// The friend of every UI component that keeps its stored fields private.
struct UiTypes {
    static constexpr auto ns = "Engine";

    static void DescribeCanvases() {
        DESCRIBE_ENUM(ns, CanvasMode).CONSTANTS(Screen, World);
        DESCRIBE_CLASS(ns, Canvas)
            .SETTINGS(mode, worldCamera, planeDistance, scaleFactor, referencePixelsPerUnit, overrideSorting,
                      sortingOrder, additionalShaderChannels);
        DESCRIBE_CLASS(ns, GraphicRaycaster);
        DESCRIBE_CLASS(ns, CanvasScaler).FIELDS(referenceSize, cover);
        DESCRIBE_CLASS(ns, CanvasGroup).SETTINGS(alpha, interactable, blocksRaycasts);
        DESCRIBE_CLASS(ns, RectMask);
        DESCRIBE_CLASS(ns, PointerEvents);
    }

    static void DescribeGraphics() {
        DESCRIBE_CLASS(ns, Graphic).SETTINGS(color, material, raycastTarget);
        DESCRIBE_ENUM(ns, ImageFill).CONSTANTS(None, Left, Right, Bottom, Top, Clockwise, CounterClockwise);
        DESCRIBE_CLASS(ns, Image).SETTINGS(sprite, preserveAspect, tiled, fillCenter, borderScale, fill, fillAmount,
                                           alphaHitThreshold);
        DESCRIBE_CLASS(ns, RawImage).SETTINGS(texture, uvRect);
        DESCRIBE_CLASS(ns, Label).SETTINGS(text, font, fontSize, bold, alignment, richText, wrap, shrinkToFit,
                                           shortenLongWords, minFontSize, overflow, lineSpacing, characterSpacing,
                                           outlineWidth, outlineColor, shadowOffset, shadowColor);
        DESCRIBE_CLASS(ns, RichLabel);
    }

    static void DescribeLayout() {
        // Uses FIELDS although both members are private by their spelling, so the underscores are
        // written out here and not added by the macro.
        DESCRIBE_CLASS(ns, DrivenSize).FIELDS(_authored, _written);
        DESCRIBE_CLASS(ns, LayoutElement)
            .SETTINGS(minWidth, minHeight, preferredWidth, preferredHeight, flexibleWidth, flexibleHeight,
                      ignoreLayout);
        // Besides its four fields, a padding can be given as one piece of text, whose format is up
        // to Padding::Parse.
        DESCRIBE_STRUCT(ns, Padding).FIELDS(left, top, right, bottom).Parser([](std::string_view text) {
            return Padding::Parse(text);
        });
        DESCRIBE_CLASS(ns, LayoutGroup).FIELDS(padding, alignment);
        DESCRIBE_CLASS(ns, LinearLayout).FIELDS(spacing, stretch, expand, reverse);
        DESCRIBE_CLASS(ns, Row);
        DESCRIBE_CLASS(ns, Column);
        DESCRIBE_CLASS(ns, Grid).FIELDS(cellSize, spacing, columns, rows, alignLastRow, expand);
        DESCRIBE_CLASS(ns, SizeFitter).FIELDS(width, height, minSize, maxSize);
        DESCRIBE_ENUM(ns, AspectMode).CONSTANTS(FitInParent, CoverParent, WidthControlsHeight, HeightControlsWidth);
        DESCRIBE_CLASS(ns, AspectFitter).FIELDS(mode, ratio);
    }

    static void DescribeControls() {
        DESCRIBE_CLASS(ns, Selectable)
            .SETTINGS(interactable)
            .FIELDS(targetGraphic, normalColor, pressedColor, disabledColor, pressedScale, fadeDuration)
            .METHODS(Select);
        // The registered name differs from the member, so it is written out. Renaming `clickCalls`
        // leaves templates as they are, but changing the string does not.
        DESCRIBE_CLASS(ns, Button).Field("onClick", &Self::clickCalls).METHODS(Click);
        DESCRIBE_ENUM(ns, SlideDirection).CONSTANTS(LeftToRight, RightToLeft, BottomToTop, TopToBottom);
        DESCRIBE_CLASS(ns, TrackControl).FIELDS(direction, handle);
        // The pointers lead straight to the private fields, past SetValue and its relatives, so
        // filling them neither redraws nor notifies. That works in any order because
        // Slider::value() applies the range only when it is read, and OnEnabled draws the result.
        DESCRIBE_CLASS(ns, Slider).SETTINGS(value, minValue, maxValue).FIELDS(fill, wholeNumbers);
        DESCRIBE_CLASS(ns, Scrollbar).SETTINGS(value, size);
        DESCRIBE_ENUM(ns, InputContent).CONSTANTS(Any, Integer, Decimal, Password);
        DESCRIBE_ENUM(ns, InputLineType).CONSTANTS(SingleLine, MultiLineSubmit, MultiLineNewline);
        DESCRIBE_CLASS(ns, InputField).SETTINGS(text).FIELDS(label, placeholder, characterLimit, content, lineType);
        DESCRIBE_CLASS(ns, RichInputField);
        // Plain text becomes an option with that caption and a default sprite. The text is copied
        // into a string, since a string_view does not own its characters.
        DESCRIBE_STRUCT(ns, DropdownOption).FIELDS(text, sprite).Parser([](std::string_view text) {
            return DropdownOption{std::string(text)};
        });
        DESCRIBE_CLASS(ns, Dropdown).SETTINGS(value).FIELDS(options, captionLabel, captionImage, list, item);
    }

    static void DescribeScrolling() {
        // Velocity and drag progress are left out because they are only state of the running view.
        // Viewport and content may stay unset, as their accessors then fall back to the view's own
        // rectangle and the viewport's first child.
        DESCRIBE_CLASS(ns, ScrollView)
            .SETTINGS(viewport, content)
            .FIELDS(horizontal, vertical, elastic, inertia, decelerationRate, wheelStep, horizontalScrollbar,
                    verticalScrollbar);
        DESCRIBE_ENUM(ns, ScrollDirection).CONSTANTS(Vertical, Horizontal);
        DESCRIBE_CLASS(ns, CellView);
        // The delegate and the two callbacks are not listed, so code has to assign them.
        DESCRIBE_CLASS(ns, RecyclingScroller).FIELDS(scrollDirection, spacing);
    }
};

// The other modules come first because fields described here have types such as cameras,
// materials, sprites and fonts.
void RegisterUiTypes() {
    RegisterSceneTypes();
    RegisterRenderTypes();
    RegisterTextTypes();
    UiTypes::DescribeCanvases();
    UiTypes::DescribeGraphics();
    UiTypes::DescribeLayout();
    UiTypes::DescribeControls();
    UiTypes::DescribeScrolling();
}

}  // namespace Engine
