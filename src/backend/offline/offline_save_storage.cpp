#include "backend/offline/offline_save_storage.h"

#include <ranges>

#include "backend/offline/saved_files.h"
#include "base/collections.h"
#include "base/errors.h"
#include "base/file.h"
#include "base/md5.h"
#include "base/numeric.h"
#include "base/text.h"
#include "engine/device/application.h"
#include "foundation/json/json.h"
#include "foundation/storage/save_file.h"
#include "rules/game_state.h"

namespace Qev::Jub::Meta::Protocol {
namespace {

using SavedFiles::IsThere;
using SavedFiles::Warn;

using Qaz::Portable::GameState;
using SaveFileUtility::SaveFile;
namespace fs = std::filesystem;

/// Whether the game that goes on holds all that a file put aside holds: it is an earlier version of the same game, or
/// so damaged that it names no time. One of another game, or of a later time, is all that is left of that progress.
/// So is one with more days won or more time played: its times may have been set by another clock.
bool IsOvertaken(const SaveSummary& aside, const GameState* goingOn) {
    if (!aside.creationTime || !aside.lastRequestTime) return true;
    if (!goingOn || *aside.creationTime != goingOn->creationTime.ToUnixMilliseconds()) return false;
    const SaveSummary going = SaveSummary::Of(*goingOn);
    return *aside.lastRequestTime <= *going.lastRequestTime && !aside.IsAheadOf(going);
}

DigestedFile::Stamp StampOf(const GameState& state) {
    return {.creationTime = state.creationTime.ToUnixMilliseconds(),
            .lastRequestTime = state.lastRequestTime.ToUnixMilliseconds(),
            .totalTimeInGame = state.totalTimeInGame};
}

/// None where the text names no such times, as a damaged one may not.
std::optional<DigestedFile::Stamp> StampOf(const SaveSummary& summary) {
    if (!summary.creationTime || !summary.lastRequestTime || !summary.totalTimeInGame) return std::nullopt;
    return DigestedFile::Stamp{.creationTime = *summary.creationTime,
                               .lastRequestTime = *summary.lastRequestTime,
                               .totalTimeInGame = *summary.totalTimeInGame};
}

/// Throws for a save that a newer version of the game wrote, before the state is read, as a newer version may name
/// what this one does not know. Without a digest that vouches for it, the version named may be damage as well as the
/// truth.
void RequireNotNewer(const fs::path& file, const std::optional<std::string>& version, bool isVouched) {
    if (!SaveSummary::IsNewerVersion(version)) return;
    const std::string what = Base::Format("{0} was saved by version {1} of the game, newer than this one, {2}",
                                          file.filename().string(), *version, Engine::Application::Version);
    if (!isVouched) throw Base::InvalidDataException(what + ", and no digest vouches for it");
    throw NewerSaveException(what);
}

}  // namespace

OfflineSaveStorage::OfflineSaveStorage(std::shared_ptr<JSON::IJSON> json, std::shared_ptr<ISavePreferences> preferences,
                                       fs::path folder, TellPlayer tell)
    : _json(std::move(json)), _preferences(std::move(preferences)), _folder(std::move(folder)), _tell(std::move(tell)) {
    if (!_preferences) throw Base::ArgumentNullException("preferences");
}

std::shared_ptr<GameState> OfflineSaveStorage::Load() {
    _first = Rotation().IsPreviousNewer(*_json) ? Source::Previous : Source::Save;
    if (_first == Source::Previous) {
        Warn(Base::Format("{0} was written after {1}, by what the digests say; it goes on", ChosenPrevious().string(),
                          ChosenSave().string()));
    }
    return Read(_first);
}

std::shared_ptr<GameState> OfflineSaveStorage::LoadPrevious() {
    return Read(_first == Source::Save ? Source::Previous : Source::Save);
}

fs::path OfflineSaveStorage::PathOf(Source source) { return source == Source::Save ? ChosenSave() : ChosenPrevious(); }

SetAsideFiles OfflineSaveStorage::Asides() {
    return SetAsideFiles({ChosenSave(), ChosenPrevious()}, {"kept", "unusable"}, MaxSaveBytes);
}

void OfflineSaveStorage::RemoveOldAsides(const GameState* goingOn) {
    Asides().Prune([&](const std::string& text) { return IsOvertaken(SaveSummary::Of(*_json, text), goingOn); });
}

std::shared_ptr<GameState> OfflineSaveStorage::Read(Source source) {
    const fs::path file = PathOf(source);
    std::string text;
    try {
        text = SaveFile::ReadAllText(file, SaveFileUtility::TextEncoding::Utf8, MaxSaveBytes);
    } catch (const Base::UnauthorizedAccessException& failure) {
        // Whole or not, the file is out of the game's reach until its owner lets it read it.
        throw ForbiddenSaveException(failure.message());
    }
    SaveRotation::Check check = Rotation().Vouch(source, text);
    std::shared_ptr<GameState> state;
    try {
        std::vector<std::string> changes;
        state = SaveSummary::ReadState(*_json, text, &changes);
        for (const std::string& change : changes) Warn(Base::Format("{0} {1}", file.string(), change));
    } catch (const Base::Exception&) {
        // A whole copy of a newer game, such as one moved from a machine with a newer version, is no damage either.
        const SaveSummary summary = SaveSummary::Of(*_json, text);
        if (check.mismatch) AcceptOtherVersion(check, StampOf(summary), false);
        RequireNotNewer(file, summary.version, check.isVouched);
        throw;
    }
    if (check.mismatch) AcceptOtherVersion(check, StampOf(*state), true);
    // Whole, it names the version of the game that wrote it as truly as it holds the rest, whatever its digest says.
    RequireNotNewer(file, state->version, true);
    _read = source;
    _doubt = check.doubt;
    _doubtTold = check.told;
    _good = std::move(text);
    _goodStamp = StampOf(*state);
    // A save that the previous version was written after is older than what goes on.
    _mayReplaceSave = source == Source::Save || source == _first;
    // The previous version is the one before a save that its digest vouches for, when that digest names it after the
    // save. One that it does not name so, such as a newer save put in its place by hand, is kept.
    _mayReplacePrevious = source == Source::Previous || (check.isVouched && check.isOtherBefore);
    return state;
}

void OfflineSaveStorage::GoOnWith(const GameState& state) {
    if (_read == Source::None || !_good) throw Base::InvalidOperationException("No saved game has been read");
    // Each notice is kept before what it tells of is done on the disk: an end of the game in between tells it again,
    // as the same, rather than not at all or as another loss.
    if (_read != _first) {
        StepBackFrom(PathOf(_first), state);
    } else if (_doubtTold) {
        Tell({.kind = *_doubtTold}, &state);
    }
    if (_doubt) {
        const fs::path file = PathOf(_read);
        Warn(Base::Format("{0} cannot be checked, as {1}; it goes on and gets a new digest", file.string(), *_doubt));
        Rotation().FileOf(_read).WriteDigests(*_good, _goodStamp);
    }
    _doubt.reset();
    _doubtTold.reset();
    // At the start, rather than at the first save, so that the player hears of it with the other word of the start.
    if (!_mayReplacePrevious && AheadOf(ChosenPrevious(), state)) {
        _mayReplacePrevious = ClearForWriting(ChosenPrevious(), false, state);
    }
    RemoveOldAsides(&state);
}

void OfflineSaveStorage::StepBackFrom(const fs::path& newer, const GameState& state) {
    const bool isThere = IsThere(newer);
    Tell({.kind = isThere || IsSetAsideAfter(newer) ? SaveNotice::Kind::Damaged : SaveNotice::Kind::Missing}, &state);
    if (isThere) {
        Warn(Base::Format("{0} is kept as {1}", newer.string(), SetAsideFiles::PutAside(newer, "unusable").string()));
    }
}

bool OfflineSaveStorage::IsSetAsideAfter(const fs::path& newer) const {
    const std::vector<SetAsideFiles::Aside> asides = SetAsideFiles::Of(newer, "unusable");
    if (asides.empty()) return false;
    // Setting the file aside takes two steps, the file and then its digest, and a start that ends between them
    // leaves the file missing with its digest in place.
    const fs::path aside = asides.back().file;
    if (!IsThere(DigestedFile::DigestPathOf(aside))) return IsThere(DigestedFile::DigestPathOf(newer));
    // Once set aside whole, the newest copy is the version after the one that goes on, by its digest; the save
    // written since may have been lost to the end of the game, and tells nothing.
    const std::vector<std::string> known = DigestedFile(aside, MaxSaveBytes).ReadDigests().known;
    return _good && known.size() > 1 &&
           Base::Contains(std::vector(known.begin() + 1, known.end()), Base::Md5Hex(*_good));
}

void OfflineSaveStorage::AcceptOtherVersion(SaveRotation::Check& check, const std::optional<DigestedFile::Stamp>& read,
                                            bool isWhole) const {
    // A text that decodes whole is never damage, whatever its times: it is a version of the game, such as a copy moved
    // over the save, that may agree with the last one written on all times but one, time played counting whole
    // seconds. One that does not decode must differ from the last one written in two of the times, which no one damaged
    // stretch can change, as a whole copy from a newer version of the game does.
    if (!isWhole && (!read || !SaveRotation::IsOtherVersion(*read, check.stamp))) {
        throw Base::InvalidDataException(*check.mismatch);
    }
    // It goes on, and the file beside it is kept. Only one that lacks time played of the last one written is a loss to
    // tell of: a later time alone may be another clock's. Where nothing says what the last one held, the player hears
    // that the save could not be checked. The version of the game that it names is as true as what it holds.
    check.doubt = *check.mismatch + ", and is a whole version of the game other than the one it names";
    if (!read || !check.stamp) {
        check.told = SaveNotice::Kind::Unchecked;
    } else if (read->totalTimeInGame < check.stamp->totalTimeInGame) {
        check.told = SaveNotice::Kind::Older;
    } else {
        check.told.reset();
    }
    check.isVouched = true;
}

std::optional<FoundSave> OfflineSaveStorage::AheadOf(const fs::path& file, const GameState& goingOn) {
    std::error_code error;
    if (!fs::is_regular_file(fs::status(file, error)) || !_json) return std::nullopt;
    std::string text;
    try {
        text = Base::File::ReadAllText(file, MaxSaveBytes);
    } catch (const Base::Exception&) {
        return std::nullopt;
    }
    // A later time alone may be another clock's: more days won or more time played is progress that the game lacks.
    const SaveSummary summary = SaveSummary::Of(*_json, text);
    if (!summary.lastRequestTime || !summary.wins || !summary.IsAheadOf(SaveSummary::Of(goingOn))) return std::nullopt;
    try {
        return FoundSave{.isReadable = true,
                         .at = Base::DateTime::FromUnixMilliseconds(*summary.lastRequestTime),
                         .wins = *summary.wins};
    } catch (const Base::Exception&) {
        return std::nullopt;
    }
}

bool OfflineSaveStorage::ClearForWriting(const fs::path& file, bool mayReplace, const GameState& goingOn) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(file, error);
    if (!fs::exists(status)) return false;
    const bool isFile = fs::is_regular_file(status) || fs::is_symlink(status);
    if (mayReplace && isFile) return false;
    const fs::path aside = SetAsideFiles::NextName(file, isFile ? "kept" : "unusable");
    // Unread, it may be a later or a better version of the game, such as one put in the file's place by hand: then
    // the player hears where it goes.
    if (const std::optional<FoundSave> found = isFile ? AheadOf(file, goingOn) : std::nullopt) {
        const std::string prefix = Base::Format("{0}_", GameStateIDKey);
        const std::string name = aside.filename().string();
        Tell({.kind = SaveNotice::Kind::KeptAside,
              .otherId = name.starts_with(prefix) ? name.substr(prefix.size()) : name,
              .otherAt = found->at,
              .otherWins = found->wins},
             &goingOn);
    }
    SetAsideFiles::Move(file, aside);
    Warn(Base::Format("{0}, {1}, is kept as {2}", file.string(), isFile ? "which was not read" : "which is no file",
                      aside.string()));
    return true;
}

