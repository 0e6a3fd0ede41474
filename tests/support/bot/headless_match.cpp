/*
 * Runs a whole match in one process on a clock that moves only when told to, with a level made
 * from plain numbers. The constructor joins simulation, input history and loop; PlayToEnd then
 * shows the world to a player and steps the clock, frame by frame.
 */
#include "support/bot/headless_match.h"

namespace Testing {

using namespace Sim;

LevelData MakeGridLevel(int32_t columns, int32_t rows, int32_t customerPlaces, int32_t firstId) {
    // Ids run row by row: with 4 columns and a first id of 1, column 2 of row 1 is 7. Anything off
    // the board is NoSlot.
    const auto idAt = [&](int32_t column, int32_t row) {
        return column >= 0 && column < columns && row >= 0 && row < rows ? firstId + column + row * columns : NoSlot;
    };
    const auto existing = [](std::vector<int32_t> ids) {
        std::erase(ids, NoSlot);
        return ids;
    };

    LevelData level;
    for (int32_t index = 0; index < columns * rows; ++index) {
        const int32_t x = index % columns;
        const int32_t y = index / columns;
        LevelData::WareSlotPoint slot{.id = idAt(x, y), .slotIndex = index, .position = {x, -y}, .size = 1};
        slot.odd = (x + y) % 2 != 0;
        // At an edge these four hold NoSlot, whereas the neighbour lists leave missing slots out.
        slot.left = idAt(x - 1, y);
        slot.right = idAt(x + 1, y);
        slot.top = idAt(x, y - 1);
        slot.bottom = idAt(x, y + 1);
        slot.lineNeighbours = existing({slot.left, slot.right, slot.top, slot.bottom});
        slot.diagonalNeighbours =
            existing({idAt(x - 1, y - 1), idAt(x + 1, y - 1), idAt(x - 1, y + 1), idAt(x + 1, y + 1)});
        level.buildingPoints.push_back(std::move(slot));
    }
    for (int32_t i = 0; i < customerPlaces; ++i) level.customerSlotPoints.push_back({{i, 3}, {i, 3}, {i, 2}});
    return level;
}

HeadlessMatch::HeadlessMatch(const MatchSetup& setup)
    : _factory([timings = setup.completion](const std::string&) { return timings; }),
      _simulation(_factory.Create(setup.parameters, setup.level, setup.content)),
      _clock(std::make_shared<Clock_ManualControl>(setup.seed, FrameMS)),
      _history(std::make_shared<ClientInputHistory>(_clock, Base::Count(setup.parameters.players))),
      _controller(_history, 0, _clock),
      _cheats(_history, 0),
      _holder(std::make_shared<WorldStateHolder>(_simulation.initialWorldStateFactory->Create(setup.seed),
                                                 _simulation.worldFactory)),
      _loop(_clock, _simulation, _history, std::make_shared<WorldStatePublisher>(_holder)) {
    // This update comes before the first pull, so `_world` starts from a state the loop has
    // already handled. It is made once, and PlayToEnd keeps reading it after each step.
    _loop.Update();
    _world = _simulation.worldFactory(_holder->PullCurrentWorldState());
}

void HeadlessMatch::Step(int32_t frames) {
    // Several frames move the clock in one jump, followed by a single update.
    _clock->SetCurrentTimeMS(_clock->currentTimeMS() + frames * FrameMS);
    _loop.Update();
}

bool HeadlessMatch::PlayToEnd(IPlayer& player, int32_t limitSeconds) {
    // The limit is in simulated time. Reaching it returns false unless the match has just
    // finished.
    for (int32_t frame = 0; frame < limitSeconds * 1000 / FrameMS && !_world->isAllFinished(); ++frame) {
        player.Play(*_world);
        Step();
    }
    return _world->isAllFinished();
}

// Looks at the first result alone.
bool HeadlessMatch::isWon() const { return _world->state().gameplayResults.results.front() == GameplayResults::Won; }

}  // namespace Testing
