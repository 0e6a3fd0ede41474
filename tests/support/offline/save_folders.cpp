#include "support/offline/save_folders.h"

#include <map>
#include <optional>
#include <set>

#include "base/file.h"
#include "base/md5.h"
#include "base/text.h"
#include "content/records/config/items.h"
#include "engine/device/preferences.h"
#include "rules/game_state.h"
#include "rules/saved_state_check.h"
#include "support/offline/ended_renames.h"
#include "support/offline/offline_fixture.h"

namespace Testing {

int Choices::Next(int count) {
    if (count <= 1) return 0;
    if (_isSeeded) return _random.Next(count);
    const uint8_t byte = _read < _bytes.size() ? _bytes[_read] : 0;
    ++_read;
    return byte % count;
}

namespace {

namespace fs = std::filesystem;
namespace File = Base::File;

#ifdef TILLHOUSE_EMULATED
constexpr bool CanEndStarts = false;
#else
constexpr bool CanEndStarts = true;
#endif
using namespace Qev::Jub::Meta::Protocol;
using Qev::Qaz::Portable::GameState;
using Qev::Qaz::Portable::SavedStateCheck;

/// What a save of the folder holds, by what the game would go on with.
struct Progress {
    int wins = 0;
    Base::DateTime at;
};

class SaveFolders final : public OfflineTest {
public:
    explicit SaveFolders(Choices& choices) : _choices(choices) {}
    void TestBody() override {}

    std::vector<std::string> Play(int starts) {
        Start();
        if (!_problems.empty()) return _problems;
        // A shop that the other saves are made from: another game, begun earlier.
        _template = json->Encode(*state);
        for (int start = 0; start < starts && _problems.empty(); ++start) {
            if (!_isSwitching) ChangeTheFolder();
            _isSwitching = false;
            const std::string player = Engine::Preferences::GetString(OfflineSaveStorage::PlayerIDKey);
            const std::optional<Progress> expected = player.empty() ? std::nullopt : BestWholeOf(player);
            // A damaged save steps back to its best whole version, which the player is to hear of once.
            if (_ownDamaged && !player.empty()) _steppedBack[player].insert(Base::Md5Hex(BestWholeTextOf(player)));
            const Base::DateTime now = timeContext->utcTime();
            // A clock set back, behind the saves' times.
            if (_choices.Chance(20)) SetClock(now - Base::TimeSpan::FromHours(1 + _choices.Next(48)));
            // An earlier start, ended at one of its renames as though the program were killed there.
            if (_choices.Chance(25) && CanEndStarts) {
                EndAtRename({.rename = 1 + _choices.Next(10), .isAfter = _choices.Chance(50)}, [&] { Launch(); });
            }
            notices.clear();
            Start();
            if (!_problems.empty()) break;
            Check(expected);
            Answer();
            SetClock(now + Base::TimeSpan::FromMinutes(1));
        }
        return _problems;
    }

private:
    fs::path SaveOf(const std::string& id) const { return PlayerChoice::SaveOf(id); }

    void Start() {
        try {
            Launch();
        } catch (const std::exception& failure) {
            Problem(Base::Format("the shop did not open: {0}", failure.what()));
        }
    }

    void Problem(const std::string& what) { _problems.push_back(Base::Format("start {0}: {1}", _starts, what)); }

    /// The figures of a text that the game can go on with, unless it cannot.
    std::optional<Progress> WholeOf(const fs::path& file) const {
        std::string text;
        try {
            text = File::ReadAllText(file);
        } catch (const Base::Exception&) {
            return std::nullopt;
        }
        if (_damaged.contains(text) || _newer.contains(text)) return std::nullopt;
        if (const auto written = _written.find(text); written != _written.end()) return written->second;
        try {
            const auto game = json->Decode<std::shared_ptr<GameState>>(text);
            return Progress{.wins = game->regions.GetValueOrDefault("bakery"), .at = game->lastRequestTime};
        } catch (const Base::Exception&) {
            return std::nullopt;
        }
    }

    /// The newest whole version of a player's save: the save, or the one before it.
    std::optional<Progress> BestWholeOf(const std::string& id) const {
        const std::optional<Progress> save = WholeOf(SaveOf(id));
        return save ? save : WholeOf(SaveOf(id).string() + ".previous");
    }
    std::string BestWholeTextOf(const std::string& id) const {
        const fs::path file = WholeOf(SaveOf(id)) ? SaveOf(id) : fs::path(SaveOf(id).string() + ".previous");
        return fs::exists(file) ? File::ReadAllText(file) : std::string();
    }

