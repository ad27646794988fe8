/*
 * Tests ReadRegularFile and ReplaceFileContent on real files in a temporary folder. Reads are
 * checked against their byte limit, a missing path, and folders and named pipes, which must be
 * refused without hanging. Replacing must rename a new file into place with the old mode and leave
 * no temporary file. It also removes only unlocked hidden leftovers of the same target and refuses
 * anything but a regular file. A parameterised suite runs each save as an unprivileged child under
 * various folder and file modes.
 */
#include "TempFolder.h"
#include "Unprivileged.h"
#include "platform/FileSystem.h"

#include <fcntl.h>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace imagesaver {
namespace {

using testing::ReadBytes;
using testing::TempFolder;

// Sorted because directory order is unspecified and the ElementsAre checks compare in order.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct ReadCase {
    const char* what;
    const char* make; // "file", "folder", "fifo" or "none"
    // Maximum bytes read; a longer file is cut to this many and reported as Truncated.
    std::size_t limit;
    bool ok;
    bool missing;
    bool truncated;
    const char* bytes;
    const char* reason; // part of the reason when not ok
};

// Names the case in test listings.
void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.what;
}

class ReadRegularFileTest : public ::testing::TestWithParam<ReadCase> {};

// A named pipe with no writer blocks a plain open for reading, so if ReadRegularFile opened it
// that way this case would hang rather than fail.
TEST_P(ReadRegularFileTest, ReadsOnlyRegularFilesAndNeverBlocks) {
    const auto& c = GetParam();
    TempFolder temp;
    const auto path = temp / "x.002";
    const std::string_view make = c.make;
    if (make == "file") temp.Write("x.002", "0123456789");
    if (make == "folder") temp.MakeFolder("x.002");
    if (make == "fifo") {
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    }
    const auto content = ReadRegularFile(path, c.limit);
    EXPECT_EQ(content.Outcome.Ok(), c.ok) << content.Outcome.Reason();
    EXPECT_EQ(content.Missing, c.missing);
    EXPECT_EQ(content.Truncated, c.truncated);
    EXPECT_EQ(content.Bytes, c.bytes);
    if (!c.ok) {
        EXPECT_THAT(content.Outcome.Reason(), ::testing::HasSubstr(c.reason));
    }
}

// The file holds 10 bytes: a limit of 10 reads it whole and untruncated, and a limit of 4 gives
// "0123" with Truncated set.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ReadRegularFileTest,
    ::testing::Values(
        ReadCase{"whole", "file", 100, true, false, false, "0123456789", ""},
        ReadCase{"exactly the limit", "file", 10, true, false, false, "0123456789", ""},
        ReadCase{"cut at the limit", "file", 4, true, false, true, "0123", ""},
        ReadCase{"missing", "none", 100, false, true, false, "", "no such file"},
        ReadCase{"folder", "folder", 100, false, false, false, "", "folder"},
        ReadCase{"named pipe", "fifo", 100, false, false, false, "", "not a regular file"}));

TEST(ReplaceFileContent, ReplacesAtomicallyKeepingModeAndLeavingNothingBehind) {
    TempFolder temp;
    const auto path = temp.Write("Demo.002", "old");
    ::chmod(path.c_str(), 0640);
    // The 0640 set just above makes a kept mode distinguishable from a fresh file's default.
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    ASSERT_TRUE(ReplaceFileContent(path, "new content"));
    EXPECT_EQ(ReadBytes(path), "new content");
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_NE(after.st_ino, before.st_ino) << "a new file renamed into place";
    EXPECT_THAT(FolderEntries(temp.Path()), ::testing::ElementsAre("Demo.002"));

    // A target that does not exist yet is created.
    ASSERT_TRUE(ReplaceFileContent(temp / "New.002", "made"));
    EXPECT_EQ(ReadBytes(temp / "New.002"), "made");
}

TEST(ReplaceFileContent, RemovesTheTemporaryFilesOfKilledSavesOnly) {
    TempFolder temp;
    const auto path = temp.Write("Demo.002", "old");
    temp.Write(".Demo.002.dead01", "left by a killed save");
    temp.Write(".Demo.002.live01", "a save in progress");
    temp.Write(".Demo.002.toolong", "not our name");
    temp.Write(".Other.002.dead02", "another file's");
    temp.Write("Demo.002.dead03", "not hidden: not ours");
    // A save in progress holds a lock on its file (flock: per open file, so this conflicts).
    const int live = ::open((temp / ".Demo.002.live01").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(live, 0);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);
    // The save runs while the lock is held, so its cleanup must treat .Demo.002.live01 as in use.
    ASSERT_TRUE(ReplaceFileContent(path, "new"));
    ::close(live);
    // Only .Demo.002.dead01 is removed; the longer suffix, another target's leftover and the
    // unhidden name all stay.
    EXPECT_THAT(FolderEntries(temp.Path()),
                ::testing::ElementsAre(".Demo.002.live01", ".Demo.002.toolong", ".Other.002.dead02",
                                       "Demo.002", "Demo.002.dead03"));
}

