/*
 * Exercises InstanceGuard, a per-user single-instance lock. The tests show it claims an abstract
 * Unix socket name and, when XDG_RUNTIME_DIR is a private folder, a lock file inside it. Each
 * parameterised test runs under four runtime-folder setups installed by RuntimeDirScope, and
 * lockFileUsed says whether the lock file should be taken in that setup. Holder forks a child that
 * claims something and keeps it until SIGKILL, which shows both that another process's claim
 * blocks us and that its death frees the claim. SquatAsNobody binds the socket name under another
 * uid to check that such a bind is not taken for a running saver.
 */
#include "startup/InstanceGuard.h"

#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <grp.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace imagesaver {
namespace {

namespace fs = std::filesystem;

// A name of this test's own, so a saver running on the machine and parallel test runs do not meet.
std::string TestName(std::string_view what) {
    // The pid suffix keeps names apart between concurrent test processes and from the real
    // kInstanceGuardName.
    return "imagesaver-test-" + std::string(what) + "-" + std::to_string(::getpid());
}

// The runtime folders the guard may meet.
enum class RuntimeDir { Private, Unset, OpenToOthers, NotAFolder };

// lockFileUsed is true only for the Private setup; every other setup leaves the guard with the
// socket alone.
struct GuardCase {
    const char* what;
    RuntimeDir dir;
    bool lockFileUsed;
};

// Sets XDG_RUNTIME_DIR for one test and puts the old value back afterwards.
class RuntimeDirScope {
public:
    // mkdtemp creates the folder with mode 0700, which is what makes the Private case private.
    // OpenToOthers widens that to 0755, and NotAFolder points the variable at a plain file inside
    // the folder.
    explicit RuntimeDirScope(RuntimeDir kind) {
        // Records whether the variable was set at all, so the destructor can unset it instead of
        // setting it empty.
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) old_ = old;
        char pattern[] = "/tmp/imagesaver-guard-XXXXXX";
        folder_ = ::mkdtemp(pattern);
        switch (kind) {
        case RuntimeDir::Private: ::setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1); break;
        case RuntimeDir::Unset: ::unsetenv("XDG_RUNTIME_DIR"); break;
        case RuntimeDir::OpenToOthers:
            ::chmod(folder_.c_str(), 0755);
            ::setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
            break;
        case RuntimeDir::NotAFolder: {
            const std::string file = folder_ + "/file";
            std::FILE* f = std::fopen(file.c_str(), "w");
            if (f) std::fclose(f);
            ::setenv("XDG_RUNTIME_DIR", file.c_str(), 1);
            break;
        }
        }
    }
    ~RuntimeDirScope() {
        if (old_)
            ::setenv("XDG_RUNTIME_DIR", old_->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        // The error_code overload keeps a failed cleanup from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    const std::string& Folder() const { return folder_; }

private:
    std::optional<std::string> old_;
    std::string folder_;
};

// A child process that holds something until it is killed; Start returns once it holds it.
class Holder {
public:
    // The pipe makes the parent block until the child reports whether body succeeded. The parent
    // closes its own write end, so if the child dies before writing, read sees end of file and
    // Start returns false.
    template <typename Body> bool Start(Body body) {
        int ready[2];
        if (::pipe(ready) != 0) return false;
        pid_ = ::fork();
        if (pid_ < 0) return false;
        if (pid_ == 0) {
            ::close(ready[0]);
            const char state = body() ? 'y' : 'n';
            (void)!::write(ready[1], &state, 1);
            for (;;) ::pause(); // held until killed
        }
        ::close(ready[1]);
        char state = 0;
        const bool read = ::read(ready[0], &state, 1) == 1;
        ::close(ready[0]);
        return read && state == 'y';
    }
    // True when the child died by the signal.
    bool Kill() {
        // pid_ is -1 before Start, after a failed fork and after a Kill, so the second Kill made
        // by the destructor does nothing.
        if (pid_ <= 0) return false;
        ::kill(pid_, SIGKILL);
        int status = 0;
        // waitpid reaps the child and confirms a signal ended it; a child that had already exited
        // normally makes Kill return false.
        const bool ok = ::waitpid(pid_, &status, 0) == pid_ && WIFSIGNALED(status);
        pid_ = -1;
        return ok;
    }
    ~Holder() { Kill(); }

private:
    pid_t pid_ = -1;
};

// What another local user can do to the name: bind it, and maybe listen on it.
bool SquatAsNobody(const std::string& socketName, bool listen) {
    // Groups are dropped first, then the gid, then the uid, because once setresuid gives up root
    // the process can no longer change its groups.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
        ::setresuid(65534, 65534, 65534) != 0)
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The zero byte left at sun_path[0] by value initialisation puts the name in the abstract
    // namespace. The length counts that byte plus the name with no terminator, so the bound name
    // matches the one the guard uses exactly.
    std::memcpy(address.sun_path + 1, socketName.data(), socketName.size());
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + socketName.size());
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0)
        return false;
    // The socket is left open, so it stays bound until the Holder kills this child.
    return !listen || ::listen(fd, 1) == 0;
}

