/*
 * Runs a list of steps by precedence. Every tick searches from the top for the first active step
 * and, when the choice differs, swaps the old step's run for the new one's. The search starts
 * afresh each time, so an earlier step that becomes active again takes over from a later one.
 */
#include "meta/tutorials/steps.h"

#include <algorithm>

namespace Qev::Jub::Meta::Tutorial {
namespace {

/// One run of a sequence: which step is current, and that step's run.
class SequenceRun final : public virtual Base::IDisposable {
public:
    explicit SequenceRun(std::vector<StepPtr> steps) : _steps(std::move(steps)) {}

    // Starting or stopping a step can cause another tick, or end this run. The newest choice wins.
    void Tick(const Rx::Observable<>& update) {
        ITutorialStep* const candidate = Choose();
        if (candidate == _current) return;

        // Recorded before anything is disposed or started, so that a nested tick compares with the
        // new choice. If this tick takes number 5 and Clear sets off one that takes 6, this one
        // stops below.
        _current = candidate;
        const int choice = ++_choices;
        _run.Clear();
        if (!candidate || choice != _choices) return;

        const Base::Disposable started = candidate->Run(update);
        if (choice == _choices) {
            _run.Set(started);
        } else {
            // A newer choice or Dispose came in between, so what was just started is undone.
            started.Dispose();
        }
    }

    void Dispose() override {
        ++_choices;
        _run.Dispose();
    }

private:
    ITutorialStep* Choose() const {
        const auto first = std::ranges::find_if(_steps, &ITutorialStep::IsActive);
        return first != _steps.end() && (*first)->IsVisible() ? first->get() : nullptr;
    }

    std::vector<StepPtr> _steps;
    ITutorialStep* _current = nullptr;
    int _choices = 0;
    Base::SerialDisposable _run;
};

}  // namespace

Base::Disposable TutorialStepSequence::Run(const Rx::Observable<>& update) {
    const auto run = std::make_shared<SequenceRun>(_steps);
    const Base::Disposable ticks = update.Subscribe([run, update] { run->Tick(update); });
    return Base::Disposable::Combine({ticks, run});
}

TutorialStep::Parts OnlyWhile(Gate condition, TutorialStep::Parts step) {
    // The step's own gate is asked first, and an empty one counts as open; the condition itself
    // must not be empty.
    step.active = [own = std::move(step.active), condition = std::move(condition)] {
        return (!own || own()) && condition();
    };
    return step;
}

std::vector<StepPtr> MakeSteps(std::vector<TutorialStep::Parts> parts) {
    std::vector<StepPtr> steps;
    for (TutorialStep::Parts& step : parts) steps.push_back(std::make_shared<TutorialStep>(std::move(step)));
    return steps;
}

}  // namespace Qev::Jub::Meta::Tutorial
