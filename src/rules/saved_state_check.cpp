/*
 * Repairs a loaded game state in place and returns notes that say what was changed. Mend handles
 * ids and numbers through Mending: it first drops what the content does not know, then bounds the
 * counts of what is left, an order the second step relies on. BringTimesBack handles times through
 * TimeMending, measuring against now and the last request. BringTimersWithinRules applies a
 * tighter limit to the two timers that may lie ahead. The notes collect in the helper objects or a
 * local list and are handed to the caller at the end.
 */
#include "rules/saved_state_check.h"

#include <algorithm>
#include <set>

#include "base/text.h"
#include "base/utf16.h"
#include "content/database/reference.h"
#include "content/records/board/collectibles.h"
#include "content/records/config/game_config.h"
#include "content/records/config/items.h"
#include "content/records/customers/customers.h"
#include "content/records/meta/decor.h"
#include "content/records/meta/offers.h"
#include "content/records/meta/quests.h"
#include "content/records/meta/resources.h"
#include "content/records/missions/missions.h"
#include "content/records/tutorials/dialogs.h"
#include "rules/game_state.h"
#include "rules/player_rules.h"

namespace Qev::Qaz::Portable {
namespace {

// Reads through the pointer unchecked, so null slots must have been dropped before a list is
// sorted by it.
int SlotOf(const std::shared_ptr<QuestSlotState>& slot) { return slot->slotIndex; }

/// Gathers the changes of one check, each named after the part of the state it is in.
class Mending {
public:
    // Null is accepted for a check that looks up no record, as in MendNickname. Knows and the
    // DropUnknown methods need a real reference.
    explicit Mending(const IReference* reference) : _reference(reference) {}

    std::vector<std::string> notes;

    template <class Record>
    bool Knows(const EntityRefId& id) const {
        return Base::Deref(_reference).Find<Record>(id) != nullptr;
    }

    // The Record argument decides which class the key is looked up as; V is deduced and plays no
    // part in the decision.
    template <class Record, class V>
    void DropUnknownKeys(Base::Map<EntityRefId, V>& map, std::string_view where) {
        map.RemoveWhere([&](const EntityRefId& id, const V&) { return DropsUnknown<Record>(id, where); });
    }

    template <class Record>
    void DropUnknown(std::vector<EntityRefId>& ids, std::string_view where) {
        // The predicate also writes a note. That works because erase_if asks it once for each
        // element, which yields one note for each dropped id.
        std::erase_if(ids, [&](const EntityRefId& id) { return DropsUnknown<Record>(id, where); });
    }

    void DropUnknownQuests(QuestSlots& slots, std::string_view where) {
        // The null test comes first, as the quest id is read through the pointer. A null slot goes
        // without a note, having no id to name.
        std::erase_if(slots, [&](const std::shared_ptr<QuestSlotState>& slot) {
            return !slot || DropsUnknown<DailyQuestRef>(slot->questId, where);
        });
    }

    void DropRepeatedQuests(QuestSlots& slots, std::string_view where) {
        // Captured by reference on purpose: the algorithm may copy its predicate, and each copy
        // has to consult the same set. The first occurrence stays, so quests A, B, A, A become A,
        // B with two repeats noted.
        std::set<std::string, std::less<>> seen;
        const size_t repeats = std::erase_if(slots, [&](const std::shared_ptr<QuestSlotState>& slot) {
            return !seen.insert(slot->questId.ToString()).second;
        });
        if (repeats > 0)
            notes.push_back(Base::Format("{0} came {1} times more than once, and is kept once", where, repeats));
    }