void OfflineSaveStorage::Save(const GameState& state) {
    const std::string text = _json->Encode(state, nullptr);
    const SaveRotation rotation = Rotation();
    bool isAnySetAside = false;
    if (_good) {
        const DigestedFile& previous = rotation.FileOf(Source::Previous);
        isAnySetAside = ClearForWriting(previous.path(), _mayReplacePrevious, state);
        // By its content as well as its digest: the digest may be another file's.
        const std::vector<std::string> known = previous.ReadDigests().known;
        const std::string good = Base::Md5Hex(*_good);
        if (previous.DigestOfContent() != good || known.empty() || known.front() != good) {
            previous.Write(*_good, _goodStamp);
        }
        _mayReplacePrevious = true;
    }
    isAnySetAside |= ClearForWriting(rotation.save(), _mayReplaceSave, state);
    // The save follows the version now in the previous one also where the save's digest was put aside with the save.
    const DigestedFile::Stamp stamp = StampOf(state);
    rotation.FileOf(Source::Save).Write(text, stamp, _good);
    _mayReplaceSave = true;
    _good = text;
    _goodStamp = stamp;
    if (isAnySetAside) RemoveOldAsides(&state);
}

std::vector<fs::path> OfflineSaveStorage::SetAside() {
    Tell({.kind = SaveNotice::Kind::SetAside});
    std::vector<fs::path> kept;
    for (const fs::path& file : {ChosenSave(), ChosenPrevious()}) {
        if (IsThere(file)) kept.push_back(SetAsideFiles::PutAside(file, "unusable"));
    }
    _good.reset();
    _read = Source::None;
    _first = Source::Save;
    _doubt.reset();
    _doubtTold.reset();
    _mayReplaceSave = _mayReplacePrevious = true;
    _goodStamp.reset();
    RemoveOldAsides(nullptr);
    return kept;
}

