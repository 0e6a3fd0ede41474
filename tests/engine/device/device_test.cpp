#include "engine/device/device.h"
#include "base/errors.h"
#include "base/file.h"
#include "base/text.h"
#include "engine/device/application.h"
#include "engine/device/folders.h"
#include "engine/device/preferences.h"
#include "support/main/late_writer.h"
#include "support/main/read_only_disk.h"

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <optional>
#include <utility>

namespace Engine {
namespace {

namespace fs = std::filesystem;

/// Whether `check` holds for a user who does not own the test's files. The superuser reads and writes whatever the
/// permissions say, so for the superuser it runs as nobody, in a child.
bool HoldsForAnotherUser(const std::function<bool()>& check) {
    if (geteuid() != 0) return check();
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) _exit(setgid(65534) == 0 && setuid(65534) == 0 && check() ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class DeviceFiles : public testing::Test {
protected:
    ~DeviceFiles() override { Application::Reset(); }

    TemporaryFolders folders;
    const fs::path file = Folders::persistentData() / "preferences";
};

TEST_F(DeviceFiles, PreferencesSurviveAPauseWhateverTheyHoldAndStayPrivate) {
    const std::string awkward("a\tb\nc\\n\0\r", 9);
    Preferences::SetString(awkward, awkward);
    Preferences::SetInt("fps", -30);
    Preferences::SetFloat("music", .1f);
    Application::NotifyPause(true);
    Preferences::SetInt("unsaved", 1);
    Preferences::Reload();

    EXPECT_EQ(Preferences::GetString(awkward), awkward);
    EXPECT_EQ(Preferences::GetInt("fps"), -30);
    EXPECT_EQ(Preferences::GetFloat("music"), .1f);
    EXPECT_EQ(Preferences::GetInt("music", 7), 7);
    EXPECT_FALSE(Preferences::HasKey("unsaved"));
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(file.parent_path()).permissions(), fs::perms::owner_all);
}

TEST_F(DeviceFiles, ADamagedFileIsSetAsideAndItsWholeEntriesAreKept) {
    std::ofstream(file) << "player\t42\n\x01garbage\nsound\t1\ncut\t12";
    EXPECT_EQ(Preferences::GetInt("player"), 42);
    EXPECT_EQ(Preferences::GetInt("sound"), 1);
    EXPECT_FALSE(Preferences::HasKey("cut"));
    EXPECT_TRUE(fs::exists(file.string() + ".damaged"));
}

TEST_F(DeviceFiles, PreferencesThatMayNotBeReadAreKeptAndNotCalledDamaged) {
    std::ofstream(file) << "sound\t0\n";
    // As after a run by another user, whose file it is. The superuser reads whatever the permissions say, so a child
    // reads them as nobody then, in a folder of nobody's own.
    const bool isSuperuser = geteuid() == 0;
    fs::permissions(file, isSuperuser ? fs::perms::owner_read | fs::perms::owner_write : fs::perms::none);
    if (isSuperuser) {
        ASSERT_EQ(chown(folders.root().c_str(), 65534, 65534), 0);
        for (const auto& each : fs::recursive_directory_iterator(folders.root())) {
            ASSERT_EQ(lchown(each.path().c_str(), 65534, 65534), 0);
        }
        ASSERT_EQ(chown(file.c_str(), 0, 0), 0);
    }
    const auto read = [&] {
        testing::internal::CaptureStderr();
        Preferences::Reload();
        const bool isDefault = Preferences::GetInt("sound", 1) == 1;
        const std::string said = testing::internal::GetCapturedStderr();
        return isDefault &&
               Base::Contains(said, "The preferences cannot be read (Could not open '" + file.string() +
                                        "': Permission denied); they are kept as " + file.string() + ".damaged") &&
               !Base::Contains(said, "damaged;");
    };
    EXPECT_TRUE(HoldsForAnotherUser(read));
    EXPECT_EQ(Base::File::ReadAllText(file.string() + ".damaged"), "sound\t0\n");
}

TEST_F(DeviceFiles, ALinkWhereADamagedFileIsSetAsideIsNotWrittenThrough) {
    const fs::path other = file.parent_path() / "other";
    std::ofstream(other) << "the player's";
    fs::create_symlink(other, file.string() + ".damaged");
    std::ofstream(file) << "cut\t12";
    EXPECT_FALSE(Preferences::HasKey("cut"));
    EXPECT_EQ(Base::File::ReadAllText(other), "the player's");
    EXPECT_EQ(Base::File::ReadAllText(file.string() + ".damaged"), "cut\t12");
}

TEST_F(DeviceFiles, DamagedPreferencesThatCannotBeSetAsideAreNotWrittenOverNorSaidToBeKept) {
    const std::string damaged = "player\t42\ncut";
    std::ofstream(file) << damaged;
    // Unlike permissions, a folder in the way stops the superuser too.
    fs::create_directories(file.string() + ".damaged/taken");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Preferences::GetInt("player"), 42);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::Not(testing::HasSubstr("kept")));
    Preferences::SetInt("player", 8);
    EXPECT_THAT([] { Preferences::Save(); },
                testing::ThrowsMessage<Base::IOException>(testing::HasSubstr(file.string() + ".damaged: ")));
    EXPECT_EQ(Base::File::ReadAllText(file), damaged);

