/*
 * Makes a number count towards its new value instead of jumping. Each subscription gets its own
 * `Emitter`, fed by the source with targets, by a timer with ticks, and by two signals that pause
 * and resume it.
 */
#include "meta/screens/items/currency_emmiter.h"

#include "base/numeric.h"

namespace Qev::Qaz::UI::Meta {
namespace {

/// The counting of one subscriber.
class Emitter {
public:
    Emitter(Rx::Observer<int> observer, int steps) : _observer(std::move(observer)), _steps(steps) {}

    void SetAnimationEnabled(bool enabled) { _animationEnable = enabled; }

    void SetTarget(int target) {
        // Only a different target restarts the count; a repeated one lets it run on.
        if (target != std::exchange(_finalValue, target)) _idx = 0;
        if (std::exchange(_first, true)) return;
        _value = target;
        _observer.OnNext(target);
    }

    void Tick() {
        // Ticks before the first target are ignored. During a pause `_idx` stands still, so the
        // count goes on from the same part.
        if (!_first || !_animationEnable) return;
        const int shown = Step();
        if (shown != std::exchange(_lastValue, shown)) _observer.OnNext(shown);
    }

private:
    // `_value` is the start of the count and moves only when the count ends, so each part is
    // measured from the same number. From 0 to 10 in 4 steps, the ticks give 0, 2, 5, 7 and then
    // exactly 10. With `_steps` at zero or below, the first branch is taken at once and nothing is
    // divided.
    int Step() {
        if (_idx >= _steps) return _value = _finalValue;
        const int distance = Base::WrappingSubtract(_finalValue, _value);
        return Base::WrappingAdd(_value, Base::WrappingMultiply(distance, _idx++) / _steps);
    }

    Rx::Observer<int> _observer;
    int _steps;
    int _value = 0;
    int _finalValue = 0;
    int _idx = 0;
    int _lastValue = 0;
    bool _first = false;
    bool _animationEnable = true;
};

}  // namespace

Rx::Observable<int> CurrencyEmmiter(Rx::Observable<int> source, Rx::Observable<> enableAnimation,
                                    Rx::Observable<> disableAnimation, int steps, Base::TimeSpan interval) {
    return Rx::Create<int>([=](const Rx::Observer<int>& observer) {
        const auto emitter = std::make_shared<Emitter>(observer, steps);
        return Base::Disposable::Combine({
            Rx::Interval(interval).Subscribe([emitter] { emitter->Tick(); }),
            source.Subscribe([emitter](int target) { emitter->SetTarget(target); },
                             [observer](const std::exception_ptr& error) { observer.OnError(error); },
                             [observer] { observer.OnCompleted(); }),
            enableAnimation.Subscribe([emitter] { emitter->SetAnimationEnabled(true); }),
            disableAnimation.Subscribe([emitter] { emitter->SetAnimationEnabled(false); }),
        });
    });
}

}  // namespace Qev::Qaz::UI::Meta
