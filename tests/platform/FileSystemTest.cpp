/*
 * Checks the platform file helpers against a real temporary folder: existence tests that tell
 * files from folders, case-blind wildcard matching, folder listing with or without extensions,
 * path splitting, and resolving an executable's path. The ExecutablePath fixture saves the working
 * directory and PATH in SetUp and restores them in TearDown, because its tests change both for the
 * whole process.
 */
#include "platform/FileSystem.h"

#include "TempFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace imagesaver {
namespace {

using testing::TempFolder;
using ::testing::UnorderedElementsAre;

TEST(FileSystem, FileAndFolderTestsNeverCross) {
    TempFolder temp;
    temp.Write("a.jpg", "x");
    temp.MakeFolder("x.jpg");
    EXPECT_TRUE(FileExists(temp / "a.jpg"));
    EXPECT_FALSE(DirectoryExists(temp / "a.jpg"));
    EXPECT_TRUE(DirectoryExists(temp / "x.jpg"));
    EXPECT_FALSE(FileExists(temp / "x.jpg"));
    EXPECT_FALSE(FileExists(temp / "missing"));
    // An empty path counts as no file at all.
    EXPECT_FALSE(FileExists(""));
    EXPECT_TRUE(DirectoryExists(temp.Path()));
}

TEST(FileSystem, BackslashesSeparateFolders) {
    TempFolder temp;
    temp.Write("sub/a.jpg", "x");
    // Backslashes are taken as folder separators, so "sub\\a.jpg" finds the file written as
    // "sub/a.jpg".
    EXPECT_TRUE(FileExists(temp / "sub\\a.jpg"));
    EXPECT_TRUE(DirectoryExists(temp / "sub\\"));
}

// The cases cover case-blind matching ("B.JPG"), "?" standing for exactly one character, "*"
// matching an empty name, and backtracking over several stars: "*a*a*a*a*" needs four a's, so
// "aaa" fails.
TEST(FileSystem, PatternsMatchWithoutRegardToCase) {
    const struct {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"a.jpg", "*.jpg", true},      {"B.JPG", "*.jpg", true},    {"a.jpeg", "*.jpg", false},
        {"a.jpg.txt", "*.jpg", false}, {".jpg", "*.jpg", true},     {"abc", "a?c", true},
        {"ac", "a?c", false},          {"anything", "*", true},     {"", "*", true},
        {"a.b.c", "*.*", true},        {"aaaa", "*a*a*a*a*", true}, {"aaa", "*a*a*a*a*", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

TEST(FileSystem, ListFilesGivesPlainFilesOnly) {
    TempFolder temp;
    temp.Write("a.jpg", "x");
    temp.Write("B.JPG", "x");
    temp.Write(".hidden.jpg", "x");
    temp.Write("c.gif", "x");
    temp.Write("x.jpg/inner.jpg", "x"); // a folder named like a picture
    // The list starts with a stale entry to show that ListFiles clears it before filling it.
    std::vector<std::string> list{"stale"};
    // With true the extensions are kept; the hidden dot-file is listed, while "c.gif" and the
    // folder "x.jpg" are not.
    ListFiles(temp.Path(), "*.jpg", list, true);
    EXPECT_THAT(list, UnorderedElementsAre("a.jpg", "B.JPG", ".hidden.jpg"));
    // The path without its trailing separator still works, and false drops the extension, so
    // "a.jpg" comes back as "a".
    ListFiles(temp.Path().substr(0, temp.Path().size() - 1), "*.jpg", list, false);
    EXPECT_THAT(list, UnorderedElementsAre("a", "B", ".hidden"));
    // A missing folder leaves the list empty rather than keeping the names from the last call.
    ListFiles(temp / "missing", "*", list, true);
    EXPECT_TRUE(list.empty());
}

TEST(FileSystem, ExeFolderAndDisplayName) {
    // ExeFolder keeps everything up to and including the last slash, while ShellDisplayName keeps
    // only what follows it.
    EXPECT_EQ(ExeFolder("/opt/savers/Demo.scr"), "/opt/savers/");
    EXPECT_EQ(ExeFolder("/Demo"), "/");
    EXPECT_EQ(ShellDisplayName("/opt/savers/Image Saver.scr"), "Image Saver.scr");
}

class ExecutablePathTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = std::filesystem::current_path();
        const char* path = std::getenv("PATH");
        savedPath_ = path ? path : "";
        // The executable bit from chmod lets the PATH search accept the script; the symlink beside
        // it checks that links are not followed.
        exe_ = temp_.Write("bin/My Saver", "#!/bin/sh\n");
        ::chmod(exe_.c_str(), 0755);
        std::filesystem::create_symlink(exe_, temp_ / "Linked Saver");
    }
    void TearDown() override {
        std::filesystem::current_path(saved_);
        ::setenv("PATH", savedPath_.c_str(), 1);
    }
    TempFolder temp_;
    std::string exe_;
    std::filesystem::path saved_;
    std::string savedPath_;
};

TEST_F(ExecutablePathTest, ResolvesAgainstTheWorkingDirectoryWithoutFollowingLinks) {
    std::filesystem::current_path(temp_.Path());
    // The expected prefix is read back from the working directory itself, with a slash appended.
    const auto real = std::filesystem::current_path().string() + "/";
    EXPECT_EQ(ExecutablePath("./bin/My Saver"), real + "bin/My Saver");
    // The link's own path comes back, not the path of "bin/My Saver" that it points to.
    EXPECT_EQ(ExecutablePath("./Linked Saver"), real + "Linked Saver");
    EXPECT_EQ(ExecutablePath(exe_), exe_);
}

TEST_F(ExecutablePathTest, SearchesPathForABareName) {
    ::setenv("PATH", (std::string("/nonexistent:") + temp_ / "bin").c_str(), 1);
    EXPECT_EQ(ExecutablePath("My Saver"), temp_ / "bin/My Saver");
}

TEST_F(ExecutablePathTest, FallsBackToTheRunningProgram) {
    ::setenv("PATH", "/nonexistent", 1);
    // When nothing is found, ExecutablePath gives the running test binary, read here from
    // /proc/self/exe. Empty names and missing absolute paths fall back the same way.
    const auto self = std::filesystem::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(ExecutablePath("no-such-program"), self);
    EXPECT_EQ(ExecutablePath(""), self);
    EXPECT_EQ(ExecutablePath("/no/such/program"), self);
}

} // namespace
} // namespace imagesaver
