/*
 * Tests that a save file is replaced as a whole or not at all. Text goes to a neighbour named with
 * ".tmp" and takes the real name when the stream is closed, so the tests check both names after
 * each kind of trouble: abandoned streams, killed processes, full disks, refused locks and foreign
 * files in the way. Several tests change limits or signal handling for the whole process and must
 * put them back before other code writes.
 */
#include "foundation/storage/save_file.h"

#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "base/errors.h"
#include "base/file.h"
#include "engine/device/folders.h"
#include "support/main/failing_locks.h"

namespace Qev::SaveFileUtility {
namespace {

class Saving : public testing::Test {
protected:
    Engine::TemporaryFolders folders;
    // Built from folders, which therefore has to be declared before it.
    const std::filesystem::path path = folders.root() / "save";
};

TEST_F(Saving, OnlyAnExplicitCloseReplacesTheFile) {
    EXPECT_THROW(SaveFile::ReadAllBytes(path), Base::FileNotFoundException);
    SaveFile::WriteAllText(path, "the old content");
    // The stream dies at the end of this statement without Close, so its text must neither reach
    // the file nor show up behind the shorter "new" written next.
    SaveFile::Create(path, 1).Write("abandoned, and longer than the rest");
    EXPECT_EQ(SaveFile::ReadAllText(path), "the old content");

    SaveFileStream stream(path, 1);
    stream.Write("new");
    // The open stream holds its claim on the file until Close, so another writer is refused
    // instead of mixing its text in.
    EXPECT_THROW(SaveFile::WriteAllText(path, "a second writer"), Base::IOException);
    stream.Close();
    EXPECT_EQ(SaveFile::ReadAllText(path), "new");
    EXPECT_FALSE(Base::File::Exists(path.string() + ".tmp"));
}

TEST_F(Saving, AFailedReplacementIsReported) {
    // A folder with something in it cannot be replaced by a file, so the last step fails although
    // the text itself could be written.
    std::filesystem::create_directories(path / "occupied");
    EXPECT_THROW(SaveFile::WriteAllText(path, "new"), Base::IOException);
}

TEST_F(Saving, AKilledWriterLeavesOneWholeVersion) {
    // The versions differ in letter and in length, so a mixture or a cut file equals neither of
    // them.
    const std::string versions[] = {std::string(300'000, 'a'), std::string(200'000, 'b')};
    SaveFile::WriteAllText(path, versions[0]);
    for (int round = 0; round < 10; ++round) {
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            // The child never leaves this loop, so it cannot run on into the test framework's
            // code; only the kill ends it.
            for (int i = 0;; ++i) SaveFile::WriteAllText(path, versions[i % 2]);
        }
        // The pause grows from 1 to 7.3 milliseconds over the ten rounds, so that the kill strikes
        // at different points of a write.
        usleep(1000 + round * 700);
        kill(writer, SIGKILL);
        // Waits until the child is really gone; before that it could still be changing the file
        // that is read next.
        waitpid(writer, nullptr, 0);
        const std::string found = SaveFile::ReadAllText(path);
        EXPECT_TRUE(found == versions[0] || found == versions[1]) << found.size();
    }
}

TEST_F(Saving, AFailedWriteRemovesItsTemporaryFile) {
    const std::string tooLong(10'000, 'x');
    struct Case {
        const char* name;
        std::function<void()> prepare;
        rlim_t fileSizeLimit;
    };
    const Case cases[] = {
        {"a full disk", [] {}, 100},
        {"a folder in the file's place",
         [&] {
             std::filesystem::remove(path);
             std::filesystem::create_directories(path / "occupied");
         },
         RLIM_INFINITY},
    };
    for (const Case& failure : cases) {
        // The folder case leaves a directory under this name, which would stop the next write of
        // "old".
        std::filesystem::remove_all(path);
        SaveFile::WriteAllText(path, "old");
        failure.prepare();
        rlimit usual{};
        getrlimit(RLIMIT_FSIZE, &usual);
        // A soft limit may not exceed the hard one, so the unlimited case is capped at what the
        // process may have.
        const rlimit limit{std::min(failure.fileSizeLimit, usual.rlim_max), usual.rlim_max};
        // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
        // the write fail with an error instead, so this has to come before the limit is lowered.
        const auto handler = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &limit);
        EXPECT_THROW(SaveFile::WriteAllText(path, tooLong), Base::IOException) << failure.name;
        setrlimit(RLIMIT_FSIZE, &usual);
        std::signal(SIGXFSZ, handler);
        EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp")) << failure.name;
    }
}

TEST_F(Saving, WhatStandsAtTheTemporaryNameIsNeitherWrittenNorEmptied) {
    namespace fs = std::filesystem;
    const fs::path other = folders.root() / "other";
    const fs::path temporary = path.string() + ".tmp";
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"a link", [&] { fs::create_symlink(other, temporary); }},
        {"a second name", [&] { fs::create_hard_link(other, temporary); }},
        {"a pipe", [&] { ASSERT_EQ(mkfifo(temporary.c_str(), 0600), 0); }},
    };
    for (const auto& [name, prepare] : cases) {
        // Removes the link itself and not what it points to, so each case starts with the name
        // free.
        fs::remove(temporary);
        Base::File::WriteAllText(other, "another file's");
        SaveFile::WriteAllText(path, "old");
        prepare();
        SaveFile::WriteAllText(path, "new");
        EXPECT_EQ(SaveFile::ReadAllText(path), "new") << name;
        // Renaming the link into place would also make the text readable here, but the save would
        // then live in the other file.
        EXPECT_FALSE(fs::is_symlink(path)) << name;
        EXPECT_EQ(Base::File::ReadAllText(other), "another file's") << name;
    }
}