void OfflineSaveStorage::TellOfOtherSaves(const GameState& playing) {
    const std::string id = GetPlayerId();
    const SaveNotices notices = Notices();
    const std::vector<SaveNotice> due = notices.Due();
    const std::vector<FoundSave> saves = Choice().FindSaves();
    std::vector<SaveNotice> told;
    // Each due notice as it is to be told now, in the place of the one due.
    std::vector<SaveNotice> now = due;
    std::vector<bool> isDropped(due.size(), false);
    // Word that names the save going on by what its file held, as the choice of the player and the way back do, names
    // it as it goes on: the file may have been damaged, or played elsewhere before this start.
    using enum SaveNotice::Kind;
    const auto isOfTheFile = [&](const SaveNotice& notice) {
        return (notice.kind == LeftBehind || notice.kind == Chosen || notice.kind == TakenUp) && notice.playerId == id;
    };
    const auto isWayBack = [&](const SaveNotice& notice) { return notice.kind == LeftBehind && isOfTheFile(notice); };
    for (SaveNotice& notice : now | std::views::filter(isOfTheFile)) {
        notice = Told(notice, &playing);
        // The way back to a save left behind is all that is told of it, with its figures as they are now: it may have
        // been played on after the switch.
        const auto left = std::ranges::find(saves, notice.otherId, &FoundSave::id);
        if (isWayBack(notice) && left != saves.end() && left->isReadable) {
            notice.otherAt = left->at;
            notice.otherWins = left->wins;
        }
    }
    for (const FoundSave& other : saves) {
        if (other.id == id) continue;
        const auto isWayBackTo = [&](const SaveNotice& notice) {
            return isWayBack(notice) && notice.otherId == other.id;
        };
        // The way back is all that is told of a save left behind: word of it from before the switch goes.
        const bool isLeft = std::ranges::any_of(due, isWayBackTo);
        // One that cannot be read is news again once it can.
        const Base::DateTime at = other.isReadable ? other.at : Base::DateTime();
        // Word of it that is still unread tells what the file holds now, in its place: it may have been played
        // elsewhere, or become readable, since that word was told. One word of a save is all that is due of it.
        bool isDue = isLeft;
        for (size_t index = 0; index < now.size(); ++index) {
            SaveNotice& notice = now[index];
            const bool isWordOfIt = (notice.kind == Other || notice.kind == OtherUnreadable || notice.kind == Chosen) &&
                                    notice.playerId == id && notice.otherId == other.id;
            if (!isWordOfIt) continue;
            if (isDue) {
                isDropped[index] = true;
                continue;
            }
            isDue = true;
            // The choice names the other as one to play, which one that cannot be read is not.
            if (notice.kind != Chosen || !other.isReadable) notice.kind = other.isReadable ? Other : OtherUnreadable;
            notice.otherAt = at;
            notice.otherWins = other.wins;
            notice = Told(notice, &playing);
        }
        if (isDue || notices.IsTold(other.id, at)) continue;
        told.push_back(Told({.kind = other.isReadable ? Other : OtherUnreadable,
                             .otherId = other.id,
                             .otherAt = at,
                             .otherWins = other.wins},
                            &playing));
    }
    std::vector<std::pair<SaveNotice, SaveNotice>> refreshed;
    std::vector<SaveNotice> dropped;
    for (size_t index = 0; index < due.size(); ++index) {
        if (isDropped[index]) {
            dropped.push_back(due[index]);
        } else if (due[index] != now[index]) {
            refreshed.emplace_back(due[index], now[index]);
        }
    }
    std::vector<std::string> ids;
    for (const FoundSave& save : saves) ids.push_back(save.id);
    // Kept by the write that keeps the word of them.
    notices.KeepToldOf(ids);
    // Not read: the player has heard of neither save as it is now until they read the word.
    notices.Refresh(refreshed, dropped);
    notices.Add(told);
    if (_tell) std::ranges::for_each(told, _tell);
}

