#pragma once

#include "engine/scene/transform.h"
#include "match/hud/names.h"

namespace Qev::Qaz::UI::Game {

/// Carries points between the game's world and the HUD's canvas, through the screen.
struct ViewUtility {
    static Vector3 GameToUIPos(const Engine::Canvas& canvas, const Engine::Camera& gameCamera, Vector3 gamePos);
    static Vector3 UIToGamePos(const Engine::Canvas& canvas, const Engine::Camera& gameCamera, Vector3 uiPos);

    static Vector2 ScreenPoint(const Engine::Canvas& canvas, Vector3 uiPos);
    static Engine::Rect ScreenRect(const Engine::Canvas& canvas, const Engine::RectTransform& rect);
    /// The root canvas that a view is drawn on. Throws if there is none.
    static Engine::Canvas& CanvasOf(const Engine::Component& view);
};

}  // namespace Qev::Qaz::UI::Game
