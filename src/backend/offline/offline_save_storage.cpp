#include "backend/offline/offline_save_storage.h"

#include <algorithm>
#include <fstream>

#include "base/encoding.h"
#include "base/file.h"
#include "base/md5.h"
#include "base/numeric.h"
#include "base/text.h"
#include "engine/device/application.h"
#include "engine/device/folders.h"
#include "engine/device/preferences.h"
#include "foundation/json/json.h"
#include "foundation/logging/logger.h"
#include "foundation/storage/save_file.h"
#include "rules/game_state.h"

namespace Qev::Jub::Meta::Protocol {
namespace {

using Qaz::Portable::GameState;
using SaveFileUtility::SaveFile;
namespace fs = std::filesystem;

struct Logger : Diagnostics::StaticLogger<Logger> {
    static constexpr Diagnostics::LoggerNameAttribute loggerName{"Qev.Jub.Meta.Protocol.OfflineSaveStorage"};
};

// Past the logging macros, which the shipped game leaves out: what becomes of a save must be found.
void Warn(const std::string& message) {
    Logger::LogImpl(Diagnostics::LogLevel::Warn, Diagnostics::Caller::Here(), message);
}

fs::path DigestOf(const fs::path& file) { return file.string() + OfflineSaveStorage::DigestExtension; }

bool IsThere(const fs::path& file) {
    std::error_code error;
    return fs::exists(fs::symlink_status(file, error));
}

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

bool IsDigest(std::string_view line) {
    return line.size() == 32 && line.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

/// What the digest file beside a file says of it. It holds the digest of the file's content first, then those of the
/// versions before it, so that a write cut short between the two files leaves the file good.
struct Digests {
    enum class Kind { Whole, Missing, Unreadable, Garbled };

    Kind kind = Kind::Whole;
    /// The lines that are digests.
    std::vector<std::string> known;
    /// Why the file cannot be checked, unless it is whole.
    std::string why;
};

Digests ReadDigests(const fs::path& file) {
    using enum Digests::Kind;
    const fs::path digest = DigestOf(file);
    const std::string name = digest.filename().string();
    std::error_code error;
    const fs::file_status status = fs::status(digest, error);
    if (!fs::exists(fs::symlink_status(digest, error))) return {.kind = Missing, .why = name + " is missing"};
    if (!fs::is_regular_file(status)) return {.kind = Unreadable, .why = name + " is no file"};
    std::string text(OfflineSaveStorage::MaxDigestBytes + 1, '\0');
    try {
        std::ifstream stream = SaveFile::OpenRead(digest);
        stream.read(text.data(), std::ssize(text));
        if (stream.bad()) Base::File::ThrowError("read", digest, errno);
        text.resize(static_cast<size_t>(stream.gcount()));
    } catch (const Base::IOException& failure) {
        return {.kind = Unreadable, .why = failure.message()};
    }
    if (text.size() > OfflineSaveStorage::MaxDigestBytes) {
        return {.kind = Garbled,
                .why = Base::Format("{0} holds more than the {1} bytes of a digest", name,
                                    OfflineSaveStorage::MaxDigestBytes)};
    }
    // As an editor or another system may leave it: with a byte order mark, other line ends, spaces, capitals.
    if (text.starts_with(ByteOrderMark)) text.erase(0, ByteOrderMark.size());
    std::vector<std::string> lines;
    for (const std::string& line : Base::Split(text, "\n")) {
        std::string trimmed = Base::Trim(line, " \t\r\v\f");
        std::ranges::transform(trimmed, trimmed.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
        if (!trimmed.empty()) lines.push_back(std::move(trimmed));
    }
    // Only the first line speaks of the file as it is. The others may have been lost to a cut or a block.
    if (lines.empty() || !IsDigest(lines.front())) return {.kind = Garbled, .why = name + " holds no digest"};
    Digests digests;
    std::ranges::copy_if(lines, std::back_inserter(digests.known), IsDigest);
    return digests;
}

/// The digest of a file's content, unless it cannot be read.
std::optional<std::string> DigestOfContent(const fs::path& file) {
    try {
        return Base::Md5Hex(Base::File::ReadAllText(file, OfflineSaveStorage::MaxSaveBytes));
    } catch (const Base::Exception&) {
        return std::nullopt;
    }
}

/// Whatever stands where a file is to be written and is no file is moved aside, as it cannot be written over.
void ClearTheWay(const fs::path& file) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(file, error);
    if (!fs::exists(status) || fs::is_regular_file(status) || fs::is_symlink(status)) return;
    const fs::path aside = file.string() + ".aside";
    Warn(Base::Format("{0} is no file; it is set aside as {1}", file.string(), aside.string()));
    fs::remove_all(aside, error);
    Base::File::Move(file, aside);
}

/// `follows` is the version that the file's new one replaces, when the file's own digests may not name it.
void WriteDigests(const fs::path& file, std::string_view text, const std::optional<std::string>& follows = {}) {
    // The file may hold any version that its digests name, once a write was cut short between the two files.
    std::vector<std::string> digests = {Base::Md5Hex(text)};
    std::vector<std::string> earlier = ReadDigests(file).known;
    if (follows) earlier.insert(earlier.begin(), Base::Md5Hex(*follows));
    for (const std::string& known : earlier) {
        if (digests.size() < 3 && !Base::Contains(digests, known)) digests.push_back(known);
    }
    ClearTheWay(DigestOf(file));
    SaveFile::WriteAllText(DigestOf(file), Base::Join("\n", digests));
}

void WriteWithDigest(const fs::path& file, std::string_view text, const std::optional<std::string>& follows = {}) {
    const fs::path digest = DigestOf(file);
    std::optional<std::string> before;
    std::error_code error;
    const bool wasThere = fs::exists(fs::symlink_status(digest, error));
    try {
        if (fs::is_regular_file(fs::symlink_status(digest, error))) {
            before = Base::File::ReadAllText(digest, OfflineSaveStorage::MaxDigestBytes);
        }
    } catch (const Base::Exception&) {
    }
    WriteDigests(file, text, follows);
    try {
        SaveFile::WriteAllText(file, text);
    } catch (const Base::Exception&) {
        // Else the digest names a version that was never written, and the next start would tell of a game that ended
        // while it saved. Where that cannot be undone, the file is still a version that the digest names.
        try {
            if (before) SaveFile::WriteAllText(digest, *before);
            if (!wasThere) fs::remove(digest, error);
        } catch (const Base::Exception& failure) {
            Warn(Base::Format("Cannot put back {0}: {1}", digest.string(), failure.message()));
        }
        throw;
    }
}

/// A member of a save's text, if it has one of that type, whether or not the rest can be read.
template <class T>
std::optional<T> MemberOf(JSON::IJSON& json, std::string_view text, const std::string& name) {
    try {
        const Base::Value decoded = json.Decode(text);
        const auto* members = decoded.TryGet<JSON::UntypedMap>();
        const Base::Value* member = members ? members->Find(Base::Value::From(name)) : nullptr;
        const T* value = member ? member->TryGet<T>() : nullptr;
        return value ? std::optional(*value) : std::nullopt;
    } catch (const Base::Exception&) {
        return std::nullopt;
    }
}

/// Whether `first` comes before `second` in a digest file's list of versions, newest first.
bool IsListedBefore(const std::vector<std::string>& known, const std::string& first, const std::string& second) {
    const auto at = std::ranges::find(known, first);
    return at != known.end() && std::find(at, known.end(), second) != known.end();
}

/// Whether the previous version was written after the save, as when the two files were swapped by hand. The save's
/// digest lists what was written to its name, newest first: when it names the previous version before the save, the
/// digests stayed where they were. When they went with their files, the previous version's digest lists the save's
/// content after its own. A digest edited by hand, or a write by a second game, can leave either pattern too, so the
/// last requests that the two name must agree: otherwise the save goes first, and a clock set back between them only
/// keeps the save first. Were the previous version taken first wrongly, the save would be written over.
bool IsPreviousNewer(JSON::IJSON& json, const fs::path& save, const fs::path& previous) {
    std::string saved, before;
    try {
        saved = Base::File::ReadAllText(save, OfflineSaveStorage::MaxSaveBytes);
        before = Base::File::ReadAllText(previous, OfflineSaveStorage::MaxSaveBytes);
    } catch (const Base::Exception&) {
        return false;
    }
    const std::string savedDigest = Base::Md5Hex(saved), beforeDigest = Base::Md5Hex(before);
    if (savedDigest == beforeDigest) return false;
    if (!IsListedBefore(ReadDigests(save).known, beforeDigest, savedDigest) &&
        !IsListedBefore(ReadDigests(previous).known, beforeDigest, savedDigest)) {
        return false;
    }
    const std::optional<int64_t> savedAt = MemberOf<int64_t>(json, saved, "lastRequestTime");
    const std::optional<int64_t> beforeAt = MemberOf<int64_t>(json, before, "lastRequestTime");
    return savedAt && beforeAt && *beforeAt > *savedAt;
}

constexpr std::string_view SetAsideKinds[] = {"kept", "unusable"};

struct Aside {
    fs::path file;
    int number = 0;
};

/// The highest number a file put aside is given. One numbered past it was not put aside by the game, and counting on
/// from it would overflow: it is passed over, and after it the numbers begin again at 1.
constexpr int MaxAsideNumber = 999'999'999;

/// The files that were put aside from `file` as `kind`, oldest first: each is numbered one above the one before.
std::vector<Aside> AsidesOf(const fs::path& file, std::string_view kind) {
    const std::string prefix = Base::Format("{0}.{1}-", file.filename().string(), kind);
    std::vector<Aside> asides;
    std::error_code error;
    for (auto entry = fs::directory_iterator(file.parent_path(), error); !error && entry != fs::directory_iterator();
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        const std::optional<int> number =
            name.starts_with(prefix) ? Base::TryParse<int>(name.substr(prefix.size())) : std::nullopt;
        if (number && *number > 0 && *number <= MaxAsideNumber) asides.push_back({entry->path(), *number});
    }
    std::ranges::sort(asides, {}, &Aside::number);
    return asides;
}

/// Moves a file and its digest to the names beside them numbered after the newest put aside so, and returns the file's
/// new name.
fs::path PutAside(const fs::path& file, std::string_view kind) {
    const std::vector<Aside> asides = AsidesOf(file, kind);
    for (int number = asides.empty() ? 1 : asides.back().number % MaxAsideNumber + 1;;
         number = number % MaxAsideNumber + 1) {
        const fs::path aside = Base::Format("{0}.{1}-{2}", file.string(), kind, number);
        if (IsThere(aside) || IsThere(DigestOf(aside))) continue;
        Base::File::Move(file, aside);
        if (IsThere(DigestOf(file))) Base::File::Move(DigestOf(file), DigestOf(aside));
        return aside;
    }
}

/// The days won in all shops, by the wins that a save records for each.
int WinsIn(const JSON::UntypedMap& regions) {
    int64_t total = 0;
    for (const auto& [region, wins] : regions) {
        if (const int64_t* count = wins.TryGet<int64_t>(); count && *count > 0) {
            total = std::min<int64_t>(total + *count, 1'000'000);
        }
    }
    return static_cast<int>(total);
}

int WinsOf(const GameState& state) {
    int64_t total = 0;
    for (const auto& [region, wins] : state.regions) total = std::min<int64_t>(total + std::max(wins, 0), 1'000'000);
    return static_cast<int>(total);
}

/// Whether the game that goes on holds all that a file put aside holds: it is an earlier version of the same game, or
/// so damaged that it names no time. One of another game, or of a later time, is all that is left of that progress.
/// So is one with more days won or more time played: its times may have been set by another clock.
bool IsOvertaken(JSON::IJSON& json, const std::string& text, const GameState* goingOn) {
    const std::optional<int64_t> created = MemberOf<int64_t>(json, text, "creationTime");
    const std::optional<int64_t> requested = MemberOf<int64_t>(json, text, "lastRequestTime");
    if (!created || !requested) return true;
    if (!goingOn || *created != goingOn->creationTime.ToUnixMilliseconds()) return false;
    const std::optional<JSON::UntypedMap> regions = MemberOf<JSON::UntypedMap>(json, text, "regions");
    return *requested <= goingOn->lastRequestTime.ToUnixMilliseconds() &&
           MemberOf<int64_t>(json, text, "totalTimeInGame").value_or(0) <= goingOn->totalTimeInGame &&
           (regions ? WinsIn(*regions) : 0) <= WinsOf(*goingOn);
}

/// Removes all but the newest few files put aside from the save and its previous version, unless a file is the only
/// copy of what the game that goes on lacks. Each fault met would otherwise leave one more, and fill the disk.
void RemoveOldAsides(JSON::IJSON& json, const fs::path& save, const GameState* goingOn) {
    const fs::path previous = save.string() + OfflineSaveStorage::PreviousExtension;
    std::vector<fs::path> old;
    std::vector<std::string> kept;
    const auto keep = [&](const fs::path& file) {
        if (std::optional<std::string> text = DigestOfContent(file)) kept.push_back(std::move(*text));
    };
    keep(save);
    keep(previous);
    for (const fs::path& file : {save, previous}) {
        for (const std::string_view kind : SetAsideKinds) {
            const std::vector<Aside> asides = AsidesOf(file, kind);
            const size_t oldCount = asides.size() - std::min(asides.size(), OfflineSaveStorage::KeptAsideCount);
            for (size_t index = 0; index < asides.size(); ++index) {
                if (index < oldCount)
                    old.push_back(asides[index].file);
                else
                    keep(asides[index].file);
            }
        }
    }
    for (const fs::path& file : old) {
        std::error_code error;
        // What stood in the save's place and is no file may hold anything.
        if (!fs::is_regular_file(fs::symlink_status(file, error))) continue;
        std::string text;
        try {
            text = Base::File::ReadAllText(file, OfflineSaveStorage::MaxSaveBytes);
        } catch (const Base::Exception&) {
            continue;
        }
        const bool isCopy = Base::Contains(kept, Base::Md5Hex(text));
        if (!isCopy && !IsOvertaken(json, text, goingOn)) continue;
        if (fs::remove(file, error) && !error) fs::remove(DigestOf(file), error);
        if (error) Warn(Base::Format("Cannot remove {0}: {1}", file.string(), error.message()));
    }
}

/// The numbers of a version such as "1.12.0"; none for a text that is not one.
std::vector<int> NumbersOf(std::string_view version) {
    std::vector<int> numbers;
    for (const std::string& part : Base::Split(version, ".")) {
        const std::optional<int> number = Base::TryParse<int>(part);
        if (!number || *number < 0) return {};
        numbers.push_back(*number);
    }
    return numbers;
}

std::string StoredPlayerId() {
    try {
        return Engine::Preferences::GetString(OfflineSaveStorage::PlayerIDKey);
    } catch (const Base::Exception&) {
        return {};
    }
}

/// Whether an id can name a save of its own. The game makes ids of letters, digits and dashes; anything else would
/// name another file, such as another save's previous version, or a file in another folder.
bool IsPlayerId(std::string_view id) {
    const auto isAllowed = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; };
    return !id.empty() && std::ranges::all_of(id, isAllowed);
}

std::string StorePlayerId(std::string id) {
    Engine::Preferences::SetString(OfflineSaveStorage::PlayerIDKey, id);
    Engine::Preferences::Save();
    return id;
}

bool HasSaveOf(const std::string& id) {
    std::error_code error;
    const fs::path save =
        Engine::Folders::persistentData() / Base::Format("{0}_{1}", OfflineSaveStorage::GameStateIDKey, id);
    return fs::exists(save, error) || fs::exists(save.string() + OfflineSaveStorage::PreviousExtension, error);
}

fs::path SaveOf(const std::string& id) {
    return Engine::Folders::persistentData() / Base::Format("{0}_{1}", OfflineSaveStorage::GameStateIDKey, id);
}

/// Whether the digests of a player's save are still there, as after the save and its previous version were deleted.
/// A digest of one version alone may be of a first save that the end of the game cut short, before there was a game.
bool HasTracesOf(const std::string& id) {
    const fs::path save = SaveOf(id);
    return IsThere(DigestOf(save.string() + OfflineSaveStorage::PreviousExtension)) ||
           ReadDigests(save).known.size() > 1;
}

/// A player's save in the folder, by what it holds.
struct FoundSave {
    std::string id;
    /// Whether either file could be read.
    bool isReadable = false;
    Base::DateTime at;
    int wins = 0;

