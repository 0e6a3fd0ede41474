#include "backend/offline/save_rotation.h"

#include "backend/offline/save_summary.h"
#include "base/collections.h"
#include "base/file.h"
#include "base/md5.h"
#include "base/text.h"

namespace Qev::Jub::Meta::Protocol {

namespace fs = std::filesystem;

SaveRotation::SaveRotation(fs::path save)
    : _save(save, SaveSummary::MaxSaveBytes), _previous(save.string() + PreviousExtension, SaveSummary::MaxSaveBytes) {}

// The save's digest lists what was written to its name, newest first: when it names the previous version before the
// save, the digests stayed where they were. When they went with their files, the previous version's digest lists the
// save's content after its own. A digest edited by hand, or a write by a second game, can leave either pattern too, so
// the last requests that the two name must agree: otherwise the save goes first, and a clock set back between them
// only keeps the save first. Were the previous version taken first wrongly, the save would be written over.
bool SaveRotation::IsPreviousNewer(JSON::IJSON& json) const {
    std::string saved, before;
    try {
        saved = Base::File::ReadAllText(save(), SaveSummary::MaxSaveBytes);
        before = Base::File::ReadAllText(previous(), SaveSummary::MaxSaveBytes);
    } catch (const Base::Exception&) {
        return false;
    }
    const std::string savedDigest = Base::Md5Hex(saved), beforeDigest = Base::Md5Hex(before);
    if (savedDigest == beforeDigest) return false;
    if (!DigestedFile::IsListedBefore(_save.ReadDigests().known, beforeDigest, savedDigest) &&
        !DigestedFile::IsListedBefore(_previous.ReadDigests().known, beforeDigest, savedDigest)) {
        return false;
    }
    const std::optional<int64_t> savedAt = SaveSummary::Of(json, saved).lastRequestTime;
    const std::optional<int64_t> beforeAt = SaveSummary::Of(json, before).lastRequestTime;
    return savedAt && beforeAt && *beforeAt > *savedAt;
}

SaveRotation::Check SaveRotation::Vouch(Source source, const std::string& text) const {
    const DigestedFile& file = FileOf(source);
    const DigestedFile& other = FileOf(OtherOf(source));
    const std::string digest = Base::Md5Hex(text);
    const DigestedFile::Digests digests = file.ReadDigests();
    const std::optional<std::string> otherDigest = other.DigestOfContent();
    const std::string name = file.path().filename().string();
    Check check;
    if (Base::Contains(digests.known, digest)) {
        // Checked by its digest, but against the version before the last that was written: that write was lost, or
        // an older copy was put in the file's place. Unless the last one named is the other file, which is still
        // there: then nothing was lost.
        // When the other file holds this same version, the game was ended while it wrote the last: that version was
        // rotated already, and its digest written, when the write was cut short.
        if (digests.known.front() != digest) {
            check.doubt = Base::Format("{0} holds a version from before the last one written", name);
            if (digests.known.front() != otherDigest) {
                check.told = otherDigest == digest ? SaveNotice::Kind::CutShort : SaveNotice::Kind::Older;
            }
        }
    } else if (const std::vector<std::string> others = other.ReadDigests().known; Base::Contains(others, digest)) {
        // The files, or their digests, changed places. What a digest names was written whole, and is the last one
        // written when it comes first.
        check.doubt = Base::Format("only {0} names {1}", other.digestPath().filename().string(), name);
        if (others.front() != digest) check.told = SaveNotice::Kind::Older;
    } else if (digests.kind == DigestedFile::Digests::Kind::Whole && otherDigest != digests.known.front()) {
        check.mismatch = Base::Format("{0} does not match its digest", name);
        check.stamp = digests.stamp;
        check.isVouched = false;
    } else {
        // A save of a build that wrote no digests has no digest and no previous version.
        const bool isOlderThanDigests =
            source == Source::Save && digests.kind == DigestedFile::Digests::Kind::Missing && !_previous.IsThere();
        if (!isOlderThanDigests) {
            check.isVouched = false;
            // Files copied by hand can leave one file's digest beside the other: that says nothing of this file. Nor
            // does a digest that was not copied, or cannot be read; a garbled one is damage near the save.
            check.doubt = digests.kind == DigestedFile::Digests::Kind::Whole
                              ? Base::Format("{0} holds the digest of {1}", file.digestPath().filename().string(),
                                             other.path().filename().string())
                              : digests.why;
            if (digests.kind == DigestedFile::Digests::Kind::Whole ||
                digests.kind == DigestedFile::Digests::Kind::Garbled) {
                check.told = SaveNotice::Kind::Unchecked;
            }
        }
    }
    check.isOtherBefore =
        !other.IsThere() || (otherDigest && DigestedFile::IsListedBefore(digests.known, digest, *otherDigest));
    return check;
}

bool SaveRotation::IsOtherVersion(const DigestedFile::Stamp& read, const std::optional<DigestedFile::Stamp>& stamped) {
    if (!stamped) return false;
    const int differences = (read.creationTime != stamped->creationTime) +
                            (read.lastRequestTime != stamped->lastRequestTime) +
                            (read.totalTimeInGame != stamped->totalTimeInGame);
    return differences > 1;
}

}  // namespace Qev::Jub::Meta::Protocol
