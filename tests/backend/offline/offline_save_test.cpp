#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <limits>
#include <map>
#include <regex>

#include "base/file.h"
#include "base/md5.h"
#include "base/random.h"
#include "base/text.h"
#include "base/utf16.h"
#include "engine/device/preferences.h"
#include "rules/player_rules.h"
#include "rules/saved_state_check.h"
#include "support/content/content.h"
#include "support/main/late_writer.h"
#include "support/main/permissions_hold.h"
#include "support/offline/ended_renames.h"
#include "support/offline/offline_fixture.h"

namespace Qev::Jub::Meta::Protocol {
namespace {

using namespace Testing;
using namespace testing;
namespace File = Base::File;
using Qaz::Portable::IPlayerRules;
using Qaz::Portable::SavedStateCheck;

class OfflineSave : public OfflineTest {
protected:
    OfflineSave() {
        Launch();
        protocol->UpgradeDecor(Get<DecorRef>("oven")).Result();
        goodText = File::ReadAllText(path);
    }

    std::filesystem::path Beside(const std::string& suffix) const { return path.string() + suffix; }
    /// A save that is not damaged, only unlike what this game would have written.
    void WriteAsTheGameWould(const std::string& text) const {
        File::WriteAllText(path, text);
        File::WriteAllText(Beside(".digest"), Base::Md5Hex(text));
    }

    /// Whether some file of the folder holds exactly these bytes.
    bool IsKept(const std::string& bytes) const {
        for (const auto& file : std::filesystem::recursive_directory_iterator(path.parent_path())) {
            if (file.is_regular_file() && File::ReadAllText(file.path()) == bytes) return true;
        }
        return false;
    }

    /// Of the player that the first start chooses.
    const std::filesystem::path path = PlayerChoice::SaveOf(storage->GetPlayerId());
    std::string goodText;
};

/// Makes every write beyond a size fail, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : _previousHandler(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &_previous);
        const rlimit limit{bytes, _previous.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &_previous);
        std::signal(SIGXFSZ, _previousHandler);
    }

private:
    sighandler_t _previousHandler;
    rlimit _previous{};
};

TEST_F(OfflineSave, TheFileIsNamedAfterAPlayerIdThatLastsUntilItIsReset) {
    const std::string id = protocol->playerId();
    EXPECT_THAT(id, MatchesRegex("[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}"));
    EXPECT_EQ(path, Engine::Folders::persistentData() / ("offlineGameState_v9_" + id));
    EXPECT_EQ(MakeProtocol()->playerId(), id);

    OfflineServerProtocol::ResetPlayerID();
    Launch();
    EXPECT_THAT(protocol->playerId(), MatchesRegex("[0-9a-f]{32}"));
    EXPECT_EQ(Count("coins"), 100);
    EXPECT_EQ(File::ReadAllText(path), goodText);
}

TEST_F(OfflineSave, ADamagedSaveIsSetAsideIntactAndTheOneBeforeItGoesOnWithAWord) {
    const std::shared_ptr<GameState> before = OfflineSaveStorage(json).LoadPrevious();
    const std::vector<std::string> damaged = {
        goodText.substr(0, goodText.size() / 2),
        goodText.substr(0, goodText.size() - 1),
        "",
        "null",
        "{}",
        Base::Replace(goodText, "\"decors\"", "\"decoys\""),
        Base::Replace(goodText, "\"oven\":1", "\"oven\":x"),
        Base::Replace(goodText, "Baker", "B\xE1ker"),
        std::string(OfflineSaveStorage::MaxSaveBytes + 1, ' '),
    };
    for (size_t index = 0; index < damaged.size(); ++index) {
        File::WriteAllText(path, damaged[index]);
        internal::CaptureStderr();
        Launch();
        // Told under the protocol's own class.
        EXPECT_THAT(internal::GetCapturedStderr(),
                    testing::ContainsRegex("cannot be played.*\\(OfflineServerProtocol\\)"))
            << index;
        EXPECT_EQ(told, std::vector<std::optional<Base::DateTime>>(index + 1, before->lastRequestTime)) << index;
        EXPECT_EQ(rules->decor().GetLevel(Get<DecorRef>("oven")), 0) << index;
        EXPECT_EQ(Count("coins"), 100) << index;
        EXPECT_EQ(Saved()->persistent.At("coins").count, 100) << index;
        // The next start goes on without a word.
        Launch();
        EXPECT_EQ(told.size(), index + 1) << index;
        protocol->UpgradeDecor(Get<DecorRef>("oven")).Result();
    }
    // The newest few stay, and none is changed. Older ones go when the game holds all that they do.
    for (size_t index = 0; index < damaged.size(); ++index) {
        const std::filesystem::path aside = Beside(Base::Format(".unusable-{0}", index + 1));
        if (index + OfflineSaveStorage::KeptAsideCount >= damaged.size()) EXPECT_TRUE(File::Exists(aside)) << index;
        if (File::Exists(aside)) EXPECT_EQ(File::ReadAllText(aside), damaged[index]) << index;
    }
    EXPECT_FALSE(File::Exists(Beside(".unusable-1")));
}

TEST_F(OfflineSave, AFileSetAsideNumberedPastWhatTheGameCountsToIsPassedOver) {
    // Counting on from either would overflow.
    for (const char* planted : {".unusable-2147483647", ".unusable-99999999999999999999"}) {
        File::WriteAllText(Beside(planted), "planted");
        const std::string damaged = goodText.substr(0, goodText.size() / 2);
        File::WriteAllText(path, damaged);
        Launch();
        EXPECT_EQ(File::ReadAllText(Beside(".unusable-1")), damaged) << planted;
        EXPECT_EQ(File::ReadAllText(Beside(planted)), "planted") << planted;
        std::filesystem::remove(Beside(".unusable-1"));
        std::filesystem::remove(Beside(".unusable-1.digest"));
        std::filesystem::remove(Beside(planted));
    }
}

TEST_F(OfflineSave, OfTheFilesSetAsideTheNewestFewStayAndSoDoesAnyThatHoldsWhatTheGameLacks) {
    // A save of another game first, whose progress the game that goes on does not hold, then one cut at each start.
    // It reads as JSON, with its figures, but holds no state that the game can play.
    std::vector<std::string> damaged = {
        Base::Replace(Base::Replace(goodText, "\"creationTime\":", "\"creationTime\":1"), "\"decors\"", "\"decoys\"")};
    for (size_t length = 100; length < 108; ++length) damaged.push_back(goodText.substr(0, length));
    for (const std::string& text : damaged) {
        File::WriteAllText(path, text);
        Launch();
        // The player comes back to the game that went on.
        Launch();
        protocol->UpgradeDecor(Get<DecorRef>("oven")).Result();
    }
    std::map<std::string, std::string> files;
    for (const auto& file : std::filesystem::directory_iterator(path.parent_path())) {
        const std::string name = file.path().filename().string();
        files[Base::Replace(name, path.filename().string(), "save")] =
            name.ends_with("digest") ? "" : File::ReadAllText(file);
    }
    const std::map<std::string, std::string> kept = {
        {"preferences", files["preferences"]},
        {"save", File::ReadAllText(path)},
        {"save.digest", ""},
        {"save.previous", File::ReadAllText(Beside(".previous"))},
        {"save.previous.digest", ""},
        {"save.unusable-1", damaged[0]},
        {"save.unusable-1.digest", ""},
        {"save.unusable-7", damaged[6]},
        {"save.unusable-7.digest", ""},
        {"save.unusable-8", damaged[7]},
        {"save.unusable-8.digest", ""},
        {"save.unusable-9", damaged[8]},
        {"save.unusable-9.digest", ""},
    };
    EXPECT_EQ(files, kept);
}

TEST_F(OfflineSave, WithoutAGoodSaveBeforeItADamagedSaveIsSetAsideAndANewGameStarts) {
    const std::vector<std::pair<std::string, std::string>> damaged = {
        {"", goodText.substr(1)},
        {"{", ""},
        {goodText.substr(0, 10), goodText.substr(0, 20)},
    };
    for (size_t index = 0; index < damaged.size(); ++index) {
        File::WriteAllText(path, damaged[index].first);
        File::WriteAllText(Beside(".previous"), damaged[index].second);
        internal::CaptureStderr();
        Launch();
        EXPECT_THAT(internal::GetCapturedStderr(), HasSubstr("nor can the one before it")) << index;
        EXPECT_EQ(told.back(), std::nullopt) << index;
        EXPECT_EQ(Count("coins"), 100) << index;
        EXPECT_EQ(rules->decor().GetLevel(Get<DecorRef>("oven")), 0) << index;
        EXPECT_EQ(File::ReadAllText(Beside(Base::Format(".unusable-{0}", index + 1))), damaged[index].first);
    }
    EXPECT_EQ(told.size(), damaged.size());
}

/// A save of an hour later than its previous version, with a lantern more.
class SaveAndPrevious : public OfflineSave {
protected:
    SaveAndPrevious() {
        SetTime("2024-01-15T13:00:00Z");
        protocol->UpgradeDecor(Get<DecorRef>("lantern")).Result();
        for (const std::string suffix : {"", ".digest", ".previous", ".previous.digest"}) {
            originals.emplace_back(Beside(suffix), File::ReadAllText(Beside(suffix)));
        }
        saveTime = Saved()->lastRequestTime;
        previousTime = OfflineSaveStorage(json).LoadPrevious()->lastRequestTime;
    }

    /// 1 for the save's, 0 for the previous version's, -1 for a new game's.
    int Progress() const {
        if (rules->decor().GetLevel(Get<DecorRef>("oven")) == 0) return -1;
        return rules->decor().GetLevel(Get<DecorRef>("lantern"));
    }
    void Restore() const {
        for (const auto& file : std::filesystem::directory_iterator(path.parent_path())) {
            if (file.path().filename().string().starts_with(path.filename().string())) remove_all(file.path());
        }
        for (const auto& [file, text] : originals) File::WriteAllText(file, text);
    }
    /// The save of another game as the save is now, begun a month earlier and with 9 days won.
    std::string AnotherGame() const {
        const std::shared_ptr<GameState> game = Saved();
        game->creationTime = game->creationTime - Base::TimeSpan::FromDays(30);
        game->regions.Set("bakery", 9);
        return json->Encode(*game, nullptr);
    }

    Base::DateTime saveTime, previousTime;
    std::vector<std::pair<std::filesystem::path, std::string>> originals;
};

/// What a case does to the files, and what the game is to go on with.
struct FileDamage {
    const char* name;
    std::function<void(const std::function<std::filesystem::path(const char*)>&)> damage;
    /// As `Progress`.
    int progress;
    /// Whether the player hears of a step back, with the date of the file that goes on.
    bool isTold;
};