    void SetClock(Base::DateTime now) {
        loop.virtualClock().SetUtcNow(now);
        loop.Tick();
    }

    std::string OtherText(int wins, Base::DateTime at) {
        const auto game = json->Decode<std::shared_ptr<GameState>>(_template);
        game->regions.Set("bakery", wins);
        game->creationTime = at - Base::TimeSpan::FromDays(30);
        game->lastRequestTime = at;
        // Timers far ahead, or past the calendar.
        static const Base::TimeSpan aheads[] = {Base::TimeSpan::FromDays(365 * 180), Base::TimeSpan::FromDays(2),
                                                Base::TimeSpan::FromMinutes(10)};
        if (_choices.Chance(30)) game->immortalityStamp = at + aheads[_choices.Next(3)];
        if (_choices.Chance(30)) game->exchanger.timeNextRequest = at + aheads[_choices.Next(3)];
        std::string text = json->Encode(*game);
        for (const auto& [name, time] : {std::pair("immortalityStamp", game->immortalityStamp),
                                         std::pair("timeNextRequest", game->exchanger.timeNextRequest)}) {
            if (!_choices.Chance(15)) continue;
            static const char* const beyond[] = {"9223372036854775807", "-9223372036854775808", "253402300800000"};
            text = Base::Replace(
                text, Base::Format("\"{0}\":{1}", name, time.WithKind(Base::DateTimeKind::Utc).ToUnixMilliseconds()),
                Base::Format("\"{0}\":{1}", name, beyond[_choices.Next(3)]));
        }
        _written[text] = Progress{.wins = wins, .at = at};
        return text;
    }

    void ChangeTheFolder() {
        const Base::DateTime now = timeContext->utcTime();
        const int changes = _choices.Next(4);
        _isForgotten = false;
        for (int change = 0; change < changes; ++change) {
            switch (_choices.Next(8)) {
                case 0:
                case 1: {
                    // Another save, whole, cut, or of a newer version.
                    const std::string id = Base::Format("other-{0}", _othersMade++);
                    const Base::DateTime at = now - Base::TimeSpan::FromHours(_choices.Next(24 * 40));
                    std::string text = OtherText(_choices.Next(30), at);
                    const int kind = _choices.Next(10);
                    if (kind == 0) {
                        text = text.substr(0, text.size() / 2);
                        _damaged.insert(text);
                    } else if (kind == 1) {
                        text = Base::Replace(text, Base::Format("\"version\":\"{0}\"", state->version),
                                             "\"version\":\"99.0.0\"");
                        _newer.insert(text);
                    }
                    File::WriteAllText(SaveOf(id), text);
                    _others.push_back(id);
                    break;
                }
                case 2:
                    // Another save is played on elsewhere and copied in again.
                    if (!_others.empty()) {
                        const std::string& id = _others[_choices.Next(static_cast<int>(_others.size()))];
                        if (id == Current() || !WholeOf(SaveOf(id))) break;
                        const std::optional<Progress> was = WholeOf(SaveOf(id));
                        const std::string text = OtherText(was->wins + 1, was->at + Base::TimeSpan::FromHours(1));
                        File::WriteAllText(SaveOf(id), text);
                        WroteACopy(id, text);
                    }
                    break;
                case 3:
                    // Another save is removed.
                    if (!_others.empty()) {
                        const int index = _choices.Next(static_cast<int>(_others.size()));
                        if (_others[index] == Current()) break;
                        for (const char* suffix : {"", ".digest", ".previous", ".previous.digest"}) {
                            fs::remove(SaveOf(_others[index]).string() + suffix);
                        }
                        _others.erase(_others.begin() + index);
                    }
                    break;
                case 4: {
                    // The player plays on.
                    const std::shared_ptr<GameState> game = state;
                    game->regions.Set("bakery", game->regions.GetValueOrDefault("bakery") + 1);
                    try {
                        storage->Save(*game);
                        // Over any damage.
                        _ownDamaged = false;
                    } catch (const std::exception& failure) {
                        Problem(Base::Format("the game could not save: {0}", failure.what()));
                    }
                    break;
                }
                case 6:
                    // The game is closed, and a copy of the player's save played elsewhere is moved over it.
                    if (MoveACopyOverTheSave()) return;
                    break;
                case 7:
                    // Nothing names the player any more: the save of most progress goes on, with word of the next. A
                    // damaged save is then no longer known to be the one that goes on.
                    if (_ownDamaged) break;
                    _isForgotten = true;
                    Engine::Preferences::DeleteKey(OfflineSaveStorage::PlayerIDKey);
                    Engine::Preferences::Save();
                    break;
                case 5:
                    // The player's save is damaged on the disk, once there is a version before it.
                    if (!_isForgotten && fs::exists(SaveOf(Current()).string() + ".previous")) {
                        const std::string text = File::ReadAllText(SaveOf(Current()));
                        const std::string cut =
                            text.substr(0, text.size() - 1 - static_cast<size_t>(_choices.Next(40)));
                        _damaged.insert(cut);
                        File::WriteAllText(SaveOf(Current()), cut);
                        _ownDamaged = true;
                    }
                    break;
            }
        }
    }

