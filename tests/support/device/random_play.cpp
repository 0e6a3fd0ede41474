#include "support/device/random_play.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "backend/device/remembered_purchases.h"
#include "backend/offline/digested_file.h"
#include "backend/offline/set_aside_files.h"
#include "base/collections.h"
#include "base/file.h"
#include "base/format.h"
#include "base/md5.h"
#include "base/text.h"
#include "content/database/reference.h"
#include "content/records/records.h"
#include "rules/game_analytics_dummy.h"
#include "rules/game_state.h"
#include "rules/saved_state_check.h"

namespace Testing {

using namespace Qev::Qaz::Portable;
using namespace Qev::Jub::Meta::Protocol;

namespace {

namespace fs = std::filesystem;

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines = Base::Split(text, "\n");
    std::erase_if(lines, [](const std::string& line) { return line.empty(); });
    return lines;
}

std::string TextOf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

/// The command of each line of the kept file.
std::vector<std::string> CommandsOf(const std::string& text) {
    constexpr std::string_view Key = "\"command\":\"";
    std::vector<std::string> commands;
    for (const std::string& line : LinesOf(text)) {
        const size_t at = line.find(Key);
        if (at == std::string::npos) continue;
        const size_t from = at + Key.size();
        commands.push_back(line.substr(from, line.find('"', from) - from));
    }
    return commands;
}

/// The start of the names of the files that keep aside the remembered purchases of the kept file at `kept`.
std::string PurchasesAsideOf(const fs::path& kept) {
    return kept.filename().string() + RememberedPurchases::Extension + "." + RememberedPurchases::AsideKind;
}

/// Of each daily claim that the kept file holds, by its instant, quest and slot: whether a start has refused it.
std::map<std::string, bool> ClaimsOf(const std::string& text) {
    const std::string key = "{\"command\":\"" + std::string(KeptCommands::QuestsClaimDailyQuestReward.name) + "\"";
    std::map<std::string, bool> claims;
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + key.size())) {
        const size_t end = text.find("{\"command\":", at + key.size());
        const auto field = [&](const std::string& name) {
            const std::string named = Base::Format("\"{0}\":", name);
            const size_t from = text.find(named, at);
            if (from == std::string::npos || from > end) return std::string();
            const size_t value = from + named.size();
            return text.substr(value, text.find_first_of(",}", value) - value);
        };
        claims[field("time") + " " + field("record") + " " + field("amount")] = field("refusals") != "0";
    }
    return claims;
}

/// Whether the damage may cost kept changes: all else leaves the newest version whole where its digests name it, or
/// lets the device read it back as it was written. A file that they do not name whole, with a line copied or two
/// swapped, goes on from the version before it.
bool MayLose(const RandomPlay::Damaged& done) {
    using enum RandomPlay::Damage;
    return !done.isUndone && done.kind != SwappedVersions && done.kind != PreviousDamaged &&
           done.kind != PlantedAsides && !RandomPlay::IsOfPurchases(done.kind);
}

/// Whether the damage may cost remembered purchases: copies of their lines cost none.
bool MayLosePurchases(const RandomPlay::Damaged& done) {
    return RandomPlay::IsOfPurchases(done.kind) && done.kind != RandomPlay::Damage::PurchaseLinesPlanted;
}

/// The figures that a change of the command may make otherwise, where it is lost or waits: those of what it moves.
std::set<std::string> FiguresOf(const std::string& command) {
    const KeptCommand* kept = KeptCommands::Find(command);
    if (!kept) return {};
    const std::pair<Moves, std::vector<std::string>> figures[] = {
        {Moves::Resources, {"coins", "gems"}},
        {Moves::Consumables, {"consumables"}},
        {Moves::Decor, {"decor"}},
        {Moves::Customers, {"customers"}},
        {Moves::Regions, {"regions"}},
        {Moves::Quests, {"quests"}},
        {Moves::Days, {"won", "lost", "matches", "score", "of the day"}},
    };
    // Each change counts the time played up to it, which it adds only once it is played.
    std::set<std::string> made{"time played"};
    for (const auto& [part, names] : figures) {
        if (kept->moves & part) made.insert(names.begin(), names.end());
    }
    return made;
}

std::string NamesOf(const std::vector<RandomPlay::Damaged>& damage) {
    constexpr const char* Names[] = {"none",
                                     "a cut at a line",
                                     "a cut inside a line",
                                     "a cut or a byte changed",
                                     "a line copied",
                                     "lines swapped",
                                     "the file rolled back",
                                     "the versions swapped",
                                     "the previous version damaged",
                                     "copies planted",
                                     "a remembered purchase's line cut",
                                     "a byte of the remembered purchases changed",
                                     "the remembered purchases dropped",
                                     "lines of the remembered purchases planted"};
    std::vector<std::string> names;
    for (const RandomPlay::Damaged& done : damage)
        names.push_back(std::string(Names[static_cast<size_t>(done.kind)]) +
                        (done.isUndone ? ", which it undoes" : ""));
    return names.empty() ? "nothing" : Base::Join(", ", names);
}

/// Whether the daily quests are the same, with their progress and claims, only in other slots.
bool IsInOtherSlots(const QuestsState& one, const QuestsState& other) {
    const auto sorted = [](const QuestsState& quests) {
        std::vector<std::tuple<std::string, int64_t, bool>> slots;
        for (const auto& slot : quests.activeQuests)
            slots.emplace_back(slot->questId.ToString(), slot->questProgress, slot->isRewardClaimed);
        std::ranges::sort(slots);
        return slots;
    };
    return one.lastQuestsResetTime == other.lastQuestsResetTime && sorted(one) == sorted(other);
}

/// The quests that the reference held, but where its rules drew anew over a quest claimed in `before`, at an instant
/// that the device never saw: there the claimed quest, as the device held it.
QuestsState ClaimedBeforeTheDraw(const QuestsState& held, const QuestsState& before) {
    QuestsState claimed = held;
    for (auto& slot : claimed.activeQuests) {
        const auto was =
            std::ranges::find(before.activeQuests, slot->slotIndex, [](const auto& other) { return other->slotIndex; });
        if (was != before.activeQuests.end() && (*was)->isRewardClaimed && (*was)->questId != slot->questId)
            slot = std::make_shared<QuestSlotState>(**was);
    }
    return claimed;
}

void Swap(const fs::path& one, const fs::path& other) {
    const fs::path between = one.string() + ".swapping";
    if (Base::File::Exists(one)) fs::rename(one, between);
    if (Base::File::Exists(other)) fs::rename(other, one);
    if (Base::File::Exists(between)) fs::rename(between, other);
}

}  // namespace

RandomPlay::Input RandomPlay::Read(std::span<const uint8_t> input, uint8_t playable) {
    Input read;
    std::memcpy(&read.seed, input.data(), std::min(input.size(), sizeof read.seed));
    if (input.size() > sizeof read.seed) read.days += input[sizeof read.seed];
    if (input.size() > sizeof read.seed + 1) {
        const uint8_t choices = input[sizeof read.seed + 1] & playable;
        // As often as the play that the tests run with them.
        if (choices & Gifts) read.chances.gifts = .3;
        if (choices & Stories) read.chances.stories = .3;
        if (choices & Replaces) read.chances.replaces = .3;
        if (choices & OftenDown) read.chances.down = .3;
        if (choices & OtherDevices) read.chances.otherDevices = .3;
        if (choices & Spends) read.chances.spends = .3;
    }
    return read;
}