TEST_F(SaveAndPrevious, AWholeFileThatItsDigestCannotVouchForBeatsANewGameAndIsNeverWrittenOver) {
    using Path = std::function<std::filesystem::path(const char*)>;
    const auto cut = [](const std::filesystem::path& file, size_t size) {
        File::WriteAllText(file, File::ReadAllText(file).substr(0, size));
    };
    const auto garble = [](const std::filesystem::path& file) { File::WriteAllText(file, "not a digest\n"); };
    // Short lines, as the largest digest that a line split makes the most of.
    const auto bloat = [](const std::filesystem::path& file) {
        File::WriteAllText(
            file, File::ReadAllText(file) + "\n" + [] {
                std::string lines;
                for (int line = 0; line < 25'000'000; ++line) lines += "a\n";
                return lines;
            }());
    };
    const FileDamage cases[] = {
        {"previous without a digest, save cut",
         [&](const Path& at) {
             File::Delete(at(".previous.digest"));
             cut(at(""), 300);
         },
         0, true},
        {"previous with a garbled digest, save deleted with its digest",
         [&](const Path& at) {
             garble(at(".previous.digest"));
             File::Delete(at(""));
             File::Delete(at(".digest"));
         },
         0, true},
        {"both digests garbled", [&](const Path& at) { garble(at(".digest")), garble(at(".previous.digest")); }, 1,
         true},
        {"both digests deleted",
         [&](const Path& at) { File::Delete(at(".digest")), File::Delete(at(".previous.digest")); }, 1, false},
        {"a digest cut inside its first line", [&](const Path& at) { cut(at(".digest"), 10); }, 1, true},
        {"a save cut, and a previous version whose digest is far too large",
         [&](const Path& at) { bloat(at(".previous.digest")), cut(at(""), 300); }, 0, true},
        {"a save whose digest is far too large", [&](const Path& at) { bloat(at(".digest")); }, 1, true},
        {"both files cut", [&](const Path& at) { cut(at(""), 300), cut(at(".previous"), 300); }, -1, false},
    };
    for (const FileDamage& change : cases) {
        Restore();
        change.damage([&](const char* suffix) { return Beside(suffix); });
        // Each file that the game does not go on with is to stay as it is.
        std::vector<std::pair<std::string, std::string>> others;
        for (const char* suffix : {"", ".previous"}) {
            const bool goesOn = change.progress == (suffix[0] ? 0 : 1);
            if (!goesOn && File::Exists(Beside(suffix))) others.emplace_back(suffix, File::ReadAllText(Beside(suffix)));
        }
        told.clear();
        Launch();
        EXPECT_EQ(Progress(), change.progress) << change.name;
        if (change.isTold) {
            EXPECT_EQ(told, std::vector<std::optional<Base::DateTime>>{change.progress ? saveTime : previousTime})
                << change.name;
        } else {
            // Digests that are only missing cost nothing; a new game is told of.
            EXPECT_EQ(told, std::vector<std::optional<Base::DateTime>>(change.progress < 0, std::nullopt))
                << change.name;
        }
        // Two more starts and saves, and the files as they were are all still there.
        protocol->PurchaseLives(1).Result();
        Launch();
        protocol->PurchaseLives(1).Result();
        Launch();
        EXPECT_EQ(told.size(), change.isTold || change.progress < 0 ? 1u : 0u) << change.name;
        EXPECT_EQ(Progress(), change.progress) << change.name;
        for (const auto& [suffix, text] : others) EXPECT_TRUE(IsKept(text)) << change.name << ": " << suffix;
    }
}

TEST_F(SaveAndPrevious, ADigestThatCannotBeReadLetsTheFileGoOnAndWhatStandsInItsWayIsSetAside) {
    using Path = std::function<std::filesystem::path(const char*)>;
    const auto folder = [](const std::filesystem::path& file) {
        File::Delete(file);
        File::CreateDirectory(file / "inside");
    };
    const FileDamage cases[] = {
        {"a save's digest that may not be read",
         [&](const Path& at) { std::filesystem::permissions(at(".digest"), {}); }, 1, false},
        {"a folder for the save's digest", [&](const Path& at) { folder(at(".digest")); }, 1, false},
        {"a link to itself for the save's digest",
         [&](const Path& at) {
             File::Delete(at(".digest"));
             std::filesystem::create_symlink(at(".digest").filename(), at(".digest"));
         },
         1, false},
        {"a folder for the previous digest, the save cut",
         [&](const Path& at) {
             folder(at(".previous.digest"));
             File::WriteAllText(at(""), "{");
         },
         0, true},
        // Last, as its folder is looked at after.
        {"a folder for the previous version", [&](const Path& at) { folder(at(".previous")); }, 1, false},
    };
    // The superuser reads whatever the permissions say, unless it gives that right up.
    const PermissionsHold forTheSuperuserToo;
    for (const FileDamage& change : cases) {
        Restore();
        change.damage([&](const char* suffix) { return Beside(suffix); });
        told.clear();
        internal::CaptureStderr();
        Launch();
        const std::string log = internal::GetCapturedStderr();
        EXPECT_EQ(Progress(), change.progress) << change.name;
        EXPECT_EQ(told, change.isTold ? std::vector<std::optional<Base::DateTime>>{previousTime}
                                      : std::vector<std::optional<Base::DateTime>>{})
            << change.name;
        if (Base::Contains(change.name, "digest")) EXPECT_THAT(log, HasSubstr("cannot be checked")) << change.name;
        protocol->PurchaseLives(1).Result();
        protocol->PurchaseLives(1).Result();
        Launch();
        EXPECT_EQ(Progress(), change.progress) << change.name;
        EXPECT_EQ(told.size(), change.isTold ? 1u : 0u) << change.name;
    }
    EXPECT_TRUE(std::filesystem::is_directory(Beside(".previous.unusable-1") / "inside"));
}

TEST_F(SaveAndPrevious, FilesAndDigestsSwappedByHandLoseNothing) {
    using Path = std::function<std::filesystem::path(const char*)>;
    const auto swap = [](const std::filesystem::path& one, const std::filesystem::path& other) {
        const std::string text = File::ReadAllText(one);
        File::WriteAllText(one, File::ReadAllText(other));
        File::WriteAllText(other, text);
    };
    const FileDamage cases[] = {
        // Each file whole, the newer one in the previous one's place: the digests tell, with the times when they went
        // with their files, and the newer one goes on.
        {"the save and the previous version swapped",
         [&](const Path& at) { swap(at(""), at(".previous")), swap(at(".digest"), at(".previous.digest")); }, 1, false},
        {"the save and the previous version swapped, their digests not",
         [&](const Path& at) { swap(at(""), at(".previous")); }, 1, false},
        // A digest that names the older file before the newer one says the opposite of the times: the newer one goes
        // on, and as both files are on the disk, nothing was lost.
        {"the save's digest naming the previous version first, then the save",
         [&](const Path& at) {
             File::WriteAllText(at(".digest"), Base::Md5Hex(File::ReadAllText(at(".previous"))) + "\n" +
                                                   Base::Md5Hex(File::ReadAllText(at(""))));
         },
         1, false},
        {"the save's digest a copy of the previous one's",
         [&](const Path& at) { File::WriteAllText(at(".digest"), File::ReadAllText(at(".previous.digest"))); }, 1,
         true},
        {"the save's digest a link to the previous one's",
         [&](const Path& at) {
             File::Delete(at(".digest"));
             std::filesystem::create_symlink(at(".previous.digest").filename(), at(".digest"));
         },
         1, true},
        // A version that the save's digest names, but not the last one written.
        {"the save a copy of the previous version",
         [&](const Path& at) { File::WriteAllText(at(""), File::ReadAllText(at(".previous"))); }, 0, true},
        {"the save a link to the previous version",
         [&](const Path& at) {
             File::Delete(at(""));
             std::filesystem::create_symlink(at(".previous").filename(), at(""));
         },
         0, true},
    };
    for (const FileDamage& change : cases) {
        Restore();
        change.damage([&](const char* suffix) { return Beside(suffix); });
        // A file goes on in each case, so the previous version is the one to keep, unless it is the one that goes on.
        const std::string previous = File::ReadAllText(Beside(".previous"));
        const bool isPreviousGoingOn = File::ReadAllText(Beside("")) == previous || previous == originals[0].second;
        told.clear();
        Launch();
        EXPECT_EQ(Progress(), change.progress) << change.name;
        EXPECT_EQ(told, change.isTold
                            ? std::vector<std::optional<Base::DateTime>>{change.progress ? saveTime : previousTime}
                            : std::vector<std::optional<Base::DateTime>>{})
            << change.name;
        for (int start = 0; start < 2; ++start) {
            protocol->PurchaseLives(1).Result();
            Launch();
        }
        EXPECT_EQ(Progress(), change.progress) << change.name;
        EXPECT_TRUE(isPreviousGoingOn || IsKept(previous)) << change.name;
    }
}

TEST_F(SaveAndPrevious, ADigestThatNamesTheFileVouchesForItInAnyLayoutAndBesideEitherFile) {
    const auto rewrite = [&](const char* suffix, const std::function<std::string(std::string)>& change) {
        return [=, this] { File::WriteAllText(Beside(suffix), change(File::ReadAllText(Beside(suffix)))); };
    };
    const auto upper = [](std::string text) {
        std::ranges::transform(text, text.begin(), [](char c) { return char(std::toupper(c)); });
        return text;
    };
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"line ends of two bytes",
         rewrite(".digest", [](std::string text) { return Base::Replace(text, "\n", "\r\n"); })},
        {"a byte order mark", rewrite(".digest", [](std::string text) { return "\xEF\xBB\xBF" + text; })},
        {"capitals", rewrite(".digest", upper)},
        {"spaces around the lines",
         rewrite(".digest", [](std::string text) { return " " + Base::Replace(text, "\n", "\t \n") + " \n"; })},
        {"the digests swapped",
         [&] {
             const std::string digest = File::ReadAllText(Beside(".digest"));
             File::WriteAllText(Beside(".digest"), File::ReadAllText(Beside(".previous.digest")));
             File::WriteAllText(Beside(".previous.digest"), digest);
         }},
    };
    for (const auto& [name, change] : cases) {
        Restore();
        change();
        told.clear();
        Launch();
        EXPECT_EQ(Progress(), 1) << name;
        EXPECT_TRUE(told.empty()) << name;
        protocol->PurchaseLives(1).Result();
        // The save that went on is the previous version now, and would go on were the save damaged.
        File::WriteAllText(path, "{");
        Launch();
        EXPECT_EQ(Progress(), 1) << name;
        EXPECT_EQ(told, std::vector<std::optional<Base::DateTime>>{saveTime}) << name;
    }
}

