/*
 * Checks how a save and the digest file beside it are read, written and kept true to one another.
 * The tests share a fixture that holds one file in a temporary folder, and they set up the disk
 * directly with files, folders and links. What the digest file says is flattened into one line,
 * the kind as a number, then the names, then the stamp, so that a table row can state it whole.
 * The cases go from reading a digest, through writes that succeed and writes that are blocked, to
 * the digest of the content itself.
 */
#include "backend/offline/digested_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "base/errors.h"
#include "base/file.h"
#include "base/md5.h"
#include "base/text.h"
#include "support/offline/temporary_folder.h"

namespace Qev::Jub::Meta::Protocol {
namespace {

namespace fs = std::filesystem;
namespace File = Base::File;
using Kind = DigestedFile::Digests::Kind;
using Stamp = DigestedFile::Stamp;

class DigestedFileAlone : public testing::Test {
protected:
    /// What the digest file names, or why it cannot, as one line to compare.
    std::string Named() const {
        const DigestedFile::Digests digests = file.ReadDigests();
        std::string named = Base::Format("{0}:", static_cast<int>(digests.kind));
        for (const std::string& known : digests.known) named += " " + NameOf(known);
        if (digests.stamp) {
            named += Base::Format(" @{0},{1},{2}", digests.stamp->creationTime, digests.stamp->lastRequestTime,
                                  digests.stamp->totalTimeInGame);
        }
        return named;
    }
    // Turns a digest back into its word by hashing the words that the tests write and comparing.
    // An unknown digest comes back as it is, so that a failure shows it. A test that writes a new
    // word must add it here to see it by name.
    static std::string NameOf(const std::string& digest) {
        for (const char* text : {"first", "second", "third", "fourth", "written"}) {
            if (Base::Md5Hex(text) == digest) return text;
        }
        return digest;
    }
    // The start of the line that Named() builds; a row adds the names and the stamp it expects,
    // with their leading spaces.
    static std::string Whole(Kind kind) { return Base::Format("{0}:", static_cast<int>(kind)); }

