#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "base/file.h"
#include "base/md5.h"
#include "base/random.h"
#include "base/text.h"
#include "base/utf16.h"
#include "engine/device/preferences.h"
#include "rules/player_rules.h"
#include "rules/saved_state_check.h"
#include "support/content/content.h"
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

TEST_F(OfflineSave, ADamagedSaveIsSetAsideIntactAndTheOneBeforeItGoesOnWithAWord) {
    const std::shared_ptr<GameState> before = OfflineSaveStorage(json).LoadPrevious();
    const std::vector<std::string> damaged = {
        goodText.substr(0, goodText.size() / 2),
        goodText.substr(0, goodText.size() - 1),
        "",
        "null",
        "{}",
        Base::Replace(goodText, "\"oven\":1", "\"oven\":0"),
        Base::Replace(goodText, "\"coins\":{\"count\":70", "\"coins\":{\"count\":7000"),
        Base::Replace(goodText, "\"0.0.1\"", "\"0.9.0\""),
        Base::Replace(goodText, "\"decors\"", "\"decoys\""),
        Base::Replace(goodText, "cookie", "sookie"),
        Base::Replace(goodText, "false", "faLse"),
        Base::Replace(goodText, "Baker", "B\xE1ker"),
        std::string(OfflineSaveStorage::MaxSaveBytes + 1, ' '),
    };
    for (size_t index = 0; index < damaged.size(); ++index) {
        File::WriteAllText(path, damaged[index]);
        internal::CaptureStderr();
        Launch();
        EXPECT_THAT(internal::GetCapturedStderr(), HasSubstr("cannot be played")) << index;
        EXPECT_EQ(told, std::vector<std::optional<Base::DateTime>>(index + 1, before->lastRequestTime)) << index;
        EXPECT_EQ(rules->decor().GetLevel(Get<DecorRef>("oven")), 0) << index;
        EXPECT_EQ(Count("coins"), 100) << index;
        EXPECT_EQ(Saved()->persistent.At("coins").count, 100) << index;
        // The next start goes on without a word.
        Launch();
        EXPECT_EQ(told.size(), index + 1) << index;
        protocol->UpgradeDecor(Get<DecorRef>("oven")).Result();
    }
    for (size_t index = 0; index < damaged.size(); ++index) {
        EXPECT_EQ(File::ReadAllText(Beside(Base::Format(".unusable-{0}", index + 1))), damaged[index]);
    }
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

TEST_F(OfflineSave, ARecordThatTheContentNoLongerHasIsDroppedWithAWarningAndTheGameGoesOn) {
    const std::string firstQuest = state->quests.activeQuests.front()->questId;
    struct Case {
        std::string from, to, warning;
    };
    const Case cases[] = {
        {firstQuest, "retired_quest", "A daily quest named retired_quest"},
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
    const std::vector<std::string> changed = {Base::Replace(id, id.substr(0, 1), id[0] == 'a' ? "b" : "a"), "x", ""};
    for (const std::string& other : changed) {
        Engine::Preferences::SetString(OfflineSaveStorage::PlayerIDKey, other);
        Engine::Preferences::Save();
        internal::CaptureStderr();
        Launch();
        const std::string log = internal::GetCapturedStderr();
        if (!other.empty()) EXPECT_THAT(log, HasSubstr("names no save")) << other;
        EXPECT_EQ(protocol->playerId(), id) << other;
        EXPECT_EQ(Count("coins"), 70) << other;
    }
    // One that was made new on purpose starts anew.
    OfflineServerProtocol::ResetPlayerID();
    Launch();
    EXPECT_NE(protocol->playerId(), id);
    EXPECT_EQ(Count("coins"), 100);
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