TEST_F(SaveAndPrevious, ASaveThatTheGameMayNotReadFailsTheStartAndStaysAsItIs) {
    using Path = std::function<std::filesystem::path(const char*)>;
    const auto listing = [&] {
        std::map<std::string, std::string> files;
        for (const auto& file : std::filesystem::directory_iterator(path.parent_path())) {
            files[file.path().filename().string()] = File::ReadAllText(file.path());
        }
        return files;
    };
    // As after a run by another user: the files are theirs. The superuser reads whatever the permissions say, so the
    // game runs as nobody in a child then, with the folder and all else in it its own.
    const auto isRefused = [&](const std::filesystem::path& file) {
        if (geteuid() != 0) {
            std::filesystem::permissions(file, {});
            try {
                Launch();
            } catch (const ForbiddenSaveException&) {
                return true;
            }
            return false;
        }
        for (const auto& each : std::filesystem::recursive_directory_iterator(folders.root())) {
            EXPECT_EQ(lchown(each.path().c_str(), 65534, 65534), 0);
        }
        EXPECT_EQ(chown(folders.root().c_str(), 65534, 65534), 0);
        EXPECT_EQ(chown(file.c_str(), 0, 0), 0);
        std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        const pid_t child = fork();
        if (child == 0) {
            int outcome = 2;
            if (setgid(65534) == 0 && setuid(65534) == 0) {
                try {
                    Launch();
                } catch (const ForbiddenSaveException&) {
                    outcome = 0;
                } catch (...) {
                    outcome = 1;
                }
            }
            _exit(outcome);
        }
        int status = -1;
        waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    const std::pair<const char*, std::function<void(const Path&)>> cases[] = {
        {"", [](const Path&) {}},
        {".previous", [](const Path& at) { File::WriteAllText(at(""), "{"); }},
    };
    for (const auto& [forbidden, damage] : cases) {
        Restore();
        damage([&](const char* suffix) { return Beside(suffix); });
        const auto before = listing();
        told.clear();
        EXPECT_TRUE(isRefused(Beside(forbidden))) << forbidden;
        EXPECT_EQ(listing(), before) << forbidden;
        EXPECT_TRUE(told.empty()) << forbidden;
        // Once the game may read it, it goes on.
        std::filesystem::permissions(Beside(forbidden),
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        Launch();
        EXPECT_EQ(Progress(), forbidden[0] ? 0 : 1) << forbidden;
    }
}

TEST_F(SaveAndPrevious, APipeInPlaceOfTheSaveIsSetAsideAtOnceAndTheOneBeforeItGoesOn) {
    File::Delete(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    LateWriter writer(path);
    Launch();
    EXPECT_FALSE(writer.Stop());
    EXPECT_EQ(Progress(), 0);
    EXPECT_EQ(told, std::vector<std::optional<Base::DateTime>>{previousTime});
    EXPECT_TRUE(std::filesystem::is_fifo(Beside(".unusable-1")));
}

}  // namespace

void PrintTo(const SaveNotice& notice, std::ostream* out) {
    *out << "{kind " << static_cast<int>(notice.kind) << ", at " << (notice.at ? notice.at->ToString("s") : "-")
         << ", wins " << notice.wins << ", other " << notice.otherId << " of " << notice.otherAt.ToString("s")
         << " with " << notice.otherWins << "}";
}

namespace {

TEST_F(SaveAndPrevious, ANoticeSaysWhatHappenedToTheSaveAndStaysDueUntilItIsRead) {
    using Kind = SaveNotice::Kind;
    using Path = std::function<std::filesystem::path(const char*)>;
    // As a process killed just before the save's last rename leaves the files: everything of a save of another hour
    // has been written, but the save itself still holds what it held.
    const auto cutShort = [&](const Path& at) {
        const std::string before = File::ReadAllText(at(""));
        Launch();
        SetTime("2024-01-15T14:00:00Z");
        protocol->PurchaseLives(1).Result();
        File::WriteAllText(at(""), before);
    };
    struct Case {
        const char* name;
        std::function<void(const Path&)> change;
        /// As `Progress`.
        int progress;
        /// Nothing when the start has nothing to say.
        std::optional<Kind> kind;
    };
    const Case cases[] = {
        {"both digests missing",
         [](const Path& at) { File::Delete(at(".digest")), File::Delete(at(".previous.digest")); }, 1, std::nullopt},
        {"the save's digest missing", [](const Path& at) { File::Delete(at(".digest")); }, 1, std::nullopt},
        {"a save cut short by the end of the game", cutShort, 1, Kind::CutShort},
        {"a damaged save", [](const Path& at) { File::WriteAllText(at(""), "{\"version\":"); }, 0, Kind::Damaged},
        {"a deleted save", [](const Path& at) { File::Delete(at("")), File::Delete(at(".digest")); }, 0, Kind::Missing},
        {"an older copy of the save",
         [](const Path& at) {
             File::WriteAllText(at(""), File::ReadAllText(at(".previous")));
             File::WriteAllText(at(".previous"), "{");
         },
         0, Kind::Older},
        {"a garbled digest", [](const Path& at) { File::WriteAllText(at(".digest"), "not a digest\n"); }, 1,
         Kind::Unchecked},
    };
    for (const Case& change : cases) {
        Restore();
        change.change([&](const char* suffix) { return Beside(suffix); });
        // A step back names the version that goes on, as its file holds it: the first that can be read.
        std::string goingOn;
        for (const char* suffix : {".previous", ""}) {
            try {
                const std::string text = File::ReadAllText(Beside(suffix));
                if (json->Decode<std::shared_ptr<GameState>>(text)) goingOn = text;
            } catch (const Base::Exception&) {
            }
        }
        notices.clear();
        Launch();
        EXPECT_EQ(Progress(), change.progress) << change.name;
        std::vector<SaveNotice> expected;
        if (change.kind) {
            expected.push_back({.kind = *change.kind,
                                .playerId = protocol->playerId(),
                                .at = change.progress ? saveTime : previousTime,
                                .wins = 0});
            if (expected.back().isStepBack()) expected.back().version = Base::Md5Hex(goingOn);
        }
        EXPECT_EQ(notices, expected) << change.name;
        // It is on the disk before the start writes anything over what it tells of, and stays there until read.
        Engine::Preferences::Reload();
        EXPECT_EQ(SaveNotices(json).Due(), expected) << change.name;
        protocol->PurchaseLives(1).Result();
        Launch();
        EXPECT_EQ(SaveNotices(json).Due(), expected) << change.name;
        for (const SaveNotice& notice : expected) SaveNotices(json).Read(notice);
        Engine::Preferences::Reload();
        EXPECT_TRUE(SaveNotices(json).Due().empty()) << change.name;
    }
}

TEST_F(SaveAndPrevious, AFileSetAsideUnreadThatHoldsWhatTheGameLacksIsToldOfWhereItStays) {
    using Path = std::function<std::filesystem::path(const char*)>;
    struct Case {
        const char* name;
        std::function<void(const Path&)> change;
        /// As `Progress`.
        int progress;
        /// The days won of the file kept aside, unless the player is not to hear of it.
        std::optional<int> keptWins;
    };
    const Case cases[] = {
        // Nothing tells which came first, so the save goes on, and its previous version is the later one.
        {"the save and the previous version swapped, both digests lost",
         [](const Path& at) {
             const std::string save = File::ReadAllText(at(""));
             File::WriteAllText(at(""), File::ReadAllText(at(".previous")));
             File::WriteAllText(at(".previous"), save);
             File::Delete(at(".digest")), File::Delete(at(".previous.digest"));
         },
         0, 0},
        {"another game's save in the previous version's place",
         [&](const Path& at) { File::WriteAllText(at(".previous"), AnotherGame()); }, 1, 9},
        {"both digests lost", [](const Path& at) { File::Delete(at(".digest")), File::Delete(at(".previous.digest")); },
         1, std::nullopt},
    };
    for (const Case& change : cases) {
        Restore();
        change.change([&](const char* suffix) { return Beside(suffix); });
        const std::string previous = File::ReadAllText(Beside(".previous"));
        notices.clear();
        Launch();
        EXPECT_EQ(Progress(), change.progress) << change.name;
        std::vector<SaveNotice> expected;
        if (change.keptWins) {
            const std::shared_ptr<GameState> kept = json->Decode<std::shared_ptr<GameState>>(previous);
            expected.push_back({.kind = SaveNotice::Kind::KeptAside,
                                .playerId = protocol->playerId(),
                                .at = change.progress ? saveTime : previousTime,
                                .otherId = protocol->playerId() + ".previous.kept-1",
                                .otherAt = kept->lastRequestTime,
                                .otherWins = *change.keptWins});
            EXPECT_EQ(File::ReadAllText(Beside(".previous.kept-1")), previous) << change.name;
        }
        EXPECT_EQ(notices, expected) << change.name;
        // Once, and due until read.
        protocol->PurchaseLives(1).Result();
        Launch();
        EXPECT_EQ(notices, expected) << change.name;
        Engine::Preferences::Reload();
        EXPECT_EQ(SaveNotices(json).Due(), expected) << change.name;
        for (const SaveNotice& notice : expected) SaveNotices(json).Read(notice);
        EXPECT_TRUE(SaveNotices(json).Due().empty()) << change.name;
        EXPECT_TRUE(IsKept(previous)) << change.name;
    }
}

// A child forked under an emulator of another processor (qemu-user) does not get through a start.
#ifndef TILLHOUSE_EMULATED
// A start whose clock is behind the save's brings the times of what goes on back to its own, and the figures of its
// word with them. Ended before it has set the damage or the copy aside, it leaves that for the next start to find
// again, which may read the clock otherwise: that is still the same word.
TEST_F(SaveAndPrevious, EachStepBackAndEachCopyKeptIsToldOnceWhereverAStartEndsAndWhateverItsClockSays) {
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<bool(const SaveNotice&)> isOfIt;
    };
    const Case cases[] = {
        {"a damaged save", [&] { File::WriteAllText(path, "{\"version\":"); }, &SaveNotice::isStepBack},
        {"a deleted save", [&] { File::Delete(path); }, &SaveNotice::isStepBack},
        {"another game's save in the previous version's place",
         [&] { File::WriteAllText(Beside(".previous"), AnotherGame()); },
         [](const SaveNotice& notice) { return notice.kind == SaveNotice::Kind::KeptAside; }},
    };
    for (const Case& change : cases) {
        for (const char* clock : {"2024-01-15T11:00:00Z", "2024-01-15T14:00:00Z"}) {
            bool isEnded = true;
            int rename = 1;
            for (; isEnded; ++rename) {
                for (const bool isAfter : {false, true}) {
                    const std::string at = Base::Format("{0}, by a clock at {1}, ended at rename {2}{3}", change.name,
                                                        clock, rename, isAfter ? " once it is done" : "");
                    Restore();
                    change.change();
                    Engine::Preferences::SetString(OfflineSaveStorage::DueNoticesKey, "");
                    Engine::Preferences::Save();
                    SetTime(clock);
                    isEnded = EndAtRename({.rename = rename, .isAfter = isAfter}, [&] { Launch(); });
                    SetTime("2024-01-15T15:00:00Z");
                    Launch();
                    EXPECT_EQ(std::ranges::count_if(SaveNotices(json).Due(), change.isOfIt), 1) << at;
                }
            }
            // The word, the files set aside and the save written anew: each is a rename of its own.
            EXPECT_GE(rename, 4) << change.name;
        }
    }
}
#endif

TEST_F(SaveAndPrevious, APreviousVersionThatCannotBeWrittenAnewStaysAndTheGameStepsBackToItLater) {
    const std::pair<const char*, std::function<void()>> failures[] = {
        {"a full disk",
         [&] {
             const FileSizeLimit fullDisk(100);
             EXPECT_THROW(protocol->PurchaseLives(1).Result(), Base::IOException);
         }},
        // Unlike permissions, this also stops a test that runs as root.
        {"a folder in the way",
         [&] {
             File::CreateDirectory(Beside(".previous.tmp"));
             EXPECT_THROW(protocol->PurchaseLives(1).Result(), Base::IOException);
             std::filesystem::remove(Beside(".previous.tmp"));
         }},
    };
    for (const auto& [name, failWrite] : failures) {
        Restore();
        Launch();
        failWrite();
        EXPECT_EQ(File::ReadAllText(path), originals[0].second) << name;
        ASSERT_TRUE(File::Exists(Beside(".previous"))) << name;
        EXPECT_EQ(OfflineSaveStorage(json).LoadPrevious()->lastRequestTime, previousTime) << name;
        // The version before the save is what is left once the save is damaged.
        File::WriteAllText(path, "{");
        told.clear();
        Launch();
        EXPECT_EQ(Progress(), 0) << name;
        EXPECT_EQ(told, std::vector<std::optional<Base::DateTime>>{previousTime}) << name;
    }
}

TEST_F(SaveAndPrevious, ADigestFarLargerThanADigestIsNotRead) {
    File::WriteAllText(Beside(".digest"), [] {
        std::string lines;
        for (int line = 0; line < 25'000'000; ++line) lines += "a\n";
        return lines;
    }());
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        try {
            OfflineSaveStorage(json).Load();
        } catch (const Base::Exception&) {
        }
        getrusage(RUSAGE_SELF, &after);
        const long grownKiB = after.ru_maxrss - before.ru_maxrss;
        _exit(write(report[1], &grownKiB, sizeof grownKiB) == sizeof grownKiB ? 0 : 1);
    }
    close(report[1]);
    long grownKiB = -1;
    ASSERT_EQ(read(report[0], &grownKiB, sizeof grownKiB), ssize_t(sizeof grownKiB));
    close(report[0]);
    waitpid(child, nullptr, 0);
    // Far less than the digest file itself, also with the sanitizers' own memory.
    EXPECT_LT(grownKiB, 32 << 10);
    Launch();
    EXPECT_EQ(Progress(), 1);
}

TEST_F(OfflineSave, ARecordThatTheContentNoLongerHasIsDroppedWithAWarningAndTheGameGoesOn) {
    const std::string firstQuest = state->quests.activeQuests.front()->questId;
    const size_t slotAt = goodText.find("\"activeQuests\":[") + 16;
    const std::string slot = goodText.substr(slotAt, goodText.find('}', slotAt) + 1 - slotAt);
    std::string slots = slot;
    for (int more = 0; more < 9; ++more) slots += "," + slot;
    struct Case {
        std::string from, to, warning;
    };
    const Case cases[] = {
        {firstQuest, "retired_quest", "A daily quest named retired_quest"},
        // Every quest is tracked, however many slots the configuration has.
        {"\"activeQuests\":[", "\"activeQuests\":[" + slots + ",", "was in slot 0 after another, and is dropped"},
        {"\"activeStoryQuests\":[]", "\"activeStoryQuests\":[" + slots + "]",
         "A story quest came 9 times more than once"},
        {"\"consumables\":{\"cookie\":1}", "\"consumables\":{\"cookie\":1,\"sookie\":4}", "A consumable named sookie"},
        {"\"decors\":{", "\"decors\":{\"old_sofa\":2,", "A decor named old_sofa"},
        {"\"finishedTutorials\":[]", "\"finishedTutorials\":[\"gone_step\"]", "A finished tutorial named gone_step"},
        {"\"history\":[]", "\"history\":[\"welcome_offe\\u0001\"]", "The offer history named welcome_offe"},
    };
    for (const Case& change : cases) {
        WriteAsTheGameWould(Base::Replace(goodText, change.from, change.to));
        internal::CaptureStderr();
        Launch();
        EXPECT_THAT(internal::GetCapturedStderr(), HasSubstr(change.warning)) << change.to;
        EXPECT_TRUE(told.empty()) << change.to;
        EXPECT_EQ(rules->decor().GetLevel(Get<DecorRef>("oven")), 1) << change.to;
        EXPECT_EQ(Count("coins"), 70) << change.to;
        EXPECT_EQ(Count("cookie"), 1) << change.to;
    }
}

// Only the quest at a wrong place is dropped: the others keep their places, their progress and the day they belong to.
TEST_F(OfflineSave, EachDailySlotHoldsOneQuestAtItsPlaceAndEveryClaimPays) {
    struct Case {
        std::vector<int> slots;
        std::string warning;
    };
    const Case cases[] = {
        {{-5, 1, 2}, "was in slot -5, of 3 slots, and is dropped"},
        {{0, 1, 1000000}, "was in slot 1000000, of 3 slots, and is dropped"},
        {{0, 0, 0, 1, 2}, "was in slot 0 after another, and is dropped"},
        {{2, 0, 1}, "out of the order of their slots"},
    };
    const auto good = json->Decode<Qaz::Portable::GameState>(goodText);
    for (const Case& change : cases) {
        SCOPED_TRACE(change.warning);
        Qaz::Portable::GameState saved = json->Decode<Qaz::Portable::GameState>(goodText);
        saved.quests.activeQuests.clear();
        saved.quests.isQuestReplaceUsed = true;
        // What each right place holds: the first quest saved there.
        std::map<int, std::string> kept;
        for (size_t i = 0; i < change.slots.size(); ++i) {
            auto slot = std::make_shared<Qaz::Portable::QuestSlotState>(*good.quests.activeQuests[i % 3]);
            slot->slotIndex = change.slots[i];
            // Done and not yet claimed.
            slot->questProgress = Get<DailyQuestRef>(slot->questId.ToString().c_str()).count + int64_t(i);
            saved.quests.activeQuests.push_back(slot);
            if (slot->slotIndex >= 0 && slot->slotIndex < 3)
                kept.try_emplace(slot->slotIndex, Base::Format("{0}:{1}", slot->questId, slot->questProgress));
        }
        WriteAsTheGameWould(json->Encode(saved));
        internal::CaptureStderr();
        Launch();
        EXPECT_THAT(internal::GetCapturedStderr(), HasSubstr(change.warning));
        EXPECT_TRUE(rules->quests().IsQuestReplaceUsed()) << "the day goes on";
        EXPECT_EQ(rules->quests().GetLastDailyQuestsResetTime(), saved.quests.lastQuestsResetTime);

        const int64_t coins = Count("coins");
        int64_t paid = 0;
        const auto& daily = rules->quests().GetCurrentDailyQuests();
        ASSERT_THAT(daily, SizeIs(3));
        for (int place = 0; place < 3; ++place) {
            const std::shared_ptr<Qaz::Portable::QuestSlotState> slot = daily[place];
            EXPECT_EQ(slot->slotIndex, place);
            if (kept.contains(place)) {
                EXPECT_EQ(Base::Format("{0}:{1}", slot->questId, slot->questProgress), kept.at(place)) << place;
            } else {
                EXPECT_EQ(slot->questProgress, 0) << "a new quest at " << place;
            }
            rules->quests().SetQuestProgress(*slot, Qaz::Portable::SavedStateCheck::MaxAmount);
            EXPECT_EQ(rules->quests().CanClaimRewardForDailyQuest(slot->slotIndex),
                      Qaz::Portable::CanClaimRewardForDailyQuestCheckFlags::NoError);
            rules->quests().ClaimRewardForDailyQuest(slot->slotIndex);
            paid += Get<DailyQuestRef>(slot->questId.ToString().c_str()).rewards.GetValueOrDefault("coins");
        }
        EXPECT_EQ(Count("coins"), coins + paid);
    }
}

TEST_F(OfflineSave, CountsAndTextsBeyondTheGamesLimitsAreBoundWhenTheSaveIsRead) {
    struct Case {
        std::string from, to;
        std::function<int64_t()> read;
        int64_t expected;
    };
    const Case cases[] = {
        {"\"coins\":{\"count\":70", "\"coins\":{\"count\":-70", [&] { return Count("coins"); }, 0},
        {"\"coins\":{\"count\":70", "\"coins\":{\"count\":9223372036854775807", [&] { return Count("coins"); },
         SavedStateCheck::MaxAmount},
        {"\"oven\":1", "\"oven\":2147483647", [&] { return rules->decor().GetLevel(Get<DecorRef>("oven")); },
         rules->decor().GetMaxLevel(Get<DecorRef>("oven"))},
        {"\"oven\":1", "\"oven\":-5", [&] { return rules->decor().GetLevel(Get<DecorRef>("oven")); }, 0},
        {"\"regions\":{}", "\"regions\":{\"bakery\":2147483647}",
         [&] { return state->regions.GetValueOrDefault("bakery"); }, SavedStateCheck::MaxCounter},
        {"\"Baker\"", "\"" + std::string(1 << 20, 'B') + "\"",
         [&] { return Base::Utf16Length(state->player.nickName); }, IPlayerRules::NICKNAME_LENGTH_MAX},
        {"\"Baker\"", "\"Baker🍞🍞🍞🍞🍞🍞\"", [&] { return int64_t(state->player.nickName.size()); }, 5 + 4 * 5},
        {"\"totalWinCount\":0", "\"totalWinCount\":-3", [&] { return state->playerGameplay.totalWinCount; }, 0},
        {"\"winsInRow\":0", "\"winsInRow\":2147483647", [&] { return state->playerGameplay.winsInRow; },
         SavedStateCheck::MaxCounter},
        {"\"score\":0", "\"score\":9223372036854775807", [&] { return state->playerGameplay.score; },
         SavedStateCheck::MaxAmount},
        {"\"totalMoneySpent\":0", "\"totalMoneySpent\":-1", [&] { return state->totalMoneySpent; }, 0},
        {"\"gamesTillReminder\":0", "\"gamesTillReminder\":-2147483648",
         [&] { return state->tutorial.gamesTillReminder; }, -SavedStateCheck::MaxCounter},
    };
    for (const Case& change : cases) {
        WriteAsTheGameWould(Base::Replace(goodText, change.from, change.to));
        Launch();
        EXPECT_EQ(change.read(), change.expected) << change.to.substr(0, 40);
        EXPECT_TRUE(told.empty());
    }
}

TEST_F(OfflineSave, ASaveOfThePreviousVersionIsConvertedAndALeftoverTemporaryFileIgnored) {
    WriteAsTheGameWould(Base::Replace(goodText, "\"0.0.1\"", "\"0.0.0\""));
    File::WriteAllText(Beside(".tmp"), "{\"version\":");
    Launch();
    EXPECT_EQ(Count("coins"), 70);
    protocol->RegisterWin();
    EXPECT_EQ(Saved()->version, "0.0.1");
    EXPECT_FALSE(File::Exists(Beside(".tmp")));
}

TEST_F(OfflineSave, ASaveWrittenBeforeSavesHadDigestsLoads) {
    File::Delete(Beside(".digest"));
    File::Delete(Beside(".previous"));
    Launch();
    EXPECT_EQ(Count("coins"), 70);
    EXPECT_TRUE(told.empty());
}

TEST_F(OfflineSave, APlayerIdThatNamesNoSaveTakesUpTheNewestSaveWithAWord) {
    const std::string id = protocol->playerId();
    // Beside the save, what is no save of another player: a link to nowhere, and a folder.
    std::filesystem::create_symlink("nowhere", path.parent_path() / "offlineGameState_v9_linked");
    std::filesystem::create_directory(path.parent_path() / "offlineGameState_v9_folder");
    // Ids that name another file: this player's previous version, one in another folder.
    // Whether each is an id at all: a player is named.
    const std::vector<std::pair<std::string, bool>> changed = {
        {Base::Replace(id, id.substr(0, 1), id[0] == 'a' ? "b" : "a"), true},
        {"x", true},
        {"", false},
        {id + ".previous", false},
        {"x/../../" + id, false},
    };
    const SaveNotice takenUp{
        .kind = SaveNotice::Kind::TakenUp, .playerId = id, .at = Saved()->lastRequestTime, .wins = 0};
    for (const auto& [other, isNamed] : changed) {
        Engine::Preferences::SetString(OfflineSaveStorage::PlayerIDKey, other);
        Engine::Preferences::Save();
        internal::CaptureStderr();
        notices.clear();
        Launch();
        const std::string log = internal::GetCapturedStderr();
        if (!other.empty()) EXPECT_THAT(log, AnyOf(HasSubstr("names no save"), HasSubstr("is none"))) << other;
        EXPECT_EQ(protocol->playerId(), id) << other;
        EXPECT_EQ(Count("coins"), 70) << other;
        // The player hears of it where a player was named: where none was, the one save is theirs.
        EXPECT_EQ(notices, isNamed ? std::vector<SaveNotice>{takenUp} : std::vector<SaveNotice>{}) << other;
    }
    // When the previous version is all that is left of it.
    File::Delete(path);
    File::Delete(Beside(".digest"));
    Engine::Preferences::SetString(OfflineSaveStorage::PlayerIDKey, "x");
    Engine::Preferences::Save();
    notices.clear();
    told.clear();
    Launch();
    EXPECT_EQ(protocol->playerId(), id);
    EXPECT_EQ(rules->decor().GetLevel(Get<DecorRef>("oven")), 0);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].kind, SaveNotice::Kind::TakenUp);
    EXPECT_EQ(notices[1].kind, SaveNotice::Kind::Missing);
    // One that was made new on purpose starts anew.
    OfflineServerProtocol::ResetPlayerID();
    Launch();
    EXPECT_NE(protocol->playerId(), id);
    EXPECT_EQ(Count("coins"), 100);
}