    /// The rules and the server name a daily quest by its place in the list, and the screens by its slot, so each slot
    /// of the configuration holds one quest at its own place.
    void FitDailySlots(QuestSlots& slots, int count) {
        // Of two quests in one slot the earlier in the list wins, so sorting has to wait until the
        // losers are gone. With 3 slots, quests in slots 2, 0, 2 and 5 lose the second 2 and the
        // 5, and the rest is sorted to 0, 2.
        std::set<int> seen;
        std::erase_if(slots, [&](const std::shared_ptr<QuestSlotState>& slot) {
            if (slot->slotIndex < 0 || slot->slotIndex >= count) {
                notes.push_back(Base::Format("The daily quest {0} was in slot {1}, of {2} slots, and is dropped",
                                             slot->questId.ToString(), slot->slotIndex, count));
                return true;
            }
            if (seen.insert(slot->slotIndex).second) return false;
            notes.push_back(Base::Format("The daily quest {0} was in slot {1} after another, and is dropped",
                                         slot->questId.ToString(), slot->slotIndex));
            return true;
        });
        // Checked before sorting so that a list already in order causes no note.
        if (std::ranges::is_sorted(slots, {}, SlotOf)) return;
        notes.push_back("The daily quests were out of the order of their slots, and are put in it");
        std::ranges::stable_sort(slots, {}, SlotOf);
    }

    // Number is deduced from the value and from the limit, so both must have the same type or the
    // call does not compile.
    template <class Number>
    void Bound(Number& value, Number most, std::string_view where, Number least = 0) {
        // The clamp requires least not to exceed most. Callers that compute a limit from a
        // record's list therefore keep it at zero or above.
        const Number bounded = std::clamp(value, least, most);
        if (bounded == value) return;
        notes.push_back(Base::Format("{0} was {1}, and is now {2}", where, value, bounded));
        value = bounded;
    }

    /// A control character has no glyph, and may end the text early for whatever reads it.
    void DropControls(std::string& text, std::string_view where) {
        // Works on code points, since the bytes 0x80 to 0x9F are controls only as whole
        // characters. In UTF-8 they also occur inside others: U+00C0 is stored as C3 80, and a
        // filter on bytes would break it.
        std::u32string characters = Base::ToCodePoints(text);
        const auto isControl = [](char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); };
        // Text without controls returns here untouched; it is encoded anew only after something
        // was removed. Tabs and line breaks count as controls too.
        if (std::erase_if(characters, isControl) == 0) return;
        notes.push_back(Base::Format("{0} held control characters, which are dropped", where));
        text = Base::FromCodePoints(characters);
    }

    // The limit counts UTF-16 units while the text is stored in bytes, so the loop finds the last
    // character boundary that still fits.
    void Cut(std::string& text, int mostUnits, std::string_view where) {
        if (Base::Utf16Length(text) <= mostUnits) return;
        size_t end = 0;
        for (int units = 0; end < text.size();) {
            // NextCodePoint advances this copy; end follows only once the whole character fits.
            // With a limit of 3, two letters and a character above U+FFFF need 1 + 1 + 2 units, so
            // the text ends after the letters and the character is not split.
            size_t next = end;
            units += Base::NextCodePoint(text, next) > 0xFFFF ? 2 : 1;
            if (units > mostUnits) break;
            end = next;
        }
        // Written before the text is shortened, because it reports the old size.
        notes.push_back(
            Base::Format("{0} was {1} bytes long, and is cut to {2} UTF-16 units", where, text.size(), mostUnits));
        text.resize(end);
    }

private:
    // True means that the element has to go, which lets this serve directly as the removal
    // predicate.
    template <class Record>
    bool DropsUnknown(const EntityRefId& id, std::string_view where) {
        if (Knows<Record>(id)) return false;
        notes.push_back(
            Base::Format("{0} named {1}, which the content lacks, and it is dropped", where, id.ToString()));
        return true;
    }