RandomPlay::RandomPlay(uint64_t seed, Chances chances)
    : _random(seed), _apart(seed ^ 0x70757263686173ULL), _chances(chances) {
    SetTime(Base::DateTime(2024, 1, 15, 9, 0, 0));
    Start();
    reference = json->Decode<std::shared_ptr<GameState>>(json->Encode(*state));
    answers = [this] { return DrawAnswer(); };
}

KeptPlayer::Answer RandomPlay::DrawAnswer() {
    if (!Chance(_chances.unanswered)) return Answer::Takes;
    constexpr Answer Unanswered[] = {Answer::Refuses, Answer::Loses, Answer::Late};
    return Unanswered[Between(0, 2)];
}

bool RandomPlay::MoveTheBackendOn() {
    const bool isNewGame = Chance(_chances.newGame);
    if (isNewGame) {
        // As a backend that took every command would hold it too: what the device kept of the game before is of no
        // use.
        BeginGame();
        reference = json->Decode<std::shared_ptr<GameState>>(json->Encode(*served));
        // Whose quests are all drawn anew.
        _backendsDraws.clear();
        _drawsClaimed.clear();
        // Of none of its quests.
        _questsBeforeMovedOn.reset();
        _refusedSinceTheStart.clear();
    }
    if (Chance(_chances.movedOn)) {
        // Gems bought, and coins paid for by them, on another device: a backend that took every command has them too.
        const ItemMap bought{{"gems", Between(1, 40)}, {"coins", Between(0, 400)}};
        Elsewhere([&](IPlayRules& backend) { backend.inventory().Give(bought); },
                  [&](IPlayRules& played) { played.inventory().Give(bought); });
    }
    PlayOnAnotherDevice();
    SpendOnAnotherDevice();
    return isNewGame;
}

void RandomPlay::SpendOnAnotherDevice() {
    if (!Chance(_chances.spends)) return;
    const auto coinsOf = [](const GameState& of) {
        return of.persistent.ContainsKey("coins") ? of.persistent.At("coins").count : int64_t{0};
    };
    // The backend's coins, where a backend that took every command holds as many: a command of another device that
    // both take, whose coins the changes that the device keeps cannot pay with again.
    const ItemMap spent{{"coins", std::min(coinsOf(*served), coinsOf(*reference))}};
    if (spent.At("coins") <= 0) return;
    Elsewhere([&](IPlayRules& backend) { backend.inventory().Take(spent); },
              [&](IPlayRules& played) { played.inventory().Take(spent); });
    ++otherSpends;
}

std::set<std::pair<int, std::string>> RandomPlay::ClaimsKept() const {
    std::set<std::pair<int, std::string>> kept;
    for (const std::string& line : LinesOf(_keptAsWritten.value_or(KeptText()))) {
        // The change follows its digest and a space.
        const size_t at = line.find(' ');
        if (at == std::string::npos) continue;
        DeviceChange change;
        try {
            change = json->Decode<DeviceChange>(line.substr(at + 1));
        } catch (const std::exception&) {
            // A damaged line, which the start tells of.
            continue;
        }
        if (change.command == KeptCommands::QuestsClaimDailyQuestReward.name)
            kept.emplace(static_cast<int>(change.amount), change.record);
        if (!change.days) continue;
        for (const FoldedClaim& claim : change.days->claims)
            kept.emplace(static_cast<int>(claim.slot), claim.quest.ToString());
    }
    return kept;
}

RandomPlay::Upgrades RandomPlay::UpgradesOf(const std::string& text) const {
    const std::string_view upgrades[] = {KeptCommands::UpgradeDecor.name, KeptCommands::UpgradeRelationshipLevel.name};
    Upgrades kept;
    for (const std::string& line : LinesOf(text)) {
        const bool isUpgrade = std::ranges::any_of(upgrades, [&](std::string_view command) {
            return line.find(Base::Format("\"command\":\"{0}\"", command)) != std::string::npos;
        });
        // The change follows its digest and a space.
        const size_t at = line.find(' ');
        if (!isUpgrade || at == std::string::npos) continue;
        DeviceChange change;
        try {
            change = json->Decode<DeviceChange>(line.substr(at + 1));
        } catch (const std::exception&) {
            // A damaged line, which the start tells of.
            continue;
        }
        KeptUpgrades& of = kept[{change.command, change.record}];
        ++(change.refusals > 0 ? of.waiting : of.made);
    }
    return kept;
}

void RandomPlay::MakeWhatWaited(const Upgrades& before) {
    for (const auto& [upgrade, now] : UpgradesOf(KeptText())) {
        const auto was = before.find(upgrade);
        if (was == before.end() || was->second.waiting == 0 || now.waiting >= was->second.waiting) continue;
        const int more = std::max(now.made - was->second.made, 0);
        const auto& [command, record] = upgrade;
        if (command == KeptCommands::UpgradeRelationshipLevel.name) {
            const auto& customer = content->Get<CustomerRef>(record);
            const auto& shown = state->customers.items;
            OnState(reference, [&](IPlayRules& played) {
                auto& customers = played.customers();
                if (!shown.ContainsKey(record) ||
                    shown.At(record).relationshipLevel != customers.GetRelationshipLevel(customer) + more)
                    return;
                for (int count = 0; count < more; ++count) {
                    const ItemMap price = customers.GetNextRelationshipUpgradePrice(customer);
                    if (!played.inventory().CanTake(price)) return;
                    played.inventory().Take(price);
                    customers.Cheat_SetRelationshipLevel(customer, customers.GetRelationshipLevel(customer) + 1);
                }
                played.gameState().customers.items[record] = shown.At(record);
            });
            continue;
        }
        OnState(reference, [&](IPlayRules& played) {
            const auto& decor = content->Get<DecorRef>(record);
            for (int count = 0; count < more && played.decor().CanUpgrade(decor) == UpgradeDecorErrorCode::None;
                 ++count)
                played.decor().Upgrade(decor);
        });
    }
}

std::vector<std::string> RandomPlay::DroppedEarly(const std::vector<DeviceNotice>& due, Base::DateTime now,
                                                  bool isJudged) {
    std::vector<std::string> early;
    std::map<std::string, Base::DateTime> waiting;
    for (const DeviceNotice& notice : due) {
        const auto since = _waitingSince.find(notice.command);
        const bool isWaitingSince = since != _waitingSince.end();
        if (notice.kind == DeviceNotice::Kind::Waiting)
            waiting.try_emplace(notice.command, isWaitingSince ? since->second : now);
        if (notice.kind != DeviceNotice::Kind::Dropped || !isJudged || notice.command.empty()) continue;
        ++droppedAfterWaiting;
        if (!isWaitingSince) {
            early.push_back(Base::Format("a change of {0} dropped, which no start told waits", notice.command));
        } else if (now - since->second <= Base::TimeSpan::FromDays(DeviceProgress::WaitingDays)) {
            early.push_back(Base::Format("a change of {0} dropped after waiting {1} hours", notice.command,
                                         (now - since->second).totalHours()));
        }
    }
    // A start that tells of none of them made them or dropped them.
    _waitingSince = std::move(waiting);
    return early;
}