/// Two players' saves in one folder, as when a save is copied from another machine: a copy keeps neither the files'
/// times nor the preferences that name its player.
class TwoPlayers : public OfflineSave {
protected:
    /// The player of the fixture has won nine days; a new player on this machine has since won one.
    TwoPlayers() {
        Play(9);
        older = protocol->playerId();
        olderAt = Saved()->lastRequestTime;
        // On the other machine, without the save.
        const std::string copied = File::ReadAllText(path);
        for (const char* suffix : {"", ".digest", ".previous", ".previous.digest"}) File::Delete(Beside(suffix));
        SetTime("2024-01-20T10:00:00Z");
        OfflineServerProtocol::ResetPlayerID();
        Launch();
        Play(1);
        newer = protocol->playerId();
        newerAt = Saved()->lastRequestTime;
        // The copy, without its digest, is the newer file.
        File::WriteAllText(path, copied);
        const auto now = std::filesystem::file_time_type::clock::now();
        for (const auto& file : std::filesystem::directory_iterator(path.parent_path())) {
            const bool isCopy = Base::Contains(file.path().filename().string(), older);
            std::filesystem::last_write_time(file.path(), now - std::chrono::hours(isCopy ? 0 : 48));
        }
        EXPECT_TRUE(notices.empty());
    }
    void Play(int wins) {
        const std::shared_ptr<GameState> game = Saved();
        game->regions.Set("bakery", wins);
        storage->Save(*game);
    }
    void ForgetThePlayer() const {
        for (const char* key : {OfflineSaveStorage::PlayerIDKey, OfflineSaveStorage::NewPlayerIDKey}) {
            Engine::Preferences::DeleteKey(key);
        }
        Engine::Preferences::Save();
    }

