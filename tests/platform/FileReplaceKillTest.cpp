// A save killed at any moment leaves the old or the new content, and nothing else behind.

#include "TempFolder.h"
#include "platform/FileSystem.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace imagesaver {
namespace {

using testing::ReadBytes;
using testing::TempFolder;

std::size_t CountEntries(const std::string& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

TEST(ReplaceFileContentKilled, LeavesOldOrNewContentAndNoTemporaryFile) {
    TempFolder temp;
    // Large enough that a save takes a while (write and sync), so kills land inside it.
    const std::string a(2 << 20, 'a');
    const std::string b = std::string(1 << 20, 'b') + "\n";
    const auto path = temp.Write("Demo.002", a);
    std::mt19937 random(20261213); // seeded: the same kill points on every run
    std::uniform_int_distribution<int> delayMicroseconds(0, 15000);
    std::size_t mostLeftOver = 0;
    constexpr int kKills = 80;
    for (int kill = 0; kill < kKills; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i) (void)ReplaceFileContent(path, i % 2 ? a : b);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const auto content = ReadBytes(path);
        ASSERT_TRUE(content == a || content == b)
            << "kill " << kill << ": " << content.size() << " bytes of neither content";
        mostLeftOver = std::max(mostLeftOver, CountEntries(temp.Path()) - 1);
    }
    // A killed save can leave a named file only between naming it and renaming it; the next
    // save removes such files.
    EXPECT_LE(mostLeftOver, 2u);
    ASSERT_TRUE(ReplaceFileContent(path, b));
    EXPECT_EQ(CountEntries(temp.Path()), 1u) << "only the settings file is left";
    EXPECT_EQ(ReadBytes(path), b);
}

} // namespace
} // namespace imagesaver