    // Borrowed, not owned: the reference has to outlive the check.
    const IReference* _reference;
};

// Controls go first so that they do not use up the length. With a limit of 3, a tab followed by
// abc keeps abc; cutting first would leave ab.
void FitNickname(std::string& nickname, Mending& mending) {
    mending.DropControls(nickname, "The nickname");
    mending.Cut(nickname, IPlayerRules::NICKNAME_LENGTH_MAX, "The nickname");
}

// Has to run before MendCounts, which fetches the record of each remaining decor and customer and
// reads quest slots without a null test.
void MendRecords(GameState& state, Mending& mending) {
    mending.DropUnknown<EntityRef>(state.tutorial.finishedTutorials, "A finished tutorial");
    mending.DropUnknown<OfferRef>(state.offers.history, "The offer history");
    mending.DropUnknownKeys<OfferRef>(state.offers.active, "An offer");
    mending.DropUnknown<OfferRef>(state.offers.passedByConditions, "A passed offer");
    mending.DropUnknownQuests(state.quests.activeQuests, "A daily quest");
    mending.DropUnknownQuests(state.quests.activeStoryQuests, "A story quest");
    // A story quest is given once, and tracked for as long as its slot is there.
    mending.DropRepeatedQuests(state.quests.activeStoryQuests, "A story quest");
    mending.DropUnknown<DailyQuestRef>(state.quests.completedStoryQuests, "A completed story quest");
    mending.DropUnknown<DialogRef>(state.dialogs.finished, "A finished dialog");
    mending.DropUnknownKeys<PersistentRef>(state.persistent, "A resource");
    mending.DropUnknownKeys<DailyItemRef>(state.dailyItems, "A daily item");
    mending.DropUnknownKeys<CustomerRef>(state.customers.items, "A customer");
    mending.DropUnknownKeys<AccessRef>(state.accesses, "An access");
    mending.DropUnknownKeys<DecorRef>(state.decors, "A decor");
    mending.DropUnknownKeys<ConsumableRef>(state.consumables, "A consumable");
    mending.DropUnknownKeys<MissionRegionRef>(state.regions, "A region");
    // The last rewards may be absent, and are then left so.
    if (state.matchRewards.lastReceivedRewards) {
        mending.DropUnknownKeys<EntityRef>(*state.matchRewards.lastReceivedRewards, "The last match reward");
    }
}

void MendCounts(GameState& state, const IReference& reference, Mending& mending) {
    using Check = SavedStateCheck;
    FitNickname(state.player.nickName, mending);
    // The lives are counted in 32 bits wherever they are shown.
    const auto& configs = reference.GetAll<GameConfigRef>();
    // Without a configuration no resource is treated as lives, and each gets the wider limit.
    const LivesRef* lives = configs.empty() ? nullptr : configs.front()->livesRef;
    for (auto& [id, resource] : state.persistent) {
        const int64_t most = lives && id == lives->id ? Check::MaxCounter : Check::MaxAmount;
        mending.Bound(resource.count, most, "The count of " + id.ToString());
    }
    for (auto& [id, count] : state.consumables) mending.Bound(count, Check::MaxAmount, "The count of " + id.ToString());
    for (auto& [id, wins] : state.regions) mending.Bound(wins, Check::MaxCounter, "The wins in " + id.ToString());
    for (auto& [id, level] : state.decors) {
        // Levels count from zero, so 4 upgrades allow levels 0 to 3. A decor without upgrades
        // would give -1, which is raised to 0 to keep the range valid.
        const int most = std::max(0, Base::Deref(reference.Get<DecorRef>(id).info).upgrades.count() - 1);
        mending.Bound(level, most, "The level of " + id.ToString());
    }
    for (auto& [id, customer] : state.customers.items) {
        // The same rule as for decors, here on the customer's levels. The points have a limit of
        // their own that does not depend on the level.
        const int most = std::max(0, reference.Get<CustomerRef>(id).levels.count() - 1);
        mending.Bound(customer.relationshipLevel, most, "The level of " + id.ToString());
        mending.Bound(customer.relationshipPoints, Check::MaxCounter, "The points of " + id.ToString());
    }
    for (auto& [id, item] : state.dailyItems)
        mending.Bound(item.consumedCount, Check::MaxAmount, "The use of " + id.ToString());
    PlayerGameplayState& gameplay = state.playerGameplay;
    // The pairs carry pointers, so the loop bounds the state's own counters although each pair is
    // a copy.
    for (auto [counter, name] :
         {std::pair(&gameplay.totalWinCount, "wins"), std::pair(&gameplay.matchNum, "matches"),
          std::pair(&gameplay.totalLoseCount, "losses"), std::pair(&gameplay.losesInRow, "losses in a row"),
          std::pair(&gameplay.winsInRow, "wins in a row")}) {
        mending.Bound(*counter, Check::MaxCounter, Base::Format("The count of {0}", name));
    }
    // These may fall below zero, and are counted on or down from where they are.
    for (auto [number, name] :
         {std::pair(&gameplay.score, "The score"), std::pair(&gameplay.bestScoreEver, "The best score")})
        mending.Bound(*number, Check::MaxAmount, name, -Check::MaxAmount);
    // Also bounded on both sides of zero, but by the smaller range for counters instead of the one
    // for amounts.
    for (auto [counter, name] : {std::pair(&state.matchRewards.lastReceivedMMR, "The last change of the score"),
                                 std::pair(&state.tutorial.failsTillTrigger, "The losses before a reminder"),
                                 std::pair(&state.tutorial.gamesTillReminder, "The matches before a reminder")})
        mending.Bound(*counter, Check::MaxCounter, name, -Check::MaxCounter);
    mending.Bound(state.totalMoneySpent, Check::MaxAmount, "The money spent");
    for (auto& [id, offer] : state.offers.active) {
        for (int* counter : {&offer.purchased, &offer.totalPurchases, &offer.periodPurchases})
            mending.Bound(*counter, Check::MaxCounter, "The purchases of " + id.ToString());
    }
    mending.Bound(state.matchRewards.receivedRewards, Check::MaxCounter, "The count of rewarded matches");
    if (state.matchRewards.lastReceivedRewards) {
        for (auto& [id, amount] : *state.matchRewards.lastReceivedRewards) {
            mending.Bound(amount, Check::MaxAmount, "The last reward of " + id.ToString());
        }
    }
    mending.Bound(state.player.nicknameChangesRemaining, Check::MaxCounter, "The nickname changes left");
    mending.Bound(state.player.totalNicknameChangeCount, Check::MaxCounter, "The nickname changes made");
    mending.Bound(state.quests.storyQuestsCount, Check::MaxCounter, "The story quest count");
    mending.Bound(state.cva.count, Check::MaxCounter, "The rewarded video count");
    mending.Bound(state.totalTimeInGame, Check::MaxAmount, "The time in the game");
    // The rules fill the slots that the configuration counts, and track every quest that the state holds.
    const DailyQuestsConfigRef* daily = configs.empty() ? nullptr : configs.front()->dailyQuestsConfigRef;
    // Unknown quests are gone by now, so one of them cannot hold a slot against a known quest. A
    // negative count is taken as 0, which drops all daily quests; without a daily quest
    // configuration the slots stay as they are.
    if (daily) mending.FitDailySlots(state.quests.activeQuests, std::max(daily->count, 0));
    for (const auto& slot : state.quests.activeQuests) {
        mending.Bound(slot->questProgress, Check::MaxAmount, "The progress of " + slot->questId.ToString());
    }
    for (const auto& slot : state.quests.activeStoryQuests) {
        mending.Bound(slot->questProgress, Check::MaxAmount, "The progress of " + slot->questId.ToString());
    }
}

/// Gathers the times of one state that lie after now.
class TimeMending {
public:
    TimeMending(Base::DateTime now, Base::DateTime lastRequest, SavedStateCheck::FarAhead farAhead)
        : _now(now), _lastRequest(lastRequest), _farAhead(farAhead) {
        // Done before any time is touched: the sums of now and the reach computed later stay
        // inside the calendar only if this holds.
        SavedStateCheck::RequireReach(now);
    }

