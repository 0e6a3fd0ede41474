#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/device/kept_player.h"

namespace Testing {

/// Plays random days as a `KeptPlayer`, against the backend that takes nothing of what the device keeps and answers
/// the commands that it offers at random, and the same play over a reference: a state that took every command at once,
/// as a backend that took them all would hold it. Between starts the kept files are damaged now and then, and the
/// backend moves on or begins a new game. After each start the two must show the same figures, unless the player was
/// told what differs, and what the player was told must be what happened: a loss only where the files lost something,
/// a dropped change only of a command that the device kept, only figures that the told commands make, nothing
/// granted. Then the reference goes on from what the player has.
class RandomPlay : public KeptPlayer {
public:
    /// What may become of the kept files between starts.
    enum class Damage {
        None,
        /// Cut at the end of a line: the changes kept last are gone without a trace.
        CutAtLine,
        /// Cut inside a line.
        CutInLine,
        /// Cut anywhere, or a byte changed.
        CutOrChanged,
        /// A line copied to another place among them.
        CopiedLine,
        /// Two lines changed places.
        SwappedLines,
        /// The file back at the version that it replaced, which its digest still names.
        RolledBack,
        /// The file and the version that it replaced changed places, each with its digest.
        SwappedVersions,
        /// The version that the file replaced cut or changed, while the file is whole.
        PreviousDamaged,
        /// Files beside it that look like copies that the game set aside, holding lines of the file.
        PlantedAsides,
        /// Of the remembered purchases: a line cut short.
        PurchaseLineCut,
        /// A byte of the remembered purchases changed.
        PurchaseByteChanged,
        /// The file of the remembered purchases gone.
        PurchasesDropped,
        /// Copies of lines of the remembered purchases among them, and in files beside them that look like copies
        /// that the game set aside.
        PurchaseLinesPlanted,
    };
    /// What a start found done to the kept files.
    struct Damaged {
        Damage kind = Damage::None;
        /// A line copied, or two swapped, in the newest version, where the version without the damage is one that the
        /// digests name and the device tries: it reads the file as it was written, and loses nothing.
        bool isUndone = false;
    };
    /// Of the kept file.
    static std::vector<Damage> EveryDamage() { return DamagesBetween(Damage::CutAtLine, Damage::PlantedAsides); }
    static std::vector<Damage> EveryPurchaseDamage() {
        return DamagesBetween(Damage::PurchaseLineCut, Damage::PurchaseLinesPlanted);
    }
    static bool IsOfPurchases(Damage kind) { return kind >= Damage::PurchaseLineCut; }

    /// How often each start brings what may go wrong.
    struct Chances {
        /// Either clock off, by an hour to a year.
        double clocksOff = 0;
        /// The backend hands out new quests.
        double questRolls = .2;
        /// The kept files damaged, in one of `damages`.
        double damage = .1;
        std::vector<Damage> damages = EveryDamage();
        /// The server down.
        double down = .05;
        /// The backend's state moved on by what the player bought elsewhere.
        double movedOn = .05;
        /// The backend begins a new game.
        double newGame = .01;
        /// For each command that the backend offers, that it refuses it, loses it or answers late.
        double unanswered = .1;
        /// The player claims the quests that are finished, at the end of a day.
        double claims = .5;
        /// The player buys a chest, at the end of a day.
        double chests = .1;
        /// The player buys coins with gems, at the end of a day.
        double exchanges = .1;
        /// The player gives a customer points, and buys its next friendship level where it can, at the end of a day.
        /// None unless asked, so that the seeds of earlier runs play as they did; nor of `stories`.
        double gifts = 0;
        /// The player claims the story quests that are finished, at the end of a day.
        double stories = 0;
        /// The player replaces a daily quest that is not claimed, once a day as the rules allow, at the end of a day.
        double replaces = 0;
        /// Before a start, another device of the player's, by the server's clock, plays a daily quest that the backend
        /// holds unclaimed to its end and claims it, or replaces one that is not claimed as the rules allow: commands
        /// that the backend takes while the device's changes wait, and that the device keeps nothing of. A backend that
        /// took every command at once took the device's before them, and then theirs of the same slot at their
        /// instant: a claim where it holds the device's claim of the same quest on the same quest day its rules
        /// refuse, and the player is paid once, as where the device keeps its claim of the same draw that it showed;
        /// where it holds a later draw of that quest unclaimed in the slot, one that the device showed, its rules
        /// claim that one; any other it pays as the backend did. A replacement it makes only of the same quest,
        /// unclaimed, while the day's replacement is not spent. The player is told nothing of them: the device's claim
        /// that the backend's stands for is there, and every other is paid. The quests that the device shows after them
        /// are judged as wherever the backend's quests move: none drawn over one that was not claimed. None unless
        /// asked, as `gifts`.
        double otherDevices = 0;
        /// Before a start, another device of the player's spends the coins that the backend holds, by the server's
        /// clock: as many as a backend that took every command at once holds too, so that both take it. The device's
        /// kept upgrades that paid with the backend's coins then wait, and the player is told, until the backend holds
        /// coins again; one that waits longer than `DeviceProgress::WaitingDays` is dropped, and told. Once the device
        /// makes an upgrade that waited, the reference makes it too, as the backend that it waited for would. None
        /// unless asked, as `gifts`.
        double spends = 0;
        /// The quests in each slot, their progress and claims, are compared too.
        bool quests = true;
        /// The player buys gems in the app's store, as a day begins. Drawn apart from the rest, as is what becomes
        /// of the purchases that the device remembers, so that the seeds of earlier runs play their days as they did.
        double purchases = 0;
        /// The remembered purchases damaged, in one of `purchaseDamages`.
        double purchaseDamage = 0;
        std::vector<Damage> purchaseDamages = EveryPurchaseDamage();

