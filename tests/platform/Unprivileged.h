#pragma once

// Permission tests that run for real under root, which is how CI runs: the code under test runs
// in a child process that, when we are root, has become the unprivileged user 65534 ("nobody",
// with no supplementary groups), for whom file modes apply. Run as any other user, the child
// keeps that user.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace imagesaver::testing {

inline constexpr uid_t kUnprivilegedId = 65534;

// Gives Path, and everything below it, to the user the child runs as, so that the modes the test
// sets are what decides. (Only root can give files away; otherwise they are ours already.)
inline void GiveToChild(const std::string& path) {
    if (::geteuid() != 0) return;
    (void)!::lchown(path.c_str(), kUnprivilegedId, kUnprivilegedId);
    std::error_code ignored;
    if (!std::filesystem::is_directory(path, ignored)) return;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path, ignored))
        (void)!::lchown(entry.path().c_str(), kUnprivilegedId, kUnprivilegedId);
}

// Lets the child reach a folder of ours (search permission only) without owning it.
inline void LetChildPass(const std::string& folder) {
    ::chmod(folder.c_str(), 0755);
}

// Runs Body in the child and gives back what it returned: empty for success, else what went
// wrong (or why the child could not run).
inline std::string RunAsChild(const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return std::string("pipe: ") + std::strerror(errno);
    const pid_t pid = ::fork();
    if (pid < 0) return std::string("fork: ") + std::strerror(errno);
    if (pid == 0) {
        ::close(fds[0]);
        std::string result;
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 ||
             ::setresgid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) != 0 ||
             ::setresuid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) != 0))
            result = std::string("cannot become an unprivileged user: ") + std::strerror(errno);
        else if (::geteuid() == 0)
            result = "still root after dropping privileges";
        else
            result = body();
        const char* p = result.data();
        std::size_t left = result.size();
        while (left > 0) {
            const auto n = ::write(fds[1], p, left);
            if (n <= 0) break;
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        ::_exit(0); // no test-framework teardown in the child
    }
    ::close(fds[1]);
    std::string result;
    char buffer[4096];
    while (true) {
        const auto n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        result.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        result += " (the child process ended abnormally)";
    return result;
}

} // namespace imagesaver::testing