    /// The most progress first, then the last played; never by the files' times, which a copy does not keep.
    bool operator<(const FoundSave& other) const {
        if (isReadable != other.isReadable) return isReadable;
        if (wins != other.wins) return wins > other.wins;
        if (at != other.at) return at > other.at;
        return id < other.id;
    }
};

/// What a save's text says of its progress: when it was played last, and the days won in all shops.
bool ReadProgress(JSON::IJSON* json, const fs::path& file, FoundSave& found) {
    std::string text;
    try {
        text = Base::File::ReadAllText(file, OfflineSaveStorage::MaxSaveBytes);
    } catch (const Base::Exception&) {
        return false;
    }
    if (!json) return false;
    const std::optional<int64_t> at = MemberOf<int64_t>(*json, text, "lastRequestTime");
    const std::optional<JSON::UntypedMap> regions = MemberOf<JSON::UntypedMap>(*json, text, "regions");
    if (!at || !regions) return false;
    try {
        found.at = Base::DateTime::FromUnixMilliseconds(*at);
    } catch (const Base::Exception&) {
        return false;
    }
    found.wins = WinsIn(*regions);
    return found.isReadable = true;
}

/// Every player's save in the folder, the best first. A previous version may be all that is left of one.
std::vector<FoundSave> FindSaves(JSON::IJSON* json) {
    const std::string prefix = std::string(OfflineSaveStorage::GameStateIDKey) + "_";
    std::vector<std::string> ids;
    std::error_code error;
    for (const auto& file : fs::directory_iterator(Engine::Folders::persistentData(), error)) {
        // One with another extension is unfinished, or has been set aside.
        const fs::path& name = file.path();
        const bool isSave = !name.has_extension() || name.extension() == OfflineSaveStorage::PreviousExtension;
        const std::string stem = name.stem().string();
        if (!stem.starts_with(prefix) || !isSave || !IsPlayerId(stem.substr(prefix.size()))) continue;
        // A link to nowhere, or a folder, is no save.
        if (!file.is_regular_file(error)) continue;
        if (!Base::Contains(ids, stem.substr(prefix.size()))) ids.push_back(stem.substr(prefix.size()));
    }
    std::vector<FoundSave> saves;
    for (const std::string& id : ids) {
        FoundSave found{.id = id};
        if (!ReadProgress(json, SaveOf(id), found)) {
            ReadProgress(json, SaveOf(id).string() + OfflineSaveStorage::PreviousExtension, found);
        }
        saves.push_back(std::move(found));
    }
    std::stable_sort(saves.begin(), saves.end());
    return saves;
}

/// The progress of a file that holds more days won or more time played than the game going on, if it does.
std::optional<FoundSave> AheadOf(JSON::IJSON& json, const fs::path& file, const GameState& goingOn) {
    std::error_code error;
    if (!fs::is_regular_file(fs::status(file, error))) return std::nullopt;
    std::string text;
    try {
        text = Base::File::ReadAllText(file, OfflineSaveStorage::MaxSaveBytes);
    } catch (const Base::Exception&) {
        return std::nullopt;
    }
    // A later time alone may be another clock's: more days won or more time played is progress that the game lacks.
    FoundSave found;
    if (!ReadProgress(&json, file, found)) return std::nullopt;
    const bool isAhead = found.wins > WinsOf(goingOn) ||
                         MemberOf<int64_t>(json, text, "totalTimeInGame").value_or(0) > goingOn.totalTimeInGame;
    return isAhead ? std::optional(found) : std::nullopt;
}

/// A told save stands as its player id and the time it was played last: once played again, it is news again.
std::string ToldEntryOf(const std::string& id, Base::DateTime at) { return Base::Format("{0} {1}", id, at.ticks()); }

bool IsTold(const std::string& entry) {
    return Base::Contains(Base::Split(Engine::Preferences::GetString(OfflineSaveStorage::ToldSavesKey), "\n"), entry);
}

void MarkTold(const std::string& entry) {
    if (IsTold(entry)) return;
    std::vector<std::string> entries =
        Base::Split(Engine::Preferences::GetString(OfflineSaveStorage::ToldSavesKey), "\n");
    std::erase(entries, std::string());
    entries.push_back(entry);
    // A few are enough: a folder holds a few saves.
    if (entries.size() > 16) entries.erase(entries.begin(), entries.end() - 16);
    Engine::Preferences::SetString(OfflineSaveStorage::ToldSavesKey, Base::Join("\n", entries));
}

void SavePreferences() {
    try {
        Engine::Preferences::Save();
    } catch (const Base::Exception& failure) {
        // The notice is still shown in this run; only a later one would not find it.
        Warn(Base::Format("A notice cannot be kept for a later start: {0}", failure.message()));
    }
}

std::string LineOf(const SaveNotice& notice) {
    return Base::Format("{0} {1} {2} {3} {4} {5} {6}", static_cast<int>(notice.kind), notice.playerId,
                        notice.at ? Base::ToText(notice.at->ticks()) : std::string("-"), notice.wins,
                        notice.otherId.empty() ? std::string("-") : notice.otherId, notice.otherAt.ticks(),
                        notice.otherWins);
}

std::optional<SaveNotice> NoticeOf(std::string_view line) {
    const std::vector<std::string> fields = Base::Split(line, " ");
    if (fields.size() != 7) return std::nullopt;
    const std::optional<int> kind = Base::TryParse<int>(fields[0]);
    const std::optional<int64_t> at = Base::TryParse<int64_t>(fields[2]);
    const std::optional<int> wins = Base::TryParse<int>(fields[3]);
    const std::optional<int64_t> otherAt = Base::TryParse<int64_t>(fields[5]);
    const std::optional<int> otherWins = Base::TryParse<int>(fields[6]);
    const auto isTime = [](std::optional<int64_t> ticks) {
        return ticks && *ticks >= 0 && *ticks <= Base::DateTime::MaxTicks;
    };
    if (!kind || *kind < 0 || *kind > static_cast<int>(SaveNotice::Kind::KeptAside) || !IsPlayerId(fields[1]) ||
        (fields[2] != "-" && !isTime(at)) || !wins || !isTime(otherAt) || !otherWins) {
        return std::nullopt;
    }
    SaveNotice notice{
        .kind = static_cast<SaveNotice::Kind>(*kind),
        .playerId = fields[1],
        .at = at ? std::optional(Base::DateTime(*at, Base::DateTimeKind::Utc)) : std::nullopt,
        .wins = *wins,
        .otherAt = Base::DateTime(*otherAt, Base::DateTimeKind::Utc),
        .otherWins = *otherWins,
    };
    // Only word of another save names one, and "-" is an id as good as any.
    if (!notice.isOfProgress()) notice.otherId = fields[4];
    return notice;
}

void StoreDue(const std::vector<SaveNotice>& notices) {
    std::vector<std::string> lines;
    for (const SaveNotice& notice : notices) lines.push_back(LineOf(notice));
    Engine::Preferences::SetString(OfflineSaveStorage::DueNoticesKey, Base::Join("\n", lines));
    SavePreferences();
}

}  // namespace

std::shared_ptr<GameState> OfflineSaveStorage::Load() {
    _first = IsPreviousNewer(*_json, SavePath(), PreviousPath()) ? Source::Previous : Source::Save;
    if (_first == Source::Previous) {
        Warn(Base::Format("{0} was written after {1}, by what the digests say; it goes on", PreviousPath().string(),
                          SavePath().string()));
    }
    return Read(_first);
}

std::shared_ptr<GameState> OfflineSaveStorage::LoadPrevious() {
    return Read(_first == Source::Save ? Source::Previous : Source::Save);
}

fs::path OfflineSaveStorage::PathOf(Source source) { return source == Source::Save ? SavePath() : PreviousPath(); }

std::shared_ptr<GameState> OfflineSaveStorage::Read(Source source) {
    const fs::path file = PathOf(source);
    std::string text;
    try {
        text = SaveFile::ReadAllText(file, SaveFileUtility::TextEncoding::Utf8, MaxSaveBytes);
    } catch (const Base::UnauthorizedAccessException& failure) {
        // Whole or not, the file is out of the game's reach until its owner lets it read it.
        throw ForbiddenSaveException(failure.message());
    }
    const fs::path other = PathOf(source == Source::Save ? Source::Previous : Source::Save);
    const std::string digest = Base::Md5Hex(text);
    const Digests digests = ReadDigests(file);
    std::optional<std::string> doubt;
    std::optional<SaveNotice::Kind> doubtTold;
    bool isVouched = true;
    const std::optional<std::string> otherDigest = DigestOfContent(other);
    if (Base::Contains(digests.known, digest)) {
        // Checked by its digest, but against the version before the last that was written: that write was lost, or
        // an older copy was put in the file's place. Unless the last one named is the other file, which is still
        // there: then nothing was lost.
        // When the other file holds this same version, the game was ended while it wrote the last: that version was
        // rotated already, and its digest written, when the write was cut short.
        if (digests.known.front() != digest) {
            doubt = Base::Format("{0} holds a version from before the last one written", file.filename().string());
            if (digests.known.front() != otherDigest) {
                doubtTold = otherDigest == digest ? SaveNotice::Kind::CutShort : SaveNotice::Kind::Older;
            }
        }
    } else if (const std::vector<std::string> others = ReadDigests(other).known; Base::Contains(others, digest)) {
        // The files, or their digests, changed places. What a digest names was written whole, and is the last one
        // written when it comes first.
        doubt = Base::Format("only {0} names {1}", DigestOf(other).filename().string(), file.filename().string());
        if (others.front() != digest) doubtTold = SaveNotice::Kind::Older;
    } else if (digests.kind == Digests::Kind::Whole && otherDigest != digests.known.front()) {
        throw Base::InvalidDataException(Base::Format("{0} does not match its digest", file.filename().string()));
    } else {
        // A save of a build that wrote no digests has no digest and no previous version.
        const bool isOlderThanDigests =
            source == Source::Save && digests.kind == Digests::Kind::Missing && !IsThere(PreviousPath());
        if (!isOlderThanDigests) {
            isVouched = false;
            // Files copied by hand can leave one file's digest beside the other: that says nothing of this file. Nor
            // does a digest that was not copied, or cannot be read; a garbled one is damage near the save.
            doubt = digests.kind == Digests::Kind::Whole
                        ? Base::Format("{0} holds the digest of {1}", DigestOf(file).filename().string(),
                                       other.filename().string())
                        : digests.why;
            if (digests.kind == Digests::Kind::Whole || digests.kind == Digests::Kind::Garbled) {
                doubtTold = SaveNotice::Kind::Unchecked;
            }
        }
    }
    // Before the state is read, as a newer version may name what this one does not know.
    if (const std::optional<std::string> version = MemberOf<std::string>(*_json, text, "version")) {
        const std::vector<int> numbers = NumbersOf(*version);
        if (!numbers.empty() && numbers > NumbersOf(Engine::Application::Version)) {
            const std::string what = Base::Format("{0} was saved by version {1} of the game, newer than this one, {2}",
                                                  file.filename().string(), *version, Engine::Application::Version);
            // Without a digest that vouches for it, the version named may be damage as well as the truth.
            if (!isVouched) throw Base::InvalidDataException(what + ", and no digest vouches for it");
            throw NewerSaveException(what);
        }
    }
    auto state = _json->Decode<std::shared_ptr<GameState>>(text);
    if (!state) throw Base::InvalidDataException("The save holds no game state");
    _read = source;
    _doubt = std::move(doubt);
    _doubtTold = doubtTold;
    _good = std::move(text);
    // A save that the previous version was written after is older than what goes on.
    _mayReplaceSave = source == Source::Save || source == _first;
    // The previous version is the one before a save that its digest vouches for, when that digest names it after the
    // save. One that it does not name so, such as a newer save put in its place by hand, is kept.
    const auto isNamed = [&] {
        return !IsThere(other) || (otherDigest && IsListedBefore(digests.known, digest, *otherDigest));
    };
    _mayReplacePrevious = source == Source::Previous || (isVouched && isNamed());
    return state;
}

void OfflineSaveStorage::GoOnWith(const GameState& state) {
    if (_read == Source::None || !_good) throw Base::InvalidOperationException("No saved game has been read");
    const fs::path file = PathOf(_read);
    if (_doubt) {
        Warn(Base::Format("{0} cannot be checked, as {1}; it goes on and gets a new digest", file.string(), *_doubt));
        WriteDigests(file, *_good);
    }
    // The newer file could not be played.
    if (_read != _first) {
        const fs::path newer = PathOf(_first);
        const bool isThere = IsThere(newer);
        // Setting the file aside takes two steps, the file and then its digest, and a start that ends between them
        // leaves the file missing: it is not, and was damaged.
        const std::vector<Aside> asides = AsidesOf(newer, "unusable");
        const bool isHalfSetAside =
            !isThere && IsThere(DigestOf(newer)) && !asides.empty() && !IsThere(DigestOf(asides.back().file));
        if (isThere) Warn(Base::Format("{0} is kept as {1}", newer.string(), PutAside(newer, "unusable").string()));
        Tell({.kind = isThere || isHalfSetAside ? SaveNotice::Kind::Damaged : SaveNotice::Kind::Missing}, &state);
    } else if (_doubtTold) {
        Tell({.kind = *_doubtTold}, &state);
    }
    _doubt.reset();
    _doubtTold.reset();
    // At the start, rather than at the first save, so that the player hears of it with the other word of the start.
    if (!_mayReplacePrevious && AheadOf(*_json, PreviousPath(), state)) {
        _mayReplacePrevious = ClearForWriting(PreviousPath(), false, state);
    }
    RemoveOldAsides(*_json, SavePath(), &state);
}

bool OfflineSaveStorage::ClearForWriting(const fs::path& file, bool mayReplace, const GameState& goingOn) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(file, error);
    if (!fs::exists(status)) return false;
    const bool isFile = fs::is_regular_file(status) || fs::is_symlink(status);
    if (mayReplace && isFile) return false;
    const fs::path aside = PutAside(file, isFile ? "kept" : "unusable");
    Warn(Base::Format("{0}, {1}, is kept as {2}", file.string(), isFile ? "which was not read" : "which is no file",
                      aside.string()));
    // Unread, it may be a later or a better version of the game, such as one put in the file's place by hand: then
    // the player hears where it went.
    if (const std::optional<FoundSave> found = isFile ? AheadOf(*_json, aside, goingOn) : std::nullopt) {
        const std::string prefix = Base::Format("{0}_", GameStateIDKey);
        const std::string name = aside.filename().string();
        Tell({.kind = SaveNotice::Kind::KeptAside,
              .otherId = name.starts_with(prefix) ? name.substr(prefix.size()) : name,
              .otherAt = found->at,
              .otherWins = found->wins},
             &goingOn);
    }
    return true;
}

