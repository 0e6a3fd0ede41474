#pragma once

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "backend/device/kept_change.h"
#include "backend/offline/offline_server_protocol.h"

namespace Qev::Jub::Meta::Protocol {

/// Of one start's replay of the kept changes, the daily quests that they go on from and the slots that they lay: the
/// quest day that the backend wrote over the quests that the oldest kept change noted, what the backend did on its own
/// day after it, the replacements kept in each slot, and the quest day that a session went on to after midnight.
///
/// Made anew at each start over the changes read, the state that they play over and the backend's own state, which
/// it moves back to the kept day where they go on from it.
class KeptQuestDays {
public:
    /// The backend's quest day and quests as the first change of the session of the change played last noted them.
    struct Noted {
        DeviceChange::Session session;
        Base::DateTime day;
        std::vector<EntityRefId> quests;
        /// The backend's quest day as it served it at the session's start (`DeviceChange::servedDay`), or the noted one
        /// where earlier versions kept none.
        Base::DateTime served;
    };

    KeptQuestDays(const std::vector<DeviceChange>& changes, std::shared_ptr<GameState> state,
                  std::shared_ptr<GameState> raw, std::shared_ptr<const IReference> reference,
                  PlayRulesFactory playRulesFactory);

    /// Whether the change is of a game that the backend has begun anew since, which is not played.
    bool IsOfAnotherGame(const DeviceChange& change) const;
    /// Puts the state's quests back to the earliest day that the backend wrote over the quests that the oldest kept
    /// change of its game noted, over the slots that both hold, where its later day holds those quests still, but for
    /// those that a kept replacement put in their slots since, and those that its reset drew in place of quests claimed
    /// by commands that it took. A slot whose noted quest, which the last kept session found there too and the player
    /// claimed, another device replaced after it, spending the backend's replacement of its day, goes back to that
    /// quest, and the backend's waits until that session's day (`IsLaidAfterTheDay`); so too where the quest that the
    /// player claimed there is one that another device's replacement drew after the oldest session, which is laid from
    /// the first session that found it. Notes what the backend did on its own day (`_ownDay`), which the replay lays
    /// back when it comes to that day: the quests that it claimed there, which no kept session of an earlier date found
    /// claimed and of which the player's claim is not kept, go back unclaimed with the kept day, as the backend held
    /// them while the kept days were made (`OwnDay::unclaimedBefore`); those that a kept session found there unclaimed
    /// on that day came after it, and are claimed where a later one found them so, or by the start
    /// (`_claimedAfterTheSessions`).
    /// Where the start told of lines of the file lost (`isLossTold`), gives the notes of the player's replacements that
    /// they may have held, kept again, which go after the last change, in order.
    std::vector<DeviceChange> GoOnFromTheKeptQuestDay(bool isLossTold);
    /// Whether a replacement that the backend took after the change at `change`, whose note the changes keep, explains
    /// the quest that the backend's daily quest `slot` holds: it drew it, or one that a command of which the changes
    /// keep nothing replaced after it. Until it, the slot held the one that the backend held there.
    bool IsReplacedAfter(size_t change, size_t slot) const;
    /// Whether the change at `index` is the player's claim of the quest that the oldest kept change noted in a slot,
    /// where the backend holds another there since, which no replacement kept drew: the slot goes on with the
    /// backend's quest, whatever day `GoOnFromTheKeptQuestDay` puts the other slots back to, and the claim is paid as
    /// one of an earlier day.
    bool IsClaimOfAQuestReplacedSince(size_t index) const;
    /// Whether the change at `index` is the player's claim of the quest that the oldest kept change noted in a slot,
    /// where the backend holds another there since, which a later session found claimed by another device: the claim
    /// of that draw, which the backend paid, stands for the player's, which is not paid again.
    bool IsClaimSettledOnTheBackend(size_t index) const;
    /// Whether the change at `index` is the player's claim of the quest that the oldest kept change noted in a slot,
    /// where another device replaced it on a day of the backend's, after the last kept session that found it there: the
    /// first start to find the replacement, whose last kept session found the claimed quest, reads it so, and, once one
    /// did (`DeviceChange::seenReplaced`), every later start, on that day or a later one of the backend's, where the
    /// sessions kept since found the claimed quest there until they found the backend's. The backend's quest is laid
    /// in place of the claimed one only. Such a claim is not folded, so that later starts read its line again.
    bool IsClaimOfAQuestReplacedAfter(size_t index) const;
    /// Whether the change at `index` is the replacement kept first in a slot that `GoOnFromTheKeptQuestDay` put back to
    /// the quest that it replaced: it moves the slot on from there, whatever before it stays kept.
    bool IsPutBackBy(size_t index) const;
    /// Rules over the state at `at`, after which what the backend did on its own day stands where the state has just
    /// come to that day (`_ownDay`), or, where the backend never made such rules (`isUnseen`), as those of a session
    /// that found it holding no quests, over any day that they hand out. Where they pass the own day straight to a
    /// later one, they are made again over its claims that the state held unclaimed before it, where the slots hold
    /// them still; and a day past the own one that they come to replaces what the backend did on it. Not where their
    /// session began while the backend served an earlier day, and no kept session found the claims of the own day:
    /// the day that they pass to is the device's clock ahead, before the backend came to its own, and those claims
    /// wait for a session of the own day (`ClaimTheOwnDaysFound`), or the start. A new day that they hand out past that
    /// of a quest that `LaysAfterItsDay` keeps is handed out over it.
    std::shared_ptr<IPlayRules> RulesOverTheState(Base::DateTime at, bool isUnseen = false);
    /// Where no kept change came to the backend's own day, hands it out over the state at the start's `now`, which the
    /// start keeps where its rules handed out a new day at it, that one or another (`isDayHandedOut`); at the very
    /// instant that the day begins, at which the rules hand out none yet, the state takes it as the backend holds it.
    /// Before those rules, the claims that the replay held unclaimed stand again, as the backend holds them: those that
    /// `AsDrawn` laid so, those of the own day that the state holds unclaimed still, and those that the backend made on
    /// its day after the kept sessions (`_claimedAfterTheSessions`). What the backend did on its own day is forgotten
    /// either way, and the quests that `LaysAfterItsDay` keeps still are laid.
    void HandOutTheOwnDay(Base::DateTime now);
    /// Whether `HandOutTheOwnDay` handed out a new day over the state.
    bool isDayHandedOut() const { return _isDayHandedOut; }
    /// Whether the change at `index` lays what it made over the backend's state: a quest that the backend drew in place
    /// of one replaced, only where the backend's slot holds it still, or one that a replacement kept after it drew
    /// there.
    bool IsLaidInItsSlot(const DeviceChange& change, size_t index) const;
    /// Of folded days at `index`, the slots in which the backend holds neither the quest that the last of their
    /// sessions found there, nor theirs, nor one that a replacement kept after them drew, nor one that the replay lays
    /// there after them over what they made there (`IsLaidLaterOverTheDays`): one that the changes know nothing of
    /// replaced it since, as another device's, and they lay none of theirs there.
    std::vector<size_t> ReplacedUnderTheDays(const DeviceChange& change, size_t index) const;
    /// Of a replacement's note at `index`, the backend's daily quest in its slot where it is the one that the
    /// replacement drew, or one that a command of which the changes keep nothing drew after it, the last kept there,
    /// as the backend holds it since. Null otherwise.
    const Qaz::Portable::QuestSlotState* DrawnInItsSlot(const DeviceChange& change, size_t index) const;
    /// The backend's quest `drawn`, which the replacement's note at `index` lays, as the replacement left it: where the
    /// first later session that found it in its slot found it unclaimed, while the changes keep no claim of it, another
    /// device claimed it after that session, and it is laid unclaimed until the first later session that found the
    /// claim (`LayTheClaimsFound`), or the end of the replay where none did (`HandOutTheOwnDay`): the rules of the days
    /// before drew around it unclaimed. It keeps the backend's progress, which the player never sees: it is claimed
    /// again at that session, from which on the device showed it as the backend served it.
    Qaz::Portable::QuestSlotState AsDrawn(size_t index, const Qaz::Portable::QuestSlotState& drawn);
    /// Where the backend's quest `held`, which a replacement's note at hand lays, is not the one that it drew but one
    /// that replaced it since, keeps it to lay once the replay leaves the replacement's day, or the latest day of the
    /// later sessions that found another quest in the slot, as the changes kept until then were of the drawn one
    /// (`FoundElsewhereUntil`), in place of one kept before for the slot. Where such a session came after the state's
    /// day, it is laid only over the drawn quest, or the one that the last of them found there: one that the game drew
    /// over it since, once another device claimed it, is the game's own. Where a session after the last of those found
    /// `held` there, it is laid at that session
    /// (`LayWhereFound`). The quest that it replaced is one drawn since only where the backend spent the replacement of
    /// its day, or where a later session found the drawn one claimed there, and the one that it drew only where the
    /// backend drew it again (`DrawnAgainAfter`). Whether it kept it.
    bool LaysAfterItsDay(const DeviceChange& change, const Qaz::Portable::QuestSlotState& held);
    /// Lays the quests kept by `LaysAfterItsDay` that the session of the change at `index`, of their day, found in
    /// their slots, after the last that found another there, over the drawn quest only where it names one: between
    /// those sessions another device's replacement drew it, and the change counts towards it.
    void LayWhereFound(size_t index, const DeviceChange& change);
    /// Whether `LaysAfterItsDay` keeps a quest for the daily quest slot `slotIndex` still: the changes until then count
    /// towards the one that the replacement drew.
    bool IsLaidAfterTheDay(int slotIndex) const {
        return std::ranges::any_of(_laidAfter, [&](const LaidAfter& laid) { return laid.held.slotIndex == slotIndex; });
    }
    /// Moves the quest day of a change that its session made after midnight, over the quests that it showed, to the
    /// day that the backend's quests are of since, `questDay` being the state's before the change's rules were made.
    void GoOnFromMidnight(DeviceChange& change, Base::DateTime questDay);
    /// Of the first change of a session, claims again the quests that `AsDrawn` laid unclaimed until it or an earlier
    /// one, and marks claimed in the state the backend's quests that the session found claimed there, which it has
    /// replaced since in their slots, where the state holds them unclaimed and a quest of the backend's waits to be
    /// laid after the day (`LaysAfterItsDay`), another or the same drawn again: another device claimed them, and the
    /// rules of the session's start drew over them. Not where the session noted before found the same claim there: the
    /// rules of that one's start drew over it, and a quest of its name that the state holds since is the game's draw.
    void LayTheClaimsFound(const DeviceChange& change);
    /// Of the first change of a session, after the rules of its start: claims the quests that another device claimed
    /// after the backend handed out the day that the session found (`_claimedAfterTheStart`).
    void ClaimAfterTheStart(const DeviceChange& change);
    /// Takes the backend's quests that the change noted, where it is the first of its session, and gives those noted
    /// last.
    const std::optional<Noted>& Note(const DeviceChange& change);
    /// The last session whose changes found the backend holding no quests, as the kept changes note it: a
    /// command of that session, or after it, made the backend's rules hand out those that it holds since.
    const std::optional<DeviceChange::Session>& overNoQuests() const { return _overNoQuests; }
    /// Whether the change, of a session that found the backend holding no quests, counted towards quests that the game
    /// handed out before the backend's rules handed out theirs: of a session before the last such, or made on an
    /// earlier day than the one that the backend's quests are of, as the first later session to note them found it, or
    /// as it serves them where none did, or made over the game's quests of such a day; of folded days, only where none
    /// of their sessions found the backend's quests and the quests that they end with are of such a day. The game's
    /// quests are of the day of the session's start or an earlier one, whatever day a start while the backend still
    /// held none moved the change to after midnight and kept. It is weighed before `GoOnFromMidnight`, which moves none
    /// of those.
    bool IsBeforeTheBackendsQuests(const DeviceChange& change) const;
    /// The backend's quest day as it served it, whichever day the replay goes on from.
    Base::DateTime servedDay() const { return _servedDay; }
    /// The daily quest slot in which a replacement whose note the changes keep spent the replacement of the backend's
    /// quest day as it served it: its day has one, which drew in no other slot. None where no such note is kept.
    std::optional<int64_t> replacedOnTheBackendsDay() const { return _replacedOnTheBackendsDay; }
    /// Whether `day` is the backend's quest day as it served it, whose replacement it spent. Where
    /// `GoOnFromTheKeptQuestDay` moved its day back to the kept one, its flag is of its own later day.
    bool IsReplaceUsedOnTheBackendsDay(Base::DateTime day) const {
        return _raw->quests.isQuestReplaceUsed && day == _servedDay;
    }

private:
    /// The index of the first replacement's note kept after the change at `change` in the daily quest slot
    /// `slotIndex`, whether or not it names the quest that it replaced (an earlier version kept none); the changes'
    /// count where none is kept.
    size_t FirstReplacementAfter(size_t change, int slotIndex) const;
    /// Where the player claimed the quest that the oldest kept change, at `oldest`, noted in the daily quest `slot`, as
    /// the backend held it, before the change at `until`: the index of the first claim kept in the slot after it,
    /// where it names that quest, and its session found the backend holding it there, where it noted what the backend
    /// held.
    std::optional<size_t> ClaimAsNoted(size_t oldest, size_t until, size_t slot) const;
    /// Where the sessions kept after the oldest kept change, at `oldest`, found in the daily quest `slot` the quest
    /// that it noted, and from one on another, each unclaimed, which no replacement kept drew, and the first claim kept
    /// in the slot is of that other, after that session: the index of the first change of it. A command that the
    /// changes keep nothing of, another device's replacement, drew that quest before it. Only where a session of a
    /// later day than the claim's found it there still: the device showed the game's draw over the claim; or where the
    /// changes keep no claim of the slot at all. Sessions after those may find the quest that the backend holds now,
    /// which replaced that one.
    std::optional<size_t> FoundReplacedBetween(size_t oldest, size_t slot) const;
    /// Where the first claim kept in the daily quest `slot` after the change at `oldest`, the oldest kept change or the
    /// last replacement kept in the slot, is of the quest that a later session found the backend holding there
    /// unclaimed, which it holds no longer, and no session after the claim found it claimed there, or the one that did
    /// found the same draw (`IsFoundClaimedAfter`): the index of that claim. A command that the changes keep nothing of
    /// replaced the quest after the player claimed it, or another device claimed it before the backend's reset drew
    /// over it.
    std::optional<size_t> ClaimAsFoundLater(size_t oldest, size_t slot) const;
    /// Whether a session after the claim at `claim` found its quest claimed in the daily quest `slot`, as every session
    /// between found it there: another device claimed the draw that the player claimed. Where `isFirst`, only the
    /// first session after the claim that noted the slot.
    bool IsFoundClaimedAfter(size_t claim, size_t slot, bool isFirst = false) const;
    /// Whether the replacement's note at `replacement`, the first kept in the daily quest `slot` after the oldest kept
    /// change at `oldest`, names as replaced the quest that the oldest noted there, which a session between found
    /// claimed there: no replacement draws over a claimed quest, so the backend's reset drew it there again before the
    /// replacement, and the one replaced is another draw of that name than the one noted.
    bool IsClaimedBeforeTheDrawReplaced(size_t oldest, size_t replacement, size_t slot) const;
    /// Whether a kept change claimed another quest than the backend's claimed `slot` holds in that slot on the
    /// backend's own `day`: the device's rules drew it in place of the backend's quest on that day.
    bool IsDrawnAnewOnTheDevice(const Qaz::Portable::QuestSlotState& slot, Base::DateTime day) const;
    /// The quest that the last session kept of this game found the backend holding in the daily quest `slot`: null
    /// where none noted it.
    const EntityRefId* LastNotedIn(size_t slot) const;
    /// Whether the changes keep a claim in the daily quest slot `slotIndex` at or after the change at `oldest`.
    bool IsClaimKeptIn(size_t oldest, int slotIndex) const;
    /// Whether the first session kept that found the backend's `held` in the daily quest `slot`, after one that found
    /// another there, or the backend's state now where none did, found each other slot holding what the session before
    /// it found there: the commands between, of which the changes keep nothing, changed that slot alone.
    bool IsChangedAloneSince(size_t slot, const Qaz::Portable::QuestSlotState& held) const;
    /// Takes the claim of `held`'s quest in its slot from those of the backend's own day, which are not laid again.
    void EraseTheOwnDaysClaim(const Qaz::Portable::QuestSlotState& held);
    /// The first change of the last session kept after `change` that found another quest in the daily quest slot of
    /// `held` than `held`: null where no such session is kept.
    const DeviceChange* LastFoundElsewhere(const DeviceChange& change, const Qaz::Portable::QuestSlotState& held) const;
    /// The first change of the last session kept of this game that noted the backend's daily quest `slot`: null where
    /// none did.
    const DeviceChange* LastNoting(size_t slot) const;
    /// Whether each change of this game from the oldest kept change at `oldest` that noted the backend's quests found,
    /// in the daily quest `slot`, the quest that the oldest noted there, claimed, or the backend's `drawn`.
    bool IsClaimedUntilDrawn(size_t oldest, size_t slot, const EntityRefId& drawn) const;
    /// Where the changes of this game from the oldest kept change at `oldest` that noted the backend's quests found, in
    /// the daily quest `slot`, the quest that the oldest noted there, unclaimed, then claimed on one day of the
    /// backend's as served, then the backend's `drawn`, or claimed until the last, and keep no claim or replacement of
    /// the slot but claims over the one found (`IsClaimOverTheFoundClaim`): the first that found the claim.
    std::optional<size_t> FoundClaimedAfterUnclaimed(size_t oldest, size_t slot, const EntityRefId& drawn) const;
    /// Whether a kept claim of another daily quest slot than `slot` names the quest that the session at `found` found
    /// claimed there, made on that session's quest day or before: the device showed that quest in the other slot while
    /// the claim stood in this one, and the claim found is not only this slot's to lay.
    bool IsClaimedElsewhereByTheFoundDay(size_t found, size_t slot) const;
    /// Whether the change is the player's claim in its slot after the session at `foundAt` found the quest noted there
    /// claimed by another device, of another quest than the backend's `drawn` there since: from that session on the
    /// device showed that claim, so the claimed quest is one that the game drew over it. A claim of the backend's own
    /// draw is weighed as one of that draw.
    bool IsClaimOverTheFoundClaim(const DeviceChange& change, std::optional<size_t> foundAt,
                                  const EntityRefId& drawn) const;
    /// Whether the session of the first change `session`, which found another device's claim, found the backend on
    /// the day that its start handed out, or a later one: the backend's reset of that day came before the claim, and
    /// the start's rules drew around the quest unclaimed.
    static bool IsFoundAfterTheStart(const DeviceChange& session);
    /// Whether each other daily quest slot than `slot` held the quest that the oldest kept change at `oldest` noted
    /// there, as every change of this game since that noted the backend's quests found, and as the backend holds it,
    /// unclaimed, while the changes keep no replacement there.
    bool IsHeldOnElsewhere(size_t oldest, size_t slot) const;
    /// The quest `noted`, which the oldest kept change `oldest` noted in the slot of the backend's `held`, claimed as
    /// another device's claim left it, which the backend's reset drew `held` over: laid after the last session's day
    /// that found another quest there than `held`, in place of `noted` only (`_laidAfter`).
    Qaz::Portable::QuestSlotState ClaimedUntilTheBackendsDraw(const DeviceChange& oldest,
                                                              const Qaz::Portable::QuestSlotState& held,
                                                              const EntityRefId& noted);
    /// Notes what the backend did on its own `day`, as the state holds it: the quests claimed, but for those that the
    /// device's rules drew anew and the player claimed, and whether it spent the day's replacement (`_ownDay`).
    void NoteTheOwnDay(Base::DateTime day);
    /// The daily quests as they stood before rules were made over them: each slot, with what it held then.
    struct DailyQuests {
        std::vector<std::pair<std::shared_ptr<Qaz::Portable::QuestSlotState>, Qaz::Portable::QuestSlotState>> slots;
        Base::DateTime day;
        bool isReplaceUsed = false;
    };
    static DailyQuests DailyQuestsOf(const Qaz::Portable::QuestsState& quests);
    /// The quest that each daily quest slot of the state holds, with the slot's index.
    std::vector<std::pair<int, EntityRefId>> QuestsHeld() const;
    /// Lays the quests kept by `LaysAfterItsDay` where the state has left their day, or `isAtTheEnd`, over the daily
    /// quests as they stood `before` the rules that left it, where given, which it then takes as they stand. Whether it
    /// laid any.
    bool LayAfterTheDay(bool isAtTheEnd, DailyQuests* before = nullptr);
    /// Puts the state's daily quests back as they stood `before`.
    void RestoreTheDailyQuests(const DailyQuests& before);
    /// Lays what the backend did on its own day over the state where the state is of that day, or of any later one
    /// that rules that the backend never made handed out (`isUnseen`). Where the state held its claimed quests
    /// unclaimed before it and the rules came to a later day, lays those claims over the daily quests as they stood
    /// `before` those rules, where they hold them still, and the rules are to be made again. Whether it laid any.
    bool LayTheBackendsOwnDay(bool isUnseen, const DailyQuests& before);
    /// Whether a session after the replacement's note `change` found the backend holding the quest that it drew claimed
    /// in the daily quest slot `slotIndex`: the backend took the replacement, and only its reset draws over a claim.
    bool IsDrawnFoundClaimed(const DeviceChange& change, int slotIndex) const;
    /// The quest day after which the backend's quest `held`, which the replacement's note `change` lays after its day,
    /// is laid: the latest of the state's and those of the sessions after it that found another quest in the slot, none
    /// where no such session is kept. And where a session after the last of those found `held` there, the first change
    /// of it.
    struct Found {
        std::optional<Base::DateTime> until;
        std::optional<size_t> at;
        /// The quest that the last of those sessions found in the slot, unless the session noted before it found the
        /// same claim there (`_foundClaimedBefore`): a quest of that name that the state holds is then the game's draw.
        std::optional<EntityRefId> elsewhere;
    };
    Found FoundElsewhereUntil(const DeviceChange& change, const Qaz::Portable::QuestSlotState& held) const;
    /// Where the backend's quest `held` is of the name that the replacement's note `change`, the last kept in its slot,
    /// drew, and yet another draw of it, the quest day after which it is laid, and where a session after that day found
    /// it, the first change of it: a later session found the drawn one claimed there, and the backend holds it
    /// unclaimed since, or a session after that one found another quest there. None otherwise.
    Found DrawnAgainAfter(const DeviceChange& change, const Qaz::Portable::QuestSlotState& held) const;

