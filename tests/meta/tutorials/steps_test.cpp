/*
 * Drives a sequence of two scripted steps by hand: a tick on the subject makes it look at the
 * steps' switches again, and the steps write their starts and stops to one shared log that the
 * tests compare. Run gives a first tick by itself through StartWith, so switches meant for that
 * look must be set before it.
 */
#include "meta/tutorials/steps.h"

#include <gmock/gmock.h>

namespace Qev::Jub::Meta::Tutorial {
namespace {

using testing::ElementsAre;

class StepSequence : public testing::Test {
protected:
    struct Switches {
        bool isActive = true;
        bool isVisible = true;
        std::function<void()> onRun = [] {};
    };

    TutorialStep::Parts Step(const std::string& name, const Switches& switches) {
        // Holds the switches by reference, so a test can still change them, onRun included, after
        // the sequence is built.
        const auto run = [this, name, &switches] {
            log.push_back("start " + name);
            switches.onRun();
            return Base::Disposable::Create([this, name] { log.push_back("stop " + name); });
        };
        return {.active = [&] { return switches.isActive; }, .visible = [&] { return switches.isVisible; }, .run = run};
    }

    Base::Disposable Run() {
        return TutorialStepSequence(MakeSteps({Step("a", a), Step("b", b)})).Run(ticks.StartWith());
    }

    Switches a;
    Switches b;
    Rx::Subject<> ticks;
    std::vector<std::string> log;
};

TEST_F(StepSequence, TheFirstActiveStepRunsOnceAndStopsBeforeTheNextStarts) {
    const Base::Disposable run = Run();
    ticks.OnNext();
    a.isActive = false;
    ticks.OnNext();
    a.isActive = true;
    ticks.OnNext();
    run.Dispose();
    ticks.OnNext();
    EXPECT_THAT(log, ElementsAre("start a", "stop a", "start b", "stop b", "start a", "stop a"));
}

TEST_F(StepSequence, AHiddenStepKeepsTheLaterOnesWaiting) {
    const Base::Disposable run = Run();
    a.isVisible = false;
    ticks.OnNext();
    EXPECT_THAT(log, ElementsAre("start a", "stop a"));
    run.Dispose();
}

TEST_F(StepSequence, AStepThatIsReplacedWhileItStartsIsStillStopped) {
    a.onRun = [this] {
        a.isActive = false;
        ticks.OnNext();
    };
    // Hidden at first, because StartWith delivers its own tick before it subscribes to the
    // subject, and a tick sent from onRun would then go unheard.
    a.isVisible = false;
    const Base::Disposable run = Run();
    a.isVisible = true;
    ticks.OnNext();
    EXPECT_THAT(log, ElementsAre("start a", "start b", "stop a"));
    run.Dispose();
    EXPECT_EQ(log.back(), "stop b");
}

TEST_F(StepSequence, AStepMayEndItsOwnSequence) {
    a.isActive = false;
    const Base::Disposable run = Run();
    // This also puts isActive back to true. The disposable of a is returned only after the
    // sequence has ended, and must still be disposed.
    a = {.onRun = [run] { run.Dispose(); }};
    ticks.OnNext();
    EXPECT_THAT(log, ElementsAre("start b", "stop b", "start a", "stop a"));
}

}  // namespace
}  // namespace Qev::Jub::Meta::Tutorial