    /// A copy that agrees with the save on all times but one, or on all of them, with a day won more: it decodes
    /// whole, so it is no damage, and it is the best whole version of the save.
    bool MoveACopyOverTheSave() {
        const fs::path save = SaveOf(Current());
        if (Current().empty() || _ownDamaged || !WholeOf(save)) return false;
        std::shared_ptr<GameState> game;
        try {
            game = json->Decode<std::shared_ptr<GameState>>(File::ReadAllText(save));
        } catch (const Base::Exception&) {
            // One with a timer past the calendar, as another save that the player switched to may hold.
            return false;
        }
        switch (_choices.Next(6)) {
            case 0:
                // Time played counts whole seconds.
                game->lastRequestTime =
                    game->lastRequestTime + Base::TimeSpan::FromMilliseconds(1 + _choices.Next(900));
                break;
            case 1: game->totalTimeInGame += 1 + _choices.Next(60); break;
            case 2:
                // By a clock behind.
                game->lastRequestTime = game->lastRequestTime - Base::TimeSpan::FromHours(1 + _choices.Next(48));
                break;
            case 3: game->creationTime = game->creationTime - Base::TimeSpan::FromDays(1 + _choices.Next(30)); break;
            case 4: break;
            case 5:
                // Less time played than the last one written, and a day won more.
                if (game->totalTimeInGame < 2) return false;
                game->totalTimeInGame -=
                    1 + _choices.Next(static_cast<int>(std::min<int64_t>(game->totalTimeInGame - 1, 60)));
                break;
        }
        const int wins = game->regions.GetValueOrDefault("bakery") + 1;
        game->regions.Set("bakery", wins);
        const std::string text = json->Encode(*game);
        _written[text] = Progress{.wins = wins, .at = game->lastRequestTime};
        File::WriteAllText(save, text);
        WroteACopy(Current(), text);
        return true;
    }

    /// A copy in the place of a save that the game wrote may have less time played than its digest names: it is told
    /// once, as a step back to it.
    void WroteACopy(const std::string& id, const std::string& text) {
        if (!fs::exists(SaveOf(id).string() + ".digest")) return;
        _olderCopies.insert(id);
        _steppedBack[id].insert(Base::Md5Hex(text));
    }

    std::string Current() const { return protocol ? protocol->playerId() : std::string(); }