TEST(ReplaceFileContent, RefusesWhatIsNotARegularFile) {
    TempFolder temp;
    temp.MakeFolder("dir.002");
    EXPECT_FALSE(ReplaceFileContent(temp / "dir.002", "x"));
    ASSERT_EQ(::mkfifo((temp / "pipe.002").c_str(), 0600), 0);
    const auto status = ReplaceFileContent(temp / "pipe.002", "x");
    EXPECT_THAT(status.Reason(), ::testing::HasSubstr("not a regular file"));
    temp.Write("plain", "x");
    // A path that goes through a regular file as if it were a folder fails and leaves that file
    // unchanged.
    EXPECT_FALSE(ReplaceFileContent(temp / "plain/Demo.002", "x"));
    EXPECT_EQ(ReadBytes(temp / "plain"), "x");
    EXPECT_FALSE(ReplaceFileContent("", "x"));
}

// Permissions, checked as an unprivileged user (see Unprivileged.h).
struct PermissionCase {
    const char* what;
    mode_t folderMode;
    mode_t fileMode;       // 0: no file
    bool fileOwnedByOther; // the file stays root's (needs root to arrange)
    bool saved;
    bool inPlace;       // the file keeps its inode
    const char* reason; // part of the reason when not saved
};

// Names the case in test listings.
void PrintTo(const PermissionCase& c, std::ostream* out) {
    *out << c.what;
}

class ReplacePermissions : public ::testing::TestWithParam<PermissionCase> {};

TEST_P(ReplacePermissions, WritesWhereTheUserMayAndNowhereElse) {
    const auto& c = GetParam();
    if (c.fileOwnedByOther && ::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    TempFolder temp;
    testing::LetChildPass(temp.Path());
    const auto folder = temp.MakeFolder("saver");
    const auto path = folder + "/Demo.002";
    if (c.fileMode != 0) temp.Write("saver/Demo.002", "[Set]\nA=1\n");
    testing::GiveToChild(folder);
    if (c.fileMode != 0) {
        if (c.fileOwnedByOther) {
            ASSERT_EQ(::chown(path.c_str(), 0, 0), 0);
        }
        ASSERT_EQ(::chmod(path.c_str(), c.fileMode), 0);
    }
    // The folder mode goes on last, because modes such as 0555 would have stopped the file being
    // written into it above.
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    struct stat before {};
    // Remembered so the saved branch can compare inode, mode and owner, and the refused branch can
    // check nothing was created.
    const bool existed = ::stat(path.c_str(), &before) == 0;

    // An empty string back means the child's save succeeded; otherwise it carries the reason after
    // "refused: ".
    const auto reason = testing::RunAsChild([&] {
        const auto status = ReplaceFileContent(path, "[Set]\nA=2\n");
        return status ? std::string() : "refused: " + status.Reason();
    });
    ::chmod(folder.c_str(), 0755);

    if (c.saved) {
        EXPECT_EQ(reason, "");
        EXPECT_EQ(ReadBytes(path), "[Set]\nA=2\n");
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        if (existed) {
            // The inode survives only when the save wrote in place, as the cases expect for a
            // read-only folder or another user's file.
            EXPECT_EQ(after.st_ino == before.st_ino, c.inPlace);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_uid, before.st_uid) << "the owner is kept";
        }
        // Whether saved by rename or in place, no temporary file is left in the folder.
        EXPECT_THAT(FolderEntries(folder), ::testing::ElementsAre("Demo.002"));
    } else {
        EXPECT_THAT(reason, ::testing::StartsWith("refused: "));
        EXPECT_THAT(reason, ::testing::HasSubstr(c.reason));
        // On refusal an existing file keeps its old content, and a missing one is not created.
        EXPECT_EQ(existed ? ReadBytes(path) : "", existed ? "[Set]\nA=1\n" : "");
        EXPECT_EQ(std::filesystem::exists(path), existed);
    }
}

// A writable folder gets a new file renamed in, even when it cannot be listed (0333). A read-only
// folder (0555) with a writable file gets written in place, and without a file nothing can be made
// there.
INSTANTIATE_TEST_SUITE_P(
    Modes, ReplacePermissions,
    ::testing::Values(
        PermissionCase{"writable file and folder", 0755, 0644, false, true, false, ""},
        PermissionCase{"read-only folder, writable file", 0555, 0644, false, true, true, ""},
        PermissionCase{"folder writable but not listable", 0333, 0644, false, true, false, ""},
        PermissionCase{"read-only file", 0755, 0444, false, false, false, "not writable"},
        PermissionCase{"read-only file and folder", 0555, 0444, false, false, false,
                       "not writable"},
        PermissionCase{"no file in a read-only folder", 0555, 0, false, false, false,
                       "folder is not writable"},
        // A rename would make the file ours; in place, it stays its owner's.
        PermissionCase{"another's writable file", 0755, 0666, true, true, true, ""}));

} // namespace
} // namespace imagesaver
