/*
 * Plays a match with commands drawn from one seeded generator, so that the same seed and the same
 * worlds give the same play. `Play` takes one shown world, notes its ware ids, and in about one
 * call of three tries one to three commands through `SendCommand`. Since the draws share `_seed`,
 * adding, dropping or reordering one changes every command after it.
 */
#include "match/simulation/effects/effect_utility.h"
#include "support/bot/bot.h"

namespace Testing {
namespace {

using namespace Sim;

/// More than a board holds, so that some of the remembered wares are always gone.
constexpr int32_t Memory = 48;

}  // namespace

// One step of a linear congruential generator, wrapping on overflow. The shift keeps the upper 31
// bits, which are the better mixed and fit an `int32_t`. The result runs from 0 to `bound` - 1; a
// bound of 0 gives 0 and still moves the seed on.
int32_t RandomPlayer::Draw(int32_t bound) {
    _seed = _seed * 6364136223846793005u + 1442695040888963407u;
    return static_cast<int32_t>((_seed >> 33) % std::max(bound, 1));
}

int32_t RandomPlayer::DrawSlot(const IReadOnlyWorld& world) {
    const auto& slots = world.levelManager().slots();
    return Base::At(slots, Draw(Base::Count(slots))).id;
}

// Gives 0 without a draw while nothing is remembered.
int32_t RandomPlayer::DrawRememberedWare() {
    return _rememberedWares.empty() ? 0 : _rememberedWares[Draw(Base::Count(_rememberedWares))];
}

void RandomPlayer::Play(const IReadOnlyWorld& world) {
    for (const auto& [id, ware] : world.state().wareItems) {
        if (!Base::Contains(_rememberedWares, id)) _rememberedWares.push_back(id);
    }
    while (Base::Count(_rememberedWares) > Memory) Base::RemoveAt(_rememberedWares, 0);

    // Returns before any draw, so paused frames leave the seed as it was.
    if (world.state().pauseCounter > 0) {
        _controller.SetPause(false);
        return;
    }
    if (Draw(3) != 0) return;
    for (int32_t commands = 1 + Draw(3); commands > 0; --commands) SendCommand(world);
}

void RandomPlayer::SendCommand(const IReadOnlyWorld& world) {
    const int32_t roll = Draw(100);
    // Drawn for every roll, even where the branch taken has no use for it.
    const int32_t slotId = DrawSlot(world);
    if (roll < 15) {
        MergeSomePair(world);
    } else if (roll < 35) {
        _controller.Merge(slotId, DrawSlot(world));
    } else if (roll < 50) {
        _controller.TapWareSlot(slotId);
    } else if (roll < 65) {
        UseSomeConsumable(world);
    } else if (roll < 67) {
        _controller.SetPause(Draw(2) == 0);
    } else if (roll < 68) {
        _controller.SkipCompletion();
    } else {
        // Offered twice, as by a hasty double drop.
        const int32_t wareId = DrawRememberedWare();
        const int32_t places = world.levelManager().CustomerSlotCount();
        _controller.OfferCustomerItem(Draw(places), wareId);
        _controller.OfferCustomerItem(Draw(places), wareId);
    }
}

// Takes the first slot in board order that merges with the drawn one, and sends nothing when there
// is none.
void RandomPlayer::MergeSomePair(const IReadOnlyWorld& world) {
    const int32_t from = DrawSlot(world);
    for (const auto& slot : world.levelManager().slots()) {
        if (world.CanMerge(0, from, slot.id)) return _controller.Merge(from, slot.id);
    }
}

void RandomPlayer::UseSomeConsumable(const IReadOnlyWorld& world) {
    const auto& held = world.players().front().consumables;
    if (held.empty()) return;
    const int32_t index = Draw(Base::Count(held));
    const auto& ware = world.GetSlot(DrawSlot(world)).wareState;
    // The board offers a consumable only where its filters allow it; what it does elsewhere is up to the content.
    const int32_t target = ware && Draw(4) != 0 ? ware->id : 0;
    if (EffectUtility::CheckConsumable(*held[index].consumable, world, target))
        _controller.UseConsumable(index, target);
}

}  // namespace Testing