class Guard : public ::testing::TestWithParam<GuardCase> {
protected:
    // Constructed before each test body, so the current parameter's runtime folder is in place for
    // every Acquire and is restored when the fixture is destroyed.
    RuntimeDirScope runtimeDir_{GetParam().dir};
};

INSTANTIATE_TEST_SUITE_P(
    RuntimeDirs, Guard,
    ::testing::Values(GuardCase{"private_runtime_dir", RuntimeDir::Private, true},
                      GuardCase{"no_runtime_dir", RuntimeDir::Unset, false},
                      GuardCase{"runtime_dir_open_to_others", RuntimeDir::OpenToOthers, false},
                      GuardCase{"runtime_dir_not_a_folder", RuntimeDir::NotAFolder, false}),
    [](const auto& param) { return std::string(param.param.what); });

TEST_P(Guard, SecondAcquisitionFailsWhileHeldAndSucceedsAfterRelease) {
    const std::string name = TestName("release");
    InstanceGuard first = InstanceGuard::Acquire(name);
    ASSERT_TRUE(first.Held());
    EXPECT_FALSE(first.AnotherInstanceRuns());
    EXPECT_EQ(first.HoldsLockFile(), GetParam().lockFileUsed);
    EXPECT_TRUE(first.HoldsSocket());
    if (first.HoldsLockFile()) {
        // Private to us, and sticky so that the runtime folder's clean-up leaves it alone.
        struct stat st {};
        ASSERT_EQ(::stat(InstanceGuard::LockFileName(name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, static_cast<mode_t>(S_ISVTX | 0600));
    }

    // With the first guard still held, this guard fails and reports another instance rather than
    // an error.
    InstanceGuard second = InstanceGuard::Acquire(name);
    EXPECT_FALSE(second.Held());
    EXPECT_TRUE(second.AnotherInstanceRuns());

    first.Release();
    EXPECT_FALSE(first.Held());
    InstanceGuard third = InstanceGuard::Acquire(name);
    EXPECT_TRUE(third.Held());
}

TEST_P(Guard, DestructionAndMoveHandTheGuardOn) {
    const std::string name = TestName("scope");
    {
        InstanceGuard held = InstanceGuard::Acquire(name);
        ASSERT_TRUE(held.Held());
        // The move leaves the source not held, so the claim is released only once, when moved
        // leaves the scope; the Acquire after the block checks that.
        InstanceGuard moved = std::move(held);
        EXPECT_FALSE(held.Held());
        EXPECT_TRUE(moved.Held());
        EXPECT_TRUE(InstanceGuard::Acquire(name).AnotherInstanceRuns());
    }
    EXPECT_TRUE(InstanceGuard::Acquire(name).Held());
}

TEST_P(Guard, AnotherProcessOfOursHoldingItEndsUsAndAKilledOneDoesNot) {
    const std::string name = TestName("killed");
    Holder holder;
    ASSERT_TRUE(holder.Start([&] {
        // The guard is static so it outlives the lambda; the child then pauses forever while
        // holding it.
        static InstanceGuard guard; // lives in the child until it is killed
        guard = InstanceGuard::Acquire(name);
        return guard.Held();
    }));
    EXPECT_TRUE(InstanceGuard::Acquire(name).AnotherInstanceRuns());
    // SIGKILL gives the child no chance to release anything, so the Acquire that follows
    // succeeding shows the claim ends with the process that held it.
    ASSERT_TRUE(holder.Kill());
    EXPECT_TRUE(InstanceGuard::Acquire(name).Held());
}

TEST_P(Guard, AnotherUserHoldingTheSocketNameDoesNotStopUs) {
    // Changing to another uid in SquatAsNobody needs root.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a process as another user";
    const std::string name = TestName("squatted");
    const std::string socketName = InstanceGuard::SocketName(name);
    // Both a listening squatter and one that is only bound are tried, each in its own child, which
    // is killed before the next round.
    for (const bool listening : {true, false}) {
        SCOPED_TRACE(listening ? "listening" : "bound only");
        Holder squatter;
        ASSERT_TRUE(squatter.Start([&] { return SquatAsNobody(socketName, listening); }));

        std::string error;
        // The squatter must not count as another instance of ours. Whether this guard is still
        // held then depends only on the lock file.
        InstanceGuard first = InstanceGuard::Acquire(name, &error);
        EXPECT_FALSE(first.AnotherInstanceRuns());
        EXPECT_FALSE(first.HoldsSocket());
        EXPECT_EQ(first.HoldsLockFile(), GetParam().lockFileUsed);
        if (GetParam().lockFileUsed) {
            // With the lock file, a second instance of ours still ends at once.
            EXPECT_TRUE(InstanceGuard::Acquire(name).AnotherInstanceRuns());
        } else {
            // Nothing left to hold: we run unguarded and say why.
            EXPECT_FALSE(first.Held());
            EXPECT_FALSE(error.empty());
        }
        ASSERT_TRUE(squatter.Kill());
    }
}

TEST_P(Guard, AHolderWithoutALockFileStillCountsForOneWithIt) {
    // A saver started without the runtime folder holds only the socket; one started with it
    // must still see that saver.
    const std::string name = TestName("mixed");
    // The optional lets the guard be acquired inside the inner scope, which has XDG_RUNTIME_DIR
    // unset, and still outlive that scope; leaving the scope restores the fixture's setting.
    std::optional<InstanceGuard> socketOnly;
    {
        RuntimeDirScope unset(RuntimeDir::Unset);
        socketOnly = InstanceGuard::Acquire(name);
    }
    ASSERT_TRUE(socketOnly->HoldsSocket());
    // This guard is acquired under the fixture's runtime folder. In the Private case it could take
    // the lock file, yet it must still see the socket-only holder.
    InstanceGuard second = InstanceGuard::Acquire(name);
    EXPECT_TRUE(second.AnotherInstanceRuns());
    EXPECT_FALSE(second.Held());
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

TEST(InstanceGuard, TheLockFileLivesInAPrivateRuntimeDirOnly) {
    RuntimeDirScope dir(RuntimeDir::Private);
    EXPECT_EQ(InstanceGuard::LockFileName(kInstanceGuardName),
              dir.Folder() + "/orlencoscreensaverimage.lock");
    // Names that are empty, a dot entry or contain a slash give no lock file name.
    for (const char* bad : {"", ".", "..", "a/b"}) EXPECT_EQ(InstanceGuard::LockFileName(bad), "");
    ::chmod(dir.Folder().c_str(), 0770);
    EXPECT_EQ(InstanceGuard::LockFileName(kInstanceGuardName), "");
}

TEST(InstanceGuard, AnOverlongNameIsAnErrorNotAClaim) {
    RuntimeDirScope unset(RuntimeDir::Unset);
    std::string error;
    // 200 characters plus the uid suffix cannot fit in sun_path, and with XDG_RUNTIME_DIR unset no
    // lock file is possible either. Acquire therefore returns an unheld guard with an error
    // message, and claims nothing.
    InstanceGuard guard = InstanceGuard::Acquire(std::string(200, 'x'), &error);
    EXPECT_FALSE(guard.Held());
    EXPECT_FALSE(guard.AnotherInstanceRuns());
    EXPECT_FALSE(error.empty());
}

} // namespace
} // namespace imagesaver
