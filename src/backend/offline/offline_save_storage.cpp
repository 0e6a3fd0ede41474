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
    WriteDigests(file, text, follows);
    SaveFile::WriteAllText(file, text);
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

/// Whether the game that goes on holds all that a file put aside holds: it is an earlier version of the same game, or
/// so damaged that it names no time. One of another game, or of a later time, is all that is left of that progress.
bool IsOvertaken(JSON::IJSON& json, const std::string& text, const GameState* goingOn) {
    const std::optional<int64_t> created = MemberOf<int64_t>(json, text, "creationTime");
    const std::optional<int64_t> requested = MemberOf<int64_t>(json, text, "lastRequestTime");
    if (!created || !requested) return true;
    return goingOn && *created == goingOn->creationTime.ToUnixMilliseconds() &&
           *requested <= goingOn->lastRequestTime.ToUnixMilliseconds();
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

std::optional<std::string> OwnerOfNewestSave() {
    const std::string prefix = std::string(OfflineSaveStorage::GameStateIDKey) + "_";
    std::optional<std::string> owner;
    fs::file_time_type newest;
    for (const auto& file : std::filesystem::directory_iterator(Engine::Folders::persistentData())) {
        // One with another extension is unfinished, or has been set aside. A previous version may be all that is left.
        const fs::path& name = file.path();
        const bool isSave = !name.has_extension() || name.extension() == OfflineSaveStorage::PreviousExtension;
        const std::string stem = name.stem().string();
        if (!stem.starts_with(prefix) || !isSave || !IsPlayerId(stem.substr(prefix.size()))) continue;
        // A link to nowhere has no time, and is no save.
        std::error_code error;
        const fs::file_time_type written = file.last_write_time(error);
        if (error || !file.is_regular_file(error)) continue;
        if (!owner || written > newest) owner = stem.substr(prefix.size()), newest = written;
    }
    return owner;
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
    bool isDoubtTold = false;
    bool isVouched = true;
    const std::optional<std::string> otherDigest = DigestOfContent(other);
    if (Base::Contains(digests.known, digest)) {
        // Checked by its digest, but against the version before the last that was written: that write was lost, or
        // an older copy was put in the file's place. Unless the last one named is the other file, which is still
        // there: then nothing was lost.
        if (digests.known.front() != digest) {
            doubt = Base::Format("{0} holds a version from before the last one written", file.filename().string());
            isDoubtTold = digests.known.front() != otherDigest;
        }
    } else if (const std::vector<std::string> others = ReadDigests(other).known; Base::Contains(others, digest)) {
        // The files, or their digests, changed places. What a digest names was written whole, and is the last one
        // written when it comes first.
        doubt = Base::Format("only {0} names {1}", DigestOf(other).filename().string(), file.filename().string());
        isDoubtTold = others.front() != digest;
    } else if (digests.kind == Digests::Kind::Whole && otherDigest != digests.known.front()) {
        throw Base::InvalidDataException(Base::Format("{0} does not match its digest", file.filename().string()));
    } else {
        // A save of a build that wrote no digests has no digest and no previous version.
        const bool isOlderThanDigests =
            source == Source::Save && digests.kind == Digests::Kind::Missing && !IsThere(PreviousPath());
        if (!isOlderThanDigests) {
            isVouched = false;
            // Files copied by hand can leave one file's digest beside the other: that says nothing of this file.
            doubt = digests.kind == Digests::Kind::Whole
                        ? Base::Format("{0} holds the digest of {1}", DigestOf(file).filename().string(),
                                       other.filename().string())
                        : digests.why;
            isDoubtTold = digests.kind != Digests::Kind::Unreadable;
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
    _isDoubtTold = isDoubtTold;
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
        if (IsThere(newer))
            Warn(Base::Format("{0} is kept as {1}", newer.string(), PutAside(newer, "unusable").string()));
        Tell(state.lastRequestTime);
    } else if (_isDoubtTold) {
        Tell(state.lastRequestTime);
    }
    _doubt.reset();
    RemoveOldAsides(*_json, SavePath(), &state);
}

bool OfflineSaveStorage::ClearForWriting(const fs::path& file, bool mayReplace) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(file, error);
    if (!fs::exists(status)) return false;
    const bool isFile = fs::is_regular_file(status) || fs::is_symlink(status);
    if (mayReplace && isFile) return false;
    const fs::path aside = PutAside(file, isFile ? "kept" : "unusable");
    Warn(Base::Format("{0}, {1}, is kept as {2}", file.string(), isFile ? "which was not read" : "which is no file",
                      aside.string()));
    return true;
}

void OfflineSaveStorage::Save(const GameState& state) {
    const std::string text = _json->Encode(state, nullptr);
    bool isAnySetAside = false;
    if (_good) {
        const fs::path previous = PreviousPath();
        isAnySetAside = ClearForWriting(previous, _mayReplacePrevious);
        // By its content as well as its digest: the digest may be another file's.
        const std::vector<std::string> known = ReadDigests(previous).known;
        const std::string good = Base::Md5Hex(*_good);
        if (DigestOfContent(previous) != good || known.empty() || known.front() != good) {
            WriteWithDigest(previous, *_good);
        }
        _mayReplacePrevious = true;
    }
    isAnySetAside |= ClearForWriting(SavePath(), _mayReplaceSave);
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
    _mayReplaceSave = _mayReplacePrevious = true;
    RemoveOldAsides(*_json, SavePath(), nullptr);
    Tell(std::nullopt);
    return kept;
}

void OfflineSaveStorage::Tell(std::optional<Base::DateTime> resumedAt) const {
    if (_tell) _tell(resumedAt);
}

std::string OfflineSaveStorage::GetPlayerId() {
    const std::string stored = StoredPlayerId();
    if (!stored.empty() && !IsPlayerId(stored))
        Warn(Base::Format("The player id \"{0}\" is none, and is replaced", stored));
    if (!IsPlayerId(stored)) return StorePlayerId(OwnerOfNewestSave().value_or(Base::NewGuid()));
    if (HasSaveOf(stored) || stored == Engine::Preferences::GetString(NewPlayerIDKey)) return stored;
    const std::optional<std::string> owner = OwnerOfNewestSave();
    if (!owner) return stored;
    Warn(Base::Format("The player id {0} names no save, so the newest save, of {1}, goes on", stored, *owner));
    return StorePlayerId(*owner);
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
