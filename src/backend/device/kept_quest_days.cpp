#include "backend/device/kept_quest_days.h"

#include <algorithm>
#include <limits>
#include <ranges>
#include <span>
#include <tuple>

#include "backend/device/device_commands.h"
#include "base/collections.h"
#include "content/database/reference.h"
#include "content/records/records.h"
#include "rules/game_state.h"
#include "rules/play_rules.h"

namespace Qev::Jub::Meta::Protocol {
namespace {

/// Whether the entry that the change is kept under says so, as `KeptCommand::isDailyQuestDraw` does.
bool Is(const DeviceChange& change, bool KeptCommand::*what) {
    const KeptCommand* command = KeptCommands::Find(change.command);
    return command && command->*what;
}

/// Of each slot of the daily quests, where among the changes lies the last note of a replacement that the backend took
/// and that drew the quest that the slot holds, where no later one kept in the slot replaced it: before it, the slot
/// held another.
std::vector<std::optional<size_t>> ReplacementsOf(std::span<const DeviceChange> changes,
                                                  const Qaz::Portable::QuestsState& quests) {
    std::vector<std::optional<size_t>> at(quests.activeQuests.size());
    for (size_t index = 0; index < changes.size(); ++index) {
        const DeviceChange& change = changes[index];
        if (!Is(change, &KeptCommand::isDailyQuestDraw)) continue;
        // Where the backend holds the quest that an earlier one drew, after a later one replaced it, a command that the
        // changes keep nothing of drew it anew.
        for (size_t slot = 0; slot < at.size(); ++slot) {
            const auto& held = *quests.activeQuests[slot];
            if (change.amount != held.slotIndex) continue;
            if (change.record == held.questId.ToString())
                at[slot] = index;
            else
                at[slot].reset();
        }
    }
    return at;
}

/// The note of a replacement that the backend took, which drew the quest that `drawn` holds in place of `replaced`,
/// kept again after `last`, in its session: it lays its quest after every change kept, as the backend holds it.
DeviceChange ReplacementKeptAgain(const DeviceChange& last, const Qaz::Portable::QuestSlotState& drawn,
                                  const EntityRefId& replaced) {
    return {.command = std::string(KeptCommands::QuestReplaced.name),
            .time = last.time,
            .begun = last.begun,
            .started = last.started,
            .startedAgain = last.startedAgain,
            .record = drawn.questId.ToString(),
            .amount = drawn.slotIndex,
            .replaced = replaced.ToString()};
}

/// The later of `day` and the quest day of the quests that the session of `noted` showed: those of its start's day,
/// which its rules handed out where it was new.
Base::DateTime ShownUntil(const DeviceChange& noted, Base::DateTime day) {
    for (const std::optional<Base::DateTime>& shown :
         {noted.questDay, noted.started ? std::optional(noted.started->date()) : std::nullopt}) {
        if (shown) day = std::max(day, *shown);
    }
    return day;
}

}  // namespace

KeptQuestDays::KeptQuestDays(const std::vector<DeviceChange>& changes, std::shared_ptr<GameState> state,
                             std::shared_ptr<GameState> raw, std::shared_ptr<const IReference> reference,
                             PlayRulesFactory playRulesFactory)
    : _changes(changes),
      _state(std::move(state)),
      _raw(std::move(raw)),
      _servedDay(_raw->quests.lastQuestsResetTime),
      _reference(std::move(reference)),
      _playRulesFactory(std::move(playRulesFactory)),
      _replacements(ReplacementsOf(_changes, _state->quests)) {
    const DeviceChange* before = nullptr;
    for (const DeviceChange& change : _changes) {
        if (!change.servedQuestDay) continue;
        if (Is(change, &KeptCommand::isDailyQuestDraw) && *change.servedQuestDay == _servedDay &&
            !IsOfAnotherGame(change))
            _replacedOnTheBackendsDay = change.amount;
        if (!IsOfAnotherGame(change)) {
            for (const int slot : change.servedClaimed) {
                const auto at = static_cast<size_t>(slot);
                if (before && at < before->servedQuests.size() && at < change.servedQuests.size() &&
                    before->servedQuests[at] == change.servedQuests[at] && Base::Contains(before->servedClaimed, slot))
                    _foundClaimedBefore.emplace_back(static_cast<size_t>(&change - _changes.data()), at);
            }
            before = &change;
        }
        if (change.servedQuests.empty()) {
            _overNoQuests = change.session();
            _noQuestsUntil.reset();
        } else if (_overNoQuests && !_noQuestsUntil && change.session() != *_overNoQuests && !IsOfAnotherGame(change)) {
            _noQuestsUntil = change.servedQuestDay;
        }
    }
}

bool KeptQuestDays::IsBeforeTheBackendsQuests(const DeviceChange& change) const {
    if (!_overNoQuests) return false;
    if (change.session() != *_overNoQuests) return true;
    const Base::DateTime until = _noQuestsUntil.value_or(_servedDay);
    // The game's quests that a session over none showed were handed out at its start, or before: a day that the replay
    // went on to after midnight, which a start after it keeps in the file, is no day of theirs.
    const Base::DateTime shown = change.started.value_or(change.time);
    // Folded days may run on past their session into later ones, whose notes the fold took in: they are weighed by the
    // day of the quests that they end with, which they lay only over the state's of that day or an earlier one. But
    // the replay brings the state's day back to their session's start: where none of their sessions found the
    // backend's quests, a later day of the backend's would pass for theirs, and their quests would stand over its.
    if (change.days)
        return change.days->dailyQuests && change.days->dailyQuests->served.empty() &&
               std::min(change.days->dailyQuests->day, shown).date() < until.date();
    // Where a command of the session made the backend's rules hand out their quests, they are of a day that it came to.
    // Of a later day than the change's instant, or than the day of the game's quests that it counted towards, which
    // the session showed from its start, after midnight too, they were handed out after those, as a backend does at a
    // new day, and the replay, which brings the state's day back to the session's, would lay the claims of the session
    // over them, and a new day would draw over those claims.
    const Base::DateTime counted = std::min({change.time, change.questDay.value_or(change.time), shown});
    return counted.date() < until.date();
}

bool KeptQuestDays::IsOfAnotherGame(const DeviceChange& change) const {
    // By the backend's own times, which no clock that disagrees with it moves. A game is known by its creation time,
    // not ordered by it: the server's clock may have run ahead when it began the game before.
    return change.begun ? _raw->creationTime != *change.begun : change.time < _state->creationTime;
}

bool KeptQuestDays::IsReplacedAfter(size_t change, size_t slot) const {
    return slot < _replacements.size() && _replacements[slot] > change;
}

size_t KeptQuestDays::FirstReplacementAfter(size_t change, int slotIndex) const {
    const auto first = std::find_if(
        _changes.begin() + static_cast<std::ptrdiff_t>(change + 1), _changes.end(),
        [&](const DeviceChange& kept) { return Is(kept, &KeptCommand::isDailyQuestDraw) && kept.amount == slotIndex; });
    return static_cast<size_t>(first - _changes.begin());
}

bool KeptQuestDays::IsPutBackBy(size_t index) const { return std::ranges::find(_putBack, index) != _putBack.end(); }

bool KeptQuestDays::IsClaimOfAQuestReplacedSince(size_t index) const {
    return std::ranges::find(_claimsReplacedSince, index) != _claimsReplacedSince.end();
}

bool KeptQuestDays::IsClaimSettledOnTheBackend(size_t index) const { return Base::Contains(_claimsSettled, index); }

bool KeptQuestDays::IsClaimOfAQuestReplacedAfter(size_t index) const {
    return Base::Contains(_claimsReplacedAfter, index);
}

std::vector<DeviceChange> KeptQuestDays::GoOnFromTheKeptQuestDay(bool isLossTold) {
    auto& quests = _state->quests;
    // Of a session that found the backend holding no quests, the changes counted towards those that the game handed
    // out, which are never the backend's once it holds some (`Replay`): its own go on from the first that it held.
    // What a game begun anew since noted of its own quests says nothing of the new game's, whose draw may give the
    // same.
    const auto oldest = std::ranges::find_if(_changes, [&](const DeviceChange& change) {
        return change.servedQuestDay && (quests.activeQuests.empty() || !change.servedQuests.empty()) &&
               !IsOfAnotherGame(change);
    });
    if (oldest == _changes.end()) {
        // Every session kept found the backend holding none: what it did on its own day since, a quest claimed or the
        // replacement spent, commands did that the changes keep nothing of, as another device's, and the replay hands
        // it out again where its rules come to that day.
        if (!quests.activeQuests.empty()) NoteTheOwnDay(_raw->quests.lastQuestsResetTime);
        return {};
    }
    // By the backend's day as it wrote it, as the change noted it: a clock ahead that wrote it may have been brought
    // back since, to a now before the noted day.
    Base::DateTime& served = _raw->quests.lastQuestsResetTime;
    // A day that the backend's clock wrote ahead, and brought back since, names a later day than those that the backend
    // wrote after it over the same quests, or over those that the replacements kept since left: the changes go on from
    // the earliest.
    Base::DateTime noted = *oldest->servedQuestDay;
    std::vector<EntityRefId> left = oldest->servedQuests;
    for (auto change = std::next(oldest); change != _changes.end(); ++change) {
        if (!change->servedQuestDay || IsOfAnotherGame(*change)) continue;
        if (Is(*change, &KeptCommand::isDailyQuestDraw))
            left = change->servedQuests;
        else if (change->servedQuests != left)
            break;
        noted = std::min(noted, *change->servedQuestDay);
    }
    // Where the backend holds the quests in fewer slots or more since, as content of another count of daily slots
    // hands them out, the changes go on from the kept day over the slots that both hold: played over its later day,
    // the kept day's progress would count towards the quests that it holds still, while their claims stood as paid on
    // the earlier day, and could be claimed again.
    const size_t both = std::min(quests.activeQuests.size(), oldest->servedQuests.size());
    const auto at = static_cast<size_t>(oldest - _changes.begin());
    if (noted >= served) {
        // The changes play over the backend's quests as it holds them. Where it holds another in a slot than the one
        // noted, which no replacement kept there drew, another device replaced that one since, after the player
        // claimed it: the claim stands as it was paid, and the quest drawn in its place is the backend's.
        for (size_t slot = 0; slot < both; ++slot) {
            const auto& held = *quests.activeQuests[slot];
            if (held.questId == oldest->servedQuests[slot] ||
                FirstReplacementAfter(at, held.slotIndex) < _changes.size())
                continue;
            if (const auto claim = ClaimAsNoted(at, _changes.size(), slot)) _claimsReplacedSince.push_back(*claim);
        }
        // A session kept before, which found the backend holding none, brings the state's day back to its start, and
        // the rules of the next hand out the backend's day again: what the backend did on it stands.
        if (std::any_of(_changes.begin(), oldest, [&](const DeviceChange& change) { return !IsOfAnotherGame(change); }))
            NoteTheOwnDay(served);
        return {};
    }
    // A replacement that the backend took since, whose note the changes keep, replaced the quest of its slot with the
    // one that it holds there: before the first of them, the slot held the quest that its note names as replaced, or,
    // where it names none, the quest noted.
    // Else, or where that is another quest than the one noted, a command of which the changes keep nothing replaced
    // the quest noted: the backend's reset, in place of a quest that it saw claimed by a command that it took, or
    // another device's replacement. The quest that it drew there stands, and where the backend holds it still, the
    // changes count nothing towards it.
    // Where the backend holds a quest that no replacement kept in the slot drew, but those kept name what they
    // replaced, such a command replaced the quest that the last of them drew, after it: the slot goes back as it
    // does where that one drew the quest held, and the last lays the backend's quest at its instant; unless the start
    // told of lines lost, one of which may be the note of a later replacement of the player's (below).
    // By slot, the quest that it goes back to, and the replacement kept that moves it on from there.
    std::vector<std::tuple<size_t, EntityRefId, size_t>> replaced;
    std::vector<std::pair<size_t, size_t>> replacedSince;
    std::vector<DeviceChange> keptAgain;
    std::vector<size_t> claimsReplacedSince;
    std::vector<size_t> claimedAfter;
    // With the backend's quest day of the replacement, where a start of an earlier day than its own as served read it.
    std::vector<std::pair<size_t, std::optional<Base::DateTime>>> replacedAfter;
    std::vector<std::tuple<size_t, size_t, bool>> replacedBetween;
    std::vector<std::pair<size_t, size_t>> foundClaimedAfter;
    std::vector<std::pair<size_t, Found>> drawnAgain;
    std::vector<size_t> drawnOverTheNote;
    const bool isAfterOthers =
        std::any_of(_changes.begin(), oldest, [&](const DeviceChange& change) { return !IsOfAnotherGame(change); });
    for (size_t slot = 0; slot < both; ++slot) {
        const auto& held = *quests.activeQuests[slot];
        const EntityRefId& noted = oldest->servedQuests[slot];
        const size_t first = FirstReplacementAfter(at, held.slotIndex);
        const bool isReplacedSince =
            !IsReplacedAfter(at, slot) && first < _changes.size() && !_changes[first].replaced.empty();
        const bool isReplaced = IsReplacedAfter(at, slot) || isReplacedSince;
        // Until the first replacement kept in the slot: a claim after it is of the quest that it drew, or a later one.
        const auto until = _changes.begin() + static_cast<std::ptrdiff_t>(isReplaced ? first : _changes.size());
        const EntityRefId stood = !isReplaced                                          ? held.questId
                                  : until == _changes.end() || until->replaced.empty() ? noted
                                                                                       : EntityRefId(until->replaced);
        // The backend never took a claim kept on the device, so its reset did not replace the quest for it. Where this
        // start found lines of the file lost, and the backend holds another quest in the slot than the last session
        // kept found there, which no replacement kept drew, one of them may be the player's own replacement, which the
        // backend took: its note is kept again, and the changes play over the quest that the slot held until it,
        // whatever the slot held before, and the claims kept stand. So too where a replacement kept earlier in the slot
        // drew the quest that the sessions found there since: it explains the slot up to the lost one, and not the
        // quest that the backend holds now, which laid at its instant would take the claims made after it from the
        // quest that it drew. The slot then goes back to what the first of those kept replaced, as it does where they
        // explain the quest held, and they play before the note kept again. Not where that session found its quest
        // claimed: no replacement draws over a claimed quest, only the backend's reset, whose draw the slot goes on
        // with as below.
        if (const DeviceChange* last = LastNoting(slot); !IsReplacedAfter(at, slot) && isLossTold && last &&
                                                         last->servedQuests[slot] != held.questId &&
                                                         !Base::Contains(last->servedClaimed, static_cast<int>(slot))) {
            keptAgain.push_back(ReplacementKeptAgain(_changes.back(), held, last->servedQuests[slot]));
            _replacements[slot] = _changes.size() + keptAgain.size() - 1;
            replaced.emplace_back(slot, isReplacedSince ? stood : last->servedQuests[slot],
                                  isReplacedSince ? first : _replacements[slot].value());
            continue;
        }
        // The backend holds a quest of the name that the oldest found claimed there, where the last of the later
        // sessions found another there, claimed: no replacement kept drew it, and its reset, which draws only over
        // claimed quests, drew it again since. The slot goes back to the claimed quest, over which the game's days drew
        // theirs, and the backend's quest is laid after that session's day, in place of what that one found only.
        if (const DeviceChange* last = LastFoundElsewhere(*oldest, held);
            !isReplaced && held.questId == noted && last && !FoundElsewhereUntil(*oldest, held).at &&
            Base::Contains(last->servedClaimed, static_cast<int>(slot)) &&
            Base::Contains(oldest->servedClaimed, static_cast<int>(slot))) {
            drawnAgain.emplace_back(slot, FoundElsewhereUntil(*oldest, held));
            continue;
        }
        // The player's claim of the quest noted, which a start took another device's claim of the same draw for, as
        // its note keeps: the sessions kept found that quest there, claimed on the backend's later days, and then the
        // backend's since, on a later day still. Claimed, it left the slot only by the backend's reset, which drew the
        // quest that it holds: until then, the slot held the quest noted, which the note lays claimed at its instant,
        // and around which the rules of the days after it drew. The backend's quest is laid in place of the noted one
        // only. Not where the backend spent the replacement of its day, which may have replaced the reset's draw.
        if (!isReplaced && held.questId != noted && !_raw->quests.isQuestReplaceUsed &&
            IsDrawnOverTheClaimSeen(at, slot, held.questId)) {
            drawnOverTheNote.push_back(slot);
            continue;
        }
        // Another device replaced, on the backend's day, the quest that the oldest and the last session kept found in
        // the slot, after them, where the player claimed it: until the last, the slot held that quest, claimed, around
        // which the rules of their days drew. A backend that took the claim would have refused the replacement where
        // the game drew another there since: the backend's quest is laid after that session's day, in place of the
        // noted one only. Not where a session after the claim found that quest claimed there, as another device's
        // claim of the draw that the player claimed leaves it: no replacement draws over a claimed quest, so the
        // backend's reset drew over it, and the day's replacement was of another slot, or of the reset's draw.
        // So too at the later starts, once a start read the slot so (`DeviceChange::seenReplaced`): their sessions kept
        // since found the replacement's draw there, and the backend's later days give their replacement again. Only
        // where the sessions found the noted quest there until they found the backend's: one that they found between
        // is the replacement's draw, over which the backend drew the one that it holds since, once claimed.
        if (const auto claim =
                !isReplaced && held.questId != noted ? ClaimAsNoted(at, _changes.size(), slot) : std::nullopt) {
            const EntityRefId* last = LastNotedIn(slot);
            const bool isFirstRead = _raw->quests.isQuestReplaceUsed && last && *last == noted;
            const std::optional<Base::DateTime>& seen = _changes[*claim].seenReplaced;
            const bool isReadBefore = seen && FoundElsewhereUntil(*oldest, held).elsewhere == noted;
            if ((isFirstRead || isReadBefore) && !IsFoundClaimedAfter(*claim, slot)) {
                _claimsReplacedAfter.push_back(*claim);
                replacedAfter.emplace_back(slot, seen != _servedDay ? seen : std::nullopt);
                continue;
            }
        }
        // Another device's replacement drew, after the oldest session, the quest that the later sessions found in the
        // slot, which the player claimed, and on the backend's day another device replaced that one in turn, drawing
        // another or the noted one again. Until the first session that found it, the slot held the noted quest, from it
        // on the quest that the device showed as the backend's and the player claimed, around which the rules of the
        // later days drew; the backend's quest is laid after those days over that one only, as the arm above lays it.
        // So too where the player claimed nothing in the slot and every session found its quests there unclaimed, on
        // whichever day the backend serves, where it holds its quest unclaimed: the quest found leaves the slot only by
        // a replacement, or by another device's claim and the reset after it, once the sessions that found it had shown
        // it; the backend's quest is laid from the first session that found it, if any. Only where those commands
        // changed no other slot: a reset among them may have drawn there too, around quests that the game had drawn
        // otherwise. Nor where the backend holds its quest claimed: no session tells when that claim came.
        if (const auto between = FoundReplacedBetween(at, slot);
            between && !isReplaced && !_replacedOnTheBackendsDay &&
            held.questId != _changes[*between].servedQuests[slot]) {
            const bool isClaimed = IsClaimKeptIn(at, held.slotIndex);
            const bool isUnclaimed = !isClaimed && !held.isRewardClaimed &&
                                     !Base::Contains(oldest->servedClaimed, static_cast<int>(slot)) &&
                                     IsChangedAloneSince(slot, held);
            if (isClaimed ? _raw->quests.isQuestReplaceUsed : isUnclaimed) {
                replacedBetween.emplace_back(slot, *between, isUnclaimed);
                continue;
            }
        }
        // The backend's reset drew another quest in place of the one that the kept sessions found claimed in the slot,
        // as another device's claim left it, after them: each found that quest claimed, or the backend's since. Until
        // the last of those that found it, the slot held it, claimed, over which the rules of their days drew the
        // game's. It goes back so, and the backend's quest is laid after that session's day, in place of the noted one
        // only. Not where changes of this game come before the oldest: of sessions that found the backend holding no
        // quests, before the claim, whose rules would draw over it on days when it stood unclaimed.
        if (!isReplaced && held.questId != noted && !isAfterOthers && IsClaimedUntilDrawn(at, slot, held.questId)) {
            claimedAfter.push_back(slot);
            continue;
        }
        // So too where the sessions kept found that quest unclaimed before they found it claimed, while the player
        // neither claimed nor replaced a quest there before the claim was found: until the first that found it, the
        // slot held the quest unclaimed, around which the rules of their days drew the game's; from that one on,
        // claimed, and the player's claims there since are of the game's draws over it. Only where the backend's
        // quest is its reset's draw, unclaimed: not where it spent the day's replacement, which may have drawn it over
        // the reset's. Nor where another slot held another quest since than the one noted, by a command kept or not,
        // or the backend holds its quest claimed, which the replay may lay on another day than the device showed it:
        // either would stand in the way of the game's draws over the claim. Nor where the player claimed that quest in
        // another slot by the found session's day, while the device showed the claim in this one.
        if (const auto found = FoundClaimedAfterUnclaimed(at, slot, held.questId);
            !isReplaced && held.questId != noted && !held.isRewardClaimed && !_raw->quests.isQuestReplaceUsed &&
            found && IsHeldOnElsewhere(at, slot) && !IsClaimedElsewhereByTheFoundDay(*found, slot)) {
            foundClaimedAfter.emplace_back(slot, *found);
            continue;
        }
        if (isReplacedSince) {
            size_t last = first;
            for (size_t next = first; next < _changes.size(); next = FirstReplacementAfter(next, held.slotIndex))
                last = next;
            replacedSince.emplace_back(slot, last);
            // A claim of the quest that the last of them drew, where the backend holds another there since: another
            // device claimed that draw too, as the first session after the claim found it, before the backend's reset
            // drew over it, and the backend's pay of that claim stands for the player's. The rules of that session's
            // start drew over the claim, as the replayed ones do once the session lays it (`LayTheClaimsFound`); where
            // a session found it unclaimed before, the game's rules drew over the player's claim first.
            if (const auto claim = ClaimAsFoundLater(last, slot); claim && IsFoundClaimedAfter(*claim, slot, true))
                _claimsSettled.push_back(*claim);
        }
        // The backend handed out another quest in place of the one noted, where the player claimed that one: on its
        // later day, as a backend that hands out new quests each day does, or its reset after another device's claim
        // or replacement. The slot goes on as the backend holds it, and the claim kept stands as it was paid, as one of
        // an earlier day; the other slots go on from the kept day, where their claims stand as the player made them. A
        // claim that another device made of it too is paid on each.
        // Not where a session after the claim found that quest claimed there, the same draw, as every session between
        // found it in the slot: another device claimed it before the backend's reset drew over it, and the backend's
        // pay of that claim stands for the player's. So too where the quest that the first replacement kept there
        // replaced bears the noted name, but is another draw of it, which the backend's reset drew over the noted one
        // once claimed.
        if (stood != noted || IsClaimedBeforeTheDrawReplaced(at, static_cast<size_t>(until - _changes.begin()), slot)) {
            if (const auto claim = ClaimAsNoted(at, static_cast<size_t>(until - _changes.begin()), slot))
                (IsFoundClaimedAfter(*claim, slot) ? _claimsSettled : claimsReplacedSince).push_back(*claim);
            // So too a claim of the quest that a later session found there, which the backend replaced since, or
            // which another device claimed before the backend's reset drew over it.
            else if (const auto found = isReplaced ? std::nullopt : ClaimAsFoundLater(at, slot))
                (IsFoundClaimedAfter(*found, slot) ? _claimsSettled : claimsReplacedSince).push_back(*found);
        }
        if (isReplaced && held.questId != stood) replaced.emplace_back(slot, stood, first);
    }
    // The backend's reset since has replaced none of the quests that it held, as it replaces only those that it saw
    // claimed: the changes replay over them as of that day, and each session hands out its day's quests again, until
    // the replacement lays its quest at its instant. What was brought back stays so.
    for (const auto& [slot, last] : replacedSince) _replacements[slot] = last;
    _claimsReplacedSince = std::move(claimsReplacedSince);
    for (const auto& [slot, quest, by] : replaced) {
        auto& held = *quests.activeQuests[slot];
        held = {.questId = quest, .slotIndex = held.slotIndex};
        _putBack.push_back(by);
    }
    for (const auto& [slot, replacedOn] : replacedAfter) {
        auto& held = *quests.activeQuests[slot];
        const EntityRefId& noted = oldest->servedQuests[slot];
        const Found found = FoundElsewhereUntil(*oldest, held);
        // After the replacement's day, where the backend has come to a later one since.
        const Base::DateTime until = found.until.value_or(quests.lastQuestsResetTime);
        const Base::DateTime day = replacedOn ? std::min(until, *replacedOn) : until;
        // The sessions kept since that found the replacement's draw counted towards it.
        _laidAfter.push_back(LaidAfter{.held = held,
                                       .day = day,
                                       .drawn = noted,
                                       .foundAt = found.at,
                                       // On its own earlier day, or on the backend's where no kept
                                       // replacement spent that day's.
                                       .isReplacedOnTheBackendsDay = replacedOn || !_replacedOnTheBackendsDay,
                                       .replacedOn = replacedOn});
        held = {.questId = noted, .slotIndex = held.slotIndex};
    }
    // Laid once the replay leaves the backend's own day, or at its end where it has come to that day, over the noted
    // quest where the slot holds it still: the rules that handed out the reset's day drew over the claim in place of
    // the backend's quest, as they did when the device came to that day. Where the start's own rules hand that day
    // out, they draw over the claim too, as the replay of every later start does.
    for (const size_t slot : drawnOverTheNote) {
        auto& held = *quests.activeQuests[slot];
        _laidAfter.push_back(LaidAfter{
            .held = held, .day = _servedDay, .drawn = oldest->servedQuests[slot], .isLaidOnItsDayOnly = true});
        held = {.questId = oldest->servedQuests[slot], .slotIndex = held.slotIndex};
    }
    // Where the player claimed nothing in the slot, the backend's quest is laid at the first session that found it.
    for (const auto& [slot, between, isUnclaimed] : replacedBetween) {
        auto& held = *quests.activeQuests[slot];
        const EntityRefId& noted = oldest->servedQuests[slot];
        const EntityRefId& found = _changes[between].servedQuests[slot];
        const Found until = FoundElsewhereUntil(*oldest, held);
        const Base::DateTime day = until.until.value_or(quests.lastQuestsResetTime);
        _laidAfter.push_back(LaidAfter{
            .held = {.questId = found, .slotIndex = held.slotIndex}, .day = day, .drawn = noted, .foundAt = between});
        _laidAfter.push_back(LaidAfter{.held = held,
                                       .day = day,
                                       .drawn = found,
                                       .foundAt = isUnclaimed ? until.at : std::nullopt,
                                       .isReplacedOnTheBackendsDay = true});
        held = {.questId = noted, .slotIndex = held.slotIndex};
    }
    // Its reset replaced the quests that it saw claimed and gave the day its replacement again: a quest claimed since,
    // or the replacement spent, it did on its own day, which the replay hands out again over the kept one.
    NoteTheOwnDay(served);
    // Noted before: the claim that such a slot goes back to is of a day before the backend's own, which holds its quest
    // there unclaimed. Taken for a claim of that day, it would be laid again over the quest that the game drew there,
    // where the replay comes to the day, and the play of that day would count towards none.
    for (const size_t slot : claimedAfter) {
        auto& held = *quests.activeQuests[slot];
        held = ClaimedUntilTheBackendsDraw(*oldest, held, oldest->servedQuests[slot]);
    }
    // Another device claimed it after the last session that found it unclaimed: it is laid claimed at the first that
    // found the claim. Where that session found the backend on the day that its start handed out, or a later one, the
    // backend's reset of that day came before the claim, and the start's rules drew around it unclaimed; else they
    // handed out a day of the device's over the claim, as the session's start did.
    for (const auto& [slot, found] : foundClaimedAfter) {
        auto& held = *quests.activeQuests[slot];
        const EntityRefId& noted = oldest->servedQuests[slot];
        const Qaz::Portable::QuestSlotState claimed = ClaimedUntilTheBackendsDraw(*oldest, held, noted);
        const DeviceChange& session = _changes[found];
        const bool isAfterTheStart = IsFoundAfterTheStart(session);
        (isAfterTheStart ? _claimedAfterTheStart : _claimedLater).emplace_back(claimed, found);
        held = {.questId = noted, .slotIndex = held.slotIndex};
    }
    // The backend's quest is laid with its claim, if it holds one: as a claim of its own day it is not laid again.
    for (const auto& [slot, found] : drawnAgain) {
        auto& held = *quests.activeQuests[slot];
        _laidAfter.push_back(LaidAfter{.held = held,
                                       .day = *found.until,
                                       .drawn = LastFoundElsewhere(*oldest, held)->servedQuests[slot],
                                       .foundAt = found.at});
        EraseTheOwnDaysClaim(held);
        const auto* quest = _reference->Find<DailyQuestRef>(held.questId.ToString());
        held = {.questId = held.questId,
                .slotIndex = held.slotIndex,
                .questProgress = quest ? quest->count : 0,
                .isRewardClaimed = true};
    }
    // A quest claimed there that no kept session of an earlier day found claimed, nor the player, the backend held
    // unclaimed while the kept changes of the days before it were made: left claimed, the rules of the first new day
    // replayed would draw over it, and the quest drawn there would stand in the way of the draws of the later days,
    // which the game made around the backend's quest. It is claimed again where the replay comes to the day, or passes
    // it, or before the start's rules.
    if (_ownDay) {
        for (size_t slot = 0; slot < quests.activeQuests.size(); ++slot) {
            auto& held = *quests.activeQuests[slot];
            const bool isOfTheDay = std::ranges::any_of(_ownDay->claimed, [&](const auto& claimed) {
                return claimed.slotIndex == held.slotIndex && claimed.questId == held.questId;
            });
            if (!isOfTheDay || IsClaimKept(held)) continue;
            // A claim that a kept session found unclaimed on that very day of the backend's came after that session,
            // whichever days the clocks of the sessions since brought the state to: it is laid where a later session
            // found it, or by the start, and the rules of the days between draw around it unclaimed.
            if (const std::optional<size_t> found = FoundClaimedAfterItsDay(slot, held.questId, _ownDay->day)) {
                _claimedAfterTheSessions.emplace_back(held, *found);
                EraseTheOwnDaysClaim(held);
                held = {.questId = held.questId, .slotIndex = held.slotIndex};
                continue;
            }
            // A claim that a session of an earlier day found, after one that found the quest unclaimed on another day
            // of the backend's, came between the kept days, and the backend held it on into its own day: it is laid
            // where the first session found it, before that session's rules, as a claim of the own day found there is
            // (`ClaimTheOwnDaysFound`), and the game's draws over it since stand on the own day.
            // So too, otherwise, a claim that a session found before the game handed out a day of its own over it,
            // which the backend held on into its own day: laid again there, it would stand over the quest that the
            // game's day drew in its place, which the player saw, and the same quest could show in two slots. Not
            // where the backend spent its own day's replacement, which may have drawn the quest there anew, for
            // another device to claim on that day.
            if (IsFoundClaimed(slot, held.questId, _ownDay->day)) {
                std::optional<size_t> found = FoundClaimedAfterItWasUnclaimed(slot, held.questId, _ownDay->day);
                if (!found && !_ownDay->isReplaceUsed)
                    found = FirstFoundClaimedBefore(slot, held.questId, _ownDay->day);
                if (!found) continue;
                (IsFoundAfterTheStart(_changes[*found]) ? _claimedAfterTheStart : _claimedLater)
                    .emplace_back(held, *found);
                EraseTheOwnDaysClaim(held);
                held = {.questId = held.questId, .slotIndex = held.slotIndex};
                continue;
            }
            _ownDay->unclaimedBefore.push_back(held);
            held = {.questId = held.questId, .slotIndex = held.slotIndex};
        }
    }
    served = noted;
    quests.lastQuestsResetTime = std::min(quests.lastQuestsResetTime, served);
    return keptAgain;
}

Qaz::Portable::QuestSlotState KeptQuestDays::ClaimedUntilTheBackendsDraw(const DeviceChange& oldest,
                                                                         const Qaz::Portable::QuestSlotState& held,
                                                                         const EntityRefId& noted) {
    const Base::DateTime day = FoundElsewhereUntil(oldest, held).until.value_or(_state->quests.lastQuestsResetTime);
    _laidAfter.push_back(LaidAfter{.held = held, .day = day, .drawn = noted, .isOverTheDays = false});
    // Another device's claim of the backend's quest comes with it where it is laid: a slot that holds a quest of the
    // game's since shows neither.
    EraseTheOwnDaysClaim(held);
    const auto* quest = _reference->Find<DailyQuestRef>(noted.ToString());
    return {.questId = noted,
            .slotIndex = held.slotIndex,
            .questProgress = quest ? quest->count : 0,
            .isRewardClaimed = true};
}

void KeptQuestDays::EraseTheOwnDaysClaim(const Qaz::Portable::QuestSlotState& held) {
    if (!_ownDay) return;
    std::erase_if(_ownDay->claimed, [&](const Qaz::Portable::QuestSlotState& claimed) {
        return claimed.slotIndex == held.slotIndex && claimed.questId == held.questId;
    });
}

bool KeptQuestDays::IsClaimKept(const Qaz::Portable::QuestSlotState& slot) const {
    return std::ranges::any_of(_changes, [&](const DeviceChange& change) {
        // The note that a start kept of a claim that it found made on the backend names the claimed quest.
        const bool isClaimOrItsNote =
            Is(change, &KeptCommand::isDailyQuestClaim) ||
            (KeptCommands::Find(change.command) == &KeptCommands::PlayedOnTheBackend && !change.record.empty());
        return isClaimOrItsNote && change.amount == slot.slotIndex && change.record == slot.questId.ToString() &&
               !IsOfAnotherGame(change);
    });
}

bool KeptQuestDays::IsDrawnOverTheClaimSeen(size_t oldest, size_t slot, const EntityRefId& drawn) const {
    const EntityRefId& noted = _changes[oldest].servedQuests[slot];
    const int slotIndex = _state->quests.activeQuests[slot]->slotIndex;
    // The backend's day at the first start that took another device's claim of the draw for the player's: the first
    // note of that name in the slot, as the notes tell no draw of a name from another.
    const auto note = std::ranges::find_if(_changes, [&](const DeviceChange& change) {
        return KeptCommands::Find(change.command) == &KeptCommands::PlayedOnTheBackend && change.amount == slotIndex &&
               change.record == noted.ToString() && change.seenClaimed && !IsOfAnotherGame(change);
    });
    if (note == _changes.end()) return false;
    const Base::DateTime seen = *note->seenClaimed;
    bool isDrawn = false;
    for (size_t index = oldest; index < _changes.size(); ++index) {
        const DeviceChange& change = _changes[index];
        // A replacement's note names the quests without their claims.
        if (!change.servedQuestDay || IsOfAnotherGame(change) || Is(change, &KeptCommand::isDailyQuestDraw)) continue;
        if (slot >= change.servedQuests.size()) return false;
        const EntityRefId& found = change.servedQuests[slot];
        const Base::DateTime day = change.servedDay.value_or(*change.servedQuestDay);
        // Claimed on the backend's later days, the quest leaves the slot only by a reset of a later day still, which
        // draws over a claimed quest only; once drawn, the backend's stays.
        if (found == drawn && day > seen) {
            isDrawn = true;
        } else if (found != noted || isDrawn ||
                   (day > seen && !Base::Contains(change.servedClaimed, static_cast<int>(slot)))) {
            return false;
        }
    }
    return _servedDay > seen;
}

bool KeptQuestDays::IsFoundClaimed(size_t slot, const EntityRefId& quest, Base::DateTime day) const {
    return std::ranges::any_of(_changes, [&](const DeviceChange& change) {
        // A session that found the backend on that very day found a claim of that day, which its reset would have
        // drawn over, whatever earlier date a clock behind gave its start.
        return change.servedQuestDay && change.started && change.started->date() < day.date() &&
               change.servedDay.value_or(*change.servedQuestDay).date() != day.date() &&
               slot < change.servedQuests.size() && change.servedQuests[slot] == quest &&
               Base::Contains(change.servedClaimed, static_cast<int>(slot)) && !IsOfAnotherGame(change);
    });
}

std::optional<size_t> KeptQuestDays::FoundClaimedAfterItsDay(size_t slot, const EntityRefId& quest,
                                                             Base::DateTime day) const {
    std::optional<size_t> unclaimed;
    for (size_t index = 0; index < _changes.size(); ++index) {
        const DeviceChange& change = _changes[index];
        if (!change.servedQuestDay || !change.started || IsOfAnotherGame(change) ||
            Is(change, &KeptCommand::isDailyQuestDraw) || slot >= change.servedQuests.size() ||
            change.servedQuests[slot] != quest)
            continue;
        if (!Base::Contains(change.servedClaimed, static_cast<int>(slot))) {
            if (change.servedDay.value_or(*change.servedQuestDay).date() == day.date()) unclaimed = index;
        } else if (unclaimed) {
            return index;
        }
    }
    return unclaimed ? std::optional(_changes.size()) : std::nullopt;
}

std::optional<size_t> KeptQuestDays::FirstFoundClaimedBefore(size_t slot, const EntityRefId& quest,
                                                             Base::DateTime day) const {
    const auto servedOn = [](const DeviceChange& change) {
        return change.servedDay.value_or(*change.servedQuestDay).date();
    };
    const auto isFound = [&](const DeviceChange& change) {
        return change.servedQuestDay && change.started && slot < change.servedQuests.size() &&
               change.servedQuests[slot] == quest && Base::Contains(change.servedClaimed, static_cast<int>(slot)) &&
               !IsOfAnotherGame(change);
    };
    const auto isFoundBefore = [&](const DeviceChange& change) {
        return isFound(change) && change.started->date() < day.date() && servedOn(change) <= change.started->date();
    };
    // The first start on `day` that found the claim showed it as the changes kept then told, and the player played on
    // from there: a later start reads the slot as that one did, by the changes kept before it.
    const auto shown = std::ranges::find_if(_changes, [&](const DeviceChange& change) {
        return isFound(change) && !Is(change, &KeptCommand::isDailyQuestDraw) && servedOn(change) == day.date();
    });
    const auto before = std::span(_changes).first(static_cast<size_t>(shown - _changes.begin()));
    const auto found = std::ranges::find_if(before, isFoundBefore);
    if (found == before.end() || !found->questDay) return std::nullopt;
    const auto index = static_cast<size_t>(found - before.begin());
    // That session's own changes tell of no day of the game's after the claim: the replay moves those made after
    // midnight to a day that the game's rules, which hand out a day only at a start, never showed, and a clock behind
    // counts them towards an earlier day than the one found.
    if (!IsDrawnOverByTheGamesDay(slot, index, day, before.size(), true)) return std::nullopt;
    return index;
}

std::optional<size_t> KeptQuestDays::FoundClaimedAfterItWasUnclaimed(size_t slot, const EntityRefId& quest,
                                                                     Base::DateTime day) const {
    // The backend's days, as served, on which sessions found the quest unclaimed.
    std::vector<Base::DateTime> unclaimedOn;
    // A session's note of the quest in the slot; a replacement's names the quests without their claims.
    const auto isFound = [&](const DeviceChange& change) {
        return change.servedQuestDay && change.started && !IsOfAnotherGame(change) &&
               !Is(change, &KeptCommand::isDailyQuestDraw) && slot < change.servedQuests.size() &&
               change.servedQuests[slot] == quest;
    };
    for (size_t index = 0; index < _changes.size(); ++index) {
        const DeviceChange& change = _changes[index];
        if (!isFound(change)) continue;
        const Base::DateTime served = change.servedDay.value_or(*change.servedQuestDay).date();
        if (!Base::Contains(change.servedClaimed, static_cast<int>(slot))) {
            unclaimedOn.push_back(served);
            continue;
        }
        // A claim on a day of the backend's on which a session found the quest unclaimed the starts since weighed as
        // one of that day, which the replay came to before the claim.
        if (unclaimedOn.empty() || Base::Contains(unclaimedOn, served)) return std::nullopt;
        // Nor where the start of the session that found it handed out a new day: later starts came to that day there,
        // and weighed the claim as one of it. The start handed out none where the change before it, of this game,
        // counted towards the same quest day; a line that leaves the day out tells nothing of it.
        if (!change.questDay) return std::nullopt;
        const auto before = std::ranges::find_if(
            _changes.rbegin() + static_cast<std::ptrdiff_t>(_changes.size() - index), _changes.rend(),
            [&](const DeviceChange& earlier) { return !IsOfAnotherGame(earlier); });
        if (before != _changes.rend() && before->questDay != change.questDay) return std::nullopt;
        if (!IsDrawnOverByTheGamesDay(slot, index, day)) return std::nullopt;
        return index;
    }
    return std::nullopt;
}

bool KeptQuestDays::IsDrawnOverByTheGamesDay(size_t slot, size_t index, Base::DateTime day, size_t end,
                                             bool isAfterTheSession) const {
    const DeviceChange& change = _changes[index];
    const EntityRefId& quest = change.servedQuests[slot];
    const Base::DateTime served = change.servedDay.value_or(*change.servedQuestDay).date();
    // Not where a later session found the claim on a later day of the backend's before `day`, its own: that session's
    // start came to that day, which held the claim, and the game drew nothing over it.
    const auto isFoundLater = [&](const DeviceChange& later) {
        if (!later.servedQuestDay || !later.started || IsOfAnotherGame(later) ||
            Is(later, &KeptCommand::isDailyQuestDraw) || slot >= later.servedQuests.size() ||
            later.servedQuests[slot] != quest || !Base::Contains(later.servedClaimed, static_cast<int>(slot)))
            return false;
        const Base::DateTime laterServed = later.servedDay.value_or(*later.servedQuestDay).date();
        return laterServed > served && laterServed < day.date();
    };
    const auto later = std::span(_changes).first(std::min(end, _changes.size())).subspan(index + 1);
    if (std::ranges::any_of(later, isFoundLater)) return false;
    // And only where the game handed out a day of its own since, before the backend's: a later change counted towards
    // another, or a later session began after that session's day. Its rules drew over the claim. Where only the later
    // sessions tell (`isAfterTheSession`), not by that session's own changes.
    const Base::DateTime found = change.questDay->date();
    const auto isOfALaterDay = [&](const DeviceChange& after) {
        const bool isCounted = (!isAfterTheSession || after.session() != change.session()) && after.questDay &&
                               after.questDay->date() != found && after.questDay->date() < day.date();
        const bool isBegun = after.started && after.started->date() > found && after.started->date() < day.date();
        return (isCounted || isBegun) && !IsOfAnotherGame(after);
    };
    return std::ranges::any_of(later, isOfALaterDay);
}

void KeptQuestDays::NoteTheOwnDay(Base::DateTime day) {
    OwnDay own{.day = day, .isReplaceUsed = _state->quests.isQuestReplaceUsed};
    for (size_t index = 0; index < _state->quests.activeQuests.size(); ++index) {
        const auto& slot = *_state->quests.activeQuests[index];
        if (!slot.isRewardClaimed) continue;
        // Another device's claim that a session of an earlier day found after one that found the quest unclaimed came
        // between the kept days, where the player never claimed the quest: a claim of the player's in its slot on this
        // day is of the game's draw over it, and the claim is laid where that session found it
        // (`GoOnFromTheKeptQuestDay`).
        const bool isFoundBetween = !IsClaimKept(slot) && IsFoundClaimed(index, slot.questId, day) &&
                                    FoundClaimedAfterItWasUnclaimed(index, slot.questId, day);
        if (isFoundBetween || !IsDrawnAnewOnTheDevice(slot, day)) own.claimed.push_back(slot);
    }
    if (own.isReplaceUsed || !own.claimed.empty()) _ownDay = std::move(own);
}

std::optional<size_t> KeptQuestDays::ClaimAsNoted(size_t oldest, size_t until, size_t slot) const {
    const EntityRefId& noted = _changes[oldest].servedQuests[slot];
    const int slotIndex = _state->quests.activeQuests[slot]->slotIndex;
    // The backend's quest in the slot as the session of the change found it, where the session noted it.
    const DeviceChange* found = &_changes[oldest];
    for (size_t index = oldest + 1; index < until; ++index) {
        const DeviceChange& change = _changes[index];
        if (change.servedQuestDay && slot < change.servedQuests.size()) found = &change;
        // The first claim kept in the slot: a later one is of a quest that a later day drew there, if the same. It is
        // of the quest noted only where its session found the backend holding that quest there, as the player claimed
        // it before the backend replaced it: where the backend held another, a day of the device's drew it again.
        if (Is(change, &KeptCommand::isDailyQuestClaim) && change.amount == slotIndex) {
            if (change.record == noted.ToString() &&
                (found->session() != change.session() || found->servedQuests[slot] == noted))
                return index;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<size_t> KeptQuestDays::FoundReplacedBetween(size_t oldest, size_t slot) const {
    const EntityRefId& noted = _changes[oldest].servedQuests[slot];
    const auto& held = *_state->quests.activeQuests[slot];
    const int slotIndex = held.slotIndex;
    std::optional<size_t> between;
    std::optional<Base::DateTime> claimed;
    bool isReplacedSince = false, isShownOver = false;
    for (size_t index = oldest + 1; index < _changes.size(); ++index) {
        const DeviceChange& change = _changes[index];
        if (IsOfAnotherGame(change)) continue;
        // The player's first claim in the slot, of the quest found since: no replacement draws over a claimed quest.
        if (Is(change, &KeptCommand::isDailyQuestClaim) && change.amount == slotIndex) {
            if (claimed) continue;
            if (!between || change.record != _changes[*between].servedQuests[slot].ToString()) return std::nullopt;
            claimed = change.time;
        }
        if (Is(change, &KeptCommand::isDailyQuestDraw) && change.amount == slotIndex) return std::nullopt;
        if (!change.servedQuestDay || Is(change, &KeptCommand::isDailyQuestDraw)) continue;
        // Each session found the noted quest there, then the one drawn in its place, unclaimed: a quest found claimed
        // leaves the slot by the backend's reset.
        if (slot >= change.servedQuests.size() || Base::Contains(change.servedClaimed, static_cast<int>(slot)))
            return std::nullopt;
        // The sessions after the backend's replacement find its quest.
        const EntityRefId& found = change.servedQuests[slot];
        if (!between && found != noted)
            between = index;
        else if (isReplacedSince || (between && found == held.questId))
            isReplacedSince = true;
        else if (found != (between ? _changes[*between].servedQuests[slot] : noted))
            return std::nullopt;
        if (isReplacedSince && found != held.questId) return std::nullopt;
        // A session of a later day than the claim's showed the game's draw over it.
        isShownOver =
            isShownOver || (claimed && !isReplacedSince && change.started && change.started->date() > claimed->date());
    }
    // Where the player claimed nothing in the slot, the device showed the quest found from its first session until the
    // backend's took its place; the sessions after that may find the backend's.
    return isShownOver || (between && !claimed) ? between : std::nullopt;
}

std::optional<size_t> KeptQuestDays::ClaimAsFoundLater(size_t oldest, size_t slot) const {
    const auto& held = *_state->quests.activeQuests[slot];
    const auto slotIndex = static_cast<int>(slot);
    const DeviceChange* found = &_changes[oldest];
    for (size_t index = oldest + 1; index < _changes.size(); ++index) {
        const DeviceChange& change = _changes[index];
        if (change.servedQuestDay && slot < change.servedQuests.size()) found = &change;
        if (!Is(change, &KeptCommand::isDailyQuestClaim) || change.amount != held.slotIndex) continue;
        // The first claim kept in the slot, as `ClaimAsNoted` weighs it.
        if (found == &_changes[oldest] || change.record != found->servedQuests[slot].ToString() ||
            change.record == held.questId.ToString() || Base::Contains(found->servedClaimed, slotIndex))
            return std::nullopt;
        // A later session that found it claimed there found another device's claim of it, which may be of the same
        // draw: the backend's reset then drew over it. Where every session between found it there, with no claim or
        // replacement of the slot's between, it is that draw, whose pay stands for the player's claim.
        const bool isFoundClaimedSince = std::any_of(
            _changes.begin() + static_cast<std::ptrdiff_t>(index), _changes.end(), [&](const DeviceChange& later) {
                return later.servedQuestDay && slot < later.servedQuests.size() &&
                       later.servedQuests[slot] == found->servedQuests[slot] &&
                       Base::Contains(later.servedClaimed, slotIndex);
            });
        if (isFoundClaimedSince && !IsFoundClaimedAfter(index, slot)) return std::nullopt;
        return index;
    }
    return std::nullopt;
}

bool KeptQuestDays::IsClaimedBeforeTheDrawReplaced(size_t oldest, size_t replacement, size_t slot) const {
    if (replacement >= _changes.size() || _changes[replacement].replaced.empty()) return false;
    const EntityRefId& noted = _changes[oldest].servedQuests[slot];
    if (_changes[replacement].replaced != noted.ToString()) return false;
    return std::any_of(_changes.begin() + static_cast<std::ptrdiff_t>(oldest),
                       _changes.begin() + static_cast<std::ptrdiff_t>(replacement), [&](const DeviceChange& change) {
                           return change.servedQuestDay && !IsOfAnotherGame(change) &&
                                  slot < change.servedQuests.size() && change.servedQuests[slot] == noted &&
                                  Base::Contains(change.servedClaimed, static_cast<int>(slot));
                       });
}

bool KeptQuestDays::IsFoundClaimedAfter(size_t claim, size_t slot, bool isFirst) const {
    // A start found it so and took the backend's claim for the player's, whatever the sessions kept say.
    if (_changes[claim].seenClaimed && !isFirst) return true;
    // A start that found another quest there since saw the claimed one leave the slot: the one claimed later is drawn
    // again.
    if (_changes[claim].seenGone) return false;
    const EntityRefId quest(_changes[claim].record);
    const int slotIndex = _state->quests.activeQuests[slot]->slotIndex;
    for (size_t index = claim + 1; index < _changes.size(); ++index) {
        const DeviceChange& change = _changes[index];
        // A later claim or replacement of the slot's, of a quest that the game drew there since, leaves the slot
        // holding another draw, which may be of the same name, on the backend's later day.
        if ((Is(change, &KeptCommand::isDailyQuestClaim) || Is(change, &KeptCommand::isDailyQuestDraw)) &&
            change.amount == slotIndex && !IsOfAnotherGame(change))
            return false;
        // A replacement's note names the backend's quests without their claims.
        if (!change.servedQuestDay || IsOfAnotherGame(change) || Is(change, &KeptCommand::isDailyQuestDraw)) continue;
        if (slot >= change.servedQuests.size() || change.servedQuests[slot] != quest) return false;
        if (Base::Contains(change.servedClaimed, static_cast<int>(slot))) return true;
        if (isFirst) return false;
    }
    return false;
}

bool KeptQuestDays::IsDrawnAnewOnTheDevice(const Qaz::Portable::QuestSlotState& slot, Base::DateTime day) const {
    // The backend, which never saw the player's claim of the quest on an earlier day, held it on into its own, where
    // the device's rules drew another in its place, which the player claimed: the backend's claim of it stands for the
    // player's, which the state shows claimed.
    return std::ranges::any_of(_changes, [&](const DeviceChange& change) {
        const std::optional<Base::DateTime>& claimed = change.claimedDay ? change.claimedDay : change.questDay;
        return Is(change, &KeptCommand::isDailyQuestClaim) && change.amount == slot.slotIndex && claimed == day &&
               change.record != slot.questId.ToString() && !IsOfAnotherGame(change);
    });
}

bool KeptQuestDays::IsClaimedUntilDrawn(size_t oldest, size_t slot, const EntityRefId& drawn) const {
    const EntityRefId& noted = _changes[oldest].servedQuests[slot];
    auto noting = std::span(_changes).subspan(oldest) | std::views::filter([&](const DeviceChange& change) {
                      return change.servedQuestDay && !IsOfAnotherGame(change);
                  });
    const auto isClaimed = [&](const DeviceChange& change) {
        return Base::Contains(change.servedClaimed, static_cast<int>(slot));
    };
    return std::ranges::all_of(noting, [&](const DeviceChange& change) {
        return slot < change.servedQuests.size() &&
               ((change.servedQuests[slot] == noted && isClaimed(change)) || change.servedQuests[slot] == drawn);
    });
}

bool KeptQuestDays::IsClaimedElsewhereByTheFoundDay(size_t found, size_t slot) const {
    const EntityRefId& quest = _changes[found].servedQuests[slot];
    const std::optional<Base::DateTime>& day = _changes[found].questDay;
    const int slotIndex = _state->quests.activeQuests[slot]->slotIndex;
    return std::ranges::any_of(_changes, [&](const DeviceChange& change) {
        return Is(change, &KeptCommand::isDailyQuestClaim) && change.amount != slotIndex &&
               change.record == quest.ToString() &&
               (!change.questDay || !day || change.questDay->date() <= day->date()) && !IsOfAnotherGame(change);
    });
}

bool KeptQuestDays::IsFoundAfterTheStart(const DeviceChange& session) {
    return session.servedDay.value_or(*session.servedQuestDay).date() >= session.started->date();
}

bool KeptQuestDays::IsClaimOverTheFoundClaim(const DeviceChange& change, std::optional<size_t> foundAt,
                                             const EntityRefId& drawn) const {
    if (!foundAt || !Is(change, &KeptCommand::isDailyQuestClaim) || change.record == drawn.ToString() ||
        static_cast<size_t>(&change - _changes.data()) <= *foundAt)
        return false;
    // Within the session that found the claim, only where its start drew the game's quest over it.
    const DeviceChange& found = _changes[*foundAt];
    return change.session() != found.session() || !IsFoundAfterTheStart(found);
}

std::optional<size_t> KeptQuestDays::FoundClaimedAfterUnclaimed(size_t oldest, size_t slot,
                                                                const EntityRefId& drawn) const {
    const EntityRefId& noted = _changes[oldest].servedQuests[slot];
    const int slotIndex = _state->quests.activeQuests[slot]->slotIndex;
    std::optional<size_t> claimed;
    bool isUnclaimed = false;
    for (size_t index = oldest; index < _changes.size(); ++index) {
        const DeviceChange& change = _changes[index];
        if (IsOfAnotherGame(change)) continue;
        if ((Is(change, &KeptCommand::isDailyQuestClaim) || Is(change, &KeptCommand::isDailyQuestDraw)) &&
            change.amount == slotIndex && !IsClaimOverTheFoundClaim(change, claimed, drawn))
            return std::nullopt;
        // A replacement's note names the quests without their claims.
        if (!change.servedQuestDay || Is(change, &KeptCommand::isDailyQuestDraw)) continue;
        if (slot >= change.servedQuests.size() || !change.started) return std::nullopt;
        const EntityRefId& found = change.servedQuests[slot];
        const bool isFoundClaimed = Base::Contains(change.servedClaimed, static_cast<int>(slot));
        const bool isClaimed = found == drawn || isFoundClaimed;
        // A claim stands until a reset, which draws only over a claimed quest. Not where another device claimed the
        // backend's draw as well, on a day that the sessions weigh as they found it.
        if ((found != noted && found != drawn) || (found == drawn && (!claimed || isFoundClaimed)) ||
            (claimed && !isClaimed))
            return std::nullopt;
        // Nor where a later session found the claim on a later day of the backend's, as served: the reset of that day
        // drew over the claim, and one found since is another draw of the name, which the sessions cannot tell apart.
        if (claimed && found == noted && change.servedDay && _changes[*claimed].servedDay &&
            *change.servedDay != *_changes[*claimed].servedDay)
            return std::nullopt;
        if (!isClaimed) isUnclaimed = true;
        if (isClaimed && !claimed && found == noted) claimed = index;
    }
    return isUnclaimed ? claimed : std::nullopt;
}

bool KeptQuestDays::IsHeldOnElsewhere(size_t oldest, size_t slot) const {
    const std::vector<EntityRefId>& noted = _changes[oldest].servedQuests;
    const auto& held = _state->quests.activeQuests;
    const int slotIndex = held[slot]->slotIndex;
    for (size_t other = 0; other < noted.size() && other < held.size(); ++other) {
        if (other != slot && (held[other]->questId != noted[other] || held[other]->isRewardClaimed)) return false;
    }
    return std::all_of(_changes.begin() + static_cast<std::ptrdiff_t>(oldest), _changes.end(), [&](const auto& change) {
        if (IsOfAnotherGame(change)) return true;
        if (Is(change, &KeptCommand::isDailyQuestDraw) && change.amount != slotIndex) return false;
        if (!change.servedQuestDay) return true;
        for (size_t other = 0; other < noted.size(); ++other) {
            if (other != slot && (other >= change.servedQuests.size() || change.servedQuests[other] != noted[other]))
                return false;
        }
        return true;
    });
}

const DeviceChange* KeptQuestDays::LastNoting(size_t slot) const {
    for (auto change = _changes.rbegin(); change != _changes.rend(); ++change) {
        if (change->servedQuestDay && slot < change->servedQuests.size() && !IsOfAnotherGame(*change)) return &*change;
    }
    return nullptr;
}

bool KeptQuestDays::IsChangedAloneSince(size_t slot, const Qaz::Portable::QuestSlotState& held) const {
    // The first session that found the backend's quest there, or the backend's state now, against the last session
    // before it, which found another.
    const DeviceChange* found = nullptr;
    const DeviceChange* before = nullptr;
    for (const DeviceChange& change : _changes) {
        if (!change.servedQuestDay || IsOfAnotherGame(change) || Is(change, &KeptCommand::isDailyQuestDraw) ||
            slot >= change.servedQuests.size())
            continue;
        if (change.servedQuests[slot] != held.questId) {
            before = &change;
        } else if (before) {
            found = &change;
            break;
        }
    }
    if (!before) return false;
    std::vector<EntityRefId> now;
    for (const auto& quest : _state->quests.activeQuests) now.push_back(quest->questId);
    const std::vector<EntityRefId>& after = found ? found->servedQuests : now;
    if (after.size() != before->servedQuests.size()) return false;
    for (size_t other = 0; other < after.size(); ++other) {
        if (other != slot && after[other] != before->servedQuests[other]) return false;
    }
    return true;
}

bool KeptQuestDays::IsClaimKeptIn(size_t oldest, int slotIndex) const {
    return std::any_of(_changes.begin() + static_cast<std::ptrdiff_t>(oldest), _changes.end(),
                       [&](const DeviceChange& change) {
                           return Is(change, &KeptCommand::isDailyQuestClaim) && change.amount == slotIndex &&
                                  !IsOfAnotherGame(change);
                       });
}

const EntityRefId* KeptQuestDays::LastNotedIn(size_t slot) const {
    const DeviceChange* last = LastNoting(slot);
    return last ? &last->servedQuests[slot] : nullptr;
}

std::shared_ptr<IPlayRules> KeptQuestDays::RulesOverTheState(Base::DateTime at, bool isUnseen) {
    const Base::DateTime dayBefore = _state->quests.lastQuestsResetTime;
    DailyQuests before = DailyQuestsOf(_state->quests);
    const std::vector<std::pair<int, EntityRefId>> held = QuestsHeld();
    std::shared_ptr<IPlayRules> rules = _playRulesFactory(_state, at, _reference);
    // A new day that they handed out over the quest that a replacement drew, where the backend held another since, is
    // handed out again over the backend's: its reset draws around it, and leaves it in its slot unless it was claimed.
    if (LayAfterTheDay(false, &before)) rules = _playRulesFactory(_state, at, _reference);
    // A later day that they pass the backend's own to, in a session begun while the backend served an earlier day, is
    // the device's clock ahead, which handed it out before the backend came to its own: the claims that the backend
    // made on its day came after the session, and wait for a session of that day, or the start. Only where no kept
    // session found them, as the replay holds them unclaimed until then (`OwnDay::unclaimedBefore`), and the backend
    // spent no replacement on that day but one whose note the changes keep: the player's, which the replay makes at
    // its own instant, as the starts before it did, which held the claims so.
    const bool isReplaceOfAnotherDevice = _ownDay && _ownDay->isReplaceUsed && !_replacedOnTheBackendsDay;
    const bool isPassedAhead = _ownDay && !isUnseen && _state->quests.lastQuestsResetTime > _ownDay->day && _noted &&
                               _noted->served < _ownDay->day && !isReplaceOfAnotherDevice &&
                               !_ownDay->unclaimedBefore.empty() &&
                               _ownDay->unclaimedBefore.size() == _ownDay->claimed.size();
    _isOwnDayPassedAhead = _isOwnDayPassedAhead || isPassedAhead;
    // Rules made anew follow the quests that the slots hold now.
    if (_ownDay && !isPassedAhead && (dayBefore < _ownDay->day || isUnseen) && LayTheBackendsOwnDay(isUnseen, before))
        rules = _playRulesFactory(_state, at, _reference);
    // A later day that the backend comes to by them replaces what it did on its own.
    if (!isUnseen && !isPassedAhead && _ownDay && _state->quests.lastQuestsResetTime > _ownDay->day) _ownDay.reset();
    // Where they drew over the quest that a replacement drew, which the backend's waits for, a quest of its name that
    // the slot holds since is another draw, the game's own: the backend's is laid over none. Not where the backend's
    // is of that name as well: it drew the quest again, and a slot that holds it holds what the backend holds.
    for (LaidAfter& laid : _laidAfter) {
        const auto isDrawn = [&](const std::pair<int, EntityRefId>& slot) {
            return slot.first == laid.held.slotIndex && slot.second == *laid.drawn;
        };
        if (laid.drawn && laid.held.questId != *laid.drawn && std::ranges::any_of(held, isDrawn) &&
            std::ranges::none_of(QuestsHeld(), isDrawn))
            laid.isDrawnOver = true;
        // The draw that another device's replacement of the backend's day replaced, drawn again by its rules.
        if (IsDrawnAgainForTheReplacement(laid, before)) laid.isDrawnOver = false;
    }
    return rules;
}

std::vector<std::pair<int, EntityRefId>> KeptQuestDays::QuestsHeld() const {
    std::vector<std::pair<int, EntityRefId>> held;
    for (const auto& slot : _state->quests.activeQuests) held.emplace_back(slot->slotIndex, slot->questId);
    return held;
}

void KeptQuestDays::HandOutTheOwnDay(Base::DateTime now) {
    ClaimTheDrawnFound(_changes.size());
    // Each that waits: the changes that the backend has since are no longer counted.
    ClaimAfterTheSessions(std::numeric_limits<size_t>::max());
    // Its rules hand out a new day where now begins one past the state's: the backend's own, over which they lay what
    // it did on it, or another, before it by a clock behind or after it, whose draw in place of the quests claimed is
    // the start's own. Later starts must hand it out at the same instant, so the start keeps either. A now that begins
    // no new day hands out nothing, and nothing of it is kept. The kept changes played over the quests that the backend
    // claimed on it as it held them before: the start's rules weigh them as it holds them now, claimed.
    if (_ownDay) {
        for (const auto& claimed : _ownDay->unclaimedBefore) {
            for (const auto& slot : _state->quests.activeQuests) {
                if (slot->slotIndex == claimed.slotIndex && slot->questId == claimed.questId && !slot->isRewardClaimed)
                    *slot = claimed;
            }
        }
    }
    const Base::DateTime day = _state->quests.lastQuestsResetTime;
    if (_ownDay && !_changes.empty() && day < _ownDay->day) {
        RulesOverTheState(now);
        // At the very instant that the backend's day begins, its rules hand out none yet, as they do only once it has
        // begun: the state goes on at that day as the backend holds it, or the game's rules would hand it out again
        // over what the backend did on it, a moment later.
        if (_ownDay && _state->quests.lastQuestsResetTime < _ownDay->day && _ownDay->day <= now) {
            _state->quests.lastQuestsResetTime = _ownDay->day;
            LayTheBackendsOwnDay(false, DailyQuestsOf(_state->quests));
        }
    }
    _isDayHandedOut = _state->quests.lastQuestsResetTime != day;
    _ownDay.reset();
    LayAfterTheDay(true);
}

bool KeptQuestDays::LaysAfterItsDay(const DeviceChange& change, const Qaz::Portable::QuestSlotState& held) {
    // Where the backend holds in the slot the quest that the replacement replaced, and has spent no replacement on its
    // day, it does not have the replacement: no other device's quest stands over the drawn one's day. One that it
    // spent drew that quest back, as another device's; so did its reset where a later session found the drawn one
    // claimed there. The quest that it drew it holds unless it drew it again since.
    const std::string quest = held.questId.ToString();
    const Found drawnAgain = quest == change.record ? DrawnAgainAfter(change, held) : Found{};
    const auto [until, foundAt, elsewhere] = drawnAgain.until ? drawnAgain : FoundElsewhereUntil(change, held);
    if ((quest == change.record && !drawnAgain.until) ||
        (quest == change.replaced && !_raw->quests.isQuestReplaceUsed && !IsDrawnFoundClaimed(change, held.slotIndex)))
        return false;
    std::erase_if(_laidAfter, [&](const LaidAfter& laid) { return laid.held.slotIndex == held.slotIndex; });
    // Another device's claim of it on the backend's own day comes with it where it is laid: a slot that holds a quest
    // of the game's since shows neither.
    if (_ownDay)
        std::erase_if(_ownDay->claimed, [&](const Qaz::Portable::QuestSlotState& claimed) {
            return claimed.slotIndex == held.slotIndex && claimed.questId == held.questId;
        });
    const Base::DateTime day = until.value_or(_state->quests.lastQuestsResetTime);
    // Where later sessions found the drawn one still, a quest that the game drew over it since, once another device
    // claimed it, is the game's own, and stays.
    // So too where the last of them found another there, which the backend's reset drew over the drawn one's claim,
    // as the game did: the backend's quest replaced it after that session.
    std::optional<EntityRefId> drawn, found;
    if (day > _state->quests.lastQuestsResetTime) drawn = EntityRefId(change.record);
    if (drawn && elsewhere != drawn) found = elsewhere;
    _laidAfter.push_back(LaidAfter{
        .held = held, .day = day, .drawn = drawn, .foundAt = foundAt, .found = found, .isOverTheDays = false});
    return true;
}

void KeptQuestDays::LayWhereFound(size_t index, const DeviceChange& change) {
    // Of a later day, the rules that hand it out lay it first (`LayAfterTheDay`).
    const auto due = std::ranges::partition(_laidAfter, [&](const LaidAfter& laid) {
        return !laid.foundAt || *laid.foundAt > index || !change.questDay || *change.questDay > laid.day;
    });
    for (const LaidAfter& laid : due) {
        for (const auto& slot : _state->quests.activeQuests) {
            if (laid.IsLaidOver(*slot)) *slot = laid.held;
        }
    }
    _laidAfter.erase(due.begin(), due.end());
}

bool KeptQuestDays::IsDrawnFoundClaimed(const DeviceChange& change, int slotIndex) const {
    const auto& slots = _raw->quests.activeQuests;
    const auto slot = static_cast<size_t>(
        std::ranges::find(slots, slotIndex, [](const auto& other) { return other->slotIndex; }) - slots.begin());
    const auto later = std::span(_changes).subspan(static_cast<size_t>(&change - _changes.data()) + 1);
    return std::ranges::any_of(later, [&](const DeviceChange& noted) {
        return noted.servedQuestDay && slot < noted.servedQuests.size() &&
               noted.servedQuests[slot].ToString() == change.record &&
               Base::Contains(noted.servedClaimed, static_cast<int>(slot)) && !IsOfAnotherGame(noted);
    });
}

KeptQuestDays::Found KeptQuestDays::FoundElsewhereUntil(const DeviceChange& change,
                                                        const Qaz::Portable::QuestSlotState& held) const {
    // The backend drew it after the last session that found another quest in the slot, however many of its days came
    // between: until that session's day, the slot held what the device showed there, which the changes counted
    // towards and claimed.
    Found found;
    std::optional<Base::DateTime>& until = found.until;
    const auto& slots = _raw->quests.activeQuests;
    const auto slot = static_cast<size_t>(
        std::ranges::find(slots, held.slotIndex, [](const auto& other) { return other->slotIndex; }) - slots.begin());
    for (size_t later = static_cast<size_t>(&change - _changes.data()) + 1; later < _changes.size(); ++later) {
        const DeviceChange& noted = _changes[later];
        if (!noted.servedQuestDay || slot >= noted.servedQuests.size() || IsOfAnotherGame(noted)) continue;
        if (noted.servedQuests[slot] == held.questId) {
            if (!found.at) found.at = later;
            continue;
        }
        found.at.reset();
        // Where the session noted before found the same claim there, a quest of its name that the state holds since
        // is the game's draw, not the backend's.
        found.elsewhere.reset();
        if (!Base::Contains(_foundClaimedBefore, std::pair(later, slot))) found.elsewhere = noted.servedQuests[slot];
        until = ShownUntil(noted, until.value_or(_state->quests.lastQuestsResetTime));
    }
    return found;
}

const DeviceChange* KeptQuestDays::LastFoundElsewhere(const DeviceChange& change,
                                                      const Qaz::Portable::QuestSlotState& held) const {
    const auto& slots = _raw->quests.activeQuests;
    const auto slot = static_cast<size_t>(
        std::ranges::find(slots, held.slotIndex, [](const auto& other) { return other->slotIndex; }) - slots.begin());
    const DeviceChange* last = nullptr;
    for (size_t later = static_cast<size_t>(&change - _changes.data()) + 1; later < _changes.size(); ++later) {
        const DeviceChange& noted = _changes[later];
        if (!noted.servedQuestDay || slot >= noted.servedQuests.size() || IsOfAnotherGame(noted)) continue;
        if (noted.servedQuests[slot] != held.questId) last = &noted;
    }
    return last;
}

KeptQuestDays::Found KeptQuestDays::DrawnAgainAfter(const DeviceChange& change,
                                                    const Qaz::Portable::QuestSlotState& held) const {
    const auto index = static_cast<size_t>(&change - _changes.data());
    if (FirstReplacementAfter(index, held.slotIndex) < _changes.size()) return {};
    const auto& slots = _raw->quests.activeQuests;
    const auto slot = static_cast<size_t>(
        std::ranges::find(slots, held.slotIndex, [](const auto& other) { return other->slotIndex; }) - slots.begin());
    // The sessions after the replacement find its quest unclaimed, then claimed, then, once the backend's reset has
    // replaced it, others in the slot or the same drawn again: a claim stands until a reset, and a claimed quest is
    // never replaced. Another quest found before a claim tells nothing: a replacement that a fold took in may have
    // drawn the quest again.
    Found found;
    bool isClaimed = false, isReset = false;
    for (size_t later = index + 1; later < _changes.size(); ++later) {
        const DeviceChange& noted = _changes[later];
        if (!noted.servedQuestDay || slot >= noted.servedQuests.size() || IsOfAnotherGame(noted)) continue;
        const bool isHeld = noted.servedQuests[slot] == held.questId;
        const bool isFoundClaimed = isHeld && Base::Contains(noted.servedClaimed, static_cast<int>(slot));
        if (!isClaimed && !isFoundClaimed) continue;
        if (isHeld && (isReset || (isClaimed && !isFoundClaimed))) {
            isReset = true;
            if (!found.at) found.at = later;
            continue;
        }
        isReset = isReset || !isHeld;
        isClaimed = true;
        found.at.reset();
        found.until = ShownUntil(noted, found.until.value_or(_state->quests.lastQuestsResetTime));
    }
    // Found claimed, and held unclaimed since, it was drawn again; held claimed, it may be the one found.
    if (!isReset && (!isClaimed || held.isRewardClaimed)) return {};
    return found;
}

bool KeptQuestDays::LayAfterTheDay(bool isAtTheEnd, DailyQuests* before) {
    auto& quests = _state->quests;
    const auto due = std::ranges::partition(
        _laidAfter, [&](const LaidAfter& laid) { return !isAtTheEnd && quests.lastQuestsResetTime <= laid.day; });
    if (due.empty()) return false;
    if (before) RestoreTheDailyQuests(*before);
    for (const LaidAfter& laid : due) {
        bool isLaid = false;
        if (laid.isLaidOnItsDayOnly && quests.lastQuestsResetTime < laid.day) continue;
        for (const auto& slot : quests.activeQuests) {
            if (!laid.IsLaidOver(*slot)) continue;
            *slot = laid.held;
            isLaid = true;
        }
        // Not over the game's own draw of its name, which the sessions found the backend holding in the slot since: the
        // device showed it as the backend's, and the backend's claim of it that no kept session found is of its own
        // day, where it stands, and stands for a claim of the player's there. Only where the slot holds that draw: a
        // slot that holds another quest shows no quest of its name, and the claim there would show it besides the one
        // that the game drew of it in another slot. Nor where the slot holds that draw claimed already.
        const auto isFoundClaimed = [&](const DeviceChange& change) {
            const auto slot = static_cast<size_t>(laid.held.slotIndex);
            return change.servedQuestDay && slot < change.servedQuests.size() &&
                   change.servedQuests[slot] == laid.held.questId &&
                   Base::Contains(change.servedClaimed, laid.held.slotIndex) && !IsOfAnotherGame(change);
        };
        const auto isTheGamesDraw = [&](const auto& slot) {
            return slot->slotIndex == laid.held.slotIndex && slot->questId == laid.held.questId &&
                   !slot->isRewardClaimed;
        };
        if (!isLaid && laid.isDrawnOver && laid.held.isRewardClaimed && laid.foundAt &&
            std::ranges::any_of(quests.activeQuests, isTheGamesDraw) &&
            std::ranges::none_of(_changes, isFoundClaimed)) {
            if (!_ownDay) _ownDay = OwnDay{.day = _servedDay};
            if (std::ranges::none_of(_ownDay->claimed, [&](const Qaz::Portable::QuestSlotState& claimed) {
                    return claimed.slotIndex == laid.held.slotIndex;
                }))
                _ownDay->claimed.push_back(laid.held);
        }
    }
    _laidAfter.erase(due.begin(), due.end());
    // The rules are made again over them as they stand now.
    if (before) *before = DailyQuestsOf(quests);
    return true;
}

bool KeptQuestDays::IsDrawnAgainForTheReplacement(const LaidAfter& laid, const DailyQuests& before) const {
    const auto& quests = _state->quests;
    if (!laid.isReplacedOnTheBackendsDay || !laid.drawn ||
        quests.lastQuestsResetTime != laid.replacedOn.value_or(_servedDay))
        return false;
    const auto isClaimedBefore = std::ranges::any_of(before.slots, [&](const auto& slot) {
        return slot.second.slotIndex == laid.held.slotIndex && slot.second.isRewardClaimed;
    });
    return isClaimedBefore && std::ranges::any_of(quests.activeQuests, [&](const auto& slot) {
               return slot->slotIndex == laid.held.slotIndex && slot->questId == *laid.drawn && !slot->isRewardClaimed;
           });
}

void KeptQuestDays::RestoreTheDailyQuests(const DailyQuests& before) {
    auto& quests = _state->quests;
    quests.activeQuests.clear();
    for (const auto& [slot, then] : before.slots) {
        *slot = then;
        quests.activeQuests.push_back(slot);
    }
    quests.lastQuestsResetTime = before.day;
    quests.isQuestReplaceUsed = before.isReplaceUsed;
}

KeptQuestDays::DailyQuests KeptQuestDays::DailyQuestsOf(const Qaz::Portable::QuestsState& quests) {
    DailyQuests daily{.day = quests.lastQuestsResetTime, .isReplaceUsed = quests.isQuestReplaceUsed};
    for (const auto& slot : quests.activeQuests) daily.slots.emplace_back(slot, *slot);
    return daily;
}

bool KeptQuestDays::LayTheBackendsOwnDay(bool isUnseen, const DailyQuests& before) {
    auto& quests = _state->quests;
    if (quests.lastQuestsResetTime < _ownDay->day) return false;
    const OwnDay own = *_ownDay;
    // Rules that the backend never made leave it to the rules that it makes.
    if (!isUnseen) _ownDay.reset();
    // A later day replaced them in turn, unless the backend never came to it: where the state held them unclaimed
    // before their day, the later day is handed out again over them claimed, as the backend's reset draws over them.
    if (quests.lastQuestsResetTime != own.day && !isUnseen) {
        const auto isStill = [&](const Qaz::Portable::QuestSlotState& claimed) {
            return std::ranges::any_of(before.slots, [&](const auto& slot) {
                return slot.second.slotIndex == claimed.slotIndex && slot.second.questId == claimed.questId &&
                       !slot.second.isRewardClaimed;
            });
        };
        if (!std::ranges::any_of(own.unclaimedBefore, isStill)) return false;
        RestoreTheDailyQuests(before);
        for (const auto& claimed : own.unclaimedBefore) {
            if (isStill(claimed)) LayTheClaim(claimed);
        }
        return true;
    }
    for (const auto& claimed : own.claimed) LayTheClaim(claimed);
    quests.isQuestReplaceUsed = quests.isQuestReplaceUsed || own.isReplaceUsed;
    return true;
}

void KeptQuestDays::LayTheClaim(const Qaz::Portable::QuestSlotState& claimed) {
    for (const auto& slot : _state->quests.activeQuests) {
        if (slot->slotIndex == claimed.slotIndex) *slot = claimed;
    }
}

bool KeptQuestDays::IsLaidInItsSlot(const DeviceChange& change, size_t index) const {
    if (!Is(change, &KeptCommand::isDailyQuestDraw)) return true;
    // Where the backend holds neither the quest that it drew nor one that a replacement kept since drew in its place,
    // it replaced that quest since, by a replacement whose note is lost: its state holds what came of it.
    const auto& quests = _raw->quests.activeQuests;
    const auto held = std::ranges::find(quests, change.amount, [](const auto& slot) { return slot->slotIndex; });
    return held == quests.end() || DrawnInItsSlot(change, index) != nullptr ||
           IsReplacedAfter(index, static_cast<size_t>(held - quests.begin()));
}

std::vector<size_t> KeptQuestDays::ReplacedUnderTheDays(const DeviceChange& change, size_t index) const {
    std::vector<size_t> replaced;
    if (!change.days || !change.days->dailyQuests) return replaced;
    const FoldedQuests& laid = *change.days->dailyQuests;
    const auto& held = _raw->quests.activeQuests;
    for (size_t slot = 0; slot < laid.served.size() && slot < laid.slots.size() && slot < held.size(); ++slot) {
        const EntityRefId& quest = held[slot]->questId;
        if (quest != laid.served[slot] && quest != laid.slots[slot]->questId && !IsReplacedAfter(index, slot) &&
            !IsLaidLaterOverTheDays(*held[slot]))
            replaced.push_back(slot);
    }
    return replaced;
}

bool KeptQuestDays::IsLaidLaterOverTheDays(const Qaz::Portable::QuestSlotState& held) const {
    return std::ranges::any_of(_laidAfter, [&](const LaidAfter& laid) {
        return laid.isOverTheDays && laid.held.slotIndex == held.slotIndex && laid.held.questId == held.questId;
    });
}

const Qaz::Portable::QuestSlotState* KeptQuestDays::DrawnInItsSlot(const DeviceChange& change, size_t index) const {
    if (!Is(change, &KeptCommand::isDailyQuestDraw)) return nullptr;
    const auto& quests = _raw->quests.activeQuests;
    const auto held = std::ranges::find(quests, change.amount, [](const auto& slot) { return slot->slotIndex; });
    if (held == quests.end()) return nullptr;
    const auto slot = static_cast<size_t>(held - quests.begin());
    const bool isLastInItsSlot = slot < _replacements.size() && _replacements[slot] == index;
    return (*held)->questId.ToString() == change.record || isLastInItsSlot ? held->get() : nullptr;
}

Qaz::Portable::QuestSlotState KeptQuestDays::AsDrawn(size_t index, const Qaz::Portable::QuestSlotState& drawn) {
    if (!drawn.isRewardClaimed || IsClaimKept(drawn)) return drawn;
    const auto slot = static_cast<size_t>(drawn.slotIndex);
    const auto isFound = [&](const DeviceChange& noted) {
        return noted.servedQuestDay && noted.started && slot < noted.servedQuests.size() &&
               noted.servedQuests[slot] == drawn.questId && !IsOfAnotherGame(noted);
    };
    const auto isClaimed = [&](const DeviceChange& noted) {
        return Base::Contains(noted.servedClaimed, drawn.slotIndex);
    };
    const auto later = std::span(_changes).subspan(index + 1);
    const auto unclaimed = std::ranges::find_if(later, [&](const DeviceChange& noted) { return isFound(noted); });
    if (unclaimed == later.end() || isClaimed(*unclaimed)) return drawn;
    const auto claimed = std::ranges::find_if(
        unclaimed, later.end(), [&](const DeviceChange& noted) { return isFound(noted) && isClaimed(noted); });
    Qaz::Portable::QuestSlotState laid = drawn;
    laid.isRewardClaimed = false;
    // Found claimed by no later session, it was claimed after the last: the backend's state at this start holds it so.
    _claimedLater.emplace_back(
        laid, claimed == later.end() ? _changes.size() : static_cast<size_t>(&*claimed - _changes.data()));
    return laid;
}

void KeptQuestDays::GoOnFromMidnight(DeviceChange& change, Base::DateTime questDay) {
    // The backend hands out a new day's quests at its first command after midnight, in place of those claimed, and the
    // meta game's rules, which live from the session's start, only at the next start: what a session begun the day
    // before made after midnight on the quests that it showed, the backend made on those that the new day left in
    // their slots, which hold the same quests where they were not claimed.
    const Base::DateTime day = _state->quests.lastQuestsResetTime;
    if (day != questDay) {
        if (!_midnight || _midnight->session != change.session())
            _midnight = Midnight{.session = change.session(), .shown = questDay};
        _midnight->day = day;
    }
    if (!_midnight || _midnight->session != change.session() || change.questDay != _midnight->shown) return;
    change.questDay = _midnight->day;
    if (change.claimedDay == _midnight->shown) change.claimedDay = _midnight->day;
}

void KeptQuestDays::ClaimTheDrawnFound(size_t until) {
    // Of a quest that a replacement drew, laid unclaimed until the session that found another device's claim of it.
    std::erase_if(_claimedLater, [&](const auto& later) {
        if (later.second > until) return false;
        for (const auto& shown : _state->quests.activeQuests) {
            if (shown->slotIndex != later.first.slotIndex || shown->questId != later.first.questId) continue;
            // One laid claimed comes with the backend's progress.
            if (later.first.isRewardClaimed && !shown->isRewardClaimed) *shown = later.first;
            shown->isRewardClaimed = true;
        }
        return true;
    });
}

void KeptQuestDays::ClaimAfterTheStart(const DeviceChange& change) {
    const auto index = static_cast<size_t>(&change - _changes.data());
    std::erase_if(_claimedAfterTheStart, [&](const auto& later) {
        if (later.second > index) return false;
        for (const auto& shown : _state->quests.activeQuests) {
            if (shown->slotIndex == later.first.slotIndex && shown->questId == later.first.questId &&
                !shown->isRewardClaimed)
                *shown = later.first;
        }
        return true;
    });
}

void KeptQuestDays::LayTheClaimsFound(const DeviceChange& change) {
    // Another device's claim of a quest that the backend held at the session's start, and replaced since, which the
    // changes keep nothing of: the start's rules drew the day's quests over it, as the device's did.
    if (!change.servedQuestDay || IsOfAnotherGame(change)) return;
    const auto& held = _raw->quests.activeQuests;
    const auto index = static_cast<size_t>(&change - _changes.data());
    ClaimTheDrawnFound(index);
    ClaimAfterTheSessions(index);
    ClaimTheOwnDaysFound(change);
    for (const int slot : change.servedClaimed) {
        const auto at = static_cast<size_t>(slot);
        if (at >= change.servedQuests.size() || at >= held.size() || at >= _state->quests.activeQuests.size() ||
            Base::Contains(_foundClaimedBefore, std::pair(index, at)))
            continue;
        auto& shown = *_state->quests.activeQuests[at];
        // Not one that the start's rules drew around, claimed after them (`ClaimAfterTheStart`).
        const bool isAfterTheStart = std::ranges::any_of(
            _claimedAfterTheStart, [&](const auto& later) { return later.first.slotIndex == shown.slotIndex; });
        if (shown.questId == change.servedQuests[at] && IsLaidAfterTheDay(shown.slotIndex) && !isAfterTheStart)
            shown.isRewardClaimed = true;
    }
}

void KeptQuestDays::ClaimAfterTheSessions(size_t until) {
    std::erase_if(_claimedAfterTheSessions, [&](const auto& later) {
        if (later.second > until) return false;
        for (const auto& slot : _state->quests.activeQuests) {
            if (slot->slotIndex == later.first.slotIndex && slot->questId == later.first.questId &&
                !slot->isRewardClaimed)
                *slot = later.first;
        }
        // Rules that hand out the day after it lay it again, as they do the backend's other claims of that day.
        if (_ownDay) _ownDay->claimed.push_back(later.first);
        return true;
    });
}

void KeptQuestDays::ClaimTheOwnDaysFound(const DeviceChange& change) {
    // The session's start found the claim there and, as the state stood before the backend's own day, weighed it
    // claimed before its rules (`HandOutTheOwnDay`): replayed, its rules draw around it as they did. So too where a
    // session by a device clock ahead left the state past the day without it (`_isOwnDayPassedAhead`).
    if (!_ownDay || (_state->quests.lastQuestsResetTime >= _ownDay->day && !_isOwnDayPassedAhead)) return;
    auto& shown = _state->quests.activeQuests;
    for (const auto& claimed : _ownDay->unclaimedBefore) {
        for (size_t at = 0; at < shown.size() && at < change.servedQuests.size(); ++at) {
            if (shown[at]->slotIndex != claimed.slotIndex || shown[at]->questId != claimed.questId ||
                shown[at]->isRewardClaimed || change.servedQuests[at] != claimed.questId ||
                std::ranges::find(change.servedClaimed, static_cast<int>(at)) == change.servedClaimed.end())
                continue;
            *shown[at] = claimed;
        }
    }
}

const std::optional<KeptQuestDays::Noted>& KeptQuestDays::Note(const DeviceChange& change) {
    if (change.servedQuestDay)
        _noted = Noted{.session = change.session(),
                       .day = *change.servedQuestDay,
                       .quests = change.servedQuests,
                       .served = change.servedDay.value_or(*change.servedQuestDay)};
    return _noted;
}

}  // namespace Qev::Jub::Meta::Protocol