    std::vector<std::string> notes;

    // For events that must already have happened. A time equal to now is kept, a later one becomes
    // now while keeping its own kind.
    void Past(Base::DateTime& time, std::string_view what) {
        if (time <= _now) return;
        notes.push_back(Base::Format("{0} was {1:o}, after now, and is now {2:o}", what, time, _now));
        time = _now.WithKind(time.kind());
    }

    /// Keeps what was left when the state was saved. What is still to come was set by a rule that counted from a now,
    /// and no rule counts that far.
    void Future(Base::DateTime& time, std::string_view what) {
        if (time > _now && _lastRequest > _now) {
            // The wait left at the last request is counted again from now. With the last request
            // at 15:00, now at 12:00 and a timer at 16:00, one hour was left, so the timer moves
            // to 13:00. A timer at 14:00 had already run out by 15:00, and the zero minimum puts
            // it at 12:00.
            const Base::DateTime moved = _now + std::max(time - _lastRequest, Base::TimeSpan());
            if (moved < time) {
                notes.push_back(
                    Base::Format("{0} was {1:o}, and is now {2:o}, as the clock went back", what, time, moved));
                time = moved.WithKind(time.kind());
            }
        }
        // Tested after the shift above, so the limit applies to the wait that remains and not to
        // the one first saved.
        if (time <= _now || time - _now <= SavedStateCheck::Reach) return;
        // Throwing stops the pass midway: times handled earlier stay changed in the state, and
        // their notes are lost with this object.
        if (_farAhead == SavedStateCheck::FarAhead::Refused) {
            throw UnreachableTimeException(
                Base::Format("{0} is {1:o}, further ahead of {2:o} than any rule counts", what, time, _now));
        }
        const Base::DateTime furthest = _now + SavedStateCheck::Reach;
        notes.push_back(
            Base::Format("{0} was {1:o}, further ahead than any rule counts, and is now {2:o}", what, time, furthest));
        time = furthest.WithKind(time.kind());
    }