        bool operator==(const Chances&) const = default;
    };

    /// What the generated test plays, in its short run and as a fuzz target: all that the server and the device may
    /// do, quests claimed and compared among it. Remembered purchases are never dropped whole: no trace could tell it.
    static Chances Generated() {
        return {
            .clocksOff = .2,
            .unanswered = .3,
            .purchases = .2,
            .purchaseDamage = .1,
            .purchaseDamages = {Damage::PurchaseLineCut, Damage::PurchaseByteChanged, Damage::PurchaseLinesPlanted}};
    }

    /// What an input of the fuzz target plays: its first eight bytes are the seed; the next, if any, the days beyond
    /// the first thirty; the next, if any, the choices that the generated play leaves out, one a bit of `Choices`. An
    /// input without them plays as it did before they were there.
    struct Input {
        uint64_t seed = 0;
        int days = 30;
        Chances chances = Generated();
    };
    enum Choices : uint8_t {
        /// Customers given points and their levels bought.
        Gifts = 1,
        /// Story quests claimed.
        Stories = 2,
        /// Daily quests replaced.
        Replaces = 4,
        /// A server that is often down, so that more of those are kept while it is.
        OftenDown = 8,
        /// Another device's claims and replacements of daily quests on the backend.
        OtherDevices = 16,
        /// Another device's spending of the coins that the backend holds, for which kept upgrades wait.
        Spends = 32,
    };
    /// Of the choices in `playable` only; the others play as if their bits were off.
    static Input Read(std::span<const uint8_t> input, uint8_t playable = 0xff);

    explicit RandomPlay(uint64_t seed, Chances chances);

    /// Plays `days` days, each after a whole start, or as many of them as begin before `until`. Gives the differences
    /// that nobody told the player of, as "day N: figures of the device / figures of the reference", and what the
    /// player was told that did not happen.
    std::vector<std::string> Play(
        int days, std::chrono::steady_clock::time_point until = std::chrono::steady_clock::time_point::max());
    /// What the player has and the reference would have, by name: days won and lost, coins, gems, decor, customers,
    /// consumables, regions, matches of the day, quests, time played.
    std::vector<std::pair<std::string, std::string>> Figures(const GameState& state) const;

    /// What was wrong with the start's notices, given what happened before it: the damage done, whether the backend
    /// began a new game, and the lines that the kept file held, as "command" of each.
    std::vector<std::string> Judge(const std::vector<Damaged>& damage, bool isNewGame,
                                   const std::vector<std::string>& keptCommands,
                                   const std::vector<std::pair<std::string, std::string>>& figures,
                                   const std::vector<std::pair<std::string, std::string>>& expected) const;

    /// The daily quests that the device holds and neither the backend nor a backend that took every command, which
    /// held `held` and whose changes had reached the quest day `reached`, would: a new day's quests replace only those
    /// claimed, and no quest shows in two slots unless the backend holds it in both.
    std::vector<std::string> StrayQuests(const Qev::Qaz::Portable::QuestsState& held, Base::DateTime reached) const;

