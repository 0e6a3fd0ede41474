#pragma once

// The hints that fit what is happening in the match right now.

#include "base/scoped_disposable.h"
#include "content/database/reference.h"
#include "content/records/tutorials/mechanics.h"
#include "match/tutorials/tutorial.h"

namespace Qev::Qaz::Game {

/// Set for the rest of the match once a consumable's tutorial has begun.
class TutorialExecutionLocker {
public:
    bool isLocked() const { return _isLocked; }
    void Lock() { _isLocked = true; }

private:
    bool _isLocked = false;
};

/// A group of situations: for each a test, and an action that tells whether the player was taught.
///
/// An action looks at the world again when its turn in the queue comes, and only then touches the HUD and the clock.
class SituationHandler : public TutorialScript {
public:
    SituationHandler(TutorialServices services, std::shared_ptr<TutorialExecutionLocker> locker)
        : TutorialScript(std::move(services)), _locker(std::move(locker)) {}

protected:
    std::shared_ptr<TutorialExecutionLocker> _locker;
};

/// Teaches a consumable when it would help, and the board would take it, unless the player has already used it.
class ConsumableTutorialsHandler final : public SituationHandler {
public:
    ConsumableTutorialsHandler(TutorialServices services, std::shared_ptr<TutorialExecutionLocker> locker);

    bool CheckMirrorCondition(const MirrorUseTutorialRef& tutorialRef, const IReadOnlyWorld& world) const;
    bool CheckCookieCondition(const CookieUseTutorialRef& tutorialRef, const IReadOnlyWorld& world) const;
    bool CheckShufflerCondition(const ShufflerUseTutorialRef& tutorialRef, const IReadOnlyWorld& world);

    Task<bool> MirrorTutorialAction(const MirrorUseTutorialRef& tutorialRef, CancellationToken ct);
    Task<bool> CookieTutorialAction(const CookieUseTutorialRef& tutorialRef, CancellationToken ct);
    Task<bool> ShufflerTutorialAction(const ShufflerUseTutorialRef& tutorialRef, CancellationToken ct);

    /// A consumable to use, and the board slot or the customer's place to use it on.
    struct Use {
        int32_t consumableSlot = 0;
        int32_t target = 0;
    };

private:
    using FindUse = std::function<std::optional<Use>()>;
    using Guide = Task<> (ConsumableTutorialsHandler::*)(Use, std::string, CancellationToken);

    std::optional<Use> FindShufflerApplicationPossibility(const ShufflerUseTutorialRef& tutorialRef,
                                                          const IReadOnlyWorld& world);

    /// True when the player was taught, or had shown by then that they know the consumable.
    Task<bool> Teach(const ConsumableRef* consumable, FindUse find, Guide guide, std::string message,
                     CancellationToken ct);
    bool WasUsed(const ConsumableRef* consumable) const { return Base::Contains(_used, consumable); }
    Base::Disposable FollowUses();
    Task<> GuideMirror(Use use, std::string message, CancellationToken ct);
    Task<> GuideCookie(Use use, std::string message, CancellationToken ct);
    Task<> GuideShuffler(Use use, std::string message, CancellationToken ct);
    Task<> Used(int32_t consumableSlot, CancellationToken ct) const;
    void EndGuide() const;

    /// Empty between tests; kept for its storage.
    std::vector<const WareState*> _possibleWares;
    /// What the player has used well in this match.
    std::vector<const ConsumableRef*> _used;
    Base::ScopedDisposable _followedUses{FollowUses()};
};

/// Teaches what to do about a gremlin or a tornado on the board.
class WareConditionTutorialHandler final : public SituationHandler {
public:
    using SituationHandler::SituationHandler;

    static bool CheckWareOnBoardCondition(const WareOnBoardConditionTutorialRef& tutorialRef,
                                          const IReadOnlyWorld& world);
    bool LockableCheckWareOnBoardCondition(const WareOnBoardConditionTutorialRef& tutorialRef,
                                           const IReadOnlyWorld& world) const;
    /// The slot of the cheapest common ware, with `seed` breaking ties; -1 for none.
    static int32_t FindCheapestWareSlotId(const IReadOnlyWorld& world, int64_t seed);

    /// Ends when the gremlin has gone.
    Task<bool> GremlinTutorialAction(const GremlinTutorialRef* tutorialRef, CancellationToken ct);
    /// Ends when the tornado has been fed.
    Task<bool> TornadoTutorialAction(const TornadoTutorialRef* tutorialRef, CancellationToken ct);

private:
    Task<> SimpleWareTutorialAction(const WareOnBoardConditionTutorialRef* tutorialRef, CancellationToken ct);
    Task<> DisplayTutorialMessage(std::string message, IdList slotIds, CancellationToken ct);
    Task<> GuideTaps(int32_t wareId, CancellationToken ct);
    Task<> GuideFeeding(SlotMerge feeding, std::string message, CancellationToken ct);
    std::optional<SlotMerge> FindFeeding(const TornadoTutorialRef& tutorialRef) const;
    /// Null once the ware has left the world.
    const WareState* FindWare(int32_t wareId) const;
    Task<> LandedOrGone(int32_t wareId, CancellationToken ct) const;
};

/// Gives the first hint, in the order of their ids, whose situation arises and that the player has not had. One a
/// match.
class GameplayConditionTutorial final : public Tutorial {
public:
    GameplayConditionTutorial(TutorialServices services, const Reference::IReference& reference);

private:
    using TutorialRunner = std::function<Task<bool>(CancellationToken)>;

    struct Situation {
        std::string id;
        WorldTest holds;
        TutorialRunner run;
    };

    Task<> ShowSteps(CancellationToken ct) override;
    const Situation* FindNewTutorial(const IReadOnlyWorld& now) const;

    std::vector<Situation> _situations;
};

}  // namespace Qev::Qaz::Game