    /// A window is entered once its start has come, so one that starts after now was entered by a clock ahead. The
    /// window that holds now is found anew.
    void Window(OfferState& offer, std::string_view what) {
        if (!offer.bounds || offer.bounds->startBound <= _now) return;
        notes.push_back(
            Base::Format("{0} began at {1:o}, after now, and is forgotten", what, offer.bounds->startBound));
        // The flag is cleared along with the bounds, so that the offer does not stay active
        // without a window.
        offer.bounds.reset();
        offer.active = false;
    }

private:
    Base::DateTime _now;
    // A copy, because the pass sets the state's own last request back to now before it reaches a
    // timer. Compared with that value, the clock would no longer appear to have gone back.
    Base::DateTime _lastRequest;
    SavedStateCheck::FarAhead _farAhead;
};

// Each time is treated as past or future by hand. Only the next exchange and the end of unlimited
// lives may lie ahead; given to Past, a running timer would end at once.
void BringBackTimesOf(GameState& state, TimeMending& times) {
    times.Past(state.creationTime, "The creation time");
    times.Past(state.lastSessionStartTime, "The session start");
    times.Past(state.lastRequestTime, "The last request");
    times.Past(state.matchRewards.dayTime, "The day of the last match reward");
    times.Past(state.tutorial.finishTime, "The end of the tutorial");
    for (auto& [id, offer] : state.offers.active) {
        times.Past(offer.activateTime, "The activation of " + id.ToString());
        times.Past(offer.startTime, "The start of " + id.ToString());
        times.Window(offer, "The window of " + id.ToString());
    }
    times.Past(state.quests.lastQuestsResetTime, "The last quest reset");
    times.Future(state.exchanger.timeNextRequest, "The next exchange");
    times.Past(state.exchanger.timeLastEpicRequest, "The last epic exchange");
    times.Past(state.exchanger.lastDonationTime, "The last donation");
    for (auto& [id, entry] : state.exchanger.history) times.Past(entry.createTime, "The exchange " + id);
    times.Past(state.cva.firstConsumeTime, "The first rewarded video");
    times.Past(state.lastAfkRewardsConsumeTime, "The last idle reward");
    for (PlayerMatchRecord& record : state.matchRecords) times.Past(record.creationTime, "The match " + record.raceId);
    for (auto& [id, resource] : state.persistent) times.Past(resource.startTime, "The start of " + id.ToString());
    for (auto& [id, item] : state.dailyItems) times.Past(item.lastConsumeTime, "The last use of " + id.ToString());
    if (state.payments) {
        for (PaymentData& payment : *state.payments) times.Past(payment.paymentDate, "A payment");
    }
    times.Future(state.immortalityStamp, "The end of unlimited lives");
}

}  // namespace

