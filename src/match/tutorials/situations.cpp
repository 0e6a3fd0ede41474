/*
 * Pairs each known tutorial record with a test of the world and an action, then waits for the
 * first pair that is not yet passed and whose test holds. The action decides whether the player
 * was taught, and only then is the record's id marked as passed. `ShowSteps` does this once, so an
 * action that taught nothing still uses up the match's hint.
 */
#include "match/tutorials/situations.h"

namespace Qev::Qaz::Game {

GameplayConditionTutorial::GameplayConditionTutorial(TutorialServices shared, const Reference::IReference& reference)
    : Tutorial(std::move(shared)) {
    using Consumables = ConsumableTutorialsHandler;
    using Wares = WareConditionTutorialHandler;
    using std::bind_front;
    using std::cref;

    // Both handlers get the same locker, so a lock set through one is seen by the other.
    const auto locker = std::make_shared<TutorialExecutionLocker>();
    const auto consumables = std::make_shared<Consumables>(services(), locker);
    const auto wares = std::make_shared<Wares>(services(), locker);

    for (const auto* record : reference.GetAll<GameplayConditionTutorialBaseRef>()) {
        const auto add = [&](WorldTest holds, TutorialRunner run) {
            _situations.push_back({record->id, std::move(holds), std::move(run)});
        };
        if (const auto* mirror = dynamic_cast<const MirrorUseTutorialRef*>(record)) {
            // The bound `shared_ptr` keeps the handler alive as long as the situation. `cref`
            // stops `bind_front` from copying the record, which must therefore outlive this
            // tutorial.
            add(bind_front(&Consumables::CheckMirrorCondition, consumables, cref(*mirror)),
                bind_front(&Consumables::MirrorTutorialAction, consumables, cref(*mirror)));
        } else if (const auto* cookie = dynamic_cast<const CookieUseTutorialRef*>(record)) {
            add(bind_front(&Consumables::CheckCookieCondition, consumables, cref(*cookie)),
                bind_front(&Consumables::CookieTutorialAction, consumables, cref(*cookie)));
        } else if (const auto* shuffler = dynamic_cast<const ShufflerUseTutorialRef*>(record)) {
            add(bind_front(&Consumables::CheckShufflerCondition, consumables, cref(*shuffler)),
                bind_front(&Consumables::ShufflerTutorialAction, consumables, cref(*shuffler)));
        } else if (const auto* gremlin = dynamic_cast<const GremlinTutorialRef*>(record)) {
            add(bind_front(&Wares::CheckWareOnBoardCondition, cref(*gremlin)),
                bind_front(&Wares::GremlinTutorialAction, wares, gremlin));
        } else if (const auto* tornado = dynamic_cast<const TornadoTutorialRef*>(record)) {
            add(bind_front(&Wares::CheckWareOnBoardCondition, cref(*tornado)),
                bind_front(&Wares::TornadoTutorialAction, wares, tornado));
        }
    }
}

Task<> GameplayConditionTutorial::ShowSteps(CancellationToken ct) {
    const Situation situation =
        co_await UntilFound([this](const IReadOnlyWorld& now) { return FindNewTutorial(now); }, ct);
    const bool wasTaught = co_await situation.run(ct);
    // An untaught id stays unmarked, so it can come up again in a later match.
    if (wasTaught) MarkPassed(situation.id);
}

const GameplayConditionTutorial::Situation* GameplayConditionTutorial::FindNewTutorial(
    const IReadOnlyWorld& now) const {
    if (now.isAllFinished()) return nullptr;
    for (const Situation& situation : _situations) {
        // The first match in list order wins: if the first record is passed and the second and
        // third both hold, the second is given. Tests of passed records are not run.
        if (!IsPassed(situation.id) && situation.holds(now)) return &situation;
    }
    return nullptr;
}

}  // namespace Qev::Qaz::Game
