/*
 * Keeps the coins counter behind the player's real balance by the amount that the HUD model still
 * holds back, so that it climbs as flying coins land. The HUD model's change signal drives both
 * the delayed number and the landing sound.
 */
#include "match/hud/elements/coins.h"

#include "base/frame_loop.h"
#include "content/records/config/game_config.h"
#include "match/presentation/sound/sound_manager.h"

namespace Qev::Qaz::UI::Game {

PlayerStateViewModel::PlayerStateViewModel(WorldProperty world, int32_t playerIndex, std::shared_ptr<IHudModel> hud,
                                           std::shared_ptr<ISoundManager> soundManager, const GameConfigRef& config)
    : _world(std::move(world)), _playerIndex(playerIndex), _hud(std::move(hud)) {
    const SfxConfigRef& sfx = Base::Deref(config.sfxConfig);
    // The sound waits for the hold to drop to zero, so overlapping flights end in one sound. A
    // first signal with nothing held passes the filter too, and the silence time keeps it quiet
    // early in a match.
    _hud->changed()
        .Select([this] { return coinsInHold(); })
        .DistinctUntilChanged()
        .Where([](int32_t held) { return held == 0; })
        .Subscribe([this, soundManager, &sfx] {
            if (_world.value()->state().timer.time > FixedPoint(sfx.silenceTimeSec)) {
                Vyx::SoundManager::PlaySound(soundManager.get(), sfx.goldIn);
            }
        })
        .AddTo(*this);
}

Rx::Observable<int> PlayerStateViewModel::coinsReal() const {
    return _world.Select([this](const WorldPtr& world) { return Base::At(world->players(), _playerIndex).coins; });
}

Rx::Observable<int> PlayerStateViewModel::coinsDelayed() const {
    // Silent until the hub has spoken once. A hold is taken while the world is being published, so the coins are read
    // anew rather than remembered.
    return _world.CombineLatest(_hud->changed(), [this](const WorldPtr&, Rx::Unit) {
        // With 50 coins in the world and 12 held this gives 38, then 50 after the release.
        return Base::At(_world.value()->players(), _playerIndex).coins - coinsInHold();
    });
}

Rx::Observable<bool> PlayerStateViewModel::playVfxWhenGained() const { return ObserveRises(coinsDelayed()); }

// Pairwise needs two values, so the first number gives no answer. After that, 38 to 50 gives true
// and 50 to 20 gives false.
Rx::Observable<bool> ObserveRises(const Rx::Observable<int>& values) {
    return values.DistinctUntilChanged().Pairwise().Select(
        [](const Rx::Pair<int>& change) { return change.current > change.previous; });
}

HUDCoinsAnimationViewModel::HUDCoinsAnimationViewModel(int32_t coins) : _coins(coins) {
    // Counts until the view model is disposed, which OnAnimationComplete does.
    Rx::EveryUpdate()
        .Subscribe([this] { _duration.Set(_duration.value() + Base::FrameLoop::Current().deltaTime()); })
        .AddTo(*this);
}

}  // namespace Qev::Qaz::UI::Game
