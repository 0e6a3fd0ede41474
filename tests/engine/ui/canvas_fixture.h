#pragma once

#include <gmock/gmock.h>

#include "base/format.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer.h"
#include "support/driver/app_driver.h"

/// An overlay canvas of 400 x 400 pixels, one unit to a pixel.
class CanvasTest : public Testing::AppTest {
protected:
    CanvasTest() {
        app.Resize(400, 400);
        canvas = &app.Build("Canvas: {}").transform();
    }

    /// Builds an object on the canvas and runs a frame.
    Engine::SceneObject& Show(std::string_view yaml) {
        Engine::SceneObject& object = app.Build(yaml, canvas);
        app.Frames();
        return object;
    }

    /// "left top width height" in whole pixels, from the top left of the screen.
    static std::string BoxOf(std::string_view name) {
        const Engine::Rect box = Engine::RectUtility::ScreenRect(Testing::AppDriver::Find(name).transform(), nullptr);
        return Base::Format("{0} {1} {2} {3}", std::lround(box.x), std::lround(400 - box.yMax()),
                            std::lround(box.width), std::lround(box.height));
    }

    static std::string HitAt(float x, float y) {
        const Engine::SceneObject* hit = Engine::EventSystem::Raycast({x, y}).object;
        return hit ? hit->name() : "nothing";
    }

    Engine::Handle<Engine::RectTransform> canvas;
};