    std::string older, newer;
    Base::DateTime olderAt, newerAt;
};

TEST_F(TwoPlayers, WithoutAPlayerNamedTheSaveOfMostProgressGoesOnAndThePlayerHearsOfTheOther) {
    ForgetThePlayer();
    notices.clear();
    Launch();
    EXPECT_EQ(protocol->playerId(), older);
    EXPECT_EQ(state->regions.GetValueOrDefault("bakery"), 9);
    EXPECT_EQ(notices, (std::vector<SaveNotice>{{.kind = SaveNotice::Kind::Chosen,
                                                 .playerId = older,
                                                 .at = olderAt,
                                                 .wins = 9,
                                                 .otherId = newer,
                                                 .otherAt = newerAt,
                                                 .otherWins = 1}}));
    EXPECT_EQ(SaveNotices(json).Due(), notices);
    // Told once: the choice is kept, and the other is known.
    Launch();
    EXPECT_EQ(protocol->playerId(), older);
    EXPECT_EQ(notices.size(), 1u);
}

TEST_F(TwoPlayers, ASaveBesideTheNamedPlayersIsToldOfWithItsProgressUntilItChangesAndCanBeTakenUp) {
    notices.clear();
    Launch();
    EXPECT_EQ(protocol->playerId(), newer);
    EXPECT_EQ(state->regions.GetValueOrDefault("bakery"), 1);
    const SaveNotice other{.kind = SaveNotice::Kind::Other,
                           .playerId = newer,
                           .at = newerAt,
                           .wins = 1,
                           .otherId = older,
                           .otherAt = olderAt,
                           .otherWins = 9};
    EXPECT_EQ(notices, std::vector<SaveNotice>{other});
    Launch();
    EXPECT_EQ(notices.size(), 1u);

    // The player takes it up: the one left is not news to them.
    storage->SwitchTo(older);
    Launch();
    EXPECT_EQ(protocol->playerId(), older);
    EXPECT_EQ(state->regions.GetValueOrDefault("bakery"), 9);
    EXPECT_EQ(notices.size(), 1u);
}

// The game plays on with the player's own save until the restart that the switch asks for, which a kill may forestall.
TEST_F(TwoPlayers, ASwitchToAnotherSaveWritesNothingOverItBeforeTheNextStart) {
    Launch();
    const std::string olderText = File::ReadAllText(path);
    const std::filesystem::path newerSave = path.parent_path() / ("offlineGameState_v9_" + newer);
    const std::string newerText = File::ReadAllText(newerSave);
    storage->SwitchTo(older);
    protocol->PurchaseLives(1).Result();
    EXPECT_EQ(File::ReadAllText(path), olderText);
    EXPECT_NE(File::ReadAllText(newerSave), newerText) << "the purchase is kept in the player's own save";
    Launch();
    EXPECT_EQ(protocol->playerId(), older);
    EXPECT_EQ(state->regions.GetValueOrDefault("bakery"), 9);
}

TEST_F(TwoPlayers, ASwitchToASaveThatIsGoneSaysSoAndTheGameGoesOnWithItsOwn) {
    Launch();
    const std::filesystem::path olderSave = path.parent_path() / ("offlineGameState_v9_" + older);
    // Gone, whatever is left beside it; unreadable, while anything of it is there.
    File::WriteAllText(olderSave, "{\"cut");
    EXPECT_EQ(protocol->SwitchTo(older).value().kind, SwitchRefusal::Kind::Unreadable);
    for (const char* suffix : {"", ".digest", ".previous", ".previous.digest"}) {
        std::filesystem::remove(olderSave.string() + suffix);
    }
    EXPECT_EQ(protocol->SwitchTo(older).value().kind, SwitchRefusal::Kind::Gone);
    Launch();
    EXPECT_EQ(protocol->playerId(), newer);
}

TEST_F(TwoPlayers, TheWayBackNamesTheFiguresOfWhatGoesOnNotOfADamagedFile) {
    Launch();
    const std::filesystem::path olderSave = path.parent_path() / ("offlineGameState_v9_" + older);
    const std::shared_ptr<GameState> game = json->Decode<std::shared_ptr<GameState>>(File::ReadAllText(olderSave));
    game->regions.Set("bakery", 8);
    File::WriteAllText(olderSave.string() + ".previous", json->Encode(*game));
    game->regions.Set("bakery", 9);
    game->lastRequestTime = game->lastRequestTime + Base::TimeSpan::FromMinutes(1);
    // It reads as JSON, with its figures, but holds no state that the game can play.
    const std::string damaged =
        std::regex_replace(json->Encode(*game), std::regex(R"("totalTimeInGame":\d+)"), R"("totalTimeInGame":"long")");
    File::WriteAllText(olderSave, damaged);
    ASSERT_FALSE(protocol->SwitchTo(older));
    Launch();
    EXPECT_EQ(state->regions.GetValueOrDefault("bakery"), 8);
    const std::vector<SaveNotice> due = SaveNotices(json).Due();
    const auto left = std::ranges::find(due, SaveNotice::Kind::LeftBehind, &SaveNotice::kind);
    ASSERT_NE(left, due.end());
    EXPECT_EQ(left->wins, 8);
    EXPECT_EQ(left->at, state->lastRequestTime);
    EXPECT_EQ(left->otherWins, 1);
    const auto stepBack = std::ranges::find_if(due, &SaveNotice::isStepBack);
    ASSERT_NE(stepBack, due.end());
    EXPECT_EQ(stepBack->at, left->at);
}

TEST_F(TwoPlayers, ReadingWhereTheSaveIsChoosesNoPlayerAndTellsNothing) {
    ForgetThePlayer();
    const std::vector<SaveNotice> due = SaveNotices(json).Due();
    std::vector<SaveNotice> heard;
    OfflineSaveStorage fresh(json, [&](const SaveNotice& notice) { heard.push_back(notice); });
    static_cast<void>(fresh.SavePath());
    static_cast<void>(fresh.PreviousPath());
    EXPECT_FALSE(Engine::Preferences::HasKey(OfflineSaveStorage::PlayerIDKey));
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(SaveNotices(json).Due(), due);
    // Choosing is the player id's to do, and the path follows it.
    EXPECT_EQ(fresh.GetPlayerId(), older);
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(fresh.SavePath().filename().string(), "offlineGameState_v9_" + older);
}

TEST_F(TwoPlayers, ASwitchReadsTheWordThatOfferedItAndTheWayBackNamesTheSaveLeftAsItIsAtTheNextStart) {
    notices.clear();
    Launch();
    ASSERT_EQ(notices.size(), 1u);
    const SaveNotice offer = notices[0];
    // The game ends right after the switch, before the player's answer is kept: the offer is read all the same.
    ASSERT_FALSE(protocol->SwitchTo(older));
    Engine::Preferences::Reload();
    EXPECT_FALSE(Base::Contains(SaveNotices(json).Due(), offer));
    // The save left is played on before the restart.
    protocol->PurchaseLives(1).Result();
    const std::shared_ptr<GameState> left = OfflineSaveStorage(json).Of(newer)->Load();
    notices.clear();
    Launch();
    EXPECT_EQ(protocol->playerId(), older);
    const auto isOfLeft = [&](const SaveNotice& notice) { return notice.otherId == newer; };
    EXPECT_FALSE(std::ranges::any_of(notices, isOfLeft)) << "the way back is all that is told of it";
    std::vector<SaveNotice> due = SaveNotices(json).Due();
    std::erase_if(due, std::not_fn(isOfLeft));
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].kind, SaveNotice::Kind::LeftBehind);
    EXPECT_EQ(due[0].otherAt, left->lastRequestTime);
    // Read, it is not told again, as the other save it names is as it was then.
    SaveNotices(json).Read(due[0]);
    notices.clear();
    Launch();
    EXPECT_TRUE(notices.empty());
}

// A child forked under an emulator of another processor (qemu-user) does not get through a start.
#ifndef TILLHOUSE_EMULATED
// However the game ends while it switches, the next start tells the offer while the player is still the one who had
// it, and the way back once it is the other: never both, which would tell one save twice, the first time with old
// figures.
TEST_F(TwoPlayers, ASwitchEndedAtAnyRenameLeavesTheOfferOrTheWayBackDueAndNeverBoth) {
    const std::filesystem::path preferences = path.parent_path() / "preferences";
    notices.clear();
    Launch();
    ASSERT_EQ(notices.size(), 1u);
    const SaveNotice offer = notices[0];
    const std::string before = File::ReadAllText(preferences);
    bool isEnded = true;
    int rename = 1;
    for (; isEnded; ++rename) {
        for (const bool isAfter : {false, true}) {
            const std::string at = Base::Format("ended at rename {0}{1}", rename, isAfter ? " once it is done" : "");
            File::WriteAllText(preferences, before);
            Engine::Preferences::Reload();
            Launch();
            isEnded =
                EndAtRename({.rename = rename, .isAfter = isAfter}, [&] { ASSERT_FALSE(protocol->SwitchTo(older)); });
            Engine::Preferences::Reload();
            Launch();
            const std::vector<SaveNotice> due = SaveNotices(json).Due();
            const auto isWayBack = [](const SaveNotice& notice) { return notice.kind == SaveNotice::Kind::LeftBehind; };
            if (protocol->playerId() == newer) {
                EXPECT_TRUE(Base::Contains(due, offer)) << at;
                EXPECT_FALSE(std::ranges::any_of(due, isWayBack)) << at;
            } else {
                EXPECT_EQ(protocol->playerId(), older) << at;
                EXPECT_FALSE(Base::Contains(due, offer)) << at;
                EXPECT_EQ(std::ranges::count_if(due, isWayBack), 1) << at;
            }
        }
    }
    // The switch has a write of its own.
    EXPECT_GE(rename, 2);
}
#endif