    fs::remove_all(file.string() + ".damaged");
    Preferences::Save();
    EXPECT_EQ(Base::File::ReadAllText(file.string() + ".damaged"), damaged);
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("player"), 8);
}

// A caller that keeps the failure to itself, as a notice written at the start does, tells the player nothing: only once
// the player was shown it does the same failure let the game go on with the preferences in memory.
TEST_F(DeviceFiles, AFailedSaveOfThePreferencesIsThrownUntilThePlayerWasToldOfIt) {
    const fs::path obstacle = file.string() + ".tmp";
    fs::create_directories(obstacle);
    const auto failure = [] {
        try {
            Preferences::Save();
        } catch (const Base::IOException& thrown) {
            return std::optional(thrown.message());
        }
        return std::optional<std::string>();
    };
    Preferences::SetInt("player", 8);
    const std::optional<std::string> first = failure();
    ASSERT_TRUE(first);
    EXPECT_EQ(failure(), first) << "kept to itself by the first caller";
    Preferences::FailureTold("Cannot write another file");
    EXPECT_EQ(failure(), first) << "told of another failure";
    Preferences::FailureTold(*first);
    EXPECT_EQ(failure(), std::nullopt);
    EXPECT_EQ(Preferences::GetInt("player"), 8);

    fs::remove(obstacle);
    EXPECT_EQ(failure(), std::nullopt);
    EXPECT_EQ(Base::File::ReadAllText(file), "player\t8\n");
    fs::create_directories(obstacle);
    Preferences::SetInt("player", 9);
    EXPECT_EQ(failure(), first) << "a new failure after a save that succeeded";
    fs::remove(obstacle);
    Preferences::Save();
}

TEST_F(DeviceFiles, PreferencesFarLargerThanTheyCanBeAreSetAsideWithoutTakingMoreOfTheDisk) {
    // A file of holes, as large as none the game writes, on a disk that may have no room for a copy.
    constexpr off_t bytes = off_t{64} << 20;
    std::ofstream(file) << "player\t42\n";
    fs::resize_file(file, bytes);
    EXPECT_FALSE(Preferences::HasKey("player"));
    struct stat kept {};
    ASSERT_EQ(stat((file.string() + ".damaged").c_str(), &kept), 0);
    EXPECT_EQ(kept.st_size, bytes);
    EXPECT_LT(kept.st_blocks * 512, 1 << 20);
    Preferences::SetInt("player", 8);
    Preferences::Save();
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("player"), 8);
}

TEST_F(DeviceFiles, APipeInPlaceOfThePreferencesIsSetAsideAtOnceAndTheyAreWrittenAnew) {
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    Testing::LateWriter writer(file);
    EXPECT_EQ(Preferences::GetInt("player", 7), 7);
    EXPECT_FALSE(writer.Stop());
    EXPECT_TRUE(fs::is_fifo(file.string() + ".damaged"));
    Preferences::SetInt("player", 8);
    Preferences::Save();
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("player"), 8);
}

