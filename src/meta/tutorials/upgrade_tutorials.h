#pragma once

#include "meta/tutorials/guide.h"

namespace Qev::Jub::Meta::Tutorial {

/// Leads to one decor's upgrade button, and then out of the list. It is active while the decor can be upgraded in the
/// selected region, and from the moment that it stands higher than where the lesson began with it.
class UpgradeDecorTutorialSequence final : public TutorialStepSequence {
public:
    UpgradeDecorTutorialSequence(Gate isActive, const DecorRef& decor, const UpgradeDecorTutorialRef& messages,
                                 const Guide& guide, const Rx::Subject<>& onTutorialFinished);
};

/// The same for the first decor that can be upgraded, looking through the regions in their order, chosen at each run;
/// it waits while that decor's region is not the selected one.
class UpgradeAnyDecorTutorialSequence final : public ITutorialStep {
public:
    UpgradeAnyDecorTutorialSequence(const UpgradeDecorTutorialRef& messages, Guide guide, Rx::Subject<> onStepComplete)
        : _messages(messages), _guide(std::move(guide)), _onStepComplete(std::move(onStepComplete)) {}

    bool IsActive() const override { return FindDecor() != nullptr; }
    Base::Disposable Run(const Rx::Observable<>& update) override;

private:
    const DecorRef* FindDecor() const;

    const UpgradeDecorTutorialRef& _messages;
    Guide _guide;
    Rx::Subject<> _onStepComplete;
};

/// Finishes when its last prompt is left, unless it has been disposed by then.
class MetaTutorial_UpgradeDecor final : public LandingTutorial<UpgradeDecorStepRef>, public Base::CompositeDisposable {
public:
    MetaTutorial_UpgradeDecor(const UpgradeDecorStepRef& stepRef, Guide guide);

    bool IsActive() const override;
    Base::Disposable Run(const Rx::Observable<>& update) override { return _step->Run(update); }

private:
    StepPtr _step;
};

/// Leads to one customer's upgrade button.
class UpgradeCustomerTutorialSequence final : public TutorialStepSequence {
public:
    UpgradeCustomerTutorialSequence(Gate isActive, const CustomerRef& customer,
                                    const UpgradeCustomerTutorialRef& messages, const Guide& guide);
};

/// The same for the first customer who can be upgraded, chosen at each run.
class UpgradeAnyCustomerTutorialSequence final : public ITutorialStep {
public:
    UpgradeAnyCustomerTutorialSequence(const UpgradeCustomerTutorialRef& messages, Guide guide)
        : _messages(messages), _guide(std::move(guide)) {}

    bool IsActive() const override { return FindCustomer() != nullptr; }
    Base::Disposable Run(const Rx::Observable<>& update) override;

private:
    const CustomerRef* FindCustomer() const;

    const UpgradeCustomerTutorialRef& _messages;
    Guide _guide;
};

/// Changes a customer's relationship points, here and on the backend.
struct GiftReputationToCustomer : std::function<void(const CustomerRef& customer, int delta)> {
    using function::function;
};

/// At each run, gives one customer the points for a level, so that there is someone to upgrade. The rules finish it at
/// the first upgrade.
class MetaTutorial_UpgradeCustomer final : public LandingTutorial<UpgradeCustomerStepRef> {
public:
    MetaTutorial_UpgradeCustomer(const UpgradeCustomerStepRef& stepRef, Guide guide, GiftReputationToCustomer repGiver);

    bool IsActive() const override;
    Base::Disposable Run(const Rx::Observable<>& update) override;

private:
    UpgradeAnyCustomerTutorialSequence _step;
    GiftReputationToCustomer _repGiver;
};

}  // namespace Qev::Jub::Meta::Tutorial
