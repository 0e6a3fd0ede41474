#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "base/file.h"
#include "base/random.h"
#include "base/text.h"
#include "engine/device/preferences.h"
#include "support/content/content.h"
#include "support/offline/offline_fixture.h"

namespace Qev::Jub::Meta::Protocol {
namespace {

using namespace Testing;
using namespace testing;
namespace File = Base::File;

class OfflineSave : public OfflineTest {
protected:
    OfflineSave() {
        Launch();
        protocol->UpgradeDecor(Get<DecorRef>("oven")).Result();
        goodText = File::ReadAllText(path);
    }

    std::filesystem::path Beside(const std::string& suffix) const { return path.string() + suffix; }

    const std::filesystem::path path = storage->SavePath();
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

TEST_F(OfflineSave, AnUnplayableSaveIsSetAsideIntactWithAWarningAndANewGameStarts) {
    const std::string firstQuest = state->quests.activeQuests.front()->questId;
    const std::vector<std::string> damaged = {
        goodText.substr(0, goodText.size() / 2),
        goodText.substr(0, goodText.size() - 1),
        "",
        "null",
        "{}",
        Base::Replace(goodText, "\"0.0.1\"", "\"0.9.0\""),
        Base::Replace(goodText, "\"decors\"", "\"decoys\""),
        Base::Replace(goodText, firstQuest, "retired_quest"),
    };
    for (size_t index = 0; index < damaged.size(); ++index) {
        File::WriteAllText(path, damaged[index]);
        internal::CaptureStderr();
        Launch();
        EXPECT_THAT(internal::GetCapturedStderr(), HasSubstr("cannot be played")) << index;
        EXPECT_EQ(Count("coins"), 100);
        EXPECT_EQ(Saved()->persistent.At("coins").count, 100);
    }
    for (size_t index = 0; index < damaged.size(); ++index) {
        EXPECT_EQ(File::ReadAllText(Beside(Base::Format(".unusable-{0}", index + 1))), damaged[index]);
    }
}

TEST_F(OfflineSave, ASaveOfThePreviousVersionIsConvertedAndALeftoverTemporaryFileIgnored) {
    File::WriteAllText(path, Base::Replace(goodText, "\"0.0.1\"", "\"0.0.0\""));
    File::WriteAllText(Beside(".tmp"), "{\"version\":");
    Launch();
    EXPECT_EQ(Count("coins"), 70);
    protocol->RegisterWin();
    EXPECT_EQ(Saved()->version, "0.0.1");
    EXPECT_FALSE(File::Exists(Beside(".tmp")));
}

TEST_F(OfflineSave, ASaveThatCannotBeSetAsideFailsTheSessionAndStays) {
    // With this id the save's name is as long as a name may be, so no longer one can be made from it.
    Engine::Preferences::SetString(OfflineSaveStorage::PlayerIDKey, std::string(230, 'x'));
    Engine::Preferences::Save();
    File::WriteAllText(storage->SavePath(), "damaged");

    EXPECT_THROW(Launch(), Base::IOException);
    EXPECT_THROW(protocol->PurchaseLives(1).Result(), Base::InvalidOperationException);
    EXPECT_EQ(File::ReadAllText(storage->SavePath()), "damaged");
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
