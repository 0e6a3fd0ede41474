#include "backend/offline/save_notices.h"

#include <algorithm>
#include <functional>
#include <ranges>
#include "backend/offline/saved_files.h"

#include "backend/offline/player_choice.h"
#include "base/collections.h"
#include "base/errors.h"
#include "base/numeric.h"
#include "base/reflection/describe.h"
#include "base/text.h"
#include "engine/device/application.h"
#include "foundation/json/json.h"

namespace Qev::Jub::Meta::Protocol {
namespace {

using SavedFiles::Warn;

/// A notice as the preferences keep it: times in ticks, so that what is read back equals what was told.
struct KeptNotice {
    int kind = 0;
    std::string playerId;
    std::optional<int64_t> at;
    int wins = 0;
    std::string version;
    std::string otherId;
    int64_t otherAt = 0;
    int otherWins = 0;
};

/// A save that the player has heard of: its player id, and the ticks of when it was played last. Heard of by one
/// version of the game only, where one is named.
struct ToldSave {
    std::string id;
    int64_t at = 0;
    std::string version;
};

struct KeptNotices {
    std::vector<KeptNotice> notices;
};

struct ToldSaves {
    std::vector<ToldSave> saves;
};

void RegisterNoticeTypes() {
    constexpr auto ns = "Qev.Jub.Meta.Protocol";
    DESCRIBE_STRUCT(ns, KeptNotice).FIELDS(kind, playerId, at, wins, version, otherId, otherAt, otherWins);
    DESCRIBE_STRUCT(ns, KeptNotices).FIELDS(notices);
    DESCRIBE_STRUCT(ns, ToldSave).FIELDS(id, at, version);
    DESCRIBE_STRUCT(ns, ToldSaves).FIELDS(saves);
}

bool IsTime(std::optional<int64_t> ticks) { return ticks && *ticks >= 0 && *ticks <= Base::DateTime::MaxTicks; }

Base::DateTime TimeOf(int64_t ticks) { return Base::DateTime(ticks, Base::DateTimeKind::Utc); }

KeptNotice KeptOf(const SaveNotice& notice) {
    return {.kind = static_cast<int>(notice.kind),
            .playerId = notice.playerId,
            .at = notice.at ? std::optional(notice.at->ticks()) : std::nullopt,
            .wins = notice.wins,
            .version = notice.version,
            .otherId = notice.otherId,
            .otherAt = notice.otherAt.ticks(),
            .otherWins = notice.otherWins};
}

/// None for what no start of the game could have told, as where the preferences were changed by hand.
std::optional<SaveNotice> NoticeOf(const KeptNotice& kept) {
    if (kept.kind < 0 || kept.kind > static_cast<int>(SaveNotice::Kind::LeftBehind) ||
        !PlayerChoice::IsPlayerId(kept.playerId) || (kept.at && !IsTime(kept.at)) || !IsTime(kept.otherAt)) {
        return std::nullopt;
    }
    SaveNotice notice{
        .kind = static_cast<SaveNotice::Kind>(kept.kind),
        .playerId = kept.playerId,
        .at = kept.at ? std::optional(TimeOf(*kept.at)) : std::nullopt,
        .wins = kept.wins,
        .otherAt = TimeOf(kept.otherAt),
        .otherWins = kept.otherWins,
    };
    // Only word of another save names one, and only a step back goes to a version.
    if (!notice.isOfProgress()) notice.otherId = kept.otherId;
    if (notice.isStepBack()) notice.version = kept.version;
    return notice;
}

/// The lines that a version before this one kept, one notice a line, its fields parted by spaces.
std::vector<KeptNotice> NoticesOfLines(std::string_view text) {
    std::vector<KeptNotice> notices;
    for (const std::string& line : Base::Split(text, "\n", Base::SplitOptions::RemoveEmptyEntries)) {
        const std::vector<std::string> fields = Base::Split(line, " ");
        if (fields.size() != 7) continue;
        const std::optional<int> kind = Base::TryParse<int>(fields[0]);
        const std::optional<int64_t> at = Base::TryParse<int64_t>(fields[2]);
        const std::optional<int> wins = Base::TryParse<int>(fields[3]);
        const std::optional<int64_t> otherAt = Base::TryParse<int64_t>(fields[5]);
        const std::optional<int> otherWins = Base::TryParse<int>(fields[6]);
        if (!kind || (fields[2] != "-" && !at) || !wins || !otherAt || !otherWins) continue;
        notices.push_back({.kind = *kind,
                           .playerId = fields[1],
                           .at = fields[2] == "-" ? std::nullopt : at,
                           .wins = *wins,
                           .otherId = fields[4],
                           .otherAt = *otherAt,
                           .otherWins = *otherWins});
    }
    return notices;
}

/// The lines that a version before this one kept, each a player id and the ticks of when it was played last.
std::vector<ToldSave> ToldOfLines(std::string_view text) {
    std::vector<ToldSave> told;
    for (const std::string& line : Base::Split(text, "\n", Base::SplitOptions::RemoveEmptyEntries)) {
        const std::vector<std::string> fields = Base::Split(line, " ");
        const std::optional<int64_t> at = fields.size() == 2 ? Base::TryParse<int64_t>(fields[1]) : std::nullopt;
        if (at) told.push_back({.id = fields[0], .at = *at});
    }
    return told;
}

/// Adds those of `added` that are news to `notices`. Returns whether any was.
bool Merge(std::vector<SaveNotice>& notices, const std::vector<SaveNotice>& added) {
    const auto isOfProgress = [](const SaveNotice& due) { return due.isOfProgress(); };
    bool isChanged = false;
    for (const SaveNotice& notice : added) {
        // The same version, as a start that ended before it set the damage aside leaves it for the next to find, which
        // may read another clock.
        const auto isSameLoss = [&](const SaveNotice& due) {
            const bool isSameVersion = !notice.version.empty() && due.version == notice.version;
            return notice.isStepBack() && due.isStepBack() && due.playerId == notice.playerId &&
                   (isSameVersion || (due.at == notice.at && due.wins == notice.wins));
        };
        // Word of another save, or of a copy put aside, is of that file as it was: the figures of the save that goes on
        // beside it are those of the start that told it.
        const auto isSameFile = [&](const SaveNotice& due) {
            return !notice.isOfProgress() && due.kind == notice.kind && due.playerId == notice.playerId &&
                   due.otherId == notice.otherId && due.otherAt == notice.otherAt && due.otherWins == notice.otherWins;
        };
        if (Base::Contains(notices, notice) || std::ranges::any_of(notices, isSameLoss) ||
            std::ranges::any_of(notices, isSameFile)) {
            continue;
        }
        // What became of the player's own progress is told before any word of another save.
        notices.insert(notice.isOfProgress() ? std::ranges::find_if_not(notices, isOfProgress) : notices.end(), notice);
        isChanged = true;
    }
    // Of word of progress, the oldest goes first.
    for (auto progress = std::ranges::count_if(notices, isOfProgress);
         progress > static_cast<std::ptrdiff_t>(SaveNotices::MaxProgressDue); --progress) {
        notices.erase(notices.begin());
    }
    return isChanged;
}

/// How many of `count` entries to drop so that a text of `bytes` keeps within the bytes that the preferences keep of
/// it, by the entries' mean length, and one more.
size_t ExcessOf(size_t bytes, size_t count) {
    if (bytes <= SaveNotices::MaxKeptBytes || count == 0) return 0;
    const size_t mean = std::max<size_t>(bytes / count, 1);
    return std::min(count, (bytes - SaveNotices::MaxKeptBytes + mean - 1) / mean + 1);
}

/// Of the saves heard of, those heard of first go where there are more than the preferences keep: they are news again.
std::string EncodeWithin(JSON::IJSON& json, ToldSaves told) {
    for (std::string text = json.Encode(told);;) {
        const size_t excess = ExcessOf(text.size(), told.saves.size());
        if (excess == 0) return text;
        told.saves.erase(told.saves.begin(), told.saves.begin() + static_cast<std::ptrdiff_t>(excess));
        text = json.Encode(told);
    }
}

}  // namespace

SaveNotices::SaveNotices(std::shared_ptr<JSON::IJSON> json, std::shared_ptr<ISavePreferences> preferences)
    : _json(std::move(json)), _preferences(std::move(preferences)) {
    if (!_json) throw Base::ArgumentNullException("json");
    if (!_preferences) throw Base::ArgumentNullException("preferences");
    RegisterNoticeTypes();
}

/// What the preferences keep under `key`: JSON, or the lines of a version before this one, which the next write
/// replaces. Nothing of what cannot be read.
template <class T, class Lines>
T SaveNotices::ReadKept(const char* key, Lines lines) const {
    const std::string text = _preferences->GetString(key);
    if (Base::Trim(text, " \t\r\n").empty()) return {};
    if (!text.starts_with('{')) return T{lines(text)};
    try {
        return _json->Decode<T>(text);
    } catch (const Base::Exception& failure) {
        Warn(Base::Format("The preference {0} cannot be read, and is begun anew: {1}", key, failure.message()));
        return {};
    }
}

void SaveNotices::SavePreferences() const {
    try {
        _preferences->Save();
    } catch (const Base::Exception& failure) {
        // The notice is still shown in this run; only a later one would not find it.
        Warn(Base::Format("A notice cannot be kept for a later start: {0}", failure.message()));
    }
}

std::vector<SaveNotice> SaveNotices::Due() const {
    std::vector<SaveNotice> notices;
    for (const KeptNotice& kept : ReadKept<KeptNotices>(DueNoticesKey, &NoticesOfLines).notices) {
        if (std::optional<SaveNotice> notice = NoticeOf(kept)) notices.push_back(std::move(*notice));
    }
    return notices;
}

void SaveNotices::Add(const std::vector<SaveNotice>& added) const {
    std::vector<SaveNotice> notices = Due();
    if (Merge(notices, added)) StoreDue(notices);
}

void SaveNotices::Replace(const std::vector<SaveNotice>& read, const std::vector<SaveNotice>& added) const {
    MarkTold(read, false);
    std::vector<SaveNotice> notices = Due();
    std::erase_if(notices, [&](const SaveNotice& notice) { return Base::Contains(read, notice); });
    Merge(notices, added);
    StoreDue(notices);
}

void SaveNotices::Refresh(const std::vector<std::pair<SaveNotice, SaveNotice>>& changes,
                          const std::vector<SaveNotice>& dropped) const {
    if (changes.empty() && dropped.empty()) return;
    std::vector<SaveNotice> notices = Due();
    std::erase_if(notices, [&](const SaveNotice& notice) { return Base::Contains(dropped, notice); });
    for (const auto& [was, now] : changes) std::ranges::replace(notices, was, now);
    StoreDue(notices);
}

void SaveNotices::Read(const std::vector<SaveNotice>& read, bool isForThisVersion) const {
    // Only then: one that waited past the most that stay due is told at a later start.
    MarkTold(read, isForThisVersion);
    std::vector<SaveNotice> notices = Due();
    std::erase_if(notices, [&](const SaveNotice& notice) { return Base::Contains(read, notice); });
    StoreDue(notices);
}

bool SaveNotices::IsTold(const std::string& playerId, Base::DateTime at) const {
    const ToldSaves told = ReadKept<ToldSaves>(ToldSavesKey, &ToldOfLines);
    return std::ranges::any_of(told.saves, [&](const ToldSave& save) {
        return save.id == playerId && save.at == at.ticks() &&
               (save.version.empty() || save.version == Engine::Application::Version);
    });
}

void SaveNotices::MarkTold(const std::string& playerId, Base::DateTime at, bool isForThisVersion) const {
    MarkTold({{.kind = SaveNotice::Kind::Other, .otherId = playerId, .otherAt = at}}, isForThisVersion);
}

void SaveNotices::MarkTold(const std::vector<SaveNotice>& read, bool isForThisVersion) const {
    // A file put aside is no save that the folder offers, and needs no mark.
    const auto isOfSave = [](const SaveNotice& notice) {
        return !notice.isOfProgress() && notice.kind != SaveNotice::Kind::KeptAside;
    };
    if (std::ranges::none_of(read, isOfSave)) return;
    ToldSaves told = ReadKept<ToldSaves>(ToldSavesKey, &ToldOfLines);
    for (const SaveNotice& notice : read | std::views::filter(isOfSave)) {
        std::erase_if(told.saves, [&](const ToldSave& save) { return save.id == notice.otherId; });
        told.saves.push_back({.id = notice.otherId,
                              .at = notice.otherAt.ticks(),
                              .version = isForThisVersion ? std::string(Engine::Application::Version) : std::string()});
    }
    _preferences->SetString(ToldSavesKey, EncodeWithin(*_json, std::move(told)));
}

void SaveNotices::KeepToldOf(const std::vector<std::string>& playerIds) const {
    ToldSaves told = ReadKept<ToldSaves>(ToldSavesKey, &ToldOfLines);
    if (std::erase_if(told.saves, [&](const ToldSave& save) { return !Base::Contains(playerIds, save.id); }) > 0) {
        _preferences->SetString(ToldSavesKey, EncodeWithin(*_json, std::move(told)));
    }
    // Only word of a save in the folder offers it; the way back to a save left behind says why it is gone.
    std::vector<SaveNotice> due = Due();
    const auto isOfGoneSave = [&](const SaveNotice& notice) {
        using enum SaveNotice::Kind;
        return (notice.kind == Other || notice.kind == OtherUnreadable) && !Base::Contains(playerIds, notice.otherId);
    };
    if (std::erase_if(due, isOfGoneSave) > 0) SetDue(std::move(due));
}

void SaveNotices::StoreDue(const std::vector<SaveNotice>& notices) const {
    SetDue(notices);
    SavePreferences();
}

void SaveNotices::SetDue(std::vector<SaveNotice> notices) const {
    // Word of the other saves told last waits for a later start where there is more than the preferences keep; the
    // rest, of the player's own save, is bounded by number.
    const auto isOfOtherSave = [](const SaveNotice& notice) {
        return notice.kind == SaveNotice::Kind::Other || notice.kind == SaveNotice::Kind::OtherUnreadable;
    };
    for (;;) {
        KeptNotices kept;
        for (const SaveNotice& notice : notices) kept.notices.push_back(KeptOf(notice));
        const std::string text = _json->Encode(kept);
        const size_t excess = ExcessOf(text.size(), notices.size());
        size_t erased = 0;
        for (auto notice = notices.end(); erased < excess && notice != notices.begin();) {
            if (!isOfOtherSave(*--notice)) continue;
            notice = notices.erase(notice);
            ++erased;
        }
        if (erased == 0) {
            _preferences->SetString(DueNoticesKey, text);
            return;
        }
    }
}

}  // namespace Qev::Jub::Meta::Protocol
