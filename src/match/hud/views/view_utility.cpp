/*
 * Converts points between two cameras by way of the screen: one camera projects the point to the
 * screen, and the other lifts it back into its world at the canvas's distance. For a canvas
 * without a camera, screen and canvas coordinates are the same and pass through unchanged.
 */
#include "match/hud/views/view_utility.h"

#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

namespace Qev::Qaz::UI::Game {

// A canvas without a camera is an overlay, whose world space is the screen.
namespace {

// The straight distance between the two positions, which equals the depth along the view only if
// the canvas is centred in front of its camera.
float DepthOf(const Engine::Canvas& canvas) {
    const Engine::Camera* camera = canvas.worldCamera();
    return camera ? (canvas.transform().position() - camera->transform().position()).magnitude() : 0;
}

}  // namespace

Vector3 ViewUtility::GameToUIPos(const Engine::Canvas& canvas, const Engine::Camera& gameCamera, Vector3 gamePos) {
    Vector3 point = gameCamera.WorldToScreenPoint(gamePos);
    // The depth in the game's world means nothing on the canvas, so the canvas's own replaces it.
    point.z = DepthOf(canvas);
    return canvas.worldCamera() ? canvas.worldCamera()->ScreenToWorldPoint(point) : point;
}

Vector3 ViewUtility::UIToGamePos(const Engine::Canvas& canvas, const Engine::Camera& gameCamera, Vector3 uiPos) {
    const Vector2 point = ScreenPoint(canvas, uiPos);
    return gameCamera.ScreenToWorldPoint({point.x, point.y, DepthOf(canvas)});
}

Vector2 ViewUtility::ScreenPoint(const Engine::Canvas& canvas, Vector3 uiPos) {
    const Vector3 point = canvas.worldCamera() ? canvas.worldCamera()->WorldToScreenPoint(uiPos) : uiPos;
    return {point.x, point.y};
}

Engine::Rect ViewUtility::ScreenRect(const Engine::Canvas& canvas, const Engine::RectTransform& rect) {
    const auto corners = rect.WorldCorners();
    // Opposite corners are taken as the lowest and the highest, so the result fits only an area
    // that is not rotated or mirrored on the screen.
    const Vector2 min = ScreenPoint(canvas, corners[0]);
    const Vector2 max = ScreenPoint(canvas, corners[2]);
    return {min.x, min.y, max.x - min.x, max.y - min.y};
}

Engine::Canvas& ViewUtility::CanvasOf(const Engine::Component& view) {
    // The search starts at the view itself, so a canvas on the same object counts.
    for (const Engine::Transform* above = &view.transform(); above; above = above->parent()) {
        if (const auto* canvas = above->GetComponent<Engine::Canvas>()) return canvas->rootCanvas();
    }
    throw Base::InvalidOperationException(view.ToString() + " must lie on a canvas");
}

}  // namespace Qev::Qaz::UI::Game
