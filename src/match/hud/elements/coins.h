#pragma once

#include "match/hud/names.h"

namespace Qev::Qaz::UI::Game {

/// A player's coins; views read its members by name.
class IPlayerStateViewModel : public virtual Base::IDisposable {};

/// The coins counter. Coins that are still flying towards it are left out until they land.
class PlayerStateViewModel final : public WithCompositeDisposable, public IPlayerStateViewModel {
public:
    PlayerStateViewModel(WorldProperty world, int32_t playerIndex, std::shared_ptr<IHudModel> hud,
                         std::shared_ptr<ISoundManager> soundManager, const GameConfigRef& config);

    Rx::Observable<int> coinsReal() const;
    Rx::Observable<int> coinsDelayed() const;
    Rx::Observable<bool> playVfxWhenGained() const;

private:
    int32_t coinsInHold() const { return _hud->GetCoinsInHold(_playerIndex); }

    WorldProperty _world;
    int32_t _playerIndex;
    std::shared_ptr<IHudModel> _hud;
};

struct PlayerStateViewModelFactory : std::function<std::shared_ptr<IPlayerStateViewModel>(int32_t playerIndex)> {
    using function::function;
};

/// For each change of a number, whether it went up.
Rx::Observable<bool> ObserveRises(const Rx::Observable<int>& values);

/// A "+12" that floats away.
class HUDCoinsAnimationViewModel final : public WithCompositeDisposable {
public:
    explicit HUDCoinsAnimationViewModel(int32_t coins);

    int32_t coins() const { return _coins; }
    /// The seconds that have passed.
    Rx::ReadOnlyProperty<float> duration() const { return _duration; }
    void OnAnimationComplete() { Dispose(); }

private:
    int32_t _coins;
    Rx::Property<float> _duration = Rx::Property<float>().AddTo(*this);
};

}  // namespace Qev::Qaz::UI::Game
