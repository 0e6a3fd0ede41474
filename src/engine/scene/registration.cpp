/*
 * Describes the engine's math and scene types to the reflection registry, which is what lets code
 * such as InvokeOperation find members by name. RegisterSceneTypes is the single entry and does
 * its work once, math types first and then the scene objects that have properties of those types.
 * A few types also get a parser, so that a single piece of text can stand for the whole value.
 */
#include "engine/scene/registration.h"

#include "base/errors.h"
#include "base/reflection/describe.h"
#include "engine/scene/asset.h"
#include "engine/scene/collider.h"
#include "engine/scene/operation_call.h"

namespace Engine {
namespace {

// Turns the optional result of ParseHtml into an exception that quotes the text, so a mistyped
// colour fails where it is parsed instead of yielding some default.
Color ParseColor(std::string_view text) {
    if (const std::optional<Color> color = Color::ParseHtml(text)) return *color;
    throw Base::FormatException("'" + std::string(text) + "' is not a colour");
}

void DescribeMath() {
    DESCRIBE_STRUCT("Engine", Vector2).FIELDS(x, y);
    DESCRIBE_STRUCT("Engine", Vector2Int).FIELDS(x, y);
    DESCRIBE_STRUCT("Engine", Vector3).FIELDS(x, y, z);
    DESCRIBE_STRUCT("Engine", Vector4).FIELDS(x, y, z, w);
    DESCRIBE_STRUCT("Engine", Quaternion).FIELDS(x, y, z, w);
    DESCRIBE_STRUCT("Engine", Color).FIELDS(r, g, b, a).Parser([](std::string_view text) { return ParseColor(text); });
    // Goes through ParseColor and then converts, so both colour types accept the same text and
    // fail with the same message.
    DESCRIBE_STRUCT("Engine", Color32).FIELDS(r, g, b, a).Parser([](std::string_view text) {
        return Color32(ParseColor(text));
    });
    DESCRIBE_STRUCT("Engine", Rect).FIELDS(x, y, width, height);
    DESCRIBE_STRUCT("Engine", RectPlacement).FIELDS(anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta);
    DESCRIBE_STRUCT("Engine", Bounds).FIELDS(center, size);
    DESCRIBE_ENUM("Engine", Ease)
        .CONSTANTS(Tangents, Linear, Step, In, Out, InOut, InCubic, OutCubic, InBack, OutBack, OutElastic, OutBounce);
    DESCRIBE_STRUCT("Engine", Keyframe).FIELDS(time, value, inTangent, outTangent, ease);
    DESCRIBE_STRUCT("Engine", Curve).FIELDS(keys);
    DESCRIBE_STRUCT("Engine", GradientColorKey).FIELDS(color, time);
    DESCRIBE_STRUCT("Engine", GradientAlphaKey).FIELDS(alpha, time);
    DESCRIBE_STRUCT("Engine", Gradient).FIELDS(colorKeys, alphaKeys);
}

void DescribeObjects() {
    DESCRIBE_ENUM("Engine", Axis).CONSTANTS(Horizontal, Vertical);
    DESCRIBE_ENUM("Engine", Edge).CONSTANTS(Left, Right, Top, Bottom);
    DESCRIBE_STRUCT("Engine", LayerMask).FIELDS(bits);
    // Lets a bare name stand for a whole call. The text "fillAmount" becomes a call with a null
    // target and no argument, which Invoke then sends to the owner with the event's own value.
    DESCRIBE_STRUCT("Engine", OperationCall).FIELDS(target, operation, argument).Parser([](std::string_view operation) {
        return OperationCall{nullptr, std::string(operation)};
    });
    DESCRIBE_CLASS("Engine", Asset).Property("name", &Self::name, &Self::SetName);
    // SetActive is reachable both as the property "active" and as a method, so an authored
    // operation may use either name.
    DESCRIBE_CLASS("Engine", SceneObject).Property("active", &Self::activeSelf, &Self::SetActive).METHODS(SetActive);
    DESCRIBE_CLASS("Engine", Component)
        .Property("enabled", &Self::enabled, &Self::SetEnabled)
        .With(Base::NonSerialized);
    // These are described as getter and setter pairs rather than as fields, so a write by name
    // runs the same setter as a write from code.
    DESCRIBE_CLASS("Engine", Transform)
        .Property("localPosition", &Self::localPosition, &Self::SetLocalPosition)
        .Property("localEulerAngles", &Self::localEulerAngles, &Self::SetLocalEulerAngles)
        .Property("localScale", &Self::localScale, &Self::SetLocalScale)
        .METHODS(SetAsFirstSibling, SetAsLastSibling);
    DESCRIBE_CLASS("Engine", RectTransform)
        .Property("anchorMin", &Self::anchorMin, &Self::SetAnchorMin)
        .Property("anchorMax", &Self::anchorMax, &Self::SetAnchorMax)
        .Property("pivot", &Self::pivot, &Self::SetPivot)
        .Property("anchoredPosition", &Self::anchoredPosition, &Self::SetAnchoredPosition)
        .Property("sizeDelta", &Self::sizeDelta, &Self::SetSizeDelta);
    DESCRIBE_CLASS("Engine", BoxCollider).FIELDS(center, size);
}

}  // namespace

void RegisterSceneTypes() {
    static bool isDone = false;
    // The flag is set before the work starts, so a repeated call returns at once and no type is
    // described twice.
    if (std::exchange(isDone, true)) return;
    DescribeMath();
    DescribeObjects();
}

}  // namespace Engine
