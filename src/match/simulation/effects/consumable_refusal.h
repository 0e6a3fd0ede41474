#pragma once

namespace Qev::Qaz::Game::Simulation::EffectUtility {

/// Why a consumable is not spent where it is let go.
enum class ConsumableRefusal {
    None,
    /// Its filters keep it off that target.
    WrongTarget,
    /// It needs more empty slots than the board has.
    NoRoom,
    /// It would find nothing to act on: no ware for its search, or a quality that can go no further.
    NothingToActOn,
    /// It changes the quality of a ware, and no ware on the board has a quality that can go further.
    NoWareToImprove,
};

}  // namespace Qev::Qaz::Game::Simulation::EffectUtility