void RandomPlay::Elsewhere(const std::function<void(IPlayRules&)>& onBackend,
                           const std::function<void(IPlayRules&)>& onReference) {
    _isMovedOn = true;
    if (!_questsBeforeMovedOn) _questsBeforeMovedOn = json->Decode<QuestsState>(json->Encode(reference->quests));
    served->lastSessionStartTime = Base::UtcNow() + serverAhead;
    OnBackend(onBackend);
    NoteTheBackendsDraws();
    // By the server's clock, as the backend made it, and not by the game's, which the last start set: rules made by
    // another clock may hand out another day's quests.
    const auto serverClock = std::make_shared<TrustDeviceTimeContext>(std::make_shared<TimeOperations>());
    serverClock->SetOffset(serverAhead);
    const Base::DateTime servedDay = served->quests.lastQuestsResetTime;
    const bool isServedDayAhead = servedDay > serverClock->utcTime();
    // A later day that the backend handed out since, which the reference's rules never reached, was drawn anew over
    // the quests claimed: so would a backend that took every command have done, by the clock that handed it out.
    if (isServedDayAhead &&
        std::max(_questDayReached, reference->quests.lastQuestsResetTime).date() < servedDay.date()) {
        const auto dayClock = std::make_shared<TrustDeviceTimeContext>(std::make_shared<TimeOperations>());
        dayClock->SetOffset(servedDay - Base::UtcNow());
        const auto handOut = [](IPlayRules&) {};
        OnState(reference, handOut, dayClock);
    }
    // Over the backend's own quest day, which the game's starts bring back on the device only: a day that a clock ahead
    // wrote there is not over by the server's clock now, and its rules hand out no new one.
    const Base::DateTime questDay = reference->quests.lastQuestsResetTime;
    if (isServedDayAhead) reference->quests.lastQuestsResetTime = servedDay;
    OnState(reference, onReference, serverClock);
    if (isServedDayAhead) reference->quests.lastQuestsResetTime = questDay;
}

void RandomPlay::PlayOnAnotherDevice() {
    if (!Chance(_chances.otherDevices)) return;
    const int pick = Between(0, 5);
    const bool isClaimFirst = Chance(.7);
    OnAnotherDevice(pick, isClaimFirst);
}

void RandomPlay::OnAnotherDevice(int pick, bool isClaimFirst) {
    // What the other device claimed or replaced: the slot, its quest and the backend's quest day.
    struct Command {
        int slot = 0;
        EntityRefId quest;
        Base::DateTime day;
        /// The number of the backend's draw of it.
        int draw = 0;
    };
    std::optional<Command> claimed, replaced;
    // Before the command: whether the backend's replacement of the day was spent.
    bool wasReplaceUsed = false;
    Elsewhere(
        [&](IPlayRules& backend) {
            IQuestsRules& quests = backend.quests();
            std::vector<std::shared_ptr<QuestSlotState>> open;
            for (const auto& slot : backend.gameState().quests.activeQuests) {
                if (!slot->isRewardClaimed) open.push_back(slot);
            }
            if (open.empty()) return;
            // After the rules that its command made, which may have drawn a new day's quests.
            NoteTheBackendsDraws();
            QuestSlotState& slot = *open[static_cast<size_t>(pick) % open.size()];
            const Command command{slot.slotIndex, slot.questId, backend.gameState().quests.lastQuestsResetTime,
                                  _backendsDraws.at(static_cast<size_t>(slot.slotIndex)).second};
            wasReplaceUsed = quests.IsQuestReplaceUsed();
            if (isClaimFirst || quests.IsQuestReplaceUsed()) {
                // Played there until it was finished, and claimed.
                quests.SetQuestProgress(slot, content->Get<DailyQuestRef>(slot.questId).count);
                quests.ClaimRewardForDailyQuest(slot.slotIndex);
                claimed = command;
                ++otherClaims;
            } else if (!quests.IsQuestReplaceUsed()) {
                quests.ReplaceQuest(slot.slotIndex);
                replaced = command;
                ++otherReplacements;
                for (RefusedClaim& refused : _refusedSinceTheStart)
                    refused.isReplacedThatDay = refused.isReplacedThatDay || refused.day == command.day;
            }
        },
        [&](IPlayRules& played) {
            IQuestsRules& quests = played.quests();
            const Command* made = claimed ? &*claimed : replaced ? &*replaced : nullptr;
            if (!made) return;
            // Whether the reference holds the quest that the other device saw, on the same quest day.
            const auto found = std::ranges::find(played.gameState().quests.activeQuests, made->slot,
                                                 [](const auto& slot) { return slot->slotIndex; });
            QuestSlotState* same = found != played.gameState().quests.activeQuests.end() &&
                                           (*found)->questId == made->quest &&
                                           played.gameState().quests.lastQuestsResetTime == made->day
                                       ? found->get()
                                       : nullptr;
            if (claimed) {
                // The backend paid a claim of its quest, which it held finished: one with the device's claim of it,
                // where the device claimed the same quest of the same day, or the same draw of it that the device
                // showed, though the reference went on from the device's quests since, or a day of its own, and
                // otherwise another, which the reference pays too, whichever quest it holds there. A claim of the
                // device's that the backend never took stands only while the device keeps it: one that a start told
                // the player was lost, with the lines that held it, the reference lost too when it took what the
                // player has. Where the reference holds the quest unclaimed in the slot on that day, a draw of its own
                // since the player's claim that the device showed, its rules claim that one: one that it held there
                // before the other devices' commands since the last start. Whether the rules of those commands, at an
                // instant that the device never saw, drew the quest there again is that draw's alone, and the other
                // device played the draw that the backend holds.
                const bool isKept = ClaimsKept().contains({made->slot, made->quest.ToString()});
                const QuestSlots& before = _questsBeforeMovedOn->activeQuests;
                const auto was =
                    std::ranges::find(before, made->slot, [](const auto& slot) { return slot->slotIndex; });
                const bool isShown = same && was != before.end() && (*was)->questId == made->quest;
                if ((same && same->isRewardClaimed) ||
                    (!isShown && isKept &&
                     (_claimedOnTheBackendsDay.contains({made->quest.ToString(), made->slot, made->day}) ||
                      _drawsClaimed.contains({made->slot, made->draw})))) {
                    ++otherRefused;
                    // Where the other device could have replaced the quest instead, and the reference would have
                    // refused that too.
                    if (!wasReplaceUsed && (!same || same->isRewardClaimed || quests.IsQuestReplaceUsed()))
                        _refusedSinceTheStart.push_back({made->quest, made->day});
                } else if (same) {
                    quests.SetQuestProgress(*same, content->Get<DailyQuestRef>(made->quest).count);
                    quests.ClaimRewardForDailyQuest(made->slot);
                } else {
                    played.inventory().Give(content->Get<DailyQuestRef>(made->quest).rewards);
                }
            } else if (same && !same->isRewardClaimed && !quests.IsQuestReplaceUsed()) {
                quests.ReplaceQuest(made->slot);
            } else {
                // The device's replacement of the day, or its claim of the quest, came first.
                ++otherRefused;
            }
        });
}