// The arm64 build runs under qemu-user, which installs no seccomp filter: see Testing::FailingLocks.
#ifndef TILLHOUSE_EMULATED
TEST_F(Saving, AFileThatCannotBeLockedIsNeitherWrittenNorLeftBehind) {
    const std::filesystem::path temporary = path.string() + ".tmp";
    SaveFile::WriteAllText(path, "old");
    {
        // As on a network disk without a lock service.
        const Testing::FailingLocks noLocks(ENOLCK);
        // Repeated, because a temporary file left by one attempt would change what the next one
        // meets.
        for (int attempt = 0; attempt < 3; ++attempt) {
            try {
                SaveFile::WriteAllText(path, "new");
                ADD_FAILURE() << "written without a lock";
            } catch (const Base::IOException& failure) {
                EXPECT_THAT(failure.message(), testing::HasSubstr("No locks available"));
            }
            EXPECT_FALSE(std::filesystem::exists(temporary)) << attempt;
        }
        // What stood there before is not the stream's to remove.
        Base::File::WriteAllText(temporary, "left by a writer that was killed");
        EXPECT_THROW(SaveFile::WriteAllText(path, "new"), Base::IOException);
        EXPECT_EQ(Base::File::ReadAllText(temporary), "left by a writer that was killed");
    }
    EXPECT_EQ(SaveFile::ReadAllText(path), "old");
    {
        const Testing::FailingLocks interrupted(EINTR, 3);
        SaveFile::WriteAllText(path, "new");
        // Three interrupted calls and the fourth that succeeds: an interruption is retried, not
        // reported.
        EXPECT_EQ(interrupted.calls(), 4);
    }
    EXPECT_EQ(SaveFile::ReadAllText(path), "new");
    EXPECT_FALSE(std::filesystem::exists(temporary));
}
#endif

TEST_F(Saving, AStreamWhoseWriteFailedCannotBeCommitted) {
    SaveFile::WriteAllText(path, "old");
    SaveFileStream stream(path, 1);
    rlimit usual{};
    getrlimit(RLIMIT_FSIZE, &usual);
    const rlimit tiny{4, usual.rlim_max};
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &tiny);
    EXPECT_THROW(stream.Write("too long for the disk"), Base::IOException);
    // The limit is lifted before Close, so the error from Close can only come from the stream
    // remembering its failed write.
    setrlimit(RLIMIT_FSIZE, &usual);
    std::signal(SIGXFSZ, handler);

    EXPECT_THROW(stream.Close(), Base::IOException);
    EXPECT_EQ(SaveFile::ReadAllText(path), "old");
}

TEST_F(Saving, TextIsAppendedOnlyToAFileThatIsThereAndThroughNoLink) {
    EXPECT_THROW(SaveFile::AppendText(path, "a line\n"), Base::IOException);
    EXPECT_FALSE(Base::File::Exists(path));
    SaveFile::WriteAllText(path, "first\n");
    SaveFile::AppendText(path, "second\n");
    EXPECT_EQ(SaveFile::ReadAllText(path), "first\nsecond\n");
    const std::filesystem::path link = folders.root() / "link";
    std::filesystem::create_symlink(path, link);
    // The target exists and could be appended to, so it is the link alone that is refused.
    EXPECT_THROW(SaveFile::AppendText(link, "through the link\n"), Base::IOException);
    EXPECT_EQ(SaveFile::ReadAllText(path), "first\nsecond\n");
}

TEST_F(Saving, AByteOrderMarkTellsTheEncoding) {
    using enum TextEncoding;
    for (const TextEncoding encoding : {Utf8, MarkedUtf8, MarkedUtf16LittleEndian, MarkedUtf16BigEndian}) {
        SaveFile::WriteAllText(path, "é🍞", encoding);
        EXPECT_EQ(SaveFile::ReadAllText(path), "é🍞");
    }
    // The file still holds the last encoding of the loop, big-endian UTF-16: the mark FE FF, then
    // é as 00 E9. The length is given because the zero byte would otherwise end the literal.
    EXPECT_THAT(Base::File::ReadAllText(path), testing::StartsWith(std::string("\xFE\xFF\0\xE9", 4)));
}

}  // namespace
}  // namespace Qev::SaveFileUtility