void SavedStateCheck::RequireReach(Base::DateTime now) {
    // Keeps a full reach free on both sides of now. The upper test subtracts from the maximum
    // instead of adding to now, so it cannot overflow itself.
    if (now.ticks() < Reach.ticks() || now.ticks() > Base::DateTime::MaxTicks - Reach.ticks())
        throw UnreachableTimeException(Base::Format("The time now is {0:o}, too near an end of the calendar", now));
}

std::vector<std::string> SavedStateCheck::BringTimesBack(GameState& state, Base::DateTime now, FarAhead farAhead) {
    // Measured before the last request itself is brought back.
    TimeMending times(now, state.lastRequestTime, farAhead);
    BringBackTimesOf(state, times);
    // Moved explicitly, since returning a member of a local object would otherwise copy it.
    return std::move(times.notes);
}

std::vector<std::string> SavedStateCheck::BringTimersWithinRules(GameState& state, Base::DateTime now,
                                                                 const IReference& reference) {
    // Covers the sums below, as neither timer is given more than this reach.
    RequireReach(now);
    Base::TimeSpan longestGrant;
    for (const ImmortalityRef* grant : reference.GetAll<ImmortalityRef>()) {
        // A running maximum with a ceiling: the lower bound is the longest grant so far. Grants of
        // 1, 3 and 2 hours give 1, 3, 3, and one longer than Reach counts as Reach, so the bounds
        // cannot cross. Without any grant it stays zero, and unlimited lives end now at the
        // latest.
        longestGrant = std::clamp(grant->duration, longestGrant, Reach);
    }
    std::vector<std::string> notes;
    const auto bring = [&](Base::DateTime& time, Base::TimeSpan reach, std::string_view what) {
        const Base::DateTime furthest = now + reach;
        if (time <= furthest) return;
        notes.push_back(
            Base::Format("{0} was {1:o}, further ahead than its rule sets, and is now {2:o}", what, time, furthest));
        time = furthest.WithKind(time.kind());
    };
    bring(state.immortalityStamp, longestGrant, "The end of unlimited lives");
    // The zero reach leaves no wait: an exchange due in an hour becomes due now.
    bring(state.exchanger.timeNextRequest, Base::TimeSpan(), "The next exchange");
    return notes;
}

std::vector<std::string> SavedStateCheck::MendNickname(std::string& nickname) {
    // FitNickname only edits text, so no content is needed and a nickname can be checked apart
    // from any state.
    Mending mending(nullptr);
    FitNickname(nickname, mending);
    return std::move(mending.notes);
}

// Leaves the times alone; those need a now and are brought back by the methods above.
std::vector<std::string> SavedStateCheck::Mend(GameState& state, const IReference& reference) {
    Mending mending(&reference);
    MendRecords(state, mending);
    MendCounts(state, reference, mending);
    return std::move(mending.notes);
}

}  // namespace Qev::Qaz::Portable