void RandomPlay::PayTheClaimsThatNoStartTellsApart() {
    const auto count = [](const GameState& of, const EntityRefId& item) {
        return of.persistent.ContainsKey(item) ? of.persistent.At(item).count : int64_t{0};
    };
    ItemMap paid;
    for (const RefusedClaim& refused : std::exchange(_refusedSinceTheStart, {})) {
        // A start of the claim's day sees it; one of a later day, the slot after a reset that drew over it.
        if (refused.isReplacedThatDay || served->quests.lastQuestsResetTime.date() <= refused.day.date()) continue;
        for (const auto& [item, reward] : content->Get<DailyQuestRef>(refused.quest).rewards) paid[item] += reward;
        // As many more as the device shows, by each of the rewards of the claims read so far.
        if (std::ranges::all_of(paid, [&](const auto& reward) {
                return count(*state, reward.first) - count(*reference, reward.first) == reward.second;
            })) {
            OnState(reference, [&](IPlayRules& played) { played.inventory().Give(paid); });
            paid = {};
        }
    }
}

void RandomPlay::NoteTheBackendsDraws() {
    const QuestSlots& held = served->quests.activeQuests;
    if (_backendsDraws.size() > held.size()) _backendsDraws.resize(held.size());
    for (size_t slot = 0; slot < held.size(); ++slot) {
        if (slot == _backendsDraws.size()) _backendsDraws.emplace_back(held[slot]->questId, ++_draws);
        if (_backendsDraws[slot].first != held[slot]->questId) _backendsDraws[slot] = {held[slot]->questId, ++_draws};
    }
}

void RandomPlay::OnReference(const std::function<void(IPlayRules&)>& change, std::optional<Base::DateTime> at) {
    std::shared_ptr<TrustDeviceTimeContext> clock;
    if (at) {
        clock = std::make_shared<TrustDeviceTimeContext>(std::make_shared<TimeOperations>());
        clock->SetOffset(*at - Base::UtcNow());
    }
    OnState(
        reference,
        [&](IPlayRules& played) {
            // As a backend that takes the command counts the time played up to it.
            played.gameState().lastRequestTime = played.timeContext().utcTime();
            played.analyticsRules().UpdateTotalTimeInGame();
            change(played);
        },
        clock);
}

std::vector<std::string> RandomPlay::StrayQuests(const QuestsState& held, Base::DateTime reached) const {
    std::vector<std::string> stray;
    const auto in = [](const QuestsState& quests, int slot) -> const QuestSlotState* {
        const auto found =
            std::ranges::find(quests.activeQuests, slot, [](const auto& other) { return other->slotIndex; });
        return found == quests.activeQuests.end() ? nullptr : found->get();
    };
    // The rules never hold one quest in two slots: a quest that the device shows where the backend holds it cannot
    // stay in another slot too.
    const auto isShownElsewhere = [&](const QuestSlotState& mine) {
        return std::ranges::any_of(state->quests.activeQuests, [&](const auto& other) {
            const QuestSlotState* backend = in(served->quests, other->slotIndex);
            return other->slotIndex != mine.slotIndex && other->questId == mine.questId && backend &&
                   backend->questId == mine.questId;
        });
    };
    // A claim on the backend's quest day stands until a later day's rules draw over it, as those of the changes that
    // wait do, made at their instants on a later day.
    const auto isClaimedBefore = [&](const QuestSlotState* backend) {
        return backend && backend->isRewardClaimed && served->quests.lastQuestsResetTime.date() < reached.date();
    };
    // A quest that the backend holds in every slot that the device shows it in: the only one that the device may show
    // twice.
    const auto isTheBackendsWherever = [&](const EntityRefId& quest) {
        return std::ranges::all_of(state->quests.activeQuests, [&](const auto& other) {
            const QuestSlotState* backend = in(served->quests, other->slotIndex);
            return other->questId != quest || (backend && backend->questId == quest);
        });
    };
    for (const auto& slot : state->quests.activeQuests) {
        const QuestSlotState* backend = in(served->quests, slot->slotIndex);
        const QuestSlotState* mine = in(held, slot->slotIndex);
        const std::string backends = backend ? backend->questId.ToString() : std::string("none");
        // A quest that the device shows in two slots is none that the rules drew: a new day excuses no such draw, not
        // even over a claim, since its rules draw around every quest that the slots hold. Nor does each copy excuse
        // the other, one as the backend's in its slot and one as still there: a player never sees one quest in two
        // slots unless the backend holds it so.
        const bool isShownTwice = std::ranges::count(state->quests.activeQuests, slot->questId,
                                                     [](const auto& other) { return other->questId; }) > 1;
        if (isShownTwice && !isTheBackendsWherever(slot->questId)) {
            stray.push_back(Base::Format("quest {0} shown in slot {1} and another; the backend holds {2}",
                                         slot->questId, slot->slotIndex, backends));
            continue;
        }
        // Drawn by the backend; still there; or drawn anew where it was claimed or empty, as a new day's rules do.
        if ((backend && backend->questId == slot->questId) || !mine || mine->questId == slot->questId ||
            mine->isRewardClaimed || isClaimedBefore(backend) || isShownElsewhere(*mine))
            continue;
        stray.push_back(
            Base::Format("quest {0} drawn in slot {1} over {2}, which was not claimed; the backend holds {3}",
                         slot->questId, slot->slotIndex, mine->questId, backends));
    }
    return stray;
}

void RandomPlay::OnState(const std::shared_ptr<GameState>& played, const std::function<void(IPlayRules&)>& change,
                         std::shared_ptr<ITimeContext> clock) const {
    PlayRules rules(played, content, clock ? std::move(clock) : time, std::make_shared<GameAnalyticsDummy>(),
                    std::make_shared<TimeOperations>());
    change(rules);
}

std::vector<std::pair<std::string, std::string>> RandomPlay::Figures(const GameState& state) const {
    const auto count = [&](const char* id) {
        return std::to_string(state.persistent.ContainsKey(id) ? state.persistent.At(id).count : int64_t{0});
    };
    // By name: the order in which the state came to hold them is none that the player sees, and an upgrade that waited
    // is made among the changes kept before those that the player made since.
    std::vector<std::string> decor;
    for (const auto& [id, level] : state.decors) decor.push_back(Base::Format("{0} {1}", id, level));
    std::ranges::sort(decor);
    std::string customers, quests;
    for (const auto& [id, customer] : state.customers.items)
        customers += Base::Format("{0} {1}/{2} ", id, customer.relationshipLevel, customer.relationshipPoints);
    for (const auto& slot : state.quests.activeQuests) {
        if (!_chances.quests) break;
        quests += Base::Format("{0} {1}{2} ", slot->questId, slot->questProgress, slot->isRewardClaimed ? "+" : "");
    }
    const auto& counters = state.playerGameplay;
    return {
        {"won", std::to_string(counters.totalWinCount)},
        {"lost", std::to_string(counters.totalLoseCount)},
        {"matches", std::to_string(counters.matchNum)},
        {"score", std::to_string(counters.score)},
        {"coins", count("coins")},
        {"gems", count("gems")},
        {"decor", Base::Join(", ", decor)},
        {"consumables", json->Encode(state.consumables)},
        {"customers", customers},
        {"regions", json->Encode(state.regions)},
        {"of the day", std::to_string(state.matchRewards.receivedRewards)},
        {"quests", quests},
        {"time played", std::to_string(state.totalTimeInGame)},
    };
}