// The way back follows both saves at each start, which is no reading of it: left unread, the save it leads to is news
// to the next player as it is now.
TEST_F(TwoPlayers, TheWayBackFollowingTheSavesUnreadLeavesTheSaveItLeadsToNewsToAnotherPlayer) {
    Launch();
    ASSERT_FALSE(protocol->SwitchTo(older));
    Launch();
    // The save left is played elsewhere and copied back, and the one chosen is played on, each before a start.
    const std::shared_ptr<IOfflineSaveStorage> left = storage->Of(newer);
    const std::shared_ptr<GameState> elsewhere = left->Load();
    elsewhere->regions.Set("bakery", 5);
    left->Save(*elsewhere);
    Launch();
    SetTime("2024-01-21T10:00:00Z");
    protocol->PurchaseLives(1).Result();
    Launch();
    const auto isOfLeft = [&](const SaveNotice& notice) { return notice.otherId == newer; };
    const std::vector<SaveNotice> due = SaveNotices(json).Due();
    ASSERT_EQ(std::ranges::count_if(due, isOfLeft), 1);
    EXPECT_EQ(std::ranges::find_if(due, isOfLeft)->otherWins, 5);

    // A third save, played without reading the way back.
    File::WriteAllText(PlayerChoice::SaveOf("third"), File::ReadAllText(PlayerChoice::SaveOf(older)));
    ASSERT_FALSE(protocol->SwitchTo("third"));
    notices.clear();
    Launch();
    const auto isOfLeftToThird = [&](const SaveNotice& notice) {
        return isOfLeft(notice) && notice.playerId == "third";
    };
    ASSERT_EQ(std::ranges::count_if(notices, isOfLeftToThird), 1);
    EXPECT_EQ(std::ranges::find_if(notices, isOfLeftToThird)->otherWins, 5);
}

TEST_F(TwoPlayers, ANamedPlayerWhoseSaveIsGoneStartsAfreshWithAWordAndHearsOfTheOtherSave) {
    // Only the digests of the named player's save are left, once played on.
    Play(2);
    const std::string newerSave = (path.parent_path() / ("offlineGameState_v9_" + newer)).string();
    ASSERT_TRUE(std::filesystem::exists(newerSave + ".digest"));
    for (const std::string suffix : {"", ".previous"}) std::filesystem::remove(newerSave + suffix);
    const std::string olderText = File::ReadAllText(path);
    notices.clear();
    Launch();
    const std::string id = protocol->playerId();
    EXPECT_NE(id, newer);
    EXPECT_NE(id, older);
    EXPECT_EQ(state->regions.GetValueOrDefault("bakery"), 0);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0], (SaveNotice{.kind = SaveNotice::Kind::Gone, .playerId = id}));
    EXPECT_EQ(notices[1].kind, SaveNotice::Kind::Other);
    EXPECT_EQ(notices[1].otherId, older);
    EXPECT_EQ(notices[1].otherWins, 9);
    EXPECT_EQ(SaveNotices(json).Due(), notices);
    EXPECT_EQ(File::ReadAllText(path), olderText);
}

TEST_F(TwoPlayers, ANamedPlayerWhoLeftNoSaveGoesOnWithTheOtherSaveWithAWord) {
    const std::string newerSave = (path.parent_path() / ("offlineGameState_v9_" + newer)).string();
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"no files at all", [] {}},
        // As after a first save, before anything was played.
        {"the digest of a save written once", [&] { File::WriteAllText(newerSave + ".digest", Base::Md5Hex("{}")); }},
    };
    for (const auto& [name, leave] : cases) {
        for (const char* suffix : {"", ".digest", ".previous", ".previous.digest"}) {
            std::filesystem::remove(newerSave + suffix);
        }
        leave();
        // A player begun at a first start, not anew on purpose.
        Engine::Preferences::SetString(OfflineSaveStorage::PlayerIDKey, newer);
        Engine::Preferences::DeleteKey(OfflineSaveStorage::NewPlayerIDKey);
        Engine::Preferences::DeleteKey(OfflineSaveStorage::DueNoticesKey);
        Engine::Preferences::Save();
        notices.clear();
        Launch();
        EXPECT_EQ(protocol->playerId(), older) << name;
        EXPECT_EQ(state->regions.GetValueOrDefault("bakery"), 9) << name;
        const SaveNotice takenUp{.kind = SaveNotice::Kind::TakenUp, .playerId = older, .at = olderAt, .wins = 9};
        EXPECT_EQ(notices, std::vector<SaveNotice>{takenUp}) << name;
        EXPECT_EQ(SaveNotices(json).Due(), notices) << name;
        Launch();
        EXPECT_EQ(notices.size(), 1u) << name;
    }
}

TEST_F(TwoPlayers, TheSaveChosenAndTheWordOfItAreKeptByOneWrite) {
    const std::string newerSave = (path.parent_path() / ("offlineGameState_v9_" + newer)).string();
    const std::filesystem::path preferences = path.parent_path() / "preferences";
    const auto name = [&](const std::string& player) {
        Engine::Preferences::SetString(OfflineSaveStorage::PlayerIDKey, player);
        Engine::Preferences::DeleteKey(OfflineSaveStorage::NewPlayerIDKey);
    };
    struct Case {
        const char* name;
        std::function<void()> prepare;
        SaveNotice::Kind kind;
        /// The keys that the start adds to the preferences; it gives the others values of the same length.
        std::vector<const char*> added;
    };
    const Case cases[] = {
        {"no player named", [&] { ForgetThePlayer(); }, SaveNotice::Kind::Chosen, {OfflineSaveStorage::PlayerIDKey}},
        {"a player named whose save is gone",
         [&] {
             Play(2);
             for (const char* suffix : {"", ".previous"}) std::filesystem::remove(newerSave + suffix);
             name(newer);
         },
         SaveNotice::Kind::Gone,
         {OfflineSaveStorage::NewPlayerIDKey}},
        {"a player named who left no save",
         [&] {
             for (const char* suffix : {".digest", ".previous.digest"}) std::filesystem::remove(newerSave + suffix);
             name(newer);
         },
         SaveNotice::Kind::TakenUp,
         {}},
    };
    for (const Case& start : cases) {
        start.prepare();
        Engine::Preferences::DeleteKey(OfflineSaveStorage::DueNoticesKey);
        Engine::Preferences::Save();
        // Room for the player's id, and not for the word as well: as if the game ended between two writes.
        uintmax_t room = std::filesystem::file_size(preferences) + 16;
        for (const char* key : start.added) room += Base::Format("{0}\t{1}\n", key, older).size();
        {
            const FileSizeLimit fullDisk(room);
            try {
                Launch();
            } catch (const Base::IOException&) {
                // The first save of a new game has no room either.
                EXPECT_EQ(start.kind, SaveNotice::Kind::Gone) << start.name;
            }
        }
        notices.clear();
        Launch();
        if (start.kind == SaveNotice::Kind::Gone) {
            EXPECT_NE(protocol->playerId(), newer) << start.name;
            EXPECT_NE(protocol->playerId(), older) << start.name;
        } else {
            EXPECT_EQ(protocol->playerId(), older) << start.name;
        }
        // Word of the other save may follow.
        ASSERT_FALSE(notices.empty()) << start.name;
        EXPECT_EQ(notices[0].kind, start.kind) << start.name;
    }
}

TEST_F(TwoPlayers, WordOfAnotherSaveDroppedUnreadIsToldAgainAndOnceReadNotTillItIsPlayedAgain) {
    notices.clear();
    Launch();
    ASSERT_EQ(notices.size(), 1u);
    const SaveNotice other = notices[0];
    EXPECT_EQ(other.otherId, older);
    // The word is lost before the player read it, as with preferences of an earlier version, which kept only so many;
    // word of saves that have left the folder goes with the next start.
    Engine::Preferences::DeleteKey(OfflineSaveStorage::DueNoticesKey);
    std::vector<SaveNotice> gone;
    for (size_t n = 0; n < 300; ++n) {
        gone.push_back({.kind = SaveNotice::Kind::Other, .playerId = newer, .otherId = Base::Format("gone{0}", n)});
    }
    SaveNotices(json).Add(gone);
    ASSERT_FALSE(Base::Contains(SaveNotices(json).Due(), other));
    Launch();
    EXPECT_EQ(notices, (std::vector<SaveNotice>{other, other}));
    EXPECT_EQ(SaveNotices(json).Due(), std::vector<SaveNotice>{other});

    SaveNotices(json).Read(other);
    Launch();
    EXPECT_EQ(notices.size(), 2u);
}

// An earlier version kept both as lines of fields parted by spaces.
TEST_F(TwoPlayers, NoticesAndToldSavesKeptAsLinesByAnEarlierVersionAreReadOnceAndKeptOnAsJson) {
    const SaveNotice stepBack{.kind = SaveNotice::Kind::Damaged, .playerId = newer, .at = newerAt, .wins = 1};
    Engine::Preferences::SetString(OfflineSaveStorage::DueNoticesKey,
                                   Base::Format("0 {0} {1} 1 - 0 0\nnot a notice\n", newer, newerAt.ticks()));
    Engine::Preferences::SetString(OfflineSaveStorage::ToldSavesKey, Base::Format("{0} {1}", older, olderAt.ticks()));
    Engine::Preferences::Save();
    notices.clear();
    Launch();
    EXPECT_TRUE(notices.empty()) << "the other save was told of already";
    EXPECT_EQ(SaveNotices(json).Due(), std::vector{stepBack});
    SaveNotices(json).Read(stepBack);
    Engine::Preferences::Reload();
    EXPECT_THAT(Engine::Preferences::GetString(OfflineSaveStorage::DueNoticesKey), StartsWith("{"));
    EXPECT_TRUE(SaveNotices(json).Due().empty());
    Launch();
    EXPECT_TRUE(notices.empty());
}

TEST_F(TwoPlayers, AnotherPlayersSaveThatCannotBeReadIsToldOfAndAgainOnceItCanBe) {
    const std::string copied = File::ReadAllText(path);
    File::WriteAllText(path, copied.substr(0, copied.size() / 2));
    notices.clear();
    Launch();
    EXPECT_EQ(protocol->playerId(), newer);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, SaveNotice::Kind::OtherUnreadable);
    EXPECT_EQ(notices[0].otherId, older);
    EXPECT_EQ(File::ReadAllText(path), copied.substr(0, copied.size() / 2));
    SaveNotices(json).Read(notices[0]);
    Launch();
    EXPECT_EQ(notices.size(), 1u);

    File::WriteAllText(path, copied);
    Launch();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1].kind, SaveNotice::Kind::Other);
    EXPECT_EQ(notices[1].otherWins, 9);
}

TEST_F(OfflineSave, AFileSetAsideWithMoreDaysWonOrTimePlayedStaysThoughAClockBehindStampedItEarlier) {
    // Of the same game, and damaged, as it holds a key that no state has, though its figures can be read.
    const auto stampedADayBehind = [&](const std::function<void(GameState&)>& progress) {
        const std::shared_ptr<GameState> game = Saved();
        game->lastRequestTime = game->lastRequestTime - Base::TimeSpan::FromDays(1);
        progress(*game);
        return Base::Replace(json->Encode(*game, nullptr), "\"decors\"", "\"decoys\"");
    };
    std::vector<std::string> damaged = {
        stampedADayBehind([](GameState& game) { game.regions.Set("bakery", 9); }),
        stampedADayBehind([](GameState& game) { game.totalTimeInGame += 3600; }),
        stampedADayBehind([](GameState&) {}),
    };
    for (size_t length = 100; length < 104; ++length) damaged.push_back(goodText.substr(0, length));
    for (const std::string& text : damaged) {
        File::WriteAllText(path, text);
        // A digest that stamps nothing, as an earlier version wrote it, cannot tell a whole version from damage.
        File::WriteAllText(Beside(".digest"), Base::Split(File::ReadAllText(Beside(".digest")), "\n").front());
        Launch();
        Launch();
        protocol->UpgradeDecor(Get<DecorRef>("oven")).Result();
    }
    EXPECT_EQ(File::ReadAllText(Beside(".unusable-1")), damaged[0]);
    EXPECT_EQ(File::ReadAllText(Beside(".unusable-2")), damaged[1]);
    EXPECT_FALSE(File::Exists(Beside(".unusable-3")));
    EXPECT_FALSE(File::Exists(Beside(".unusable-4")));
    EXPECT_EQ(File::ReadAllText(Beside(".unusable-7")), damaged[6]);
}