    /// What was wrong with the changes that the start, at the true instant `now`, told the player were dropped for
    /// waiting too long: each must have waited longer than `DeviceProgress::WaitingDays` by the true clock, from the
    /// first of the starts in a row, each that the server answered, that told the player that its command's changes
    /// wait; no clock wrong at any of them shortens a wait. Judged unless the kept files were damaged or the backend
    /// began a new game since the last start.
    std::vector<std::string> DroppedEarly(const std::vector<Qev::Jub::Meta::Protocol::DeviceNotice>& due,
                                          Base::DateTime now, bool isJudged);

    /// Makes a change of another device's, in a session of its own begun now, over the backend and over the reference,
    /// each by the server's clock.
    void Elsewhere(const std::function<void(Qev::Qaz::Portable::IPlayRules&)>& onBackend,
                   const std::function<void(Qev::Qaz::Portable::IPlayRules&)>& onReference);

    /// Has another device claim the daily quest that the backend holds unclaimed in the slot that `pick` picks among
    /// them, or replace it, unless `isClaimFirst` and the day's replacement is not spent, and the reference take the
    /// same command at the same instant.
    void OnAnotherDevice(int pick, bool isClaimFirst);
    /// Claims the daily quests that the player finished on the device, and the same over the reference.
    void ClaimTheDailyQuests();
    /// After a start that the server answered, of the other devices' claims since the last such start that the
    /// reference refused as the player's: where the start is of a later day of the backend's, whose reset drew over the
    /// claim, it serves the same quests, replacement and day as if the other device had replaced that quest, unclaimed
    /// there, at that instant, which the reference would refuse too, paying the player's claim alone. No start can tell
    /// the two apart, and the device keeps the player's claim paid: where it shows it paid beside the other device's,
    /// so does the reference. Not where a replacement of the claim's day followed, which the one read in its place
    /// would have spent.
    void PayTheClaimsThatNoStartTellsApart();
    /// Now and then, damages the kept files as a device may. What it did. Until the next start that the server answers,
    /// which reads them back or tells the player what it lost, the device keeps what it wrote last.
    Damaged DamageTheKeptFiles();

    std::shared_ptr<GameState> reference;
    /// How many starts told the player of something that differs.
    int told = 0;
    /// How many starts found the server down.
    int down = 0;
    /// How many starts found the kept files damaged, by the kind of damage.
    std::vector<int> damaged = std::vector<int>(static_cast<size_t>(Damage::PurchaseLinesPlanted) + 1);
    /// How many starts found a new game on the backend.
    int newGames = 0;
    /// How many daily quests another device claimed and replaced on the backend, and how many of those commands the
    /// rules of a backend that took every command at once refused.
    int otherClaims = 0, otherReplacements = 0, otherRefused = 0;
    /// How many times another device spent the backend's coins, and how many times a start that `DroppedEarly` judged
    /// told the player that changes which waited were dropped.
    int otherSpends = 0, droppedAfterWaiting = 0;

private:
    void PlayADay();
    /// Now and then, before a start, moves the backend's state on as another device or a new game would. Whether the
    /// game is new.
    bool MoveTheBackendOn();
    /// Now and then, before a start, has another device claim or replace a daily quest on the backend.
    void PlayOnAnotherDevice();
    /// Now and then, before a start, has another device spend the coins that the backend holds.
    void SpendOnAnotherDevice();
    /// Of each decor and customer, by the command that upgrades it and its record, how many upgrades of it the kept
    /// file holds that the last start made or that were kept since, which the device makes over the backend's state,
    /// and how many that a start refused, which wait.
    struct KeptUpgrades {
        int made = 0, waiting = 0;
    };
    using Upgrades = std::map<std::pair<std::string, std::string>, KeptUpgrades>;
    Upgrades UpgradesOf(const std::string& text) const;
    /// The daily claims that the kept file holds, kept apart or among folded days, by slot and quest: as the device
    /// wrote it last, where it was damaged since or a start found the server down.
    std::set<std::pair<int, std::string>> ClaimsKept() const;
    /// Makes over the reference the kept upgrades that waited and that the start has made at last, of `before`, those
    /// that the kept file held as the start began: of each decor, as many more as the device made than before, by the
    /// reference's rules. Of a customer, whose points the device counts from the instant of each upgrade at the level
    /// that it made, which the reference's rules cannot count again: where the device shows the level that the
    /// reference's and those made at last reach, the reference pays for them and takes the points that it shows.
    void MakeWhatWaited(const Upgrades& before);
    /// How the backend answers a command that it offers.
    Answer DrawAnswer();
    /// Now and then, buys gems in the app's store, whose delivery the backend takes, at the instant of the start: the
    /// rules of all three made at it hand out no other day's quests than the start's.
    void BuyGems();
    /// Now and then, damages the file of the remembered purchases as a device may. What it did.
    Damaged DamageTheRememberedPurchases();
    static std::vector<Damage> DamagesBetween(Damage first, Damage last) {
        std::vector<Damage> between;
        for (int kind = static_cast<int>(first); kind <= static_cast<int>(last); ++kind)
            between.push_back(static_cast<Damage>(kind));
        return between;
    }
    /// Makes the same change over the reference, by the same clock, counting the time played up to it: at `at` by the
    /// server's clock, where the backend took the command then, or now.
    void OnReference(const std::function<void(Qev::Qaz::Portable::IPlayRules&)>& change,
                     std::optional<Base::DateTime> at = std::nullopt);
    /// By `clock`, or by the game's.
    void OnState(const std::shared_ptr<GameState>& played,
                 const std::function<void(Qev::Qaz::Portable::IPlayRules&)>& change,
                 std::shared_ptr<Qev::Qaz::Portable::ITimeContext> clock = nullptr) const;
    /// Draws nothing where it cannot be: what a run never does leaves the rest of it as it was.
    bool Chance(double probability) { return probability > 0 && std::bernoulli_distribution(probability)(_random); }
    int Between(int low, int high) { return std::uniform_int_distribution(low, high)(_random); }