void RandomPlay::PlayADay() {
    // Each command that the backend takes makes its rules, which may draw a new day's quests.
    NoteTheBackendsDraws();
    for (int games = Between(0, 2); games > 0; --games) {
        const bool isWin = Chance(.7);
        const int coins = Between(0, 300), reputation = Between(-3, 3);
        // A day may use some of the cookies that it began with, or report no stock at all.
        const int64_t held = state->consumables.GetValueOrDefault("cookie", 0);
        const std::optional<int> cookies =
            Chance(.5) ? std::optional<int>(Between(0, static_cast<int>(held))) : std::nullopt;
        // The reference plays the same mission to the same result, by its own rules.
        const MissionRef& mission = rules->missions().GetNextMission(rules->missions().GetLastUnlockedRegion());
        const std::string matchId = Base::Format("reference-{0}", ++_games);
        OnReference([&](IPlayRules& played) {
            played.missions().HandleMissionStart(mission);
            auto stats = std::make_shared<EndGamePlayerStats>();
            stats->statistics = std::make_shared<GameStatisticsForPlayer>();
            stats->coins = coins;
            stats->statistics->servedCustomers.Add("miller", 2);
            stats->reputationChanges.Add("miller", reputation);
            if (cookies) stats->consumableBalance.Add("cookie", *cookies);
            IPlayerMatchmakingRules& matches = played.playerMatchmaking();
            const MatchContext match{.matchId = matchId};
            matches.ApplyEndGameResults(
                match, matches.CalculateGameResultForPlayer(match, mission, 0, isWin, {matches.GetScore()}, stats));
            if (!isWin) played.tutorial().RegisterFail();
        });
        PlayDay(isWin, coins, reputation, cookies);
        NoteTheBackendsDraws();
        Pass(Base::TimeSpan::FromMinutes(Between(1, 90)));
    }
    for (const char* decor : {"oven", "lantern"}) {
        const auto& record = content->Get<DecorRef>(decor);
        if (!Chance(.3) || rules->decor().CanUpgrade(record) != UpgradeDecorErrorCode::None) continue;
        OnReference([&](IPlayRules& played) { played.decor().Upgrade(record); });
        UpgradeDecor(decor);
    }
    if (Chance(.3)) {
        OnReference([](IPlayRules& played) { played.afkRewards().Consume(false); });
        CollectTips();
    }
    if (Chance(_chances.gifts)) {
        const int points = Between(1, 12);
        const auto& miller = content->Get<CustomerRef>("miller");
        OnReference([&](IPlayRules& played) { played.customers().ChangeRelationshipPoints(miller, points); });
        GivePoints("miller", points);
        if (rules->customers().CanUpgradeRelationshipLevel(miller) == UpgradeCustomerErrorCode::None) {
            OnReference([&](IPlayRules& played) { played.customers().UpgradeRelationshipLevel(miller); });
            UpgradeCustomer("miller");
        }
    }
    if (Chance(_chances.stories)) {
        std::vector<EntityRefId> finished;
        for (const auto& slot : state->quests.activeStoryQuests) {
            if (rules->quests().CanClaimRewardForStoryQuest(slot->slotIndex) ==
                CanClaimRewardForStoryQuestCheckFlags::NoError)
                finished.push_back(slot->questId);
        }
        ClaimStoryQuests();
        // The reference claims the same quests, in whichever slots it holds them; nothing claimed is no command.
        if (!finished.empty())
            OnReference([&](IPlayRules& played) {
                for (const EntityRefId& quest : finished) {
                    for (const auto& slot : played.gameState().quests.activeStoryQuests) {
                        if (slot->questId != quest) continue;
                        played.quests().ClaimRewardForStoryQuest(slot->slotIndex);
                        break;
                    }
                }
            });
    }
    if (Chance(_chances.replaces) && !rules->quests().IsQuestReplaceUsed()) {
        std::vector<int> open;
        for (const auto& slot : state->quests.activeQuests) {
            if (!slot->isRewardClaimed) open.push_back(slot->slotIndex);
        }
        if (!open.empty()) {
            const int slot = open[static_cast<size_t>(Between(0, static_cast<int>(open.size()) - 1))];
            // By the same rules at the same instant, which draw the same quest: a backend that took every command
            // makes it at once, and where the backend did not take it the player is told, and the reference never
            // made it.
            const std::string before = json->Encode(*reference);
            OnReference([&](IPlayRules& played) { played.quests().ReplaceQuest(slot); });
            if (!ReplaceQuest(slot)) reference = json->Decode<std::shared_ptr<GameState>>(before);
            NoteTheBackendsDraws();
        }
    }
    if (Chance(_chances.claims)) ClaimTheDailyQuests();
    // What the backend did not take the player does not have.
    if (Chance(_chances.exchanges)) {
        const ItemMap coins{{"coins", 10 * Between(1, 20)}};
        if (rules->exchange().CanExchange(coins, true) && ExchangeForCoins(coins.At("coins")))
            OnReference([&](IPlayRules& played) { played.exchange().Exchange(coins); }, takenAt);
    }
    if (Chance(_chances.chests)) {
        const auto coinsOf = [](const GameState& of) {
            return of.persistent.ContainsKey("coins") ? of.persistent.At("coins").count : 0;
        };
        const int64_t held = coinsOf(*state), referenced = coinsOf(*reference);
        if (BuyChest()) {
            const auto& chest = content->Get<StoreItemChestRef>("chest_item");
            // Rolled by the instant that its command carries, as the backend rolls it.
            OnReference([&](IPlayRules& played) { played.store().BuyChest(chest, chestRolledAt); }, takenAt);
            // The player sees the chest's coins at once, which no later start may take back untold.
            const int64_t shown = coinsOf(*state) - held, kept = coinsOf(*reference) - referenced;
            if (shown != kept)
                _shownOtherwise.push_back(Base::Format("a chest shows {0} coins, the backend keeps {1}", shown, kept));
        }
    }
}

void RandomPlay::ClaimTheDailyQuests() {
    std::vector<std::tuple<std::string, int, Base::DateTime>> finished;
    // Of those that the device shows as the backend holds them.
    std::set<std::pair<int, int>> draws;
    NoteTheBackendsDraws();
    for (const auto& slot : state->quests.activeQuests) {
        if (rules->quests().CanClaimRewardForDailyQuest(slot->slotIndex) !=
            CanClaimRewardForDailyQuestCheckFlags::NoError)
            continue;
        finished.emplace_back(slot->questId.ToString(), slot->slotIndex, served->quests.lastQuestsResetTime);
        const auto at = static_cast<size_t>(slot->slotIndex);
        if (at < _backendsDraws.size() && _backendsDraws[at].first == slot->questId)
            draws.emplace(slot->slotIndex, _backendsDraws[at].second);
    }
    const std::vector<int> claimed = ClaimQuests();
    for (const auto& claim : finished) {
        if (std::ranges::find(claimed, std::get<1>(claim)) != claimed.end()) _claimedOnTheBackendsDay.insert(claim);
    }
    for (const auto& draw : draws) {
        if (std::ranges::find(claimed, draw.first) != claimed.end()) _drawsClaimed.insert(draw);
    }
    // Nothing claimed is no command: a backend made no rules for it, which hand out a new day's quests after
    // midnight.
    if (!claimed.empty())
        OnReference(
            [&](IPlayRules& played) {
                for (const int slot : claimed) played.quests().ClaimRewardForDailyQuest(slot);
            },
            takenAt);
}