TEST_F(OfflineSave, AnotherSaveOfAnyIdIsToldOfAndCanBeTakenUpFromTheWordKeptOfIt) {
    const std::string own = protocol->playerId();
    for (const std::string other : {"-", "_", "0"}) {
        const std::string save = (path.parent_path() / ("offlineGameState_v9_" + other)).string();
        File::WriteAllText(save, goodText);
        notices.clear();
        Launch();
        ASSERT_EQ(notices.size(), 1u) << other;
        EXPECT_EQ(notices[0].otherId, other);
        Engine::Preferences::Reload();
        // The way back to the save played before, of the last switch, may be due too.
        std::vector<SaveNotice> due = SaveNotices(json).Due();
        std::erase_if(due, [](const SaveNotice& notice) { return notice.kind == SaveNotice::Kind::LeftBehind; });
        ASSERT_EQ(due, notices) << other;
        storage->SwitchTo(due[0].otherId);
        SaveNotices(json).Read(due[0]);
        Launch();
        EXPECT_EQ(protocol->playerId(), other);
        EXPECT_EQ(Count("coins"), 70) << other;
        storage->SwitchTo(own);
        for (const char* suffix : {"", ".digest", ".previous", ".previous.digest"})
            std::filesystem::remove(save + suffix);
    }
}

TEST_F(OfflineSave, ATimerBeyondTheCalendarIsBroughtWithinItsRuleAndTheSaveGoesOn) {
    for (const char* timer : {"immortalityStamp", "timeNextRequest"}) {
        for (const std::string value :
             {"253402300800000", "9007199254740992", "9223372036854775807", "-9223372036854775808", "1e300"}) {
            SCOPED_TRACE(Base::Format("{0} {1}", timer, value));
            const std::regex field(Base::Format(R"("{0}":-?\d+)", timer));
            ASSERT_TRUE(std::regex_search(goodText, field));
            const std::string text = std::regex_replace(goodText, field, Base::Format(R"("{0}":{1})", timer, value));
            WriteAsTheGameWould(text);
            notices.clear();
            Launch();
            EXPECT_EQ(rules->decor().GetLevel(Get<DecorRef>("oven")), 1);
            const Base::DateTime furthest = timeContext->utcTime() + SavedStateCheck::Reach;
            EXPECT_LE(state->immortalityStamp, furthest);
            EXPECT_LE(state->exchanger.timeNextRequest, furthest);
            EXPECT_FALSE(File::Exists(Beside(".unusable-1")));
            EXPECT_TRUE(notices.empty());
            // So does the previous version, where the save is damaged.
            File::WriteAllText(Beside(".previous"), text);
            File::WriteAllText(Beside(".previous.digest"), Base::Md5Hex(text));
            File::WriteAllText(path, "{\"cut");
            Launch();
            EXPECT_EQ(rules->decor().GetLevel(Get<DecorRef>("oven")), 1);
            for (const auto& file : std::filesystem::directory_iterator(path.parent_path())) {
                if (Base::Contains(file.path().filename().string(), ".unusable-")) std::filesystem::remove(file.path());
            }
        }
    }
}

// As a timer beyond the calendar: the save goes on as if the number were the nearest that its field holds.
TEST_F(OfflineSave, ANumberBeyondItsFieldInAWholeSaveIsBroughtWithinItAndTheSaveGoesOn) {
    struct Field {
        const char* name;
        std::string from;
        /// The number goes at the #.
        std::string to;
        std::function<int64_t()> read;
        bool isLong;
    };
    const Field fields[] = {
        {"days won in a shop", "\"regions\":{}", "\"regions\":{\"bakery\":#}",
         [&] { return state->regions.GetValueOrDefault("bakery"); }, false},
        {"a count", "\"coins\":{\"count\":70", "\"coins\":{\"count\":#", [&] { return Count("coins"); }, true},
        {"wins in a row", "\"winsInRow\":0", "\"winsInRow\":#", [&] { return state->playerGameplay.winsInRow; }, false},
    };
    struct Number {
        std::string text;
        /// The nearest that a field of 32 and of 64 bits holds.
        int64_t nearestInt, nearestLong;
    };
    const int64_t intMax = std::numeric_limits<int32_t>::max(), intMin = std::numeric_limits<int32_t>::min();
    const int64_t longMax = std::numeric_limits<int64_t>::max(), longMin = std::numeric_limits<int64_t>::min();
    const Number numbers[] = {
        {"2147483648", intMax, 2147483648},
        {"9007199254740992", intMax, 9007199254740992},
        {"9223372036854775807", intMax, longMax},
        {"18446744073709551615", intMax, longMax},
        {"-2147483649", intMin, -2147483649},
        {"-99999999999999999999", intMin, longMin},
        {"1.5", 1, 1},
        {"-7.9", -7, -7},
        {"1e300", intMax, longMax},
    };
    for (const Field& field : fields) {
        ASSERT_TRUE(Base::Contains(goodText, field.from)) << field.name;
        for (const Number& number : numbers) {
            SCOPED_TRACE(Base::Format("{0}: {1}", field.name, number.text));
            const int64_t nearest = field.isLong ? number.nearestLong : number.nearestInt;
            WriteAsTheGameWould(
                Base::Replace(goodText, field.from, Base::Replace(field.to, "#", Base::ToText(nearest))));
            Launch();
            const int64_t expected = field.read();
            WriteAsTheGameWould(Base::Replace(goodText, field.from, Base::Replace(field.to, "#", number.text)));
            Launch();
            EXPECT_EQ(field.read(), expected);
            EXPECT_FALSE(File::Exists(Beside(".unusable-1")));
            EXPECT_TRUE(told.empty());
        }
    }
}

TEST_F(OfflineSave, ASaveThatDecodesWholeIsNeverCalledDamagedAndGoesOnWhateverItsDigestSays) {
    struct Copy {
        const char* name;
        std::function<void(GameState&)> change;
        /// Whether the digest stamps what the last version written held, as an earlier version did not.
        bool isStamped = true;
    };
    // Each moved over the save, as the way to move a game says, without its digest.
    const Copy copies[] = {
        // Time played counts whole seconds.
        {"played later in the same seconds",
         [](GameState& game) { game.lastRequestTime = game.lastRequestTime + Base::TimeSpan::FromMilliseconds(700); }},
        {"played longer, its last request the same", [](GameState& game) { game.totalTimeInGame += 1; }},
        {"played by a clock behind",
         [](GameState& game) {
             game.lastRequestTime = game.lastRequestTime - Base::TimeSpan::FromDays(1);
             game.totalTimeInGame += 60;
         }},
        {"of another game",
         [](GameState& game) { game.creationTime = game.creationTime - Base::TimeSpan::FromDays(30); }},
        {"edited by hand, its times the same", [](GameState&) {}},
        {"played later, beside a digest that stamps nothing",
         [](GameState& game) { game.lastRequestTime = game.lastRequestTime + Base::TimeSpan::FromMinutes(5); }, false},
    };
    int wins = 4;
    for (const Copy& copy : copies) {
        const std::shared_ptr<GameState> game = Saved();
        copy.change(*game);
        game->regions.Set("bakery", ++wins);
        // To pay for the lives that make the game save.
        game->persistent.At("gems").count = 100;
        const std::string previous = File::ReadAllText(Beside(".previous"));
        File::WriteAllText(path, json->Encode(*game));
        if (!copy.isStamped) {
            File::WriteAllText(Beside(".digest"), Base::Split(File::ReadAllText(Beside(".digest")), "\n").front());
        }
        notices.clear();
        Launch();
        EXPECT_EQ(state->regions.GetValueOrDefault("bakery"), wins) << copy.name;
        EXPECT_FALSE(File::Exists(Beside(".unusable-1"))) << copy.name;
        for (const SaveNotice& notice : notices) EXPECT_FALSE(notice.isStepBack()) << copy.name;
        // Nothing can tell whether a save beside a digest that stamps nothing is the last one written.
        EXPECT_EQ(notices.size(), copy.isStamped ? 0u : 1u) << copy.name;
        // The version before the one it replaced is kept once the game saves.
        protocol->PurchaseLives(1).Result();
        EXPECT_TRUE(IsKept(previous)) << copy.name;
        notices.clear();
        Launch();
        EXPECT_EQ(state->regions.GetValueOrDefault("bakery"), wins) << copy.name;
        EXPECT_TRUE(notices.empty()) << copy.name;
    }
}

TEST_F(OfflineSave, EverySaveInAFolderOfHundredsIsToldOfOnceWithTheBestAmongThem) {
    const std::shared_ptr<GameState> game = Saved();
    constexpr int count = 300;
    for (int n = 1; n <= count; ++n) {
        game->regions.Set("bakery", n);
        File::WriteAllText(path.parent_path() / Base::Format("offlineGameState_v9_other{0}", n), json->Encode(*game));
    }
    notices.clear();
    Launch();
    const auto isOther = [](const SaveNotice& notice) { return notice.kind == SaveNotice::Kind::Other; };
    ASSERT_EQ(std::ranges::count_if(notices, isOther), count);
    std::vector<SaveNotice> due = SaveNotices(json).Due();
    std::erase_if(due, std::not_fn(isOther));
    ASSERT_EQ(due.size(), size_t{count});
    EXPECT_EQ(std::ranges::max(due, {}, &SaveNotice::otherWins).otherWins, count);
    notices.clear();
    Launch();
    EXPECT_TRUE(notices.empty()) << "each is told once";
}

TEST_F(OfflineSave, ASecondStepBackToTheSameVersionIsTheSameLossAndIsToldOnce) {
    const Base::DateTime at = Saved()->lastRequestTime;
    const SaveNotices word(json);
    const SaveNotice damaged{.kind = SaveNotice::Kind::Damaged, .playerId = "player", .at = at, .wins = 3};
    word.Add(damaged);
    for (const auto kind :
         {SaveNotice::Kind::Damaged, SaveNotice::Kind::Missing, SaveNotice::Kind::CutShort, SaveNotice::Kind::Older}) {
        word.Add({.kind = kind, .playerId = "player", .at = at, .wins = 3});
    }
    EXPECT_EQ(word.Due(), std::vector{damaged});
    // A step back to another version is another loss; so is one of another player.
    const SaveNotice earlier{.kind = SaveNotice::Kind::CutShort, .playerId = "player", .at = at, .wins = 2};
    const SaveNotice another{.kind = SaveNotice::Kind::Damaged, .playerId = "another", .at = at, .wins = 3};
    word.Add({earlier, another});
    EXPECT_EQ(word.Due(), (std::vector{damaged, earlier, another}));
}

