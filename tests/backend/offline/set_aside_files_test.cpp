/*
 * Checks how copies of a file are set aside beside it under numbered names: finding them, choosing
 * the next name, moving a file together with its digest, and pruning old copies. The tests work on
 * real files in a temporary folder. Those that move or prune compare a sorted listing of names and
 * contents, so a stray or lost file shows as a difference in one string. The next number depends
 * on what already lies in the folder, so a test with several situations empties it between them.
 */
#include "backend/offline/set_aside_files.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "backend/offline/digested_file.h"
#include "base/errors.h"
#include "base/file.h"
#include "base/text.h"
#include "support/offline/temporary_folder.h"

namespace Qev::Jub::Meta::Protocol {
namespace {

namespace fs = std::filesystem;
namespace File = Base::File;

class SetAsideFilesAlone : public testing::Test {
protected:
    /// Each name in the folder, with what it holds where it is a file.
    std::string Listed() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            const std::string name = entry.path().filename().string();
            names.push_back(entry.is_regular_file() ? name + "=" + File::ReadAllText(entry.path()) : name);
        }
        // Directory iteration has no fixed order, so the names are sorted before they are joined.
        // A dot sorts before an equals sign, which puts "save.digest=digest" ahead of "save=game".
        std::ranges::sort(names);
        return Base::Join(" ", names);
    }
    void Clear() const {
        for (const auto& entry : fs::directory_iterator(folder.path())) fs::remove_all(entry.path());
    }
    void Make(const std::vector<std::string>& names) const {
        for (const std::string& name : names) File::WriteAllText(folder / name, "");
    }
    // Rebuilds each copy's path from its number, so a file whose name does not match its number
    // fails here, and gives the numbers in the order they were found.
    std::string NumbersOf(const fs::path& file, std::string_view kind) const {
        std::vector<std::string> numbers;
        for (const SetAsideFiles::Aside& aside : SetAsideFiles::Of(file, kind)) {
            EXPECT_EQ(aside.file, Base::Format("{0}.{1}-{2}", file.string(), kind, aside.number));
            numbers.push_back(std::to_string(aside.number));
        }
        return Base::Join(" ", numbers);
    }

    Testing::TemporaryFolder folder;
    // Initialised from `folder`, so it must stay declared after it.
    const fs::path save = folder / "save";
};

TEST_F(SetAsideFilesAlone, TheCopiesOfAFileAndKindAreThoseNumberedAsTheGameNumbersThemInTheOrderOfTheirNumbers) {
    Make({"save.kept-1", "save.kept-10", "save.kept-9", "save.kept-999999999", "save.kept-2.digest", "save.kept-0",
          "save.kept--4", "save.kept-x", "save.kept-1000000000", "save.kept-", "save.unusable-3",
          "save.previous.kept-5", "saves.kept-6", "save.kept-7.tmp"});
    // Order by number puts 9 before 10, which order by name would not. Zero, a negative, a number
    // of ten digits and names with anything after the digits are passed over.
    EXPECT_EQ(NumbersOf(save, "kept"), "1 9 10 999999999");
    EXPECT_EQ(NumbersOf(save, "unusable"), "3");
    EXPECT_EQ(NumbersOf(folder / "save.previous", "kept"), "5");
    EXPECT_EQ(NumbersOf(folder / "lost", "kept"), "");
    // A folder that does not exist gives no copies rather than an error.
    EXPECT_EQ(NumbersOf(folder / "nowhere" / "save", "kept"), "");
}

TEST_F(SetAsideFilesAlone, TheNextCopyIsNumberedAfterTheLastAndTakesNoNameThatAnythingStandsAtOrItsDigestDoes) {
    struct Case {
        const char* name;
        std::vector<std::string> there;
        const char* next;
    };
    // The number follows the highest, so gaps stay unfilled: 1 and 3 give 4. After 999999999 the
    // search starts over at 1 and takes the first name free of both a copy and a digest, which is
    // 3 when copy 1 and the digest of 2 are there.
    const std::vector<Case> cases = {
        {"none yet", {}, "save.kept-1"},
        {"after the last, past a gap", {"save.kept-1", "save.kept-3"}, "save.kept-4"},
        {"past a digest left alone", {"save.kept-1", "save.kept-2.digest"}, "save.kept-3"},
        {"another kind", {"save.unusable-1"}, "save.kept-1"},
        {"over again after the highest", {"save.kept-999999999"}, "save.kept-1"},
        {"over again, past what stands there",
         {"save.kept-999999999", "save.kept-1", "save.kept-2.digest"},
         "save.kept-3"},
        {"past one that the game would never number", {"save.kept-1000000000"}, "save.kept-1"},
    };
    for (const Case& test : cases) {
        Clear();
        Make(test.there);
        EXPECT_EQ(SetAsideFiles::NextName(save, "kept"), folder / test.next) << test.name;
    }
    // A link to nowhere, or a folder, takes the name as well.
    Clear();
    // The highest number sends the search back to 1, where the link and the folder stand in its
    // way. A check that follows links would take the dangling one for a free name.
    Make({"save.kept-999999999"});
    fs::create_symlink(folder / "nowhere", folder / "save.kept-1");
    fs::create_directory(folder / "save.kept-2");
    EXPECT_EQ(SetAsideFiles::NextName(save, "kept"), folder / "save.kept-3");
}