RandomPlay::Damaged RandomPlay::DamageTheKeptFiles() {
    if (!Chance(_chances.damage) || !progress->state()) return {};
    // Which the next start reads back, where it tells of no loss.
    if (!_keptAsWritten) _keptAsWritten = KeptText();
    const fs::path file = KeptFile(), previous = progress->PreviousPath();
    if (!Base::File::Exists(file)) return {};
    const std::string written = Base::File::ReadAllText(file);
    std::vector<std::string> lines = LinesOf(written);
    if (lines.empty()) return {};
    // Whether the file holds the version that its digests name last, and whether they name that of its first lines.
    const std::vector<std::string> known = DigestedFile(file, KeptFile::MaxFileBytes).ReadDigests().known;
    const bool isNewest = !known.empty() && known.front() == Base::Md5Hex(written) && written == TextOf(lines);
    const auto isNamed = [&](size_t count) {
        return Base::Contains(
            known, Base::Md5Hex(TextOf({lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(count)})));
    };
    const auto line = [&] { return static_cast<size_t>(Between(0, static_cast<int>(lines.size()) - 1)); };
    const auto cutOrChange = [&](const fs::path& damaged) {
        std::string text = Base::File::ReadAllText(damaged);
        if (text.empty()) return;
        const size_t at = std::uniform_int_distribution<size_t>(0, text.size() - 1)(_random);
        if (Chance(.5)) {
            text.resize(at);
        } else {
            text[at] = static_cast<char>(text[at] ^ 0x04);
        }
        Base::File::WriteAllText(damaged, text);
    };
    const bool isPreviousThere = Base::File::Exists(previous);
    const std::vector<Damage>& damages = _chances.damages;
    const Damage damage = damages.size() == 1
                              ? damages[0]
                              : damages.at(static_cast<size_t>(Between(0, static_cast<int>(damages.size()) - 1)));
    bool isUndone = false;
    switch (damage) {
        case Damage::None: break;
        case Damage::CutAtLine: lines.resize(line()); break;
        case Damage::CutInLine: {
            const size_t at = line();
            lines[at].resize(static_cast<size_t>(Between(1, static_cast<int>(lines[at].size()) - 1)));
            lines.resize(at + 1);
            // Without the line's end.
            std::string text = TextOf(lines);
            text.pop_back();
            Base::File::WriteAllText(file, text);
            return {damage};
        }
        case Damage::CutOrChanged: cutOrChange(file); return {damage};
        case Damage::CopiedLine: {
            // The device drops one of two equal lines where that gives a version that a digest names: a file whose
            // lines were each its own has only the copy's two.
            isUndone = isNewest && std::set<std::string>(lines.begin(), lines.end()).size() == lines.size();
            const std::string copied = lines[line()];
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(line()), copied);
            break;
        }
        case Damage::SwappedLines: {
            if (lines.size() < 2) return {};
            const size_t one = line();
            size_t other = line();
            while (other == one) other = line();
            // The device swaps back the first line after the longest of the versions that its first lines held, among
            // the last that the digests name, with one of those that follow it, as many as it tries.
            const size_t first = std::min(one, other), second = std::max(one, other);
            isUndone = lines[one] == lines[other] ||
                       (isNewest && first > 0 && lines.size() - first <= KeptFile::NamedVersions &&
                        second - first <= KeptFile::MovedLineTries && isNamed(first));
            std::swap(lines[one], lines[other]);
            break;
        }
        case Damage::RolledBack:
            if (!isPreviousThere) return {};
            Base::File::WriteAllText(file, Base::File::ReadAllText(previous));
            return {damage};
        case Damage::SwappedVersions:
            if (!isPreviousThere) return {};
            Swap(file, previous);
            Swap(DigestedFile::DigestPathOf(file), DigestedFile::DigestPathOf(previous));
            return {damage};
        case Damage::PreviousDamaged:
            if (!isPreviousThere) return {};
            cutOrChange(previous);
            return {damage};
        case Damage::PlantedAsides:
            for (int planted = Between(1, 5); planted > 0; --planted) {
                std::vector<std::string> copied;
                for (int count = Between(1, 3); count > 0; --count) copied.push_back(lines[line()]);
                Base::File::WriteAllText(SetAsideFiles::NextName(file, KeptFile::AsideKind), TextOf(copied));
            }
            return {damage};
        // Of the remembered purchases.
        default: return {};
    }
    Base::File::WriteAllText(file, TextOf(lines));
    return {damage, isUndone};
}

void RandomPlay::BuyGems() {
    if (_chances.purchases <= 0 || !std::bernoulli_distribution(_chances.purchases)(_apart)) return;
    IapNotification delivery;
    delivery.productId = "gems.small";
    delivery.transactionId = Base::Format("t-{0}", ++_purchases);
    // Recorded as given, as the store's model records it, but without its gems, so that the days play as they would
    // without it; the backend's state does not name it, and the device remembers it.
    rules->iap().RememberGiven(delivery.transactionId);
    const Async::Task<> told = protocol->ConsumeInAppNotification(delivery);
    if (!PumpUntil([&] { return told.IsCompleted(); })) throw Base::TimeoutException("The delivery is not told");
    told.Result();
    _bought.push_back(delivery.transactionId);
}

RandomPlay::Damaged RandomPlay::DamageTheRememberedPurchases() {
    const auto chance = [&](double probability) {
        return probability > 0 && std::bernoulli_distribution(probability)(_apart);
    };
    const auto between = [&](size_t low, size_t high) { return std::uniform_int_distribution(low, high)(_apart); };
    const fs::path file = KeptFile().string() + RememberedPurchases::Extension;
    if (!chance(_chances.purchaseDamage) || _chances.purchaseDamages.empty() || !Base::File::Exists(file)) return {};
    std::string text = Base::File::ReadAllText(file);
    std::vector<std::string> lines = LinesOf(text);
    if (lines.empty()) return {};
    const std::vector<Damage>& damages = _chances.purchaseDamages;
    const Damage damage = damages[between(0, damages.size() - 1)];
    switch (damage) {
        case Damage::PurchaseLineCut: {
            std::string& cut = lines[between(0, lines.size() - 1)];
            cut.resize(between(1, cut.size() - 1));
            text = TextOf(lines);
            break;
        }
        case Damage::PurchaseByteChanged: {
            char& changed = text[between(0, text.size() - 1)];
            changed = static_cast<char>(changed ^ 0x04);
            break;
        }
        case Damage::PurchasesDropped: fs::remove(file); return {damage};
        case Damage::PurchaseLinesPlanted:
            for (size_t planted = between(1, 3); planted > 0; --planted) {
                const std::string copied = lines[between(0, lines.size() - 1)];
                lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(between(0, lines.size())), copied);
                Base::File::WriteAllText(SetAsideFiles::NextName(file, RememberedPurchases::AsideKind), copied + "\n");
            }
            text = TextOf(lines);
            break;
        default: return {};
    }
    Base::File::WriteAllText(file, text);
    return {damage};
}