    // Declared before the file, whose path is built from it: members are initialised in the order
    // of declaration.
    Testing::TemporaryFolder folder;
    // 64 is the largest content, in bytes, that still gets a digest.
    const DigestedFile file{folder / "save", 64};
    const Stamp stamp{.creationTime = 1'705'000'000'000, .lastRequestTime = 1'705'320'000'000, .totalTimeInGame = 95};
};

TEST_F(DigestedFileAlone, ADigestFileIsReadAsAnEditorOrAnotherSystemMayLeaveItAndRefusedWhereItIsNoDigest) {
    const std::string first = Base::Md5Hex("first"), second = Base::Md5Hex("second");
    struct Case {
        const char* name;
        std::optional<std::string> text;
        std::string named;
    };
    // The first line that is not blank decides: unless it is a digest the result is Garbled, even
    // when a good digest follows. Later lines that are neither a digest nor a complete stamp are
    // passed over. The digest cut short has 31 of the 32 characters of an MD5 in hex, and the last
    // row fails by its size alone, as its first line is good.
    const std::vector<Case> cases = {
        {"missing", std::nullopt, Whole(Kind::Missing)},
        {"as written", first + "\n" + second + "\nstamp 1 2 3", Whole(Kind::Whole) + " first second @1,2,3"},
        {"edited", "\xEF\xBB\xBF  " + Base::ToUpper(first) + " \r\n\r\n" + second + "\t\r\n",
         Whole(Kind::Whole) + " first second"},
        {"a line between", first + "\nnot a digest\n" + second, Whole(Kind::Whole) + " first second"},
        {"a stamp cut short", first + "\nstamp 1 2", Whole(Kind::Whole) + " first"},
        {"a stamp that is no number", first + "\nstamp 1 2 x", Whole(Kind::Whole) + " first"},
        {"empty", "", Whole(Kind::Garbled)},
        {"a digest cut short", first.substr(0, 31) + "\n" + second, Whole(Kind::Garbled)},
        {"something else first", "save\n" + first, Whole(Kind::Garbled)},
        {"far larger than a digest", first + "\n" + std::string(DigestedFile::MaxDigestBytes, ' '),
         Whole(Kind::Garbled)},
    };
    for (const Case& test : cases) {
        std::error_code error;
        fs::remove(file.digestPath(), error);
        if (test.text) File::WriteAllText(file.digestPath(), *test.text);
        EXPECT_EQ(Named(), test.named) << test.name;
    }
    // A folder at the digest's name is told apart from a missing digest, and comes with a reason.
    fs::remove(file.digestPath());
    fs::create_directory(file.digestPath());
    EXPECT_EQ(file.ReadDigests().kind, Kind::Unreadable);
    EXPECT_FALSE(file.ReadDigests().why.empty());
}

TEST_F(DigestedFileAlone, EachWriteNamesTheNewVersionFirstBeforeTheTwoLatestItFollowsWithItsStamp) {
    for (const char* text : {"first", "second", "third"}) file.Write(text, std::nullopt);
    EXPECT_EQ(File::ReadAllText(file.path()), "third");
    EXPECT_EQ(Named(), Whole(Kind::Whole) + " third second first");

    // Three names are kept, so the fourth version pushes out the first.
    file.Write("fourth", stamp);
    EXPECT_EQ(Named(), Whole(Kind::Whole) + " fourth third second @1705000000000,1705320000000,95");
    EXPECT_EQ(file.DigestOfContent(), Base::Md5Hex("fourth"));
    // Written again, a version is named once; one that it follows comes next, though the file's digests lack it.
    file.Write("second", std::nullopt, "first");
    // The list was fourth, third, second. The new second takes the front, first comes next as the
    // version given, and fourth fills the last of the three places, so third falls out.
    EXPECT_EQ(Named(), Whole(Kind::Whole) + " second first fourth");
    // Whatever stands at the digest's name and is no file is kept aside, and a digest is written in its place.
    fs::remove(file.digestPath());
    // The inner folder makes the outer one non-empty, which a plain remove would fail on.
    fs::create_directories(file.digestPath() / "inside");
    file.WriteDigests("third", std::nullopt);
    EXPECT_EQ(Named(), Whole(Kind::Whole) + " third");
    EXPECT_TRUE(fs::is_directory(file.digestPath().string() + ".aside/inside"));
}

TEST_F(DigestedFileAlone, AWriteThatFailsLeavesTheFileAndNeverADigestOfAVersionThatWasNotWritten) {
    const std::string first = Base::Md5Hex("first");
    struct Case {
        const char* name;
        // A function, since it has to run within the loop, after the disk is cleared.
        std::function<void()> before;
        std::string named;
    };
    const std::vector<Case> cases = {
        {"a digest as written", [&] { file.Write("first", stamp); },
         Whole(Kind::Whole) + " first @1705000000000,1705320000000,95"},
        {"no digest", [] {}, Whole(Kind::Missing)},
        // What was there cannot be put back: a digest that names nothing is true of the file still.
        {"a garbled digest",
         [&] { File::WriteAllText(file.digestPath(), first + std::string(DigestedFile::MaxDigestBytes, '\n')); },
         Whole(Kind::Missing)},
        {"a folder in the digest's place", [&] { fs::create_directories(file.digestPath() / "inside"); },
         Whole(Kind::Missing)},
    };
    for (const Case& test : cases) {
        // Removes whole trees, since a row may leave a folder with content at the digest's name.
        for (const fs::path& name : {file.path(), file.digestPath()}) fs::remove_all(name);
        File::WriteAllText(file.path(), "first");
        test.before();
        // A folder in the way of the temporary file stops the write, as it would stop the superuser too.
        const fs::path blocked = file.path().string() + ".tmp";
        fs::create_directory(blocked);
        EXPECT_THROW(file.Write("written", stamp), Base::IOException) << test.name;
        // Cleared so that the check after the loop is stopped at the digest's temporary file and
        // not at this one.
        fs::remove(blocked);
        EXPECT_EQ(File::ReadAllText(file.path()), "first") << test.name;
        EXPECT_EQ(Named(), test.named) << test.name;
    }
    // Nor does a digest that cannot be written touch the file.
    fs::create_directory(file.digestPath().string() + ".tmp");
    EXPECT_THROW(file.Write("written", stamp), Base::IOException);
    EXPECT_EQ(File::ReadAllText(file.path()), "first");
}

TEST_F(DigestedFileAlone, TheContentOfAFileThatIsMissingOrFarLargerThanASaveHasNoDigest) {
    EXPECT_FALSE(file.IsThere());
    EXPECT_EQ(file.DigestOfContent(), std::nullopt);
    File::WriteAllText(file.path(), std::string(64, 'x'));
    EXPECT_EQ(file.DigestOfContent(), Base::Md5Hex(std::string(64, 'x')));
    // One byte over the limit; exactly 64 had a digest just above.
    File::WriteAllText(file.path(), std::string(65, 'x'));
    EXPECT_EQ(file.DigestOfContent(), std::nullopt);
    // A link to nowhere stands at the name all the same.
    fs::remove(file.path());
    fs::create_symlink(folder / "nowhere", file.path());
    // The link itself counts here, while a look through it, as fs::exists takes, would find
    // nothing.
    EXPECT_TRUE(file.IsThere());
    EXPECT_EQ(file.DigestOfContent(), std::nullopt);
}

}  // namespace
}  // namespace Qev::Jub::Meta::Protocol
