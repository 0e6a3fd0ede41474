#include "support/players/monkey.h"

#include "engine/ui/button.h"

namespace Testing {

using Base::TimeSpan;

void Monkey::Act() {
    const int dice = _random.Next(100);
    if (dice < 40) {
        TapAnyButton();
    } else if (dice < 55) {
        _app.Tap(AnyTarget());
    } else if (dice < 86) {
        const Spot from = AnyTarget();
        _app.Drag(from, AnyTarget(), 2);
    } else if (dice < 89) {
        // Whatever comes next finds the pointer down.
        _app.Press(AnyTarget());
    } else if (dice < 92) {
        _app.Scroll(AnyPoint(), -2);
    } else if (dice < 97) {
        _app.PressKey(Engine::Key::Escape);
    } else if (dice < 99) {
        _app.Suspend(TimeSpan::FromSeconds(1 << _random.Next(16)));
    } else {
        _size.x = static_cast<float>(320 + _random.Next(900));
        _size.y = static_cast<float>(480 + _random.Next(900));
        _app.Resize(static_cast<int>(_size.x), static_cast<int>(_size.y));
    }
    if (_random.Next(3) == 0) _app.Advance(TimeSpan::FromMilliseconds(_random.Next(900)));
}

Spot Monkey::AnyPoint() {
    const int x = _random.Next(static_cast<int>(_size.x));
    return {static_cast<float>(x), static_cast<float>(_random.Next(static_cast<int>(_size.y)))};
}

Spot Monkey::AnyTarget() {
    const int dice = _random.Next(10);
    if (!Screen::Match() || dice == 0) return AnyPoint();
    if (dice == 1) return Screen::Consumable(_random.Next(3)).value_or(AnyPoint());
    if (dice < 4) return Screen::Customer(_random.Next(3));

    std::vector<int32_t> slots;
    for (const auto& [id, slot] : Screen::World().state().slots) slots.push_back(id);
    return Screen::Slot(slots[_random.Next(static_cast<int>(slots.size()))]);
}

void Monkey::TapAnyButton() {
    const std::vector<Engine::Button*> buttons = Screen::ReachableButtons();
    _app.Tap(buttons.empty() ? AnyPoint() : Spot(*buttons[_random.Next(static_cast<int>(buttons.size()))]));
}

}  // namespace Testing