TEST_F(SetAsideFilesAlone, ACopyPutAsideTakesItsDigestWithItAndAMoveThatFailsLosesNothing) {
    File::WriteAllText(save, "game");
    File::WriteAllText(DigestedFile::DigestPathOf(save), "digest");
    EXPECT_EQ(SetAsideFiles::PutAside(save, "unusable"), folder / "save.unusable-1");
    EXPECT_EQ(Listed(), "save.unusable-1.digest=digest save.unusable-1=game");
    // This second file has no digest, so only the copy itself appears under number 2.
    File::WriteAllText(save, "second");
    EXPECT_EQ(SetAsideFiles::PutAside(save, "unusable"), folder / "save.unusable-2");
    EXPECT_EQ(Listed(), "save.unusable-1.digest=digest save.unusable-1=game save.unusable-2=second");

    Clear();
    EXPECT_THROW(SetAsideFiles::PutAside(save, "unusable"), Base::FileNotFoundException);
    EXPECT_EQ(Listed(), "");
    // Where the copy cannot go, the file and its digest stay; where its digest cannot, the digest stays beside the
    // name of the file, to be found there.
    File::WriteAllText(save, "game");
    File::WriteAllText(DigestedFile::DigestPathOf(save), "digest");
    fs::create_directories(folder / "blocked" / "inside");
    EXPECT_THROW(SetAsideFiles::Move(save, folder / "blocked"), Base::IOException);
    EXPECT_EQ(Listed(), "blocked save.digest=digest save=game");
    // Only the digest's name is blocked here. The listing shows that the file moves first and is
    // not brought back when its digest cannot follow.
    fs::create_directories(folder / "aside.digest" / "inside");
    EXPECT_THROW(SetAsideFiles::Move(save, folder / "aside"), Base::IOException);
    EXPECT_EQ(Listed(), "aside.digest aside=game blocked save.digest=digest");
}

TEST_F(SetAsideFilesAlone, OnlyOldCopiesThatHoldNothingTheGameLacksGoAndNothingElse) {
    File::WriteAllText(save, "played");
    File::WriteAllText(folder / "save.previous", "before");
    const auto aside = [&](const std::string& name, const std::string& text) {
        File::WriteAllText(folder / name, text);
        File::WriteAllText(DigestedFile::DigestPathOf(folder / name), "digest");
    };
    // Copy 1 equals `save.previous`, copy 2 is overtaken and copy 3 is repeated by copy 9, so
    // these three go. Copies 7 and 8 would qualify by their text as well, but stay for being among
    // the newest.
    aside("save.unusable-1", "before");
    aside("save.unusable-2", "overtaken");
    aside("save.unusable-3", "newest");
    aside("save.unusable-4", "only here");
    fs::create_directory(folder / "save.unusable-5");
    // Far larger than a save, it is not read.
    aside("save.unusable-6", "overtaken" + std::string(56, ' '));
    aside("save.unusable-7", "overtaken");
    aside("save.unusable-8", "played");
    aside("save.unusable-9", "newest");
    // Of each file and kind apart.
    aside("save.kept-1", "overtaken");
    aside("save.previous.kept-1", "overtaken");
    aside("save.other-1", "overtaken");
    const std::string before = Listed();

    // Copy 6 has 9 letters and 56 spaces, 65 bytes against the limit of 64, so it stays although
    // the predicate would trim it to "overtaken". The kind "other" is not listed, so its copy is
    // left alone.
    SetAsideFiles({save, folder / "save.previous"}, {"unusable", "kept"}, 64).Prune([](const std::string& text) {
        return Base::TrimEnd(text, " ") == "overtaken";
    });
    std::string kept = before;
    for (const char* gone :
         {"save.unusable-1.digest=digest ", "save.unusable-1=before ", "save.unusable-2.digest=digest ",
          "save.unusable-2=overtaken ", "save.unusable-3.digest=digest ", "save.unusable-3=newest "}) {
        // Erasing from npos would throw, so a missing entry ends the test first. Each piece
        // includes its trailing space, which keeps the rest joined by single spaces.
        ASSERT_NE(kept.find(gone), std::string::npos) << gone;
        kept.erase(kept.find(gone), std::string_view(gone).size());
    }
    EXPECT_EQ(Listed(), kept);
    EXPECT_NE(kept.find("save.unusable-4=only here"), std::string::npos);
}

}  // namespace
}  // namespace Qev::Jub::Meta::Protocol