void OfflineSaveStorage::Save(const GameState& state) {
    const std::string text = _json->Encode(state, nullptr);
    bool isAnySetAside = false;
    if (_good) {
        const fs::path previous = PreviousPath();
        isAnySetAside = ClearForWriting(previous, _mayReplacePrevious, state);
        // By its content as well as its digest: the digest may be another file's.
        const std::vector<std::string> known = ReadDigests(previous).known;
        const std::string good = Base::Md5Hex(*_good);
        if (DigestOfContent(previous) != good || known.empty() || known.front() != good) {
            WriteWithDigest(previous, *_good);
        }
        _mayReplacePrevious = true;
    }
    isAnySetAside |= ClearForWriting(SavePath(), _mayReplaceSave, state);
    // The save follows the version now in the previous one also where the save's digest was put aside with the save.
    WriteWithDigest(SavePath(), text, _good);
    _mayReplaceSave = true;
    _good = text;
    if (isAnySetAside) RemoveOldAsides(*_json, SavePath(), &state);
}

std::vector<fs::path> OfflineSaveStorage::SetAside() {
    std::vector<fs::path> kept;
    for (const fs::path& file : {SavePath(), PreviousPath()}) {
        if (IsThere(file)) kept.push_back(PutAside(file, "unusable"));
    }
    _good.reset();
    _read = Source::None;
    _first = Source::Save;
    _doubt.reset();
    _doubtTold.reset();
    _mayReplaceSave = _mayReplacePrevious = true;
    RemoveOldAsides(*_json, SavePath(), nullptr);
    Tell({.kind = SaveNotice::Kind::SetAside});
    return kept;
}