TEST_F(DeviceFiles, AFailedSaveKeepsTheOldFileAndIsTriedAgain) {
    Preferences::SetInt("level", 1);
    Preferences::Save();
    const auto oldSize = fs::file_size(file);
    Preferences::SetInt("level", 200);
    fs::create_directory(file.string() + ".tmp");
    // The message is what the player is shown, so it names the real obstacle.
    EXPECT_THAT([] { Preferences::Save(); },
                testing::ThrowsMessage<Base::IOException>(testing::AllOf(
                    testing::HasSubstr("leftover " + file.string() + ".tmp"), testing::HasSubstr("Is a directory"))));
    EXPECT_EQ(fs::file_size(file), oldSize);

    fs::remove(file.string() + ".tmp");
    Preferences::Save();
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("level"), 200);
}

// The arm64 build runs under qemu-user, which installs no seccomp filter: see Testing::OnAReadOnlyDisk.
#ifndef TILLHOUSE_EMULATED
TEST_F(DeviceFiles, ASaveOnAReadOnlyDiskNamesTheDiskAndNoLeftover) {
    Preferences::SetInt("level", 1);
    Preferences::Save();
    const std::string temporary = file.string() + ".tmp";
    // A read-only disk refuses to remove a name that is not there as well, so only a leftover that is there is named.
    const std::pair<bool, std::string> cases[] = {
        {false, "Cannot write " + file.string() + ": Read-only file system"},
        {true, "Cannot remove the leftover " + temporary + ": Read-only file system"},
    };
    for (const auto& [isLeftOver, message] : cases) {
        if (isLeftOver) std::ofstream(temporary) << "cut";
        Preferences::SetInt("level", 2);
        EXPECT_EQ(Testing::OnAReadOnlyDisk([] {
                      Preferences::Save();
                      return std::string("saved");
                  }),
                  "threw: " + message);
    }
}
#endif

TEST_F(DeviceFiles, TheIdentifierBelongsToTheInstallation) {
    const std::string identifier = Device::uniqueIdentifier();
    EXPECT_EQ(Device::uniqueIdentifier(), identifier);
    const TemporaryFolders anotherInstallation;
    EXPECT_NE(Device::uniqueIdentifier(), identifier);
}

TEST_F(DeviceFiles, WhatStandsInTheCachesPlaceAndIsNoFolderIsSetAside) {
    const fs::path cache = folders.root() / "cache";
    const fs::path elsewhere = folders.root() / "elsewhere";
    fs::create_directory(elsewhere);
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"a file", [&] { std::ofstream(cache) << "a file"; }},
        {"a link to a device", [&] { fs::create_symlink("/dev/null", cache); }},
        {"a link to nowhere", [&] { fs::create_symlink(folders.root() / "nowhere", cache); }},
    };
    for (const auto& [name, prepare] : cases) {
        fs::remove_all(cache);
        prepare();
        EXPECT_TRUE(fs::is_directory(Folders::temporaryCache())) << name;
        const fs::path aside = cache.string() + ".aside";
        EXPECT_TRUE(fs::exists(fs::symlink_status(aside))) << name;
        if (fs::is_regular_file(fs::symlink_status(aside))) EXPECT_EQ(Base::File::ReadAllText(aside), "a file");
    }
    // A link to a folder is one that somebody chose, and is kept.
    fs::remove_all(cache);
    fs::create_symlink(elsewhere, cache);
    EXPECT_TRUE(fs::is_directory(Folders::temporaryCache()));
    EXPECT_TRUE(fs::is_symlink(cache));
}

TEST_F(DeviceFiles, ADataFolderThatIsALinkToNothingIsNamedAsSuch) {
    fs::remove_all(folders.root() / "data");
    fs::create_symlink(folders.root() / "gone", folders.root() / "data");
    EXPECT_THAT([] { Folders::persistentData(); },
                testing::ThrowsMessage<Base::IOException>(testing::HasSubstr(
                    "data: it is a link to " + (folders.root() / "gone").string() + ", which is not there")));
}

