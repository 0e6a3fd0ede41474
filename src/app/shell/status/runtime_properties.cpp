/*
 * Offers the choice of a properties asset through immediate-mode GUI, drawn anew at each pass. A
 * button press and the countdown in OnUpdate both report through the same subject.
 */
#include "app/shell/status/runtime_properties.h"

#include "base/frame_loop.h"
#include "base/text.h"
#include "engine/assets/resources.h"
#include "engine/gui/gui.h"
#include "engine/input/screen.h"

namespace Qev::Qaz {

namespace Gui = Engine::Gui;

void RuntimeGamePropertiesSelectorView::OnStart() {
    Base::FrameLoop::Current().SetTimeScale(1);
    Gui::OnGui([this] {
        if (isActiveAndEnabled()) Draw();
    }).AddTo(*this);
}

void RuntimeGamePropertiesSelectorView::OnUpdate() {
    // Opening the list stops the countdown for good. Once it has run out, this check also keeps
    // the default from being sent again.
    if (_visible || _autoFold <= 0) return;
    _autoFold -= Base::FrameLoop::Current().deltaTime();
    if (_autoFold > 0) return;
    _onSelect.OnNext(Engine::Resources::Require<RuntimeGameProperties>(RuntimeGameProperties::DeviceEmbedded));
}

void RuntimeGamePropertiesSelectorView::Draw() {
    const Engine::Vector2 screen = Engine::Screen::size();
    const auto content = [&] {
        if (!_visible) {
            _visible = Gui::ButtonAt("Environments", {screen.x / 4, screen.y / 5, screen.x / 2, 100});
            return;
        }
        // Counting at least one entry avoids a division by zero. A screen 1100 high with five
        // entries gives rows of 200, from 50 down to 1050.
        const float height =
            (screen.y - 100) / static_cast<float>(std::max<size_t>(1, runtimeGamePropertiesList.size()));
        Engine::Rect place{screen.x / 4, 50, screen.x / 2, height};
        for (const Properties& asset : runtimeGamePropertiesList) {
            if (Gui::ButtonAt(Base::Replace(asset->name(), "RuntimeGameProperties_", ""), place))
                _onSelect.OnNext(asset);
            place.y += height;
        }
    };
    Gui::Window("Environments", {0, 0, screen.x, screen.y}, content, Engine::Color::black);
}

}  // namespace Qev::Qaz