void OfflineSaveStorage::TellOfOtherSaves(const GameState& playing) {
    const std::string id = GetPlayerId();
    const std::vector<SaveNotice> due = SaveNotice::Due();
    for (const FoundSave& other : FindSaves(_json.get())) {
        // One that cannot be read is news again once it can.
        const Base::DateTime at = other.isReadable ? other.at : Base::DateTime();
        const auto isOfIt = [&](const SaveNotice& notice) {
            return !notice.isOfProgress() && notice.playerId == id && notice.otherId == other.id &&
                   notice.otherAt == at;
        };
        if (other.id == id || IsTold(ToldEntryOf(other.id, at)) || std::ranges::any_of(due, isOfIt)) continue;
        using enum SaveNotice::Kind;
        Tell({.kind = other.isReadable ? Other : OtherUnreadable,
              .otherId = other.id,
              .otherAt = at,
              .otherWins = other.wins},
             &playing);
    }
}

void OfflineSaveStorage::Tell(SaveNotice notice, const GameState* state) {
    if (notice.playerId.empty()) notice.playerId = GetPlayerId();
    if (state) {
        notice.at = state->lastRequestTime;
        notice.wins = WinsOf(*state);
    }
    SaveNotice::Add(notice);
    if (_tell) _tell(notice);
}

