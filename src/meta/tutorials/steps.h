#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "base/rx/rx.h"

/// The tutorials of the landing screen. They advance by watching the model and the screens. See docs/meta.md.
namespace Qev::Jub::Meta::Tutorial {

/// A tutorial, or one of its steps.
class ITutorialStep {
public:
    virtual ~ITutorialStep() = default;

    /// It wants to run now. Asked on every frame, so it only reads.
    virtual bool IsActive() const = 0;
    /// It may show itself now.
    virtual bool IsVisible() const { return true; }
    /// Disposing the result undoes all that it shows. `update` ticks on subscription, and then on every frame.
    virtual Base::Disposable Run(const Rx::Observable<>& update) = 0;
};

using StepPtr = std::shared_ptr<ITutorialStep>;
/// An empty gate is open.
using Gate = std::function<bool()>;

/// A step made of functions, each of which may be left out.
class TutorialStep final : public ITutorialStep {
public:
    struct Parts {
        Gate active = nullptr;
        Gate visible = nullptr;
        std::function<Base::Disposable()> run = nullptr;
    };

    explicit TutorialStep(Parts parts) : _parts(std::move(parts)) {}

    bool IsActive() const override { return !_parts.active || _parts.active(); }
    bool IsVisible() const override { return !_parts.visible || _parts.visible(); }
    Base::Disposable Run(const Rx::Observable<>&) override { return _parts.run ? _parts.run() : nullptr; }

private:
    Parts _parts;
};

/// On every tick, runs the first active step. While that one is not visible nothing runs, and the later ones wait.
class TutorialStepSequence : public ITutorialStep {
public:
    explicit TutorialStepSequence(std::vector<StepPtr> steps) : _steps(std::move(steps)) {}
    TutorialStepSequence(Gate isActive, std::vector<StepPtr> steps)
        : _isActive(std::move(isActive)), _steps(std::move(steps)) {}
    TutorialStepSequence(Gate isActive, Gate isVisible, std::vector<StepPtr> steps)
        : _isActive(std::move(isActive)), _isVisible(std::move(isVisible)), _steps(std::move(steps)) {}

    bool IsActive() const override { return !_isActive || _isActive(); }
    bool IsVisible() const override { return !_isVisible || _isVisible(); }
    /// The run does not need the sequence to stay alive.
    Base::Disposable Run(const Rx::Observable<>& update) override;

private:
    Gate _isActive;
    Gate _isVisible;
    std::vector<StepPtr> _steps;
};

/// The same step, which is active only while the condition holds too.
TutorialStep::Parts OnlyWhile(Gate condition, TutorialStep::Parts step);

/// A list of steps from their parts.
std::vector<StepPtr> MakeSteps(std::vector<TutorialStep::Parts> parts);

}  // namespace Qev::Jub::Meta::Tutorial