std::vector<std::string> RandomPlay::Judge(const std::vector<Damaged>& damage, bool isNewGame,
                                           const std::vector<std::string>& keptCommands,
                                           const std::vector<std::pair<std::string, std::string>>& figures,
                                           const std::vector<std::pair<std::string, std::string>>& expected) const {
    std::vector<std::string> wrong;
    const bool mayLose = std::ranges::any_of(damage, MayLose);
    const bool mayLosePurchases = std::ranges::any_of(damage, MayLosePurchases);
    // The figures that what the player was told of may make otherwise, or all of them.
    std::set<std::string> told;
    bool isAnyTold = false, isToldOfPurchases = false;
    const std::string purchasesAside = PurchasesAsideOf(KeptFile());
    for (const DeviceNotice& notice : progress->Due()) {
        if (notice.kind == DeviceNotice::Kind::SteppedBack || notice.kind == DeviceNotice::Kind::Unreadable) {
            // Remembered purchases, which make no figure: a delivery of them again may be given again.
            const bool isOfPurchases = notice.file.starts_with(purchasesAside);
            if (isOfPurchases && !mayLosePurchases)
                wrong.push_back("told of remembered purchases lost after " + NamesOf(damage));
            if (!isOfPurchases && !mayLose) wrong.push_back("told of kept changes lost after " + NamesOf(damage));
            isAnyTold = isAnyTold || !isOfPurchases;
            isToldOfPurchases = isToldOfPurchases || isOfPurchases;
            // What it keeps aside is there, as many as it says.
            if (notice.count > 0) {
                const fs::path aside = KeptFile().parent_path() / notice.file;
                const size_t lines =
                    Base::File::Exists(aside) ? LinesOf(Base::File::ReadAllText(aside)).size() : size_t{0};
                if (lines != static_cast<size_t>(notice.count))
                    wrong.push_back(Base::Format("told of {0} changes kept aside as {1}, which holds {2}", notice.count,
                                                 notice.file, lines));
            }
        } else if (notice.lidWhy == "LID_DEVICE_WHY_NEW_GAME") {
            if (!isNewGame) wrong.push_back("told of a new game, though the backend began none");
            // Of what the player did, and not of what the device noted beside it.
            const auto made = std::ranges::count_if(keptCommands, [](const std::string& command) {
                const KeptCommand* kept = KeptCommands::Find(command);
                return !kept || !kept->isNote;
            });
            if (damage.empty() && notice.count != made)
                wrong.push_back(
                    Base::Format("told of {0} changes of the game before, of the {1} kept", notice.count, made));
        } else {
            // A backend that took every command paid every claim that the device kept: one that the device drops is
            // lost, however it was told.
            // Nor where every claim dropped was first refused at a start that told the player of kept changes lost.
            if (notice.kind == DeviceNotice::Kind::Dropped && !mayLose && !isNewGame && !_isDroppedAfterALoss &&
                notice.command == KeptCommands::QuestsClaimDailyQuestReward.name)
                wrong.push_back(
                    Base::Format("a claim dropped ({0}), which a backend that took it paid", notice.lidWhy));
            const auto kept = std::ranges::count(keptCommands, notice.command);
            if (kept == 0) {
                wrong.push_back("told of a change of " + notice.command + ", which the device did not keep");
            } else if (damage.empty() && notice.count > kept) {
                wrong.push_back(
                    Base::Format("told of {0} changes of {1}, of the {2} kept", notice.count, notice.command, kept));
            }
            const std::set<std::string> made = FiguresOf(notice.command);
            told.insert(made.begin(), made.end());
        }
    }
    for (size_t index = 0; index < figures.size(); ++index) {
        const auto& [name, value] = figures[index];
        const std::string& was = expected[index].second;
        if (value != was && !isAnyTold && !told.contains(name))
            wrong.push_back(Base::Format("{0} {1} / {2}", name, value, was));
        // Nothing that was not played is granted.
        if ((name == "won" || name == "lost" || name == "matches") && std::stoll(value) > std::stoll(was))
            wrong.push_back(Base::Format("{0} {1} granted, of {2}", name, value, was));
    }
    for (const std::string& transaction : _bought) {
        if (!isToldOfPurchases && !rules->iap().IsGiven(transaction))
            wrong.push_back(Base::Format("a delivery of {0} again is given again, untold", transaction));
    }
    return wrong;
}

