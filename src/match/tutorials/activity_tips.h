#pragma once

#include "match/tutorials/tutorial.h"

namespace Qev::Qaz::Game {

/// Stops the match and points at the buttons whenever the player has done nothing for `tipDelay` simulated seconds.
/// No match starts it by itself.
class ActivityTipsTutorial final : public Tutorial {
public:
    ActivityTipsTutorial(TutorialServices services, float tipDelay)
        : Tutorial(std::move(services)), _tipDelay(Base::TimeSpan::FromSeconds(tipDelay)) {}

private:
    Task<> ShowSteps(CancellationToken ct) override;
    Task<> Idleness(CancellationToken ct) const;
    Task<> Reaction(CancellationToken ct) const;
    Task<> ShowTip(CancellationToken ct);

    Base::TimeSpan _tipDelay;
};

}  // namespace Qev::Qaz::Game
