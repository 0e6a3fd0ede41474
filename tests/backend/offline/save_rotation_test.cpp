/*
 * Saves a short run of versions into a temporary folder, disturbs the files or their digests, and
 * compares what SaveRotation then says of them with a table of expected answers. Within the first
 * two tests the cases share one folder, so each turn has to empty it, save its versions afresh and
 * make its change before it asks. The digests lie beside the files and are moved, copied or
 * removed apart from them, which is how a file comes to disagree with its digest. The last test
 * needs no files and compares bare times.
 */
#include "backend/offline/save_rotation.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/file.h"
#include "base/md5.h"
#include "base/text.h"
#include "foundation/json/content/game_codecs.h"
#include "foundation/json/json.h"
#include "support/offline/temporary_folder.h"

namespace Qev::Jub::Meta::Protocol {
namespace {

namespace fs = std::filesystem;
namespace File = Base::File;
using Source = SaveRotation::Source;
using Stamp = DigestedFile::Stamp;

/// A save and its previous version, written as the game writes them, then changed as a player, a cut or a disk may.
class SaveRotationAlone : public testing::Test {
protected:
    struct Version {
        std::string text;
        Stamp stamp;
    };

    // The creation time is fixed, so versions made here count as one game and differ only in the
    // last request and the time played. The text and the stamp carry the same three numbers:
    // VersionAt(2'000, 20) gives both a last request of 2000.
    static Version VersionAt(int64_t lastRequestTime, int64_t played) {
        const Stamp stamp{
            .creationTime = 1'700'000'000'000, .lastRequestTime = lastRequestTime, .totalTimeInGame = played};
        return {Base::Format(R"({{"creationTime":{0},"lastRequestTime":{1},"totalTimeInGame":{2}}})",
                             stamp.creationTime, stamp.lastRequestTime, stamp.totalTimeInGame),
                stamp};
    }

    // Takes away digests and directories as well as saves, since some cases put a directory where
    // a file belongs. A digest left from the case before would speak of the wrong text.
    void Clear() const {
        for (const auto& entry : fs::directory_iterator(folder.path())) fs::remove_all(entry.path());
    }
    /// Each save keeps the version before it as the previous one, as the game does.
    void Save(const std::vector<Version>& versions) const {
        // Points into the caller's list and is null only for the first version, which has nothing
        // to put in the previous file. After {first, second, third} the save holds third and the
        // previous file holds second.
        const Version* before = nullptr;
        for (const Version& version : versions) {
            if (before) rotation.FileOf(Source::Previous).Write(before->text, before->stamp);
            // The last argument is the text that this write replaces. With it the digest can name
            // the version before as well as its own, which the cases of a cut write and of swapped
            // files turn on.
            rotation.FileOf(Source::Save)
                .Write(version.text, version.stamp, before ? std::optional(before->text) : std::nullopt);
            before = &version;
        }
    }
    // Goes through a third name, as a move straight onto the other file could not keep both
    // contents. Digests stay where they are unless they are swapped by a call of their own.
    void Swap(const fs::path& one, const fs::path& other) const {
        const fs::path between = folder / "between";
        File::Move(one, between);
        File::Move(other, one);
        File::Move(between, other);
    }

    /// What the digests say of the file at `source`, as read, in one line.
    std::string Vouched(Source source) const {
        // The text goes in as it was read from the disk, so a case's change to the file is what
        // gets checked. Findings are joined in a fixed order, and the expected line must match
        // whole: a finding too many fails a case as surely as one missing.
        const SaveRotation::Check check = rotation.Vouch(source, File::ReadAllText(rotation.FileOf(source).path()));
        std::vector<std::string> said;
        if (check.doubt) said.emplace_back("doubt");
        if (check.told) {
            using enum SaveNotice::Kind;
            // A kind other than these three comes out as "told", which no case expects, so it
            // fails the comparison.
            said.emplace_back(*check.told == CutShort    ? "cut short"
                              : *check.told == Older     ? "older"
                              : *check.told == Unchecked ? "unchecked"
                                                         : "told");
        }
        said.emplace_back(check.isVouched ? "vouched" : "not vouched");
        if (check.isOtherBefore) said.emplace_back("other before");
        // The number is the digest's and not the file's: where 2000 was changed to 2001 in the
        // text, the line still says 2000. The stamp is read only on a mismatch, which must
        // therefore come with one.
        if (check.mismatch) said.emplace_back(Base::Format("mismatch of {0}", check.stamp->lastRequestTime));
        return Base::Join(", ", said);
    }