    /// The kept changes, as the replay moves them.
    const std::vector<DeviceChange>& _changes;
    std::shared_ptr<GameState> _state;
    /// The backend's own state as its session handed it out, which the game does not mend.
    std::shared_ptr<GameState> _raw;
    /// The backend's quest day as it served it.
    Base::DateTime _servedDay;
    std::optional<int64_t> _replacedOnTheBackendsDay;
    std::shared_ptr<const IReference> _reference;
    PlayRulesFactory _playRulesFactory;
    /// Where a change's rules handed out a new day's quests within its session, as the backend does at its first
    /// command after midnight: the quest day that the session showed, and the one that the backend's quests are of.
    struct Midnight {
        DeviceChange::Session session;
        Base::DateTime shown;
        Base::DateTime day;
    };
    std::optional<Midnight> _midnight;
    std::optional<Noted> _noted;
    /// Of each slot of the backend's daily quests, where among the changes lies the last note of a replacement that
    /// drew its quest (`KeepTheReplacedQuest`), as the start read them, or after which a command that they keep
    /// nothing of drew it (`GoOnFromTheKeptQuestDay`).
    std::vector<std::optional<size_t>> _replacements;
    /// Of the slots whose quest `GoOnFromTheKeptQuestDay` put back to the one that the first replacement kept in the
    /// slot names as replaced, or, where it names none, to the one noted before it, where among the changes lies that
    /// replacement, or the note kept again in its place.
    std::vector<size_t> _putBack;
    /// The backend's quests that `LaysAfterItsDay` keeps, one a slot, and the quest day that each is laid after.
    struct LaidAfter {
        Qaz::Portable::QuestSlotState held;
        Base::DateTime day;
        /// Where later sessions found the quest that the replacement drew, that quest: only a slot that holds it still
        /// takes the backend's.
        std::optional<EntityRefId> drawn;
        /// The first change of a session after the last that found another quest in the slot, which found `held`.
        std::optional<size_t> foundAt;
        /// Where the last later session that found another quest in the slot than `held` found one other than `drawn`,
        /// that quest: the slot that holds it still takes the backend's too.
        std::optional<EntityRefId> found;
        /// Whether the replayed rules drew over `drawn` in the slot, where `held` is another quest: any quest of its
        /// name there since is the game's.
        bool isDrawnOver = false;
        /// Whether another device's replacement drew `held` in place of `drawn` on a day that is known: the backend's
        /// own, or the earlier `replacedOn`, where a start of that day read it so. Where the rules that hand out that
        /// day draw `drawn` in the slot again, over the game's claim there, it drew over that very draw, as a backend
        /// that took the claim would have it.
        bool isReplacedOnTheBackendsDay = false;
        /// The backend's quest day of that replacement, where it is an earlier one than its day as served: a start of
        /// that day read it so (`DeviceChange::seenReplaced`).
        std::optional<Base::DateTime> replacedOn;
        /// Whether it is laid only where the replay has come to its day: handed out at the start's own now, the
        /// backend's day draws over the slot as every later start's replay of it does.
        bool isLaidOnItsDayOnly = false;
        /// Whether folded days before it, which the replay plays over the quest that it stands in place of, lay theirs
        /// in its slot, which it then takes (`ReplacedUnderTheDays`). Not where another command that the changes keep
        /// nothing of drew it after their sessions: the backend's reset over another device's claim
        /// (`ClaimedUntilTheBackendsDraw`), or another device's replacement of a kept replacement's draw
        /// (`LaysAfterItsDay`). Those days found another quest there than the backend's, and lay none of theirs.
        bool isOverTheDays = true;
        /// Whether it is laid over the daily quest `slot`: the slot's own, which holds the quest that the replacement
        /// drew still, where it names one, or the quest that `found` names.
        bool IsLaidOver(const Qaz::Portable::QuestSlotState& slot) const {
            return slot.slotIndex == held.slotIndex &&
                   (!drawn || (!isDrawnOver && slot.questId == *drawn) || slot.questId == found);
        }
    };
    std::vector<LaidAfter> _laidAfter;
    /// Whether the replay lays the backend's quest `held` in its slot after a day or a session to come, over what
    /// folded days before it made there (`LaidAfter::isOverTheDays`): until then, the slot holds what the changes made
    /// of it.
    bool IsLaidLaterOverTheDays(const Qaz::Portable::QuestSlotState& held) const;
    /// Whether the rules that left the daily quests as they stood `before` handed out the backend's own day and drew
    /// again, over a claim in the slot of `laid`, the quest that another device's replacement of that day replaced
    /// there (`LaidAfter::isReplacedOnTheBackendsDay`): the backend's quest stands in the slot in place of that draw.
    bool IsDrawnAgainForTheReplacement(const LaidAfter& laid, const DailyQuests& before) const;
    /// The quests that `AsDrawn` laid unclaimed, and the first change of the session that found each claimed, or the
    /// changes' count where the backend's state at this start is the first to hold it claimed; and, claimed as the
    /// backend held them, those that `GoOnFromTheKeptQuestDay` put back unclaimed until the first session that found
    /// another device's claim of them, whose start handed out a day of the device's over the claim.
    std::vector<std::pair<Qaz::Portable::QuestSlotState, size_t>> _claimedLater;
    /// Claimed as the backend held them, the quests that `GoOnFromTheKeptQuestDay` put back unclaimed until the first
    /// session that found another device's claim of them, which found the backend on the day that its start handed
    /// out: the claim came after that day's reset, and is laid after the start's rules.
    std::vector<std::pair<Qaz::Portable::QuestSlotState, size_t>> _claimedAfterTheStart;
    /// The first changes of sessions, with the daily quest slots, where the session kept last before to note the slot
    /// found the backend holding there, claimed, the quest that the change's session found claimed: the claim came
    /// before that session, whose start weighed it, and a quest of the same name that the state shows since is one that
    /// the game drew there. As the start read them: the replay moves the changes before the one that it plays.
    std::vector<std::pair<size_t, size_t>> _foundClaimedBefore;
    /// Claims again the quests of `_claimedLater` whose session comes at or before the change at `until`.
    void ClaimTheDrawnFound(size_t until);
    /// Of the first change of a session that found the backend's claims of its own day that the replay holds unclaimed
    /// until that day (`OwnDay::unclaimedBefore`), claims them again before the rules of the session's start, where
    /// the state stands before the day, or past it by a device clock ahead that left them (`_isOwnDayPassedAhead`), as
    /// the start itself did.
    void ClaimTheOwnDaysFound(const DeviceChange& change);
    /// Whether rules of a session that began while the backend served an earlier day than its own passed its own day
    /// by a device clock ahead, leaving what the backend did on it to a later session or the start (`_ownDay`).
    bool _isOwnDayPassedAhead = false;
    /// Claimed as the backend holds them, the quests that it claimed on its own day after the last kept session that
    /// found them there unclaimed on that day, with the first change of the first later session that found the claim,
    /// or the changes' count where the backend's state at this start is the first to hold it: the replay holds them
    /// unclaimed until then.
    std::vector<std::pair<Qaz::Portable::QuestSlotState, size_t>> _claimedAfterTheSessions;
    /// Claims again the quests of `_claimedAfterTheSessions` whose session comes at or before the change at `until`,
    /// before the rules of its start, as that start weighed them; and as the backend's claims of its own day, where
    /// rules after them hand that day out.
    void ClaimAfterTheSessions(size_t until);
    /// Where among the changes lie the claims of which `IsClaimOfAQuestReplacedSince` holds.
    std::vector<size_t> _claimsReplacedSince;
    /// Where among the changes lie the claims of which `IsClaimSettledOnTheBackend` holds.
    std::vector<size_t> _claimsSettled;
    /// Where among the changes lie the claims of which `IsClaimOfAQuestReplacedAfter` holds.
    std::vector<size_t> _claimsReplacedAfter;
    /// Where `GoOnFromTheKeptQuestDay` put the quests back to an earlier day, what the backend did on its own day after
    /// its reset: the slots that it claimed, and whether it spent the day's replacement. Handed out again over the
    /// state, that day would replace those claims and give the replacement again.
    struct OwnDay {
        Base::DateTime day;
        std::vector<Qaz::Portable::QuestSlotState> claimed;
        bool isReplaceUsed = false;
        /// Of those claimed, the ones that the replay holds unclaimed until the day, as the backend held them then,
        /// claimed again where it comes to the day or its rules pass it, or else before the start's rules.
        std::vector<Qaz::Portable::QuestSlotState> unclaimedBefore;
    };
    /// Lays a claim of the backend's own day in its slot.
    void LayTheClaim(const Qaz::Portable::QuestSlotState& claimed);
    /// Whether a kept session begun on an earlier date than `day` found the backend holding `quest` claimed in the
    /// daily quest `slot`, on another day of its own than `day`, as served: the claim came before that day. A session
    /// of the day or a later one, which found it claimed, came after the claim, as the kept days before it did not; so
    /// did one that found the backend on that day, begun by a clock behind.
    bool IsFoundClaimed(size_t slot, const EntityRefId& quest, Base::DateTime day) const;
    /// Where the kept sessions that found `quest` in the daily quest `slot` found it unclaimed and then claimed, on
    /// another of the backend's days as served than those on which they found it unclaimed, the start of the first
    /// that found the claim handed out no new day, the game handed out a day of its own since, before `day`, the
    /// backend's own, and no session found the claim on a later day of the backend's before that: the first change of
    /// the session that found it, the claim came between them.
    std::optional<size_t> FoundClaimedAfterItWasUnclaimed(size_t slot, const EntityRefId& quest,
                                                          Base::DateTime day) const;
    /// Where a kept session found the backend holding `quest` unclaimed in the daily quest `slot` on its own `day`, as
    /// served: the first change of the first later session that found it claimed there, or the changes' count where
    /// none did. The claim came after that session.
    std::optional<size_t> FoundClaimedAfterItsDay(size_t slot, const EntityRefId& quest, Base::DateTime day) const;
    /// The first kept session begun on an earlier date than `day` that found the backend holding `quest` claimed in the
    /// daily quest `slot`, on the day of its start or an earlier one as served, where the game handed out a day of its
    /// own over that claim since (`IsDrawnOverByTheGamesDay`). A session that found the backend on a later day than its
    /// own, by a clock behind, tells nothing of a day of the game's after the claim. Where a start on `day` found the
    /// claim, only the changes kept before it are read: that start showed the slot so.
    std::optional<size_t> FirstFoundClaimedBefore(size_t slot, const EntityRefId& quest, Base::DateTime day) const;
    /// Whether the game's rules handed out a day of their own over the claim in the daily quest `slot` that the kept
    /// session at `index` found, before `day`, the backend's own, and no later session found it on a later day of the
    /// backend's before that, reading the kept changes before `end`; where `isAfterTheSession`, only the days that
    /// the changes of later sessions count towards.
    bool IsDrawnOverByTheGamesDay(size_t slot, size_t index, Base::DateTime day,
                                  size_t end = std::numeric_limits<size_t>::max(),
                                  bool isAfterTheSession = false) const;
    /// Whether the changes keep the player's claim of the quest that `slot` holds, in that slot, on whichever day.
    bool IsClaimKept(const Qaz::Portable::QuestSlotState& slot) const;
    /// Whether the changes keep the note of the player's claim of the quest that the oldest kept change at `oldest`
    /// noted in the daily quest `slot`, which a start took another device's claim of the same draw for, and each
    /// change of this game since that noted the backend's quests found that quest there, claimed on the backend's later
    /// days than that start's, and then the backend's `drawn` on a later day, as the backend holds it since.
    bool IsDrawnOverTheClaimSeen(size_t oldest, size_t slot, const EntityRefId& drawn) const;
    std::optional<OwnDay> _ownDay;
    /// Whether `HandOutTheOwnDay` handed out a new day at the start's now, which the start keeps.
    bool _isDayHandedOut = false;
    std::optional<DeviceChange::Session> _overNoQuests;
    /// The backend's quest day as the first session after `_overNoQuests` to note its quests found it.
    std::optional<Base::DateTime> _noQuestsUntil;
};

}  // namespace Qev::Jub::Meta::Protocol
