/*
 * Turns presses, requested numbers and scroll positions into the state that widgets show. The
 * slider keeps the number asked for apart from the one it shows: a change of the request or the
 * range runs the request through the bounds again, and the step commands feed their target back in
 * as a new request. The switch and the scroll buttons derive their state directly from a shared
 * flag and from reported positions.
 */
#include "app/shell/widgets.h"

namespace Qev::Qaz::UI {

GameplaySettingsSwitchViewModel::GameplaySettingsSwitchViewModel(const Rx::Property<bool>& flag) : enable(flag) {
    // Reads the flag at each press, so a change that its owner made in between is what gets
    // inverted.
    switchState.Subscribe([this] { enable.Set(!enable.value()); }).AddTo(*this);
}

namespace Meta {

SliderViewModel::SliderViewModel(int initialValue, int minValue, int maxValue, int step, bool cycle,
                                 Formatter formatter)
    : _cycle(cycle),
      _minValue(minValue),
      _maxValue(maxValue),
      _step(step),
      _requested(initialValue),
      _formatter(std::move(formatter)) {
    if (!_formatter) _formatter = [](int number) { return Base::ToText(number); };
    const Rx::Observable<> rangeChanged = Rx::MergeSignals(_cycle, _minValue, _maxValue, _step);
    // The request itself is never clamped: without cycling, 8 in a range of 0 to 5 shows 5, and
    // raising the maximum to 10 then shows 8.
    Rx::MergeSignals(_requested, rangeChanged).Subscribe([this] { _value.Set(Bounded()); }).AddTo(*this);
    // The steps are judged only once something has changed, so a first step may reach the end that a whole step
    // would pass: from 3 towards 4 by 2 it stops at 4.
    const Rx::Observable<> changed =
        Rx::MergeSignals(_value.Changes(), _cycle.Changes(), _minValue.Changes(), _maxValue.Changes(), _step.Changes());
    _next = StepCommand(1, changed);
    _prev = StepCommand(-1, changed);
}

Rx::Observable<std::string> SliderViewModel::valueStr() const {
    return _value.Select([min = _minValue, max = _maxValue, format = _formatter](int number) {
        // A list of one item, for example, has the range 0 to 0.
        return min.value() == max.value() ? std::string() : format(number);
    });
}

// Cycling lands on the opposite end and drops the excess: in 0 to 4, a request for 6 gives 0, not
// 1.
int SliderViewModel::Bounded() const {
    const int requested = _requested.value();
    if (requested < _minValue.value()) return (_cycle.value() ? _maxValue : _minValue).value();
    if (requested > _maxValue.value()) return (_cycle.value() ? _minValue : _maxValue).value();
    return requested;
}

Rx::Command<> SliderViewModel::StepCommand(int direction, const Rx::Observable<>& changed) {
    const auto target = [this, direction] { return _value.value() + direction * _step.value(); };
    const auto canStep = [this, direction, target] {
        // Without cycling a step must fit whole: at 9 in 0 to 10 by 3, next is off because 12 is
        // past the end.
        return _cycle.value() || (direction > 0 ? target() <= _maxValue.value() : target() >= _minValue.value());
    };
    const auto command = Rx::Command<>(changed.Select(canStep)).AddTo(*this);
    command.Subscribe([this, target] { SetValue(target()); }).AddTo(*this);
    return command;
}

ScrollThresholdsViewModel::ScrollThresholdsViewModel() {
    // The margins of .01 let a list that rests a hair short of an end count as being there.
    _leftBtn = Rx::Command<>(_onScrollUpdated.Select([](Engine::Vector2 at) { return at.x > .01f; })).AddTo(*this);
    _rightBtn = Rx::Command<>(_onScrollUpdated.Select([](Engine::Vector2 at) { return at.x < .99f; })).AddTo(*this);
}

}  // namespace Meta
}  // namespace Qev::Qaz::UI