std::vector<std::string> RandomPlay::Play(int days, std::chrono::steady_clock::time_point until) {
    std::vector<std::string> wrong;
    std::string quests = json->Encode(served->quests);
    // What befell the kept files and the backend since the last start that the server answered.
    std::vector<Damaged> damage;
    bool isNewGame = false;
    std::optional<std::vector<std::string>> keptCommands;
    std::map<std::string, bool> claimsBefore;
    Upgrades upgradesBefore;
    for (int day = 0; day < days && std::chrono::steady_clock::now() < until; ++day) {
        Pass(Base::TimeSpan::FromHours(Between(12, 36)));
        if (Chance(_chances.questRolls)) RollQuests();
        // Either clock off, by an hour to a year, at this start only.
        const Base::TimeSpan off = Base::TimeSpan::FromHours(Chance(.5) ? Between(1, 48) : Between(1, 24 * 365));
        const bool isOff = Chance(_chances.clocksOff), isDeviceOff = Chance(.5), isAhead = Chance(.5);
        if (isOff && !isDeviceOff) serverAhead = isAhead ? off : -off;
        if (isOff && isDeviceOff) {
            serverAhead = isAhead ? -off : off;
            Pass(isAhead ? off : -off);
        }
        if (!keptCommands) {
            const std::string kept = KeptText();
            _keptAsWritten = kept;
            keptCommands = CommandsOf(kept);
            claimsBefore = ClaimsOf(kept);
            upgradesBefore = UpgradesOf(kept);
        }
        for (const Damaged done : {DamageTheKeptFiles(), DamageTheRememberedPurchases()}) {
            if (done.kind == Damage::None) continue;
            damage.push_back(done);
            ++damaged[static_cast<size_t>(done.kind)];
        }
        if (MoveTheBackendOn()) {
            isNewGame = true;
            ++newGames;
        }
        isDown = Chance(_chances.down);
        try {
            Start();
        } catch (const std::exception&) {
            // The game tells the player that the server cannot be reached, and nothing is played.
            if (!isDown) throw;
            ++down;
            isDown = false;
            if (isOff && isDeviceOff) Pass(isAhead ? -off : off);
            serverAhead = {};
            continue;
        }
        NoteTheBackendsDraws();
        // The quest day that the reference's changes reached by their instants, those that still wait among them.
        const Base::DateTime reached = std::max(_reachedByWaiting, reference->quests.lastQuestsResetTime);
        // As the meta game's start brings back the times and makes its rules, which hand out a new day's quests.
        SavedStateCheck::BringTimesBack(*reference, time->utcTime());
        const std::vector<DeviceNotice> due = progress->Due();
        // By the true clock: the device's, less how far it is off at this start.
        const Base::DateTime trueNow =
            Base::UtcNow() - (isOff && isDeviceOff ? (isAhead ? off : -off) : Base::TimeSpan());
        for (const std::string& fault : DroppedEarly(due, trueNow, damage.empty() && !isNewGame))
            wrong.push_back(Base::Format("day {0}: {1}", day, fault));
        // Before its start's rules hand out a new day's quests over those claimed.
        const auto held = json->Decode<QuestsState>(json->Encode(reference->quests));
        // Another device's command may have made the reference's rules draw new quests over those claimed, at an
        // instant that the device never saw: the device draws its own at its start, or leaves them claimed until its
        // next new day.
        const QuestsState claimed = _questsBeforeMovedOn ? ClaimedBeforeTheDraw(held, *_questsBeforeMovedOn) : held;
        OnState(reference, [](IPlayRules&) {});
        // The backend has handed out the quests of a new day, asked to or by the rules of a command that it took,
        // whose progress begins anew: the device's are those, or those that it held, or new ones in slots that were
        // claimed, unless the player was told of what moves the quests.
        if (json->Encode(served->quests) != quests) {
            const bool isToldOfQuests = std::ranges::any_of(due, [](const DeviceNotice& notice) {
                return notice.kind == DeviceNotice::Kind::SteppedBack ||
                       notice.kind == DeviceNotice::Kind::Unreadable || FiguresOf(notice.command).contains("quests");
            });
            // Another device's command may have handed out the day's quests at an instant that the device never
            // saw: the same quests then come in other slots.
            const auto ofOneSet = [&](const QuestsState& one, const QuestsState& other) {
                std::multiset<std::string> ids, others;
                for (const auto& slot : one.activeQuests) ids.insert(slot->questId.ToString());
                for (const auto& slot : other.activeQuests) others.insert(slot->questId.ToString());
                return ids == others;
            };
            const bool isReordered =
                _isMovedOn && (ofOneSet(state->quests, held) || ofOneSet(state->quests, served->quests));
            for (const std::string& fault :
                 isToldOfQuests || isReordered ? std::vector<std::string>() : StrayQuests(claimed, reached))
                wrong.push_back(Base::Format("day {0}: {1}", day, fault));
            reference->quests = json->Decode<QuestsState>(json->Encode(state->quests));
        }
        // Another device's command, at an instant that the device never sees, made the reference's rules hand out a
        // new day's quests in place of those claimed: the device hands out the same ones at its start, drawn by its
        // own instant, which may set them in other slots.
        _questsBeforeMovedOn.reset();
        if (std::exchange(_isMovedOn, false) && IsInOtherSlots(state->quests, reference->quests))
            reference->quests.activeQuests = json->Decode<QuestsState>(json->Encode(state->quests)).activeQuests;
        quests = json->Encode(served->quests);
        MakeWhatWaited(upgradesBefore);
        PayTheClaimsThatNoStartTellsApart();
        const auto figures = Figures(*state);
        auto expected = Figures(*reference);
        const bool isAnyWaiting = std::ranges::any_of(
            due, [](const DeviceNotice& notice) { return notice.kind == DeviceNotice::Kind::Waiting; });
        // A change that waited, and that a backend took at last, adds what it had kept from the player, and what the
        // reference was set back to without it: up to that, the counts are as the reference's.
        for (size_t index = 0; index < figures.size(); ++index) {
            auto& [name, was] = expected[index];
            if (!_withheld.contains(name)) continue;
            const int64_t more = std::stoll(figures[index].second) - std::stoll(was), withheld = _withheld[name];
            if (more == 0 || (more > 0) != (withheld > 0) || std::abs(more) > std::abs(withheld)) continue;
            _withheld[name] -= more;
            was = figures[index].second;
        }
        if (isNewGame || !isAnyWaiting) _withheld.clear();
        _reachedByWaiting = isNewGame || CommandsOf(KeptText()).empty() ? Base::DateTime() : reached;
        _questDayReached = std::max(reached, served->quests.lastQuestsResetTime);
        if (isAnyWaiting) {
            // The counts that every day moves, the time played up to each change, and the currencies of a waiting
            // change that moves them.
            std::set<std::string> withheld{"won", "lost", "matches", "score", "time played"};
            for (const DeviceNotice& notice : due) {
                if (notice.kind == DeviceNotice::Kind::Waiting && FiguresOf(notice.command).contains("coins"))
                    withheld.insert({"coins", "gems"});
            }
            for (size_t index = 0; index < figures.size(); ++index) {
                const std::string& name = figures[index].first;
                if (!withheld.contains(name)) continue;
                _withheld[name] += std::stoll(expected[index].second) - std::stoll(figures[index].second);
            }
        }
        // The claims that this start refused first, where it told the player of kept changes lost: a day that counted
        // towards their quests may be among them. Of those that it dropped, whether all are such.
        const std::map<std::string, bool> claimsAfter = ClaimsOf(KeptText());
        const std::string purchasesAside = PurchasesAsideOf(KeptFile());
        const bool isToldOfALoss =
            std::ranges::any_of(damage, MayLose) && std::ranges::any_of(due, [&](const DeviceNotice& notice) {
                return (notice.kind == DeviceNotice::Kind::SteppedBack ||
                        notice.kind == DeviceNotice::Kind::Unreadable) &&
                       !notice.file.starts_with(purchasesAside);
            });
        for (const auto& [claim, isRefused] : claimsAfter) {
            const auto before = claimsBefore.find(claim);
            if (isToldOfALoss && isRefused && (before == claimsBefore.end() || !before->second))
                _claimsRefusedAfterALoss.insert(claim);
        }
        _isDroppedAfterALoss = false;
        for (const auto& [claim, wasRefused] : claimsBefore) {
            if (!wasRefused || claimsAfter.contains(claim)) continue;
            if (!_claimsRefusedAfterALoss.contains(claim)) {
                _isDroppedAfterALoss = false;
                break;
            }
            _isDroppedAfterALoss = true;
        }
        const std::vector<std::string> judged = Judge(damage, isNewGame, *keptCommands, figures, expected);
        for (const std::string& fault : judged)
            wrong.push_back(Base::Format("day {0}, after {1}: {2}", day, NamesOf(damage), fault));
        // Those lost are told once, or found once.
        std::erase_if(_bought, [&](const std::string& transaction) { return !rules->iap().IsGiven(transaction); });
        if (!progress->Due().empty()) ++told;
        // From here the reference holds what the player has, also of what the figures do not show, and what a change
        // that waited gave back.
        if (figures != Figures(*reference) || !progress->Due().empty())
            reference = json->Decode<std::shared_ptr<GameState>>(json->Encode(*state));
        for (const DeviceNotice& notice : progress->Due()) progress->Read(notice);
        damage.clear();
        isNewGame = false;
        keptCommands.reset();
        _keptAsWritten.reset();
        // A backend counts the time played from the session's start.
        reference->lastSessionStartTime = time->utcTime();
        BuyGems();
        PlayADay();
        for (const std::string& fault : std::exchange(_shownOtherwise, {}))
            wrong.push_back(Base::Format("day {0}: {1}", day, fault));
        if (isOff && isDeviceOff) Pass(isAhead ? -off : off);
        serverAhead = {};
    }
    return wrong;
}

}  // namespace Testing
