#pragma once

#include "meta/tutorials/guide.h"

namespace Qev::Jub::Meta::Tutorial {

/// Shows nothing: it reports the player's first visit of the landing screen.
class MetaTutorial_OpenMeta final : public LandingTutorial<TutorialMetaStepRef> {
public:
    using LandingTutorial::LandingTutorial;

    bool IsActive() const override { return !_guide.HasFinished(_stepRef); }
    Base::Disposable Run(const Rx::Observable<>& update) override;
};

/// Shows nothing: it reports, once, that the last of some steps was finished during its life.
class TutorialChecklistPseudostep final : public ITutorialStep {
public:
    TutorialChecklistPseudostep(Guide guide, std::vector<const TutorialMetaStepRef*> watched);

    bool IsActive() const override;
    Base::Disposable Run(const Rx::Observable<>& update) override;

private:
    bool AreAllFinished() const;

    Guide _guide;
    std::vector<const TutorialMetaStepRef*> _watched;
};

}  // namespace Qev::Jub::Meta::Tutorial

namespace Qev::Qaz::UI::Meta {

/// The switch of the meta tutorials: on in the main menu, off during a match.
class IMetaTutorialModel {
public:
    virtual ~IMetaTutorialModel() = default;

    virtual bool enabled() const = 0;
    /// A tutorial starts or stops inside this call.
    virtual void SetEnabled(bool enabled) = 0;
};

/// Runs the meta tutorials one at a time. An earlier one that falls due takes over from a later one.
class MetaTutorialModel final : public WithCompositeDisposable, public IMetaTutorialModel {
public:
    explicit MetaTutorialModel(const Jub::Meta::Tutorial::Guide& guide);

    bool enabled() const override { return _enabled.value(); }
    void SetEnabled(bool enabled) override { _enabled.Set(enabled); }

private:
    Rx::Property<bool> _enabled;
};

}  // namespace Qev::Qaz::UI::Meta