/// Whether another process can take the lock on the folder now at `folder`: it holds it until `release` is read.
class LockTaker {
public:
    explicit LockTaker(const fs::path& folder) {
        if (pipe(_taken) != 0 || pipe(_release) != 0) throw Base::IOException("no pipe");
        _child = fork();
        if (_child == 0) {
            const FolderLock lock(folder);
            char answer = lock.isHeld() ? 'y' : 'n';
            [[maybe_unused]] const auto written = write(_taken[1], &answer, 1);
            if (lock.isHeld()) {
                [[maybe_unused]] const auto read = ::read(_release[0], &answer, 1);
            }
            _exit(0);
        }
        // A child that dies without a word then reads as one that could not take it, and does not keep this one
        // waiting.
        close(std::exchange(_taken[1], -1));
        char answer = 0;
        _isTaken = read(_taken[0], &answer, 1) == 1 && answer == 'y';
    }
    ~LockTaker() {
        [[maybe_unused]] const auto written = write(_release[1], "r", 1);
        waitpid(_child, nullptr, 0);
        for (const int end : {_taken[0], _taken[1], _release[0], _release[1]}) close(end);
    }
    bool isTaken() const { return _isTaken; }

private:
    int _taken[2] = {-1, -1};
    int _release[2] = {-1, -1};
    pid_t _child = -1;
    bool _isTaken = false;
};

TEST_F(DeviceFiles, AHeldDataFolderMovedOrRemovedIsHeldAgainWhereItIsMadeAnewUnlessAnotherGameHasIt) {
    const fs::path data = Folders::persistentData();
    const FolderLock lock(data);
    EXPECT_FALSE(LockTaker(data).isTaken());
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"moved", [&] { fs::rename(data, data.string() + ".moved"); }},
        {"removed", [&] { fs::remove_all(data); }},
    };
    for (const auto& [name, change] : changes) {
        change();
        // Made anew and held at once, so that another game started on the folder meets the lock.
        EXPECT_EQ(Folders::persistentData(), data) << name;
        EXPECT_FALSE(LockTaker(data).isTaken()) << name;
    }
    // A game that took the new folder first keeps it; this one says so wherever it asks for the folder.
    fs::rename(data, data.string() + ".again");
    fs::create_directory(data);
    const LockTaker other(data);
    ASSERT_TRUE(other.isTaken());
    EXPECT_THAT([] { Folders::persistentData(); },
                testing::ThrowsMessage<Base::IOException>(testing::HasSubstr(
                    "Another game has opened the folder " + data.string() + ", which took the place of")));
}

TEST_F(DeviceFiles, PreferencesReadBeforeTheFolderIsHeldAreLeftAsTheyAreAndReadAgainOnceItIs) {
    struct Case {
        const char* name;
        /// What the game that held the folder left in the preferences when it closed.
        const char* left;
        int player;
        bool isSetAside;
    };
    const Case cases[] = {
        {"written anew", "player\t43\n", 43, false},
        {"as damaged as before", "player\t42\ncut", 42, true},
    };
    for (const Case& closed : cases) {
        Preferences::Reload();
        fs::remove(file.string() + ".damaged");
        std::ofstream(file) << "player\t42\ncut";
        std::optional<FolderLock> other(std::in_place, file.parent_path());
        std::optional<FolderLock> lock(std::in_place, file.parent_path());
        ASSERT_FALSE(lock->isHeld()) << closed.name;
        EXPECT_EQ(Preferences::GetInt("player"), 42) << closed.name;
        Preferences::SetInt("sound", 1);
        Preferences::Save();
        EXPECT_EQ(Base::File::ReadAllText(file), "player\t42\ncut") << closed.name;
        EXPECT_FALSE(fs::exists(file.string() + ".damaged")) << closed.name;

        std::ofstream(file) << closed.left;
        other.reset();
        FolderLock::Require();
        EXPECT_EQ(Preferences::GetInt("player"), closed.player) << closed.name;
        EXPECT_FALSE(Preferences::HasKey("sound")) << closed.name;
        EXPECT_EQ(fs::exists(file.string() + ".damaged"), closed.isSetAside) << closed.name;
        lock.reset();
    }
}