SaveNotice OfflineSaveStorage::Told(SaveNotice notice, const GameState* state) {
    if (notice.playerId.empty()) notice.playerId = GetPlayerId();
    if (state) {
        notice.at = state->lastRequestTime;
        notice.wins = SaveSummary::Of(*state).wins.value_or(0);
    }
    // As it was read, before its times were brought back to the clock of this start.
    if (notice.isStepBack() && _good) notice.version = Base::Md5Hex(*_good);
    return notice;
}

void OfflineSaveStorage::Tell(SaveNotice notice, const GameState* state) {
    notice = Told(std::move(notice), state);
    Notices().Add(notice);
    if (_tell) _tell(notice);
}

std::string OfflineSaveStorage::GetPlayerId() {
    // Once known, the player's files are this storage's for good: another player's save, which the player may choose
    // for the next start, is never written over by the game still being played.
    if (!_playerId) _playerId = Choice([this](const SaveNotice& notice) { Tell(notice); }).Choose();
    return *_playerId;
}

std::shared_ptr<IOfflineSaveStorage> OfflineSaveStorage::Of(const std::string& playerId) {
    if (!PlayerChoice::IsPlayerId(playerId)) throw Base::ArgumentException(Base::Format("No player id: {0}", playerId));
    auto storage = std::make_shared<OfflineSaveStorage>(_json, _preferences, _folder);
    storage->_playerId = playerId;
    return storage;
}