std::string OfflineSaveStorage::GetPlayerId() {
    // Once known, the player's files are this storage's for good: another player's save, which the player may choose
    // for the next start, is never written over by the game still being played.
    if (!_playerId) _playerId = ChoosePlayerId();
    return *_playerId;
}

std::string OfflineSaveStorage::ChoosePlayerId() {
    const std::string stored = StoredPlayerId();
    if (!stored.empty() && !IsPlayerId(stored))
        Warn(Base::Format("The player id \"{0}\" is none, and is replaced", stored));
    const bool isNamed = IsPlayerId(stored);
    if (isNamed && HasSaveOf(stored)) return stored;
    // The named player's save is gone, whatever else the folder holds and though the player had begun anew: that is
    // told, and another player's save is offered beside the new game rather than taken up in silence.
    if (isNamed && HasTracesOf(stored)) {
        // Meant to start anew, so that no later call takes up another player's save for it before it has saved.
        const std::string id = Base::NewGuid();
        // Kept by the one write that keeps the notice: an end of the game between two would lose the word.
        Engine::Preferences::SetString(NewPlayerIDKey, id);
        Engine::Preferences::SetString(PlayerIDKey, id);
        Warn(Base::Format("The save of {0} is gone, and only its digests are left; a new game begins as {1}", stored,
                          id));
        Tell({.kind = SaveNotice::Kind::Gone, .playerId = id});
        return id;
    }
    if (isNamed && stored == Engine::Preferences::GetString(NewPlayerIDKey)) return stored;
    const std::vector<FoundSave> saves = FindSaves(_json.get());
    if (!saves.empty()) {
        const FoundSave& chosen = saves.front();
        std::optional<SaveNotice> notice;
        if (isNamed) {
            // Whether the player's files were deleted, or their first save was cut short, the save that goes on is
            // another's: the player hears so, and of the other saves after the start, each with the way to it. One that
            // cannot be read is told of as it is set aside.
            Warn(Base::Format("The player id {0} names no save, so the save of {1} goes on", stored, chosen.id));
            if (chosen.isReadable) {
                notice = {
                    .kind = SaveNotice::Kind::TakenUp, .playerId = chosen.id, .at = chosen.at, .wins = chosen.wins};
            }
        } else if (saves.size() > 1 && saves[1].isReadable) {
            // Among several, the player hears which went on, and of the next best.
            notice = {.kind = SaveNotice::Kind::Chosen,
                      .playerId = chosen.id,
                      .at = chosen.at,
                      .wins = chosen.wins,
                      .otherId = saves[1].id,
                      .otherAt = saves[1].at,
                      .otherWins = saves[1].wins};
        }
        if (!notice) return StorePlayerId(chosen.id);
        // As with a save that is gone: the choice and the word of it are kept together.
        Engine::Preferences::SetString(PlayerIDKey, chosen.id);
        Tell(*notice);
        return chosen.id;
    }
    return isNamed ? stored : StorePlayerId(Base::NewGuid());
}

