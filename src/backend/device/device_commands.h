#pragma once

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>

#include "backend/device/kept_change.h"
#include "backend/offline/offline_server_protocol.h"

namespace Qev::Jub::Meta::Protocol {

/// What of the game a kept change may move. Where it is lost or waits, the player who is told of it may find these
/// otherwise than a backend that took it would have them, and nothing else.
enum class Moves : unsigned {
    None = 0,
    /// Coins, gems and the other resources.
    Resources = 1u << 0,
    Consumables = 1u << 1,
    Decor = 1u << 2,
    /// Their friendship points and levels.
    Customers = 1u << 3,
    /// The wins counted in each region.
    Regions = 1u << 4,
    /// The daily quests' progress and claims.
    Quests = 1u << 5,
    /// The days won and lost, the matches, the score, and the matches of the day.
    Days = 1u << 6,
};

constexpr Moves operator|(Moves one, Moves other) {
    return static_cast<Moves>(static_cast<unsigned>(one) | static_cast<unsigned>(other));
}
constexpr bool operator&(Moves moves, Moves part) {
    return (static_cast<unsigned>(moves) & static_cast<unsigned>(part)) != 0;
}

/// How one command of the protocol is kept on the device in place of a backend that lacks it or refuses it, and how
/// the kept change is played again over the state of a later session. The protocol that keeps it and the progress that
/// plays it again read the same entry, so a command cannot be kept under a name that nothing plays.
struct KeptCommand {
    /// The command's name in the protocol, which is also the kept change's name in the file.
    std::string_view name;
    /// Whether the state that the kept changes are played over shows the change already, by whatever way it came
    /// there. `served` is the backend's own, before them.
    bool (*isThere)(IPlayRules& rules, const GameState& served, const DeviceChange& change);
    /// Makes the change through its rule, which throws where the state no longer allows it.
    void (*apply)(IPlayRules& rules, const DeviceChange& change);
    /// The backend's own time that the change is weighed against later, as it stood before the change: both are by
    /// the backend's clock, however far the device's runs from it. Null where the change has no such time.
    std::optional<Base::DateTime> (*mark)(const GameState& served, const IReference& reference,
                                          const DeviceChange& change) = nullptr;
    /// Notes on the change what it is played again with, of the backend's own state as the commands that it took
    /// since its session began have changed it. Null where there is nothing to note.
    void (*note)(const GameState& backend, const IReference& reference, DeviceChange& change) = nullptr;
    /// What a player reads of the change: a localization id whose text takes the record's name.
    std::string_view lidWhat;
    /// What the change may move of the game, by its own rule and all that it gives.
    Moves moves = Moves::None;
    /// What the change adds to the counts of days folded into one, once it is played; what it adds to the resources
    /// and regions is seen as it is played. Null where it may not be folded, or where it may not be this time, as a
    /// day that wins a mission for the first time.
    std::optional<FoldedDays> (*fold)(IPlayRules& rules, const DeviceChange& change) = nullptr;
    /// Why the state refuses the change, in plain words: the localization id of a reason more telling than a plain
    /// refusal, where the rule can say it. Null where it cannot.
    std::optional<std::string_view> (*whyRefused)(IPlayRules& rules, const DeviceChange& change) = nullptr;
    /// Whether it is a day's end, whose match record the state keeps: the newest days are never folded.
    bool isDay = false;
    /// Whether it is the memory of a purchase, which the device keeps apart from the changes (`RememberedPurchases`):
    /// earlier versions kept it among them.
    bool isPurchase = false;
    /// Whether it adds only over the changes kept before it, as the instant at which the backend's rules handed out a
    /// new day's quests over claims that the device keeps: with none kept before it, the backend's own state shows it,
    /// and it goes.
    bool isOverEarlier = false;
    /// Whether the device notes it beside the player's changes, and no command of the player's makes it: it is none of
    /// the things that the player did, and is not counted among them where the player is told of them.
    bool isNote = false;
    /// Whether it claims the daily quest `record` in the slot `amount`, as of the quest day that it was made on. The
    /// claims kept tell which of the quests that the backend held the player claimed; one made over a backend that held
    /// none at its session's start claims one that the game handed out (`DeviceChange::isOfTheGamesQuests`).
    bool isDailyQuestClaim = false;
    /// Whether it lays the daily quest `record` that the backend drew in the slot `amount` in place of `replaced`. The
    /// draws kept tell which of the quests that the backend holds came of the player's replacements.
    bool isDailyQuestDraw = false;
};

/// The commands that the device keeps. Each is one entry of a table, which holds all that keeps its changes, plays them
/// again and tells of them. Those that the device keeps changes of are named here, out of the table, so that a name
/// that it lacks does not build.
namespace KeptCommands {
/// The commands of the protocol that a backend may lack, or refuse where only the device has what they need.
extern const KeptCommand& ApplyEndGameResults;
extern const KeptCommand& BuyChest;
extern const KeptCommand& BuyScPack;
extern const KeptCommand& ClaimRegionPersistentReward;
extern const KeptCommand& CollectAfkRewards;
extern const KeptCommand& Customers_ChangeRelationshipPoints;
extern const KeptCommand& DoubleLastMatchRewardsCva;
extern const KeptCommand& Exchange;
extern const KeptCommand& FinishDialog;
extern const KeptCommand& HandleMissionStart;
extern const KeptCommand& PurchaseLives;
extern const KeptCommand& QuestsClaimDailyQuestReward;
extern const KeptCommand& QuestsClaimStoryQuestReward;
extern const KeptCommand& RegisterFail;
extern const KeptCommand& RegisterReminderShow;
extern const KeptCommand& RegisterWin;
extern const KeptCommand& UpgradeDecor;
extern const KeptCommand& UpgradeRelationshipLevel;
/// Days that have been kept longest, folded into what they still add; no protocol command makes it.
extern const KeptCommand& FoldedDays;
/// The seconds of play that kept changes counted and a backend counted again, with a command that it took after them:
/// taken back from the time played; or, of a kept change that the backend's state came to hold by another command, the
/// seconds up to it, which only the device counts. No protocol command makes it. Of a daily quest's claim that the
/// backend holds by another device's claim, it names the quest, its slot and day, and lays the quest claimed there
/// where the replayed days hold it on unclaimed on that day, with nothing paid.
extern const KeptCommand& PlayedOnTheBackend;
/// A command that the backend took after midnight in a session begun the day before, whose rules handed out the new
/// day's quests in place of those claimed, at its instant, where the meta game shows the day's until its next start; no
/// protocol command makes it. It adds nothing but its instant, at which the changes hand them out too.
extern const KeptCommand& NewQuestDay;
/// A daily quest that the backend replaced at the player's asking, and the quest that its rules drew in its slot, which
/// the meta game's may have drawn otherwise; no protocol command makes it. The changes kept before it play again over
/// the backend's state, and what they leave in the slot it replaces at its instant, as the backend did.
extern const KeptCommand& QuestReplaced;
/// A start whose now brought back times that kept changes had stamped by a clock ahead, before the meta game played
/// on; no protocol command makes it. It adds nothing but its start (`DeviceChange::started`), to which the times are
/// brought back as they were then.
extern const KeptCommand& SessionStart;

/// Each of them, once.
std::span<const KeptCommand> All();
/// The entry of that name, or null for a name that this version of the game does not keep.
const KeptCommand* Find(std::string_view name);

/// What would keep `commands` from standing as the table of those kept, or empty: a name held twice would play the
/// changes of the later entry as the earlier one, and an entry without its rules would leave its changes unplayed.
constexpr std::string_view Flaw(std::span<const KeptCommand> commands) {
    for (auto command = commands.begin(); command != commands.end(); ++command) {
        if (!command->isThere || !command->apply) return "An entry has no rules to play its changes by";
        if (std::ranges::find(commands.begin(), command, command->name, &KeptCommand::name) != command)
            return "A name is held twice";
    }
    return {};
}
}  // namespace KeptCommands

}  // namespace Qev::Jub::Meta::Protocol