void OfflineSaveStorage::SwitchTo(const std::string& playerId, const GameState* chosenState) {
    if (!PlayerChoice::IsPlayerId(playerId)) throw Base::ArgumentException(Base::Format("No player id: {0}", playerId));
    const PlayerChoice choice = Choice();
    const std::string current = choice.Stored();
    // What goes on, rather than what a file holds: the save that is read may be damaged, and the game step back.
    const auto progressOf = [&](const std::string& id, const GameState* state) -> std::optional<FoundSave> {
        if (state) {
            return FoundSave{
                .id = id, .isReadable = true, .at = state->lastRequestTime, .wins = *SaveSummary::Of(*state).wins};
        }
        std::optional<FoundSave> found = choice.ReadProgress(choice.FileOf(id));
        return found ? found : choice.ReadProgress(choice.FileOf(id).string() + PreviousExtension);
    };
    const std::optional<FoundSave> left =
        PlayerChoice::IsPlayerId(current) ? progressOf(current, nullptr) : std::nullopt;
    // A switch that the preferences cannot keep does not take place, in this run either: what it set is set back.
    std::vector<std::pair<const char*, std::string>> before;
    for (const char* key : {PlayerIDKey, DueNoticesKey, ToldSavesKey})
        before.emplace_back(key, _preferences->GetString(key));
    try {
        Switch(choice, playerId, current, left, progressOf(playerId, chosenState));
    } catch (...) {
        for (const auto& [key, value] : before) _preferences->SetString(key, value);
        throw;
    }
}

void OfflineSaveStorage::Switch(const PlayerChoice& choice, const std::string& playerId, const std::string& current,
                                const std::optional<FoundSave>& left, const std::optional<FoundSave>& chosen) {
    choice.Name(playerId);
    // Whatever offered this switch is read by the write that names the other player, and the next start offers the
    // way back: an end of the game before the word is read would otherwise tell the old offer with the new one.
    const SaveNotices notices = Notices();
    std::vector<SaveNotice> offers;
    std::ranges::copy_if(notices.Due(), std::back_inserter(offers), [&](const SaveNotice& notice) {
        return !notice.isOfProgress() && notice.playerId == current && notice.otherId == playerId;
    });
    std::vector<SaveNotice> wayBack;
    if (left && current != playerId) {
        wayBack.push_back({.kind = SaveNotice::Kind::LeftBehind,
                           .playerId = playerId,
                           .at = chosen ? std::optional(chosen->at) : std::nullopt,
                           .wins = chosen ? chosen->wins : 0,
                           .otherId = current,
                           .otherAt = left->at,
                           .otherWins = left->wins});
    }
    notices.Replace(offers, wayBack);
    _preferences->Save();
}

std::filesystem::path OfflineSaveStorage::SavePath() const {
    const PlayerChoice choice = Choice();
    return choice.FileOf(_playerId ? *_playerId : choice.Stored());
}

}  // namespace Qev::Jub::Meta::Protocol