TEST_F(OfflineSave, WordOfProgressComesFirstAndStaysDueHoweverMuchWordOfOtherSavesPilesUp) {
    const SaveNotice stepBack{.kind = SaveNotice::Kind::Damaged, .playerId = "player", .wins = 3};
    const auto other = [](int n) {
        return SaveNotice{.kind = SaveNotice::Kind::Other, .playerId = "player", .otherId = Base::Format("o{0}", n)};
    };
    // Far more than the 256 that an earlier version kept: word of every other save stays, in the order told.
    const int most = 500;
    SaveNotices(json).Add(other(0));
    SaveNotices(json).Add(stepBack);
    std::vector<SaveNotice> more;
    for (int n = 1; n <= most + 12; ++n) more.push_back(other(n));
    SaveNotices(json).Add(more);
    Engine::Preferences::Reload();
    const std::vector<SaveNotice> due = SaveNotices(json).Due();
    ASSERT_EQ(due.size(), most + 14u);
    EXPECT_EQ(due.front(), stepBack);
    for (int n = 0; n <= most + 12; ++n) EXPECT_EQ(due[n + 1], other(n));

    // Many starts that each stepped back to another version, none read: not one of them is dropped.
    std::vector<SaveNotice> steps{stepBack};
    for (int n = 1; n < 8; ++n) {
        steps.push_back({.kind = SaveNotice::Kind::CutShort, .playerId = "player", .wins = 3 + n});
        SaveNotices(json).Add(steps.back());
    }
    SaveNotices(json).Add(other(most + 13));
    const std::vector<SaveNotice> kept = SaveNotices(json).Due();
    ASSERT_EQ(kept.size(), most + 22u);
    EXPECT_EQ(std::vector(kept.begin(), kept.begin() + 8), steps);
    EXPECT_EQ(kept.back(), other(most + 13));
}

TEST_F(OfflineSave, ASaveOfWhichOnlyTheDigestsAreLeftStartsANewPlayerWithAWordAndLeavesTheDigests) {
    const std::string id = protocol->playerId();
    for (const std::string suffix : {"", ".previous"}) File::Delete(Beside(suffix));
    std::map<std::string, std::string> digests;
    for (const std::string suffix : {".digest", ".previous.digest"})
        digests[suffix] = File::ReadAllText(Beside(suffix));
    notices.clear();
    Launch();
    EXPECT_NE(protocol->playerId(), id);
    EXPECT_EQ(Count("coins"), 100);
    EXPECT_EQ(notices, (std::vector<SaveNotice>{{.kind = SaveNotice::Kind::Gone, .playerId = protocol->playerId()}}));
    for (const auto& [suffix, text] : digests) EXPECT_EQ(File::ReadAllText(Beside(suffix)), text) << suffix;
    Launch();
    EXPECT_EQ(notices.size(), 1u);

    // The digest of a first save that the end of the game cut short is no trace of a game.
    for (const auto& file : std::filesystem::directory_iterator(path.parent_path())) remove_all(file.path());
    Engine::Preferences::SetString(OfflineSaveStorage::PlayerIDKey, "cut-short");
    Engine::Preferences::Save();
    File::WriteAllText(path.parent_path() / "offlineGameState_v9_cut-short.digest", Base::Md5Hex("{}"));
    Launch();
    EXPECT_EQ(protocol->playerId(), "cut-short");
    EXPECT_EQ(notices.size(), 1u);
}

TEST_F(OfflineSave, ASaveThatCannotBeSetAsideFailsTheSessionAndStays) {
    // With this id the save's name is as long as a name may be, so no longer one can be made from it.
    const std::string id(230, 'x');
    const std::filesystem::path save = Engine::Folders::persistentData() / ("offlineGameState_v9_" + id);
    File::WriteAllText(save, "damaged");
    Engine::Preferences::SetString(OfflineSaveStorage::PlayerIDKey, id);
    Engine::Preferences::Save();

    EXPECT_THROW(Launch(), Base::IOException);
    EXPECT_THROW(protocol->PurchaseLives(1).Result(), Base::InvalidOperationException);
    EXPECT_EQ(File::ReadAllText(save), "damaged");
}

TEST_F(OfflineSave, ADamagedSaveSetAsideOnlyHalfWayIsToldOfAsDamagedNotMissing) {
    // With this id, and a file set aside numbered so that the next has six digits, the name of the save set aside can
    // be made and that of its digest cannot: the start ends between the two steps, as a kill there would end it.
    const std::string id(214, 'x');
    Engine::Preferences::SetString(OfflineSaveStorage::PlayerIDKey, id);
    Engine::Preferences::SetString(OfflineSaveStorage::NewPlayerIDKey, id);
    Engine::Preferences::Save();
    Launch();
    protocol->UpgradeDecor(Get<DecorRef>("oven")).Result();
    const std::filesystem::path save = Engine::Folders::persistentData() / ("offlineGameState_v9_" + id);
    File::WriteAllText(save.string() + ".unusable-99999", "planted");
    File::WriteAllText(save, "damaged");
    notices.clear();
    EXPECT_THROW(Launch(), Base::IOException);
    EXPECT_EQ(File::ReadAllText(save.string() + ".unusable-100000"), "damaged");
    Launch();
    EXPECT_EQ(Count("coins"), 100);
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.front().kind, SaveNotice::Kind::Damaged);
    // Told once; word of the save of the player before follows.
    const std::vector<SaveNotice> due = SaveNotices(json).Due();
    EXPECT_EQ(due.front(), notices.front());
    EXPECT_EQ(std::ranges::count(due, notices.front()), 1);
    EXPECT_FALSE(
        std::ranges::any_of(due, [](const SaveNotice& notice) { return notice.kind == SaveNotice::Kind::Missing; }));
}

TEST_F(OfflineSave, ASaveOfANewerVersionFailsTheSessionAndEveryFileStaysAsItIs) {
    const std::string newer = Base::Replace(goodText, "\"version\":\"0.0.1\"", "\"version\":\"0.10.0\"");
    ASSERT_NE(newer, goodText);
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"the save", [&] { WriteAsTheGameWould(newer); }},
        // As a newer version writes what this one does not know.
        {"the save, with a field of its own",
         [&] { WriteAsTheGameWould(Base::Replace(newer, "\"version\":", "\"shelves\":[1,2],\"version\":")); }},
        // Whole, it names its version as truly as it holds the rest, with or without a digest.
        {"the save, without its digest",
         [&] {
             WriteAsTheGameWould(newer);
             File::Delete(Beside(".digest"));
         }},
        {"the save, beside a digest of another version", [&] { File::WriteAllText(path, newer); }},
        {"the previous version, the save cut",
         [&] {
             File::WriteAllText(Beside(".previous"), newer);
             File::WriteAllText(Beside(".previous.digest"), Base::Md5Hex(newer));
             File::WriteAllText(path, "{");
         }},
    };
    for (const auto& [name, prepare] : cases) {
        for (const auto& file : std::filesystem::directory_iterator(path.parent_path())) {
            if (file.path().filename().string().starts_with(path.filename().string())) remove_all(file.path());
        }
        WriteAsTheGameWould(goodText);
        File::WriteAllText(Beside(".previous"), goodText);
        File::WriteAllText(Beside(".previous.digest"), Base::Md5Hex(goodText));
        prepare();
        std::map<std::string, std::string> before;
        for (const auto& file : std::filesystem::directory_iterator(path.parent_path())) {
            before[file.path().filename()] = File::ReadAllText(file.path());
        }
        told.clear();
        EXPECT_THAT([&] { Launch(); },
                    ThrowsMessage<NewerSaveException>(HasSubstr("by version 0.10.0 of the game, newer than this one")))
            << name;
        EXPECT_THROW(protocol->PurchaseLives(1).Result(), Base::InvalidOperationException) << name;
        std::map<std::string, std::string> after;
        for (const auto& file : std::filesystem::directory_iterator(path.parent_path())) {
            after[file.path().filename()] = File::ReadAllText(file.path());
        }
        EXPECT_EQ(after, before) << name;
        EXPECT_TRUE(told.empty()) << name;
    }

    // Unless it does not decode whole and no digest vouches for the version that it names, which may then be damage:
    // it is kept, and the one before it goes on.
    const std::string garbled = Base::Replace(newer, "\"decors\"", "\"decoys\"");
    WriteAsTheGameWould(garbled);
    File::WriteAllText(Beside(".previous"), goodText);
    File::WriteAllText(Beside(".previous.digest"), Base::Md5Hex(goodText));
    File::Delete(Beside(".digest"));
    told.clear();
    Launch();
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(File::ReadAllText(Beside(".unusable-1")), garbled);
}

TEST_F(OfflineSave, BrokenContentFailsTheSessionAndLeavesTheSaveInPlace) {
    content = LoadContent({RulesContent(), "match_rewards: !AccessRef"});
    EXPECT_THROW(Launch(), Base::InvalidOperationException);
    EXPECT_EQ(File::ReadAllText(path), goodText);
}

TEST_F(OfflineSave, AFailedWriteFailsTheCommandAndKeepsTheOldFile) {
    const auto upgradeWithAFullDisk = [&] {
        const FileSizeLimit fullDisk(100);
        return protocol->UpgradeDecor(Get<DecorRef>("lantern"));
    };
    EXPECT_THROW(upgradeWithAFullDisk().Result(), Base::IOException);
    EXPECT_EQ(File::ReadAllText(path), goodText);

    // Unlike permissions, this also stops a test that runs as root.
    File::Delete(Beside(".tmp"));
    File::CreateDirectory(Beside(".tmp"));
    EXPECT_THROW(protocol->PurchaseLives(1).Result(), Base::IOException);
    EXPECT_EQ(File::ReadAllText(path), goodText);
}

TEST_F(OfflineSave, AWriteThatFailsLeavesTheDigestsAsTheyWereAndTheNextStartHasNothingToTell) {
    struct Failure {
        const char* name;
        std::function<void()> failWrite;
        /// The one file whose write failed: the other was written whole, with its digest.
        const char* failed;
    };
    const Failure failures[] = {
        // Room for a digest, not for a save.
        {"a full disk",
         [&] {
             const FileSizeLimit fullDisk(200);
             EXPECT_THROW(protocol->PurchaseLives(1).Result(), Base::IOException);
         },
         ".previous"},
        {"a folder in the way of the save",
         [&] {
             File::CreateDirectory(Beside(".tmp"));
             EXPECT_THROW(protocol->PurchaseLives(1).Result(), Base::IOException);
             std::filesystem::remove(Beside(".tmp"));
         },
         ""},
    };
    for (const auto& [name, failWrite, failed] : failures) {
        Launch();
        const std::string digest = File::ReadAllText(Beside(failed + std::string(".digest")));
        const std::string saved = File::ReadAllText(path);
        failWrite();
        EXPECT_EQ(File::ReadAllText(path), saved) << name;
        EXPECT_EQ(File::ReadAllText(Beside(failed + std::string(".digest"))), digest) << name;
        notices.clear();
        Launch();
        EXPECT_TRUE(notices.empty()) << name;
        EXPECT_EQ(File::ReadAllText(path), saved) << name;
    }
}

TEST_F(OfflineSave, AProcessKilledWhileItSavesLeavesTheLastOrThePreviousStateWhole) {
    Base::Random random(1);
    for (int round = 0; round < 200; ++round) {
        const std::shared_ptr<GameState> game = Saved();
        const int64_t before = game->totalTimeInGame;
        int progress[2];
        ASSERT_EQ(pipe(progress), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // One byte as each save begins.
            try {
                while (write(progress[1], "s", 1) == 1) {
                    ++game->totalTimeInGame;
                    storage->Save(*game);
                }
            } catch (...) {
            }
            _exit(1);
        }

        close(progress[1]);
        char byte = 0;
        int64_t begun = read(progress[0], &byte, 1);
        usleep(static_cast<useconds_t>(random.Next(4000)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        while (read(progress[0], &byte, 1) == 1) ++begun;
        close(progress[0]);

        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_THAT(Saved()->totalTimeInGame - before, AnyOf(begun, begun - 1)) << round;
    }
}

}  // namespace
}  // namespace Qev::Jub::Meta::Protocol