TEST_F(DeviceFiles, AFolderThatTheGameMayNotOpenIsNotHeldNorWrittenAndSaysSoWithTheWayOut) {
    const fs::path data = file.parent_path();
    std::ofstream(file) << "player\t42\n";
    // As a folder of another user. The superuser opens whatever the permissions say, so a child tries as nobody then.
    const bool isSuperuser = geteuid() == 0;
    fs::permissions(data, isSuperuser ? fs::perms::owner_all : fs::perms::none);
    if (isSuperuser) ASSERT_EQ(chown(folders.root().c_str(), 65534, 65534), 0);
    const auto tryIt = [&] {
        const FolderLock lock(data);
        Preferences::Reload();
        Preferences::SetInt("player", 8);
        Preferences::Save();
        try {
            FolderLock::Require();
            return false;
        } catch (const Base::IOException& failure) {
            return !lock.isHeld() && Preferences::GetInt("player") == 8 &&
                   Base::Contains(failure.message(),
                                  "Cannot open the folder " + data.string() + ": Permission denied") &&
                   Base::Contains(failure.message(), "--data-dir");
        }
    };
    EXPECT_TRUE(HoldsForAnotherUser(tryIt));
    fs::permissions(data, fs::perms::owner_all);
    EXPECT_EQ(Base::File::ReadAllText(file), "player\t42\n");
}

TEST_F(DeviceFiles, TheCacheNeverHoldsTheDataFolder) {
    // What the cache holds may be deleted, as an unfinished download is, so the saves are never within it.
    const fs::path shared = folders.root() / "shared";
    const auto useXdg = [](const fs::path& data, const fs::path& cache) {
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        Folders::SetRoot({});
    };
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"one folder for both", [&] { useXdg(shared, shared); }},
        {"one folder for both, named twice over", [&] { useXdg(shared, shared / "." / ""); }},
        {"the cache around the data", [&] { useXdg(shared / "tillhouse", shared); }},
        {"the cache a link to the data",
         [&] {
             Folders::SetRoot(folders.root());
             fs::create_directories(folders.root() / "data");
             fs::create_symlink(folders.root() / "data", folders.root() / "cache");
         }},
    };
    for (const auto& [name, prepare] : cases) {
        prepare();
        const fs::path data = fs::canonical(Folders::persistentData());
        const fs::path cache = fs::canonical(Folders::temporaryCache());
        const auto [inCache, inData] = std::ranges::mismatch(cache, data);
        EXPECT_NE(inCache, cache.end()) << name << ": " << cache << " holds " << data;
    }
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CACHE_HOME");
    Folders::SetRoot(folders.root());
}

TEST_F(DeviceFiles, ACacheThatCannotBeMadeIsMadeInTheDataFolder) {
    // As on a disk that is read-only or full: the cache holds nothing that the game cannot do without.
    const fs::path file = folders.root() / "a file";
    Base::File::WriteAllText(file, "");
    setenv("XDG_CACHE_HOME", file.c_str(), 1);
    setenv("XDG_DATA_HOME", (folders.root() / "data").c_str(), 1);
    Folders::SetRoot({});
    EXPECT_EQ(Folders::temporaryCache(), Folders::persistentData() / "cache");
    EXPECT_TRUE(fs::is_directory(Folders::temporaryCache()));
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CACHE_HOME");
    Folders::SetRoot(folders.root());
}

TEST_F(DeviceFiles, FoldersFollowTheXdgVariables) {
    setenv("XDG_CACHE_HOME", folders.root().c_str(), 1);
    Folders::SetRoot({});
    EXPECT_EQ(Folders::temporaryCache(), folders.root() / "tillhouse");
    unsetenv("XDG_CACHE_HOME");
}

TEST(Device, NamesTheLanguageOfTheLocale) {
    for (const auto& [locale, language] :
         {std::pair("pt_BR.UTF-8", "Portuguese"), {"zh_TW", "ChineseTraditional"}, {"C.UTF-8", "Unknown"}}) {
        setenv("LC_ALL", locale, 1);
        EXPECT_EQ(Device::systemLanguage(), language);
    }
    unsetenv("LC_ALL");
}

TEST(Application, OpensOnlyWebAndMailAddresses) {
    Application::SetUrlOpener([](const std::string&) { return true; });
    EXPECT_TRUE(Application::OpenUrl("https://example.test/a;b"));
    for (const char* url : {"file:///etc/passwd", "--help", "/bin/sh", "http://a\nb"})
        EXPECT_FALSE(Application::OpenUrl(url)) << url;
    Application::SetUrlOpener({});
}

}  // namespace
}  // namespace Engine
