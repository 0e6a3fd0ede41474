#pragma once

// Small view models that several screens reuse.

#include <functional>
#include <string>
#include <vector>

#include "base/collections.h"
#include "base/rx/rx.h"
#include "engine/scene/math.h"
#include "foundation/di/with_composite_disposable.h"

namespace Qev::Qaz::UI {

/// An on/off switch over a flag that its owner shares with it.
class GameplaySettingsSwitchViewModel final : public WithCompositeDisposable {
public:
    explicit GameplaySettingsSwitchViewModel(const Rx::Property<bool>& flag);

    const Rx::Command<> switchState;
    const Rx::Property<bool> enable;
};

namespace Meta {

/// Progress as "x / y".
class XOfYNotationViewModel final : public WithCompositeDisposable {
public:
    XOfYNotationViewModel(Rx::Observable<int> x, Rx::Observable<int> y, Rx::Observable<bool> isRed)
        : x(std::move(x)), y(std::move(y)), isRed(std::move(isRed)) {}

    const Rx::Observable<int> x;
    const Rx::Observable<int> y;
    const Rx::Observable<bool> isRed;
};

/// A number that is stepped through a range.
class ISliderViewModel : public virtual Base::IDisposable {
public:
    /// A value beyond one end wraps to the other.
    virtual Rx::Property<bool> cycle() const = 0;
    virtual Rx::Property<int> maxValue() const = 0;
    virtual Rx::Property<int> minValue() const = 0;
    virtual Rx::Property<int> step() const = 0;
    virtual Rx::ReadOnlyProperty<int> value() const = 0;
    /// Empty while there is nothing to choose from.
    virtual Rx::Observable<std::string> valueStr() const = 0;
    virtual Rx::Command<> next() const = 0;
    virtual Rx::Command<> prev() const = 0;
    virtual void SetValue(int value) = 0;
};

class SliderViewModel final : public WithCompositeDisposable, public ISliderViewModel {
public:
    using Formatter = std::function<std::string(int)>;

    /// Without a formatter the number is written in decimal.
    SliderViewModel(int initialValue, int minValue, int maxValue, int step, bool cycle, Formatter formatter);

    static std::shared_ptr<ISliderViewModel> FromValues(int initialValue, int minValue, int maxValue, int step,
                                                        Formatter formatter = nullptr, bool cycle = false) {
        return std::make_shared<SliderViewModel>(initialValue, minValue, maxValue, step, cycle, std::move(formatter));
    }

    /// Steps through the indices of a list. `value` is set to the stream of the chosen element.
    template <class T>
    static std::shared_ptr<ISliderViewModel> FromArray(
        std::vector<T> items, Rx::Observable<T>& value,
        std::type_identity_t<std::function<std::string(const T&)>> formatter, const T& selectedValue,
        bool cycle = false) {
        const auto at = [items](int index) { return Base::At(items, index); };
        const Formatter text = [at, formatter](int index) { return formatter(at(index)); };
        auto slider = FromValues(Base::IndexOf(items, selectedValue), 0, Base::Count(items) - 1, 1,
                                 formatter ? text : nullptr, cycle);
        value = slider->value().Select(at);
        return slider;
    }

    Rx::Property<bool> cycle() const override { return _cycle; }
    Rx::Property<int> maxValue() const override { return _maxValue; }
    Rx::Property<int> minValue() const override { return _minValue; }
    Rx::Property<int> step() const override { return _step; }
    Rx::ReadOnlyProperty<int> value() const override { return _value; }
    Rx::Observable<std::string> valueStr() const override;
    Rx::Command<> next() const override { return _next; }
    Rx::Command<> prev() const override { return _prev; }
    void SetValue(int value) override { _requested.Set(value); }

private:
    int Bounded() const;
    Rx::Command<> StepCommand(int direction, const Rx::Observable<>& changed);

    Rx::Property<bool> _cycle;
    Rx::Property<int> _minValue, _maxValue, _step, _requested, _value;
    Formatter _formatter;
    Rx::Command<> _next, _prev;
};

/// The two buttons beside a horizontal list, each of which can be pressed while there is more on its side.
class IScrollThresholdsViewModel {
public:
    virtual ~IScrollThresholdsViewModel() = default;
    virtual Rx::Command<> leftBtn() const = 0;
    virtual Rx::Command<> rightBtn() const = 0;
    /// The view reports its normalized position here.
    virtual Rx::Subject<Engine::Vector2> onScrollUpdated() const = 0;
};

class ScrollThresholdsViewModel final : public WithCompositeDisposable, public IScrollThresholdsViewModel {
public:
    ScrollThresholdsViewModel();

    Rx::Command<> leftBtn() const override { return _leftBtn; }
    Rx::Command<> rightBtn() const override { return _rightBtn; }
    Rx::Subject<Engine::Vector2> onScrollUpdated() const override { return _onScrollUpdated; }

private:
    Rx::Subject<Engine::Vector2> _onScrollUpdated;
    Rx::Command<> _leftBtn, _rightBtn;
};

/// Something that its view can grey out.
class IGrayscalableViewModel {
public:
    virtual ~IGrayscalableViewModel() = default;
    /// 1 is full colour.
    virtual Rx::Observable<float> saturation() const = 0;
};

/// Makes the device buzz briefly.
class IVibrateService {
public:
    virtual ~IVibrateService() = default;
    virtual void Vibrate() = 0;
};

/// A desktop has nothing to buzz with.
class VibrateService final : public IVibrateService {
public:
    void Vibrate() override {}
};

}  // namespace Meta
}  // namespace Qev::Qaz::UI
