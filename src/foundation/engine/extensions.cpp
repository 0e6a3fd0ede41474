#include "foundation/engine/extensions.h"

#include "base/format.h"
#include "engine/render/camera.h"
#include "engine/scene/transform.h"

using Engine::Vector3;

Engine::Color ColorExt::FromString(std::string_view color) {
    return Engine::Color::ParseHtml(color).value_or(Engine::Color{0, 0, 0, 0});
}

std::string ColorExt::ToRichTextString(Engine::Color color, std::string_view text) {
    return Base::Format("<color=#{0}>{1}</color>", color.ToHtml().substr(0, 6), text);
}

Engine::Bounds RectTransformExtensions::GetBoundsRelativeTo(const Engine::RectTransform& target,
                                                            const Engine::RectTransform& targetSpace) {
    const Engine::Matrix4 toSpace = targetSpace.worldToLocal();
    const auto corners = target.WorldCorners();
    Engine::Bounds bounds{toSpace.MultiplyPoint(corners[0]), Vector3{}};
    for (const Vector3 corner : corners) bounds.Encapsulate(toSpace.MultiplyPoint(corner));
    return bounds;
}

Engine::Rect RectTransformExtensions::GetScreenRect(const Engine::RectTransform& rectTransform,
                                                    const Engine::Camera& camera) {
    const Engine::Rect local = rectTransform.rect();
    const Vector3 position = rectTransform.TransformPoint({local.x, local.y, 0});
    const Vector3 size = rectTransform.TransformVector({local.width, local.height, 0});
    const Vector3 from = camera.WorldToScreenPoint({position.x, position.y, 0});
    const Vector3 to = camera.WorldToScreenPoint({position.x + size.x, position.y + size.y, 0});
    return {from.x, from.y, to.x - from.x, to.y - from.y};
}