    void Check(const std::optional<Progress>& expected) {
        ++_starts;
        const std::string id = Current();
        if (!state) return Problem("no state");
        if (expected && state->regions.GetValueOrDefault("bakery") != expected->wins) {
            Problem(Base::Format("{0} goes on with {1} days won, and its best whole version has {2}", id,
                                 state->regions.GetValueOrDefault("bakery"), expected->wins));
        }
        // Each timer as far as its own rule sets it: unlimited lives one longest grant ahead, and the next exchange,
        // which no rule sets ahead, now.
        const Base::DateTime now = timeContext->utcTime();
        Base::TimeSpan longestGrant;
        for (const auto* grant : content->GetAll<Vyx::Portable::Reference::ImmortalityRef>()) {
            longestGrant = std::max(longestGrant, grant->duration);
        }
        if (state->immortalityStamp > now + longestGrant) {
            Problem(Base::Format("unlimited lives until {0:o}, past one longest grant from {1:o}",
                                 state->immortalityStamp, now));
        }
        if (state->exchanger.timeNextRequest > now) {
            Problem(Base::Format("the next exchange waits until {0:o}, after {1:o}", state->exchanger.timeNextRequest,
                                 now));
        }
        for (const auto& entry : fs::directory_iterator(SaveOf(id).parent_path())) {
            const std::string name = entry.path().filename().string();
            if (!Base::Contains(name, ".unusable-") || name.ends_with(".digest")) continue;
            if (!_damaged.contains(File::ReadAllText(entry.path()))) Problem(name + " was whole, and is set aside");
        }
        const std::vector<SaveNotice> due = SaveNotices(json).Due();
        const auto stepBacks = std::ranges::count_if(
            due, [&](const SaveNotice& notice) { return notice.isStepBack() && notice.playerId == id; });
        if (stepBacks > static_cast<std::ptrdiff_t>(_steppedBack[id].size())) {
            Problem(Base::Format("{0} step backs are due, to {1} versions", stepBacks, _steppedBack[id].size()));
        }
        if (_ownDamaged && stepBacks == 0) Problem("the step back from the damaged save is not told");
        // Every other whole save is told of until the player has read of it as it is now.
        const std::string prefix = Base::Format("{0}_", OfflineSaveStorage::GameStateIDKey);
        for (const auto& entry : fs::directory_iterator(SaveOf(id).parent_path())) {
            const std::string name = entry.path().filename().string();
            const std::string other = name.substr(std::min(prefix.size(), name.size()));
            if (!name.starts_with(prefix) || other.find('.') != std::string::npos || other == id) continue;
            const std::optional<Progress> truth = WholeOf(entry.path());
            if (!truth || (_read.contains(other) && _read.at(other) == truth->at)) continue;
            if (std::ranges::none_of(due, [&](const SaveNotice& notice) {
                    return notice.playerId == id && notice.otherId == other && !notice.isOfProgress();
                })) {
                Problem(Base::Format("{0} is whole, and {1} does not hear of it", other, id));
            }
        }
        for (const SaveNotice& notice : due) {
            // The way back names the save left as it is.
            if (notice.kind != SaveNotice::Kind::LeftBehind || notice.playerId != id) continue;
            const std::optional<Progress> left = WholeOf(SaveOf(notice.otherId));
            if (left && (left->wins != notice.otherWins || left->at != notice.otherAt)) {
                Problem(Base::Format("the way back to {0} names {1} days won at {2:o}, and it holds {3} at {4:o}",
                                     notice.otherId, notice.otherWins, notice.otherAt, left->wins, left->at));
            }
        }
        CheckWordDue(id, due);
        const int wins = state->regions.GetValueOrDefault("bakery");
        for (const SaveNotice& notice : notices) {
            // A whole copy with less time played than the last one written is told as an older version of the save.
            if (notice.isStepBack() && !_ownDamaged &&
                !(notice.kind == SaveNotice::Kind::Older && _olderCopies.contains(notice.playerId))) {
                Problem("a whole save is called damaged");
            }
            if (notice.kind == SaveNotice::Kind::KeptAside &&
                (notice.wins != wins || notice.at != state->lastRequestTime)) {
                Problem(
                    Base::Format("a copy kept aside is told beside {0} days won at {1:o}, and the shop opens with {2} "
                                 "at {3:o}",
                                 notice.wins, notice.at.value_or(Base::DateTime()), wins, state->lastRequestTime));
            }
            if (notice.isStepBack() && (notice.wins != wins || notice.at != state->lastRequestTime)) {
                Problem(Base::Format("a step back names {0} days won at {1:o}, and the shop opens with {2} at {3:o}",
                                     notice.wins, notice.at.value_or(Base::DateTime()), wins, state->lastRequestTime));
            }
            if (notice.kind == SaveNotice::Kind::OtherUnreadable && WholeOf(SaveOf(notice.otherId))) {
                Problem(notice.otherId + " is whole, and is told of as one that cannot be read");
            }
            if (notice.kind != SaveNotice::Kind::Other) continue;
            const std::optional<Progress> truth = WholeOf(SaveOf(notice.otherId));
            if (truth && (truth->wins != notice.otherWins || truth->at != notice.otherAt)) {
                Problem(Base::Format("{0} is told of with {1} days won at {2:o}, and holds {3} at {4:o}",
                                     notice.otherId, notice.otherWins, notice.otherAt, truth->wins, truth->at));
            }
            if (const auto read = _read.find(notice.otherId); read != _read.end() && read->second == notice.otherAt) {
                Problem(notice.otherId + " is told of again, unchanged");
            }
        }
        _ownDamaged = false;
    }

