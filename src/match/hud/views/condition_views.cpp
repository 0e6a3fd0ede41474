// The bars and labels of the goals.

#include "app/shell/text_format.h"
#include "base/format.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "match/hud/elements/mission_conditions.h"
#include "match/hud/views/hud_view_base.h"

namespace Qev::Qaz::UI::Game {

namespace {

using Labels = std::vector<Handle<Engine::Label>>;
using Sliders = std::vector<Handle<Engine::Slider>>;

void Show(const Labels& labels, const std::string& text) {
    for (const auto& label : labels) {
        if (label) label->SetText(text);
    }
}

void Show(const Sliders& sliders, float value, int maximum) {
    for (const auto& slider : sliders) {
        if (!slider) continue;
        slider->SetMinValue(0);
        slider->SetMaxValue(static_cast<float>(maximum));
        slider->SetValue(value);
    }
}

Rx::Observable<> ProgressChanges(const HUDMissionConditionCountableViewModel& goal) {
    return Rx::MergeSignals(goal.progress(), goal.maxProgress());
}

}  // namespace

/// The base of the views that count "done/target": one bar that jumps, and one that glides with the label.
class CountingConditionView : public View<HUDMissionConditionCountableViewModel> {
protected:
    void BindCount(const std::shared_ptr<HUDMissionConditionCountableViewModel>& goal, Bindings& container) {
        WhileBound(*this, container, ProgressChanges(*goal), [this, goal] {
            const int maximum = goal->maxProgress().value();
            Show(_valueSlider, BarValue(static_cast<float>(goal->progress().value()), maximum), maximum);
        });
        WhileBound(*this, container, Rx::EveryUpdate().AsUnit().StartWith(), [this, goal] {
            const int maximum = goal->maxProgress().value();
            _displayed = Advance(static_cast<float>(goal->progressDelayed().value()), maximum);
            Show(_statusLabel, Base::Format("{0}/{1}", Base::RoundToInt(BarValue(_displayed, maximum)), maximum));
            Show(_animatedValueSlider, BarValue(_displayed, maximum), maximum);
            // The tick waits for the label to count up to the figure that reaches the goal.
            const bool isReached =
                goal->isConditionDone().value() && _displayed >= static_cast<float>(goal->progressDelayed().value());
            for (const auto& mark : _reached) {
                if (mark && mark->activeSelf() != isReached) mark->SetActive(isReached);
            }
        });
    }

    /// The value to display in this frame.
    virtual float Advance(float target, int maximum) = 0;
    /// What the bar and the label show of a count.
    virtual float BarValue(float count, int maximum) const = 0;

    Labels _statusLabel;
    Sliders _valueSlider;
    Sliders _animatedValueSlider;
    /// Shown while the goal is reached and the label says so.
    std::vector<Handle<Engine::SceneObject>> _reached;
    float _displayed = 0;
};

/// A bar that fills. A rise takes `_fillTime` seconds; a fall shows at once.
class HUDMissionConditionCountableView final : public CountingConditionView {
public:
    static void Describe() {
        DESCRIBE_CLASS(HudScope, HUDMissionConditionCountableView)
            .FIELDS(_statusLabel, _valueSlider, _animatedValueSlider, _reached, _fillTime);
    }

    void Bind(const std::shared_ptr<HUDMissionConditionCountableViewModel>& goal, ITypedBinder&,
              Bindings& container) override {
        _displayed = _startValue = _remainingTime = 0;
        WhileBound(*this, container, goal->progressDelayed().Changes(), [this] {
            _remainingTime = _fillTime;
            _startValue = _displayed;
        });
        BindCount(goal, container);
    }

private:
    float Advance(float target, int) override {
        if (_remainingTime <= 0) return target;
        const float gliding = Engine::Math::Lerp(_startValue, target, (_fillTime - _remainingTime) / _fillTime);
        _remainingTime -= DeltaTime();
        return Engine::Math::Clamp(gliding, 0, target);
    }

    float BarValue(float count, int) const override { return count; }

    float _fillTime = 0.25f;
    float _startValue = 0;
    float _remainingTime = 0;
};

/// A bar that empties as a limit is used up, by `_speedFactor` whole bars a second. It and its label show what is left.
class HUDMissionConditionCountableInvercedView final : public CountingConditionView {
public:
    static void Describe() {
        DESCRIBE_CLASS(HudScope, HUDMissionConditionCountableInvercedView)
            .FIELDS(_statusLabel, _valueSlider, _animatedValueSlider, _reached, _speedFactor);
    }

    void Bind(const std::shared_ptr<HUDMissionConditionCountableViewModel>& goal, ITypedBinder&,
              Bindings& container) override {
        _displayed = static_cast<float>(goal->progress().value());
        BindCount(goal, container);
    }

private:
    float Advance(float target, int maximum) override {
        return Engine::Math::Clamp(_displayed + DeltaTime() * _speedFactor * static_cast<float>(maximum), 0, target);
    }

    float BarValue(float count, int maximum) const override {
        return std::max(static_cast<float>(maximum) - count, 0.f);
    }

    float _speedFactor = 1;
};

/// The time that is left, as a bar and as a text.
class HUDMissionConditionTimerView final : public View<HUDMissionConditionTimerViewModel> {
public:
    static void Describe() { DESCRIBE_CLASS(HudScope, HUDMissionConditionTimerView).FIELDS(_timerLabel, _timerSlider); }

    void Bind(const std::shared_ptr<HUDMissionConditionTimerViewModel>& timer, ITypedBinder& binder,
              Bindings& container) override {
        WhileBound(*this, container, ProgressChanges(*timer), [this, timer] {
            Show(_timerSlider, static_cast<float>(timer->progress().value()), timer->maxProgress().value());
        });
        WhileBound(*this, container, timer->leftTimeSpan(),
                   [this, localization = binder.localization()](Base::TimeSpan left) {
                       Show(_timerLabel, TextFormatUtils::FormatTimeLeftShort(left, Base::Deref(localization)));
                   });
    }

private:
    Labels _timerLabel;
    Sliders _timerSlider;
};

void DescribeConditionViews() {
    HUDMissionConditionCountableView::Describe();
    HUDMissionConditionCountableInvercedView::Describe();
    HUDMissionConditionTimerView::Describe();
}

}  // namespace Qev::Qaz::UI::Game