    // Must stay declared above the rotation, whose path is built from it.
    Testing::TemporaryFolder folder;
    const SaveRotation rotation{folder / "save"};
    const std::shared_ptr<JSON::IJSON> json = JSON::MakeRootCodec();
    const Version first = VersionAt(1'000, 10), second = VersionAt(2'000, 20), third = VersionAt(3'000, 30);
};

TEST_F(SaveRotationAlone, ThePreviousVersionGoesFirstOnlyWhereADigestNamesItAfterTheSaveAndItWasPlayedLater) {
    const fs::path save = rotation.save(), previous = rotation.previous();
    EXPECT_EQ(previous, folder / "save.previous");
    struct Case {
        const char* name;
        std::function<void()> change;
        bool isPreviousNewer;
    };
    // Each change starts from second in the save and first in the previous file, each with its
    // digest.
    const std::vector<Case> cases = {
        {"as the game leaves them", [] {}, false},
        {"swapped by hand, the digests where they were", [&] { Swap(save, previous); }, true},
        {"swapped by hand with their digests",
         [&] {
             Swap(save, previous);
             Swap(DigestedFile::DigestPathOf(save), DigestedFile::DigestPathOf(previous));
         },
         true},
        // Were the previous version taken first wrongly, the save would be written over: the last requests must agree
        // with the digests, as after a clock set back or a digest edited by hand they do not.
        {"swapped, the one now previous played before by its clock",
         [&] {
             // The loop has already saved first and second, so they are cleared for this pair.
             // After the swap the digests put the previous file last, but its last request is 500
             // against the save's 5000, so the save still goes first.
             Clear();
             Save({VersionAt(5'000, 10), VersionAt(500, 20)});
             Swap(save, previous);
         },
         false},
        {"the same in both", [&] { File::WriteAllText(previous, second.text); }, false},
        {"no previous", [&] { fs::remove(previous); }, false},
        {"a save that cannot be read",
         [&] {
             // The file has to go first, as a directory cannot be made under a name that a file
             // holds.
             fs::remove(save);
             fs::create_directory(save);
         },
         false},
        {"swapped, with no digests to tell their order",
         [&] {
             // The previous file now has the later last request, 2000 against 1000, yet a later
             // time alone is not enough to put it first.
             Swap(save, previous);
             fs::remove(DigestedFile::DigestPathOf(save));
             fs::remove(DigestedFile::DigestPathOf(previous));
         },
         false},
    };
    for (const Case& test : cases) {
        Clear();
        Save({first, second});
        test.change();
        EXPECT_EQ(rotation.IsPreviousNewer(*json), test.isPreviousNewer) << test.name;
    }
}

TEST_F(SaveRotationAlone, TheDigestsTellAVersionWrittenLastFromAnOlderOneACutWriteADamagedFileAndOneNeverChecked) {
    const fs::path save = rotation.save(), previous = rotation.previous();
    const fs::path saveDigest = DigestedFile::DigestPathOf(save), previousDigest = DigestedFile::DigestPathOf(previous);
    struct Case {
        const char* name;
        std::vector<Version> saved;
        std::function<void()> change;
        Source source;
        std::string vouched;
    };
    // After three versions the save's digest names third and, before it, second. So second found
    // in the save is a write cut short, while first is neither of them and is told as older. A
    // missing digest is judged by its surroundings: a lone save is still vouched for, but one
    // beside a previous version is in doubt.
    const std::vector<Case> cases = {
        {"the save as written", {first, second}, [] {}, Source::Save, "vouched, other before"},
        {"the previous as written", {first, second}, [] {}, Source::Previous, "vouched"},
        {"the save alone", {first}, [] {}, Source::Save, "vouched, other before"},
        // The digest of the third was written, and then the game ended before its file was.
        {"a write cut short",
         {first, second, third},
         [&] { File::WriteAllText(save, second.text); },
         Source::Save,
         "doubt, cut short, vouched, other before"},
        {"an older copy in the save's place",
         {first, second, third},
         [&] { File::WriteAllText(save, first.text); },
         Source::Save,
         "doubt, older, vouched"},
        // The last one written is still there, in the other file: nothing was lost.
        {"swapped by hand", {first, second}, [&] { Swap(save, previous); }, Source::Previous, "doubt, vouched"},
        {"swapped by hand, the other read",
         {first, second},
         [&] { Swap(save, previous); },
         Source::Save,
         "doubt, vouched"},
        {"an older copy in the previous's place, without its digest",
         {first, second, third},
         [&] {
             // With its own digest gone, the previous file can be judged only by the save's, which
             // names second as the version before; first is not that one.
             File::WriteAllText(previous, first.text);
             fs::remove(previousDigest);
         },
         Source::Previous,
         "doubt, older, vouched"},
        {"a damaged save",
         {first, second},
         [&] { File::WriteAllText(save, Base::Replace(second.text, "2000", "2001")); },
         Source::Save,
         "not vouched, mismatch of 2000"},
        {"a damaged save without a previous",
         {first},
         [&] { File::WriteAllText(save, Base::Replace(first.text, "1000", "1001")); },
         Source::Save,
         "not vouched, other before, mismatch of 1000"},
        {"the digest of the other file",
         {first, second},
         [&] { fs::copy_file(previousDigest, saveDigest, fs::copy_options::overwrite_existing); },
         Source::Save,
         "doubt, unchecked, not vouched"},
        {"a save of a build before digests",
         {first},
         [&] { fs::remove(saveDigest); },
         Source::Save,
         "vouched, other before"},
        {"a digest lost beside a previous",
         {first, second},
         [&] { fs::remove(saveDigest); },
         Source::Save,
         "doubt, not vouched"},
        {"a garbled digest",
         {first, second},
         [&] { File::WriteAllText(saveDigest, "saved"); },
         Source::Save,
         "doubt, unchecked, not vouched"},
        {"a digest that is no file",
         {first, second},
         [&] {
             // A directory in the digest's place is expected to read like a lost digest, without
             // the "unchecked" that a garbled one brings.
             fs::remove(saveDigest);
             fs::create_directory(saveDigest);
         },
         Source::Save,
         "doubt, not vouched"},
    };
    for (const Case& test : cases) {
        Clear();
        Save(test.saved);
        test.change();
        EXPECT_EQ(Vouched(test.source), test.vouched) << test.name;
    }
}

TEST_F(SaveRotationAlone, AFileThatDoesNotDecodeIsAnotherVersionOnlyWhereItDiffersInTwoTimesAsOneDamagedStretchCannot) {
    const Stamp stamped = second.stamp;
    struct Case {
        const char* name;
        Stamp read;
        bool isOther;
    };
    // Offsets from the stamp of second: with(0, 1, -1) is a last request of 2001 and 19 played,
    // against 2000 and 20.
    const auto with = [&](int64_t created, int64_t requested, int64_t played) {
        return Stamp{.creationTime = stamped.creationTime + created,
                     .lastRequestTime = stamped.lastRequestTime + requested,
                     .totalTimeInGame = stamped.totalTimeInGame + played};
    };
    // What counts is how many of the three times differ, not which ones or in which direction: one
    // is not enough, two are.
    const std::vector<Case> cases = {
        {"the same", with(0, 0, 0), false},
        {"played later", with(0, 1, 0), false},
        {"another game", with(1, 0, 0), false},
        {"played longer", with(0, 0, 1), false},
        {"played later and longer", with(0, 1, 1), true},
        {"played later for less time", with(0, 1, -1), true},
        {"another game played before", with(1, -1, 0), true},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(SaveRotation::IsOtherVersion(test.read, stamped), test.isOther) << test.name;
    }
    // All three times differ here, but without a stamp to compare with, the answer is still no.
    EXPECT_FALSE(SaveRotation::IsOtherVersion(with(1, 1, 1), std::nullopt));
}

}  // namespace
}  // namespace Qev::Jub::Meta::Protocol