    /// Word due from earlier starts as well as from this one: each other save is told of in one word, with what it
    /// holds now, beside the figures of the shop that opens.
    void CheckWordDue(const std::string& id, const std::vector<SaveNotice>& due) {
        using enum SaveNotice::Kind;
        const int wins = state->regions.GetValueOrDefault("bakery");
        std::map<std::string, int> words;
        for (const SaveNotice& notice : due) {
            if (notice.playerId != id) continue;
            const bool isOfTheShop = !notice.isOfProgress() || notice.kind == TakenUp;
            if (isOfTheShop && notice.kind != KeptAside &&
                (notice.wins != wins || notice.at != state->lastRequestTime)) {
                Problem(Base::Format(
                    "word of {0} names the shop with {1} days won at {2:o}, and it opens with {3} at "
                    "{4:o}",
                    notice.otherId, notice.wins, notice.at.value_or(Base::DateTime()), wins, state->lastRequestTime));
            }
            if (notice.isOfProgress() || notice.kind == KeptAside) continue;
            if (++words[notice.otherId] == 2) Problem(Base::Format("{0} is told of twice", notice.otherId));
            const std::optional<Progress> truth = BestWholeOf(notice.otherId);
            if (notice.kind == OtherUnreadable && truth) {
                Problem(notice.otherId + " can be played, and word of it due says that it cannot be read");
            }
            if ((notice.kind == Other || notice.kind == Chosen) && truth &&
                (truth->wins != notice.otherWins || truth->at != notice.otherAt)) {
                Problem(Base::Format("word of {0} due names {1} days won at {2:o}, and it holds {3} at {4:o}",
                                     notice.otherId, notice.otherWins, notice.otherAt, truth->wins, truth->at));
            }
        }
    }

    void Answer() {
        const std::string id = Current();
        const SaveNotices word(json);
        AnswerEach(id, word);
        // Once read, a step back is told no more.
        if (std::ranges::none_of(
                word.Due(), [&](const SaveNotice& notice) { return notice.isStepBack() && notice.playerId == id; })) {
            _steppedBack.erase(id);
            _olderCopies.erase(id);
        }
    }

    void AnswerEach(const std::string& id, const SaveNotices& word) {
        for (const SaveNotice& notice : word.Due()) {
            if (notice.playerId != id) continue;
            // The game ends before the player answers.
            if (_choices.Chance(8)) return;
            using enum SaveNotice::Kind;
            const bool isOffer = notice.kind == Other || notice.kind == Chosen || notice.kind == LeftBehind;
            if (isOffer && _choices.Chance(40)) {
                const std::optional<SwitchRefusal> refusal = protocol->SwitchTo(notice.otherId);
                if (!refusal) {
                    word.Read(notice);
                    _read[notice.otherId] = notice.otherAt;
                    _isSwitching = true;
                    return;
                }
                const auto truth = BestWholeOf(notice.otherId);
                if (truth && !_newer.contains(File::ReadAllText(SaveOf(notice.otherId)))) {
                    Problem(Base::Format("a whole save, {0}, cannot be played: {1}", notice.otherId, refusal->why));
                }
            }
            word.Read(notice);
            if (!notice.isOfProgress()) _read[notice.otherId] = notice.otherAt;
        }
    }

    Choices& _choices;
    std::vector<std::string> _problems;
    std::string _template;
    std::vector<std::string> _others;
    int _othersMade = 0;
    int _starts = 0;
    bool _isSwitching = false;
    bool _ownDamaged = false;
    /// Whether nothing names the player before this start.
    bool _isForgotten = false;
    /// The players whose save was replaced by a copy that may have less time played than the last one written,
    /// which is told as a step back to an older version, until read.
    std::set<std::string> _olderCopies;
    std::set<std::string> _damaged;
    std::set<std::string> _newer;
    /// What each whole save that the run wrote holds.
    std::map<std::string, Progress> _written;
    /// When each other save was played last as the player read of it.
    std::map<std::string, Base::DateTime> _read;
    /// Of each player, the versions of their save that a step back due may go to, by their digests.
    std::map<std::string, std::set<std::string>> _steppedBack;
};

}  // namespace

std::vector<std::string> PlaySaveFolders(Choices& choices, int starts) { return SaveFolders(choices).Play(starts); }

}  // namespace Testing