    std::mt19937_64 _random;
    /// For the purchases and their damage.
    std::mt19937_64 _apart;
    /// The transactions of the purchases delivered, which a delivery of again must not give again, until the player
    /// is told that the device lost them.
    std::vector<std::string> _bought;
    int _purchases = 0;
    Chances _chances;
    int _games = 0;
    /// What changes that wait keep from the player's counts of days won and lost, of matches, of the score and of the
    /// time played, which the reference was set back to without them: a backend that takes them later gives it back.
    std::map<std::string, int64_t> _withheld;
    /// The latest quest day that the reference's changes reached by their instants, while some of them wait: the
    /// device lays those again over the backend's quests at each start, as a backend that took them there would.
    Base::DateTime _reachedByWaiting;
    /// The latest quest day that the reference's changes or the backend's had reached at the last start, before it
    /// brought the reference's times back: the quests that it holds are of that day or later.
    Base::DateTime _questDayReached;
    /// What the player was shown of the day's purchases that the reference holds otherwise.
    std::vector<std::string> _shownOtherwise;
    /// Whether another device's command has moved the backend on since the last start that the server answered.
    bool _isMovedOn = false;
    /// The daily claims, as `ClaimsOf` names them, that a start which told the player of kept changes lost refused
    /// first; and whether those that the last start dropped were all such.
    std::set<std::string> _claimsRefusedAfterALoss;
    bool _isDroppedAfterALoss = false;
    /// The reference's daily quests before the first such command since then, whose rules may have drawn anew over
    /// those claimed, at an instant that the device never sees.
    std::optional<Qev::Qaz::Portable::QuestsState> _questsBeforeMovedOn;
    /// The daily quests that the player claimed, by quest, slot and the backend's quest day at the claim.
    std::set<std::tuple<std::string, int, Base::DateTime>> _claimedOnTheBackendsDay;
    /// Of each daily quest slot of the backend, the quest that it held when last looked at and the number of its draw:
    /// a slot that holds the same quest from one look to the next holds the same draw, since the rules never draw a
    /// quest that the slots hold.
    std::vector<std::pair<Qev::Reference::EntityRefId, int>> _backendsDraws;
    int _draws = 0;
    /// The backend's draws, by slot and number, that the player claimed on the device while it showed them.
    std::set<std::pair<int, int>> _drawsClaimed;
    /// Another device's claim that the reference refused as the player's, where the backend's replacement of the day
    /// was not spent: its quest, the backend's quest day, and whether a replacement of that day followed
    /// (`PayTheClaimsThatNoStartTellsApart`).
    struct RefusedClaim {
        Qev::Reference::EntityRefId quest;
        Base::DateTime day;
        bool isReplacedThatDay = false;
    };
    std::vector<RefusedClaim> _refusedSinceTheStart;
    /// Looks at the backend's daily quests, for the draws that they hold.
    void NoteTheBackendsDraws();
    /// Of each command whose changes wait, as every start since told the player, the true instant of the first start
    /// that told it.
    std::map<std::string, Base::DateTime> _waitingSince;
    /// The kept file as the device wrote it last, before the days since the last start that the server answered: their
    /// damage, and their starts that found the server down, after which the device names no file until it starts again.
    std::optional<std::string> _keptAsWritten;
};

}  // namespace Testing
