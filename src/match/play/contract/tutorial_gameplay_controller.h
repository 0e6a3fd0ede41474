#pragma once

namespace Qev::Qaz::Gameplay {

/// A counted pause of the match's clock, which the tutorials and the pause menu share.
class ITutorialGameplayController {
public:
    virtual ~ITutorialGameplayController() = default;

    virtual void Pause() = 0;
    virtual void Unpause() = 0;
};

}  // namespace Qev::Qaz::Gameplay
