#include "backend/device/kept_file.h"

#include <unordered_map>
#include <unordered_set>

#include "backend/device/device_commands.h"
#include "backend/offline/set_aside_files.h"
#include "base/collections.h"
#include "base/file.h"
#include "base/md5.h"
#include "base/text.h"
#include "foundation/json/json.h"
#include "foundation/logging/logger.h"
#include "foundation/storage/save_file.h"

namespace Qev::Jub::Meta::Protocol {
namespace {

namespace fs = std::filesystem;
using SaveFileUtility::SaveFile;

struct Logger : Diagnostics::StaticLogger<Logger> {
    static constexpr Diagnostics::LoggerNameAttribute loggerName{"Qev.Jub.Meta.Protocol.DeviceProgress"};
};

// Past the logging macros, which the shipped game leaves out: what becomes of the player's changes must be found.
void Warn(const std::string& message) {
    Logger::LogImpl(Diagnostics::LogLevel::Warn, Diagnostics::Caller::Here(), message);
}

}  // namespace

std::string KeptFile::Encode(const DeviceChange& change) const {
    std::string line = _json->Encode(change);
    // The codec escapes line breaks in texts, so that a line is a change.
    if (line.find('\n') != std::string::npos) throw Base::InvalidOperationException("A kept change spans lines");
    return line;
}

std::vector<DeviceChange> KeptFile::Read(bool& isRewritten) {
    const DigestedFile file(_path, MaxFileBytes), previous(PreviousPath(), MaxFileBytes);
    const bool wasThere = file.IsThere();
    std::optional<std::string> text = ReadText(file);
    const DigestedFile::Digests digests = file.ReadDigests();
    _read = Base::Md5Hex(text.value_or(""));
    _isLossTold = false;
    _good.reset();
    _before.reset();
    _isOnDisk = false;
    std::vector<std::string> unreadable;
    const DigestedFile::Digests beforeDigests = previous.ReadDigests();
    // A file of a version that wrote no digests, or whose digests are lost, is read as it stands, and guarded from the
    // next write on. Unless the digests of the version before it name it: the game wrote it, and the two may have
    // changed places since, the newer of them going on as below.
    if (text && digests.kind != DigestedFile::Digests::Kind::Whole &&
        !Base::Contains(beforeDigests.known, Base::Md5Hex(*text))) {
        _good = text;
        isRewritten = true;
        std::vector<DeviceChange> changes = Parse(Lines(*text), true, unreadable);
        if (!unreadable.empty())
            SetAside(unreadable, DeviceNotice::Kind::Unreadable, "they hold no change that this version keeps");
        return changes;
    }
    if (!text && !previous.IsThere()) return {};
    const std::optional<std::string> previousText = ReadText(previous);
    // Each names versions of its own file and of the other's, newest first. The two files, or their digests, may
    // have changed places.
    const auto isNamed = [&](const std::optional<std::string>& version) {
        if (!version) return false;
        const std::string digest = Base::Md5Hex(*version);
        return Base::Contains(digests.known, digest) || Base::Contains(beforeDigests.known, digest);
    };
    const auto isWrittenAfter = [&](const std::string& later, const std::string& earlier) {
        if (later == earlier) return false;
        for (const auto* known : {&digests.known, &beforeDigests.known}) {
            if (Base::Contains(*known, later) && Base::Contains(*known, earlier))
                return DigestedFile::IsListedBefore(*known, later, earlier);
        }
        return false;
    };
    // The version written last that a digest names.
    std::string newest = digests.known.empty() ? "" : digests.known.front();
    if (!beforeDigests.known.empty() && (newest.empty() || isWrittenAfter(beforeDigests.known.front(), newest)))
        newest = beforeDigests.known.front();
    // A line copied to another place, or two that changed places, leave the version that the digests name but for
    // them: where dropping one of two equal lines, or swapping two back, gives it, that version goes on, its changes in
    // the order that they were kept.
    const bool isMovedBack =
        text && !isNamed(text) && (DropCopiedLine(*text, isNamed) || SwapBack(*text, digests.known, isNamed));
    const bool isPreviousWhole = isNamed(previousText);
    if (isPreviousWhole) _before = previousText;
    const bool isToldUnreadable = wasThere && !text;
    const auto tellSteppedBack = [&] {
        Warn("The changes that the device kept were damaged, or rolled back, and those kept last may be lost");
        _notices.Tell({.kind = DeviceNotice::Kind::SteppedBack, .count = 0});
        _isLossTold = true;
    };

    // A version that was written whole: the newer of it and the version before it goes on.
    if (isNamed(text)) {
        const bool isPreviousNewer =
            isPreviousWhole && isWrittenAfter(Base::Md5Hex(*previousText), Base::Md5Hex(*text));
        _good = isPreviousNewer ? previousText : text;
        // What is found in it is found in that version, wherever it lies: as after a start that ended once it had
        // written the file anew, and before its digests named that the newest.
        _read = Base::Md5Hex(*_good);
        _isOnDisk = !isPreviousNewer && !isMovedBack;
        const bool isNewest = Base::Md5Hex(*_good) == newest;
        // Rolled back, or cut after a line: what was written after it is lost.
        if (!isNewest) tellSteppedBack();
        isRewritten = isPreviousNewer || !isNewest || isMovedBack;
        std::vector<DeviceChange> changes = Parse(Lines(*_good), true, unreadable);
        if (!unreadable.empty()) {
            SetAside(unreadable, DeviceNotice::Kind::Unreadable, "they hold no change that this version keeps");
            isRewritten = true;
        }
        return changes;
    }

    // Damaged: each line vouches for itself, and the version before it, where a digest names it, stands in for those
    // that do not.
    isRewritten = true;
    // Where the version before it is the newest that the digests name, as when the two changed places, nothing was
    // written after it: a line of the file that vouches for nothing is a damaged line of an older version, which it
    // holds whole.
    const bool isPreviousNewest = isPreviousWhole && Base::Md5Hex(*previousText) == newest;
    // And where the file's own digests name as its version one that the newest's name as written before it, the file
    // is a damaged copy of that older version: the game names a version in the file's digests before it writes a line
    // of it, and makes each version of the one before it, so the newest holds all that the older one held, as a
    // rewrite left it. Of the lines that the newest lacks, a day that a later rewrite folded again would count twice,
    // and a change that it dropped would come back: the newest goes on whole, as where the older version is whole, and
    // nothing of the file is lost.
    const bool isOfAnOlderVersion =
        isPreviousNewest && !digests.known.empty() && isWrittenAfter(newest, digests.known.front());
    const std::vector<std::string> lines = text && !isOfAnOlderVersion ? Lines(*text) : std::vector<std::string>();
    const std::vector<std::string> base = isPreviousWhole ? Lines(*previousText) : std::vector<std::string>();
    // Where the file holds the version before it, a line at a time, the changes after it are those kept since.
    bool isFollowing = isPreviousWhole && lines.size() >= base.size();
    for (size_t index = 0; isFollowing && index < base.size(); ++index)
        isFollowing = lines[index] == base[index] || !IsVouched(lines[index]);
    // The file begins with a version that it held whole, as when a line added after it was cut short: what follows
    // it was added since.
    const NamedLines named = NamedPrefix(lines, digests.known);
    // Unless the version before it was written after those lines: lines that changed places, or one cut inside, leave
    // the file beginning with an older version. It goes on then, in its order, and the file's lines that vouch for
    // themselves and that it lacks were added after it.
    const bool isPreviousNewer =
        isPreviousWhole && !isFollowing && named.lines > 0 &&
        isWrittenAfter(
            Base::Md5Hex(*previousText),
            Base::Md5Hex(JoinLines({lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(named.lines)})));
    // What goes on, and what is lost, where the version before it is newer than the lines that the file begins with.
    struct GoingOn {
        size_t own = 0;
        bool isOnPrevious = false;
        std::vector<std::string> lines;
        std::vector<std::string> lost;
    };
    const auto goOnFrom = [&](bool isPreviousNewer) {
        GoingOn going{.own = isPreviousNewer ? 0 : named.lines};
        going.isOnPrevious = isPreviousWhole && !isFollowing && going.own == 0;
        if (going.isOnPrevious) going.lines = base;
        std::unordered_set<std::string> isGoingOn(going.lines.begin(), going.lines.end());
        const auto goOn = [&](const std::string& line) {
            going.lines.push_back(line);
            isGoingOn.insert(line);
        };
        for (size_t index = 0; index < lines.size(); ++index) {
            const std::string& line = lines[index];
            if (isFollowing && index < base.size()) {
                goOn(base[index]);
            } else if (index < going.own) {
                goOn(line);
            } else if (!isGoingOn.contains(line)) {
                if (IsVouched(line) && (!going.isOnPrevious || isPreviousNewer)) {
                    goOn(line);
                } else if (!isPreviousNewest || IsVouched(line)) {
                    going.lost.push_back(line);
                }
            }
        }
        return going;
    };
    GoingOn going = goOnFrom(isPreviousNewer);
    // Where none of its first lines is a version named, as where its first line was moved or made again with its own
    // digest, or one made again before the lines of its newest session: the version before it, with the file's lines
    // that vouch for themselves after it, goes on where it holds the newest version that the digests name, with a
    // line more at most. A file of fewer lines than the version before it was not made of it by lines added.
    if (isPreviousWhole && !isFollowing && named.lines == 0 && lines.size() >= base.size()) {
        GoingOn after = goOnFrom(true);
        if (HoldsVersion(after.lines, base.size(), newest)) going = std::move(after);
    }
    const size_t own = going.own;
    const bool isOnPrevious = going.isOnPrevious;
    std::vector<std::string>& goingOn = going.lines;
    std::vector<std::string>& lost = going.lost;
    _good = isPreviousWhole ? previousText : std::nullopt;
    if (!_good && own > 0) _good = JoinLines({lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(own)});
    std::vector<DeviceChange> changes = Parse(goingOn, _good.has_value(), unreadable);
    lost.insert(lost.end(), unreadable.begin(), unreadable.end());
    SetAside(lost, isPreviousWhole ? DeviceNotice::Kind::SteppedBack : DeviceNotice::Kind::Unreadable,
             "the file's digest does not name them, and they do not vouch for themselves");
    // A file cut after a line, or gone where the version before it is not, leaves no line to keep aside; but what
    // goes on is not the version that the digests name last, nor a version of it with lines added: the changes kept
    // last may be lost with nothing to show for them. Lines added with their own digests are taken.
    // Each version that the digest names after the one that the file begins with added a line.
    const bool isExtended = own > 0 && goingOn.size() >= own + named.versionsSince;
    // A change planted among older ones, or one made again from an older one, each with its own digest, leaves what
    // goes on holding the newest version and a line more after the version that it goes on from.
    const size_t from = isFollowing || isOnPrevious ? base.size() : own;
    if (lost.empty() && !isToldUnreadable && (!text || (!isExtended && !HoldsVersion(goingOn, from, newest))))
        tellSteppedBack();
    return changes;
}

bool KeptFile::HoldsVersion(const std::vector<std::string>& lines, size_t from, const std::string& digest) {
    if (Base::Md5Hex(JoinLines(lines)) == digest) return true;
    // As many tries as the versions that the digests name.
    if (from > lines.size() || lines.size() - from > NamedVersions) return false;
    for (size_t index = from; index < lines.size(); ++index) {
        std::vector<std::string> without = lines;
        without.erase(without.begin() + static_cast<std::ptrdiff_t>(index));
        if (Base::Md5Hex(JoinLines(without)) == digest) return true;
    }
    return false;
}

bool KeptFile::DropCopiedLine(std::string& text,
                              const std::function<bool(const std::optional<std::string>&)>& isNamed) {
    const std::vector<std::string> lines = Lines(text);
    const std::string joined = JoinLines(lines);
    std::unordered_map<std::string_view, int> counts;
    for (const std::string& line : lines) ++counts[line];
    size_t tried = 0;
    // `at` is where the line begins in `joined`.
    for (size_t index = 0, at = 0; index < lines.size() && tried < MovedLineTries; at += lines[index++].size() + 1) {
        if (counts[lines[index]] < 2) continue;
        ++tried;
        std::optional<std::string> version(std::in_place);
        version->reserve(joined.size());
        version->append(joined, 0, at).append(joined, at + lines[index].size() + 1);
        if (isNamed(version)) {
            text = std::move(*version);
            return true;
        }
    }
    return false;
}

bool KeptFile::SwapBack(std::string& text, const std::vector<std::string>& known,
                        const std::function<bool(const std::optional<std::string>&)>& isNamed) {
    // Two lines that changed places leave the file beginning with the version before the first of them, which lies
    // among the last lines that `NamedPrefix` tries: the second is one of the fewer than `MovedLineTries` after it.
    static_assert(NamedVersions <= MovedLineTries);
    std::vector<std::string> lines = Lines(text);
    const size_t first = NamedPrefix(lines, known).lines;
    // Where none of them is, and every shorter run of them was tried, the first line is one of the two.
    if (first == 0 && lines.size() > NamedVersions + 1) return false;
    for (size_t other = first + 1; other < lines.size(); ++other) {
        std::swap(lines[first], lines[other]);
        std::optional<std::string> version = JoinLines(lines);
        if (isNamed(version)) {
            text = std::move(*version);
            return true;
        }
        std::swap(lines[first], lines[other]);
    }
    return false;
}

KeptFile::NamedLines KeptFile::NamedPrefix(const std::vector<std::string>& lines,
                                           const std::vector<std::string>& known) {
    std::vector<size_t> ends;
    std::string text;
    for (const std::string& line : lines) ends.push_back((text += line + "\n").size());
    for (size_t count = lines.size(), tried = 0; count-- > 1 && tried++ < NamedVersions;) {
        const auto at = std::ranges::find(known, Base::Md5Hex(std::string_view(text).substr(0, ends[count - 1])));
        if (at != known.end()) return {.lines = count, .versionsSince = static_cast<size_t>(at - known.begin())};
    }
    return {};
}

std::string KeptFile::JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

std::optional<std::string> KeptFile::ReadText(const DigestedFile& file) {
    if (!file.IsThere()) return std::nullopt;
    try {
        return SaveFile::ReadAllText(file.path(), SaveFileUtility::TextEncoding::Utf8, MaxFileBytes);
    } catch (const Base::Exception& failure) {
        // Nothing writes over it: whoever can mend it finds it beside the save.
        const fs::path aside = SetAsideFiles::PutAside(file.path(), AsideKind);
        Warn(Base::Format("The changes that the device kept cannot be read, and are kept as {0}: {1}", aside.string(),
                          failure.message()));
        _notices.Tell({.kind = DeviceNotice::Kind::Unreadable, .count = 0, .file = aside.filename().string()});
        _isLossTold = true;
        return std::nullopt;
    }
}

std::vector<std::string> KeptFile::Lines(const std::string& text) {
    std::vector<std::string> lines;
    // The game writes no space at the end of a line: one there, as a line end of two characters, came after.
    for (const std::string& line : Base::Split(text, "\n")) {
        if (std::string kept = Base::TrimEnd(line); !kept.empty()) lines.push_back(std::move(kept));
    }
    return lines;
}

bool KeptFile::IsVouched(std::string_view line) {
    constexpr size_t DigestLength = 32;
    return line.size() > DigestLength && line[DigestLength] == ' ' &&
           Base::Md5Hex(line.substr(DigestLength + 1)) == line.substr(0, DigestLength);
}

std::vector<DeviceChange> KeptFile::Parse(const std::vector<std::string>& lines, bool isVouchedFor,
                                          std::vector<std::string>& unreadable) const {
    std::vector<DeviceChange> changes;
    for (const std::string& line : lines) {
        if (Base::Trim(line).empty()) continue;
        try {
            // A line vouches for itself with a digest before it; earlier versions wrote none, and kept all the
            // changes in one object.
            std::string_view json = line;
            if (IsVouched(line)) {
                json.remove_prefix(json.find(' ') + 1);
            } else if (!isVouchedFor) {
                throw JSON::JSONException("The line's digest does not name it");
            }
            std::vector<DeviceChange> read;
            if (json.starts_with("{\"changes\"")) {
                read = _json->Decode<DeviceProgressFile>(json).changes;
            } else {
                read.push_back(_json->Decode<DeviceChange>(json));
            }
            for (const DeviceChange& change : read) {
                if (!KeptCommands::Find(change.command))
                    throw JSON::JSONException("No such command as " + change.command);
            }
            std::ranges::move(read, std::back_inserter(changes));
        } catch (const Base::Exception&) {
            unreadable.push_back(line);
        }
    }
    return changes;
}

void KeptFile::SetAside(const std::vector<std::string>& lines, DeviceNotice::Kind kind, const std::string& problem) {
    const fs::path aside = SetAsideFiles::NextName(_path, AsideKind);
    if (lines.empty()) return;
    SaveFile::WriteAllText(aside, Base::Join("\n", lines));
    Warn(Base::Format("{0} of the changes that the device kept cannot be read, and are kept as {1}, unplayed: {2}",
                      lines.size(), aside.string(), problem));
    _notices.Tell({.kind = kind, .count = static_cast<int>(lines.size()), .file = aside.filename().string()});
    _isLossTold = true;
}

void KeptFile::PruneAsides() const {
    // A copy may go once none of its lines holds a change that the file lacks.
    const std::string kept = _good.value_or("");
    SetAsideFiles({_path, PreviousPath()}, {AsideKind}, MaxFileBytes).Prune([&](const std::string& text) {
        std::vector<std::string> unreadable;
        for (const DeviceChange& change : Parse(Lines(text), true, unreadable)) {
            if (kept.find(_json->Encode(change)) == std::string::npos) return false;
        }
        return true;
    });
}

std::string KeptFile::LineOf(const DeviceChange& change) const {
    const std::string line = Encode(change);
    return Base::Md5Hex(line) + " " + line + "\n";
}

void KeptFile::RequireReadable(size_t bytes) const {
    // A file that could not be read again would be set aside at the next start, with everything in it.
    if (bytes > MaxFileBytes) {
        throw Base::InvalidOperationException(Base::Format(
            "The changes that the device keeps would take {0} bytes, past the {1} that it reads", bytes, MaxFileBytes));
    }
}

void KeptFile::NameVersions(const std::string& text, const std::optional<std::string>& previous) const {
    const DigestedFile file(_path, MaxFileBytes);
    std::vector<std::string> named = {Base::Md5Hex(text)};
    if (previous) named.push_back(Base::Md5Hex(*previous));
    for (const std::string& known : file.ReadDigests().known) {
        if (named.size() < NamedVersions && !Base::Contains(named, known)) named.push_back(known);
    }
    file.WriteDigestList(named);
}

void KeptFile::KeepAsPrevious(const std::string& next) {
    const DigestedFile previous(PreviousPath(), MaxFileBytes);
    if (_good && _before != _good) {
        // The file holds what the previous version holds, and a line more: that line is all it needs.
        const bool isLineAdded = _before && _good->starts_with(*_before) &&
                                 std::ranges::count(std::string_view(*_good).substr(_before->size()), '\n') == 1;
        if (isLineAdded) {
            const std::string_view added = std::string_view(*_good).substr(_before->size());
            previous.WriteDigests(*_good, std::nullopt, _before);
            SaveFile::AppendText(previous.path(), added);
        } else if (previous.DigestOfContent() != Base::Md5Hex(*_good)) {
            previous.Write(*_good, std::nullopt);
        }
        _before = _good;
    }
    // The file may go back to a version that the previous one names as written before its own, as when the lines added
    // last are dropped again. Named so still, the two would each be the newer by one of the digests, and once the files
    // changed places, the version before it, with what was dropped, would go on: the previous names what it holds and
    // what came before, but never the version that follows it.
    const std::string following = Base::Md5Hex(next);
    std::vector<std::string> known = previous.ReadDigests().known;
    if (known.size() < 2 || known.front() == following) return;
    if (std::erase(known, following) > 0) previous.WriteDigestList(known);
}

void KeptFile::Write(const std::vector<DeviceChange>& changes, bool isAgain) {
    // Until the file holds them, it holds what the changes no longer do, as where a note was erased from them: should
    // this fail, the next change kept writes them whole, and is not added after what they left.
    _isOnDisk = false;
    std::string text;
    for (const DeviceChange& change : changes) text += LineOf(change);
    RequireReadable(text.size());
    // As the save is guarded: the version read or written last becomes the previous one, and a digest of each
    // vouches for it.
    KeepAsPrevious(text);
    const std::optional<std::string> digestsBefore = ReadDigestText();
    // Named the other way, the file as it was would be a version written before the newest, whose changes are lost.
    const bool isNamedAfter = isAgain && _before;
    if (isNamedAfter) {
        NameVersions(*_before, text);
    } else {
        NameVersions(text, _before);
    }
    try {
        SaveFile::WriteAllText(_path, text);
    } catch (const Base::Exception&) {
        PutBackDigests(digestsBefore);
        throw;
    }
    if (isNamedAfter) NameVersions(text, _before);
    _good = std::move(text);
    _isOnDisk = true;
}

void KeptFile::Append(const DeviceChange& change, const std::vector<DeviceChange>& before) {
    if (!_isOnDisk || !_good || (!_good->empty() && !_good->ends_with('\n'))) {
        std::vector<DeviceChange> all = before;
        all.push_back(change);
        return Write(all);
    }
    const std::string line = LineOf(change);
    RequireReadable(_good->size() + line.size());
    const std::string text = *_good + line;
    KeepAsPrevious(text);
    const std::optional<std::string> digestsBefore = ReadDigestText();
    NameVersions(text, _before);
    try {
        SaveFile::AppendText(_path, line);
    } catch (const Base::Exception&) {
        PutBackDigests(digestsBefore);
        // What may have been added in part is damage that the next start finds.
        _isOnDisk = false;
        throw;
    }
    _good = text;
}

std::optional<std::string> KeptFile::ReadDigestText() const {
    try {
        return Base::File::ReadAllText(DigestedFile::DigestPathOf(_path), DigestedFile::MaxDigestBytes);
    } catch (const Base::Exception&) {
        return std::nullopt;
    }
}

void KeptFile::PutBackDigests(const std::optional<std::string>& text) const {
    // Else the digest names a version that was never written.
    try {
        if (text) SaveFile::WriteAllText(DigestedFile::DigestPathOf(_path), *text);
    } catch (const Base::Exception& failure) {
        Warn("Cannot put back the digest of the changes that the device keeps: " + failure.message());
    }
}

}  // namespace Qev::Jub::Meta::Protocol
