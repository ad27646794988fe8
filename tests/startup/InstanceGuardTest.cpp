#include "startup/InstanceGuard.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace imagesaver {
namespace {

// A name of this test's own, so a saver running on the machine and parallel test runs do not meet.
std::string TestName(std::string_view what) {
    return "imagesaver-test-" + std::string(what) + "-" + std::to_string(::getpid());
}

TEST(InstanceGuard, SecondAcquisitionFailsWhileHeldAndSucceedsAfterRelease) {
    const std::string name = TestName("release");
    InstanceGuard first = InstanceGuard::Acquire(name);
    ASSERT_TRUE(first.Held());
    EXPECT_FALSE(first.AnotherInstanceRuns());

    InstanceGuard second = InstanceGuard::Acquire(name);
    EXPECT_FALSE(second.Held());
    EXPECT_TRUE(second.AnotherInstanceRuns());

    first.Release();
    EXPECT_FALSE(first.Held());
    InstanceGuard third = InstanceGuard::Acquire(name);
    EXPECT_TRUE(third.Held());
}

TEST(InstanceGuard, DestructionAndMoveHandTheGuardOn) {
    const std::string name = TestName("scope");
    {
        InstanceGuard held = InstanceGuard::Acquire(name);
        ASSERT_TRUE(held.Held());
        InstanceGuard moved = std::move(held);
        EXPECT_FALSE(held.Held());
        EXPECT_TRUE(moved.Held());
        EXPECT_TRUE(InstanceGuard::Acquire(name).AnotherInstanceRuns());
    }
    EXPECT_TRUE(InstanceGuard::Acquire(name).Held());
}

TEST(InstanceGuard, NamesAreSeparate) {
    InstanceGuard a = InstanceGuard::Acquire(TestName("a"));
    InstanceGuard b = InstanceGuard::Acquire(TestName("b"));
    EXPECT_TRUE(a.Held());
    EXPECT_TRUE(b.Held());
}

TEST(InstanceGuard, TheNameCarriesTheUserId) {
    EXPECT_EQ(InstanceGuard::SocketName(kInstanceGuardName),
              "orlencoscreensaverimage." + std::to_string(::getuid()));
}

TEST(InstanceGuard, AKilledHolderDoesNotBlockTheNextStart) {
    const std::string name = TestName("killed");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        InstanceGuard guard = InstanceGuard::Acquire(name);
        const char state = guard.Held() ? 'y' : 'n';
        (void)!::write(ready[1], &state, 1);
        for (;;) ::pause(); // held until killed
    }
    ::close(ready[1]);
    char state = 0;
    ASSERT_EQ(::read(ready[0], &state, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(state, 'y');

    EXPECT_TRUE(InstanceGuard::Acquire(name).AnotherInstanceRuns());

    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));

    EXPECT_TRUE(InstanceGuard::Acquire(name).Held());
}

TEST(InstanceGuard, AnOverlongNameIsAnErrorNotAClaim) {
    std::string error;
    InstanceGuard guard = InstanceGuard::Acquire(std::string(200, 'x'), &error);
    EXPECT_FALSE(guard.Held());
    EXPECT_FALSE(guard.AnotherInstanceRuns());
    EXPECT_FALSE(error.empty());
}

} // namespace
} // namespace imagesaver