void OfflineSaveStorage::SwitchTo(const std::string& playerId) {
    if (!IsPlayerId(playerId)) throw Base::ArgumentException(Base::Format("No player id: {0}", playerId));
    // The one left is known to the player, who has just chosen the other.
    FoundSave current{.id = StoredPlayerId()};
    if (IsPlayerId(current.id) && ReadProgress(_json.get(), SaveOf(current.id), current)) {
        MarkTold(ToldEntryOf(current.id, current.at));
    }
    StorePlayerId(playerId);
}

std::vector<SaveNotice> SaveNotice::Due() {
    std::vector<SaveNotice> notices;
    for (const std::string& line : Base::Split(Engine::Preferences::GetString(OfflineSaveStorage::DueNoticesKey), "\n",
                                               Base::SplitOptions::RemoveEmptyEntries)) {
        if (std::optional<SaveNotice> notice = NoticeOf(line)) notices.push_back(std::move(*notice));
    }
    return notices;
}

void SaveNotice::Add(const SaveNotice& notice) {
    std::vector<SaveNotice> notices = Due();
    if (Base::Contains(notices, notice)) return;
    // What became of the player's own progress is told before any word of another save.
    const auto isOfProgress = [](const SaveNotice& due) { return due.isOfProgress(); };
    notices.insert(notice.isOfProgress() ? std::ranges::find_if_not(notices, isOfProgress) : notices.end(), notice);
    // A few are enough to keep of the word of other saves, the oldest going first. Word of the player's progress goes
    // only once read, unless far more have piled up unread than any player reads.
    while (std::ranges::count_if(notices, std::not_fn(isOfProgress)) > 8) {
        notices.erase(std::ranges::find_if_not(notices, isOfProgress));
    }
    if (notices.size() > 64) notices.erase(notices.begin(), notices.end() - 64);
    StoreDue(notices);
}

void SaveNotice::Read(const SaveNotice& notice) {
    // Only then: one dropped unread, among too many, is told again at a later start.
    // A file put aside is no save that the folder offers, and needs no mark.
    if (!notice.isOfProgress() && notice.kind != Kind::KeptAside) MarkTold(ToldEntryOf(notice.otherId, notice.otherAt));
    std::vector<SaveNotice> notices = Due();
    std::erase(notices, notice);
    StoreDue(notices);
}

void OfflineSaveStorage::ResetPlayerId() {
    const std::string id = Base::Replace(Base::NewGuid(), "-", "");
    Engine::Preferences::SetString(NewPlayerIDKey, id);
    StorePlayerId(id);
}

std::filesystem::path OfflineSaveStorage::SavePath() {
    return Engine::Folders::persistentData() / Base::Format("{0}_{1}", GameStateIDKey, GetPlayerId());
}

}  // namespace Qev::Jub::Meta::Protocol
