// Reading and replacing whole files: ReadRegularFile and ReplaceFileContent of FileSystem.h.

#include "platform/FileSystem.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace imagesaver {

namespace {

std::string ErrnoReason(std::string_view what, int error = errno) {
    std::string reason(what);
    return reason.append(" (").append(std::strerror(error)).append(")");
}

// A file descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { Reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    void Reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

bool WriteAllAt(int fd, std::string_view bytes, off_t offset) {
    while (!bytes.empty()) {
        const auto n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += n;
    }
    return true;
}

// Reads from the current position to the end, at most Limit bytes (Truncated tells whether more
// followed). False with errno on a read error.
bool ReadAll(int fd, std::size_t limit, std::string& bytes, bool& truncated) {
    truncated = false;
    std::array<char, 65536> buffer;
    while (true) {
        const auto n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        const auto room = limit - bytes.size();
        if (static_cast<std::size_t>(n) > room) {
            bytes.append(buffer.data(), room);
            truncated = true;
            return true;
        }
        bytes.append(buffer.data(), static_cast<std::size_t>(n));
    }
}

mode_t CurrentUmask() {
    // Read without changing it: umask(2) would race with other threads creating files.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtol(line.c_str() + 6, nullptr, 8));
    return 022;
}

bool IsPermissionError(int error) {
    return error == EACCES || error == EPERM;
}

std::string RandomSuffix() {
    static constexpr std::string_view kLetters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::string suffix(6, 'X');
    for (char& c : suffix) c = kLetters[device() % kLetters.size()];
    return suffix;
}

// Removes the temporary files of earlier saves of Name in the folder that no save is using any
// more. A save holds a lock on its temporary file until the file is renamed, and the lock ends
// with the process, so a file that can be locked was left by a save that was killed.
void SweepStaleReplacements(int dirFd, std::string_view name) {
    const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) return;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(listFd), ::closedir);
    if (!dir) {
        ::close(listFd);
        return;
    }
    const auto prefix = ReplacementPrefix(name);
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view entryName = entry->d_name;
        if (entryName.size() != prefix.size() + 6 || entryName.rfind(prefix, 0) != 0) continue;
        Descriptor fd(
            ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat opened {};
        if (!fd.Valid() || ::fstat(fd.Get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
            opened.st_uid != ::geteuid())
            continue;
        if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) continue; // a save is using it
        // Still the same file under that name: it was not renamed into place meanwhile.
        struct stat named {};
        if (::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            ::unlinkat(dirFd, entry->d_name, 0);
    }
}

struct Target {
    std::string Path;   // the file itself, links followed
    std::string Folder; // its folder, "." for none
    std::string Name;   // its name in the folder
    bool Exists = false;
    struct stat Stat {};
};

// The in-place rewrite for a file whose folder cannot take a new file: not atomic, so every
// failure after the first byte written puts the old content back.
Status RewriteInPlace(const Target& target, std::string_view bytes) {
    if (!target.Exists)
        return Status::Failure("cannot be created: its folder is not writable; make the folder "
                               "writable and save again");
    Descriptor fd(::open(target.Path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW));
    if (!fd.Valid()) return Status::Failure(ErrnoReason("cannot open the file for writing"));
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return Status::Failure("is not a regular file");
    std::string old;
    bool truncated = false;
    if (!ReadAll(fd.Get(), SIZE_MAX, old, truncated))
        return Status::Failure(ErrnoReason("cannot read the file before rewriting it"));

    // Reserve the room first, so that a full disk fails before anything is overwritten.
    if (bytes.size() > old.size()) {
        const int error = ::posix_fallocate(fd.Get(), 0, static_cast<off_t>(bytes.size()));
        if (error != 0 && error != EOPNOTSUPP && error != EINVAL) {
            (void)!::ftruncate(fd.Get(), static_cast<off_t>(old.size()));
            return Status::Failure(ErrnoReason("cannot make room for the new content", error));
        }
    }
    std::string failure;
    if (!WriteAllAt(fd.Get(), bytes, 0))
        failure = ErrnoReason("cannot write");
    else if (::ftruncate(fd.Get(), static_cast<off_t>(bytes.size())) != 0)
        failure = ErrnoReason("cannot cut the file to its new length");
    else if (::fsync(fd.Get()) != 0)
        failure = ErrnoReason("cannot sync");
    if (failure.empty()) return {};

    const bool restored = WriteAllAt(fd.Get(), old, 0) &&
                          ::ftruncate(fd.Get(), static_cast<off_t>(old.size())) == 0 &&
                          ::fsync(fd.Get()) == 0;
    return Status::Failure(failure + (restored
                                          ? "; the file keeps its old content"
                                          : "; the old content could not be put back " +
                                                ErrnoReason("either") + ", so check the file"));
}

enum class Outcome { Replaced, Failed, InPlace };

// A new file in the folder holding Bytes, synced, locked against the sweep, with the old
// file's mode and owner. Unnamed (O_TMPFILE) when the file system allows it, so that a crash
// before it is named leaves nothing behind.
Outcome AtomicReplace(const Target& target, std::string_view bytes, mode_t mode, Status& status,
                      bool tryUnnamed = true) {
    // O_PATH: a folder we may write to but not list still takes the new file.
    Descriptor dir(::open(target.Folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!dir.Valid()) {
        status = Status::Failure(ErrnoReason("cannot open its folder"));
        return Outcome::Failed;
    }
    Descriptor fd(
        tryUnnamed ? ::openat(dir.Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode & 0777) : -1);
    const bool unnamed = fd.Valid();
    std::string tempName;
    if (!unnamed) {
        if (tryUnnamed && (IsPermissionError(errno) || errno == EROFS)) return Outcome::InPlace;
        if (tryUnnamed && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            status = Status::Failure(ErrnoReason("cannot create a temporary file in its folder"));
            return Outcome::Failed;
        }
        // No unnamed files on this file system: a named one, locked until it is renamed.
        for (int attempt = 0; attempt < 100 && !fd.Valid(); ++attempt) {
            tempName = ReplacementPrefix(target.Name) + RandomSuffix();
            fd.Reset(::openat(dir.Get(), tempName.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
            if (!fd.Valid() && errno != EEXIST) break;
        }
        if (!fd.Valid()) {
            if (IsPermissionError(errno) || errno == EROFS) return Outcome::InPlace;
            status = Status::Failure(ErrnoReason("cannot create a temporary file in its folder"));
            return Outcome::Failed;
        }
    }
    (void)::flock(fd.Get(), LOCK_EX); // a new file: nobody else holds it
    const auto abandon = [&](Outcome outcome, std::string reason) {
        if (!tempName.empty()) ::unlinkat(dir.Get(), tempName.c_str(), 0);
        if (outcome == Outcome::Failed) status = Status::Failure(std::move(reason));
        return outcome;
    };
    if (!WriteAllAt(fd.Get(), bytes, 0))
        return abandon(Outcome::Failed, ErrnoReason("cannot write"));
    if (::fchmod(fd.Get(), mode) != 0)
        return abandon(Outcome::Failed, ErrnoReason("cannot set the permissions"));
    if (target.Exists && (target.Stat.st_uid != ::geteuid() || target.Stat.st_gid != ::getegid()) &&
        ::fchown(fd.Get(), target.Stat.st_uid, target.Stat.st_gid) != 0)
        return abandon(Outcome::InPlace, {}); // a rename would make the file ours
    if (::fsync(fd.Get()) != 0) return abandon(Outcome::Failed, ErrnoReason("cannot sync"));

    if (unnamed) {
        const auto procPath = "/proc/self/fd/" + std::to_string(fd.Get());
        for (int attempt = 0; attempt < 100; ++attempt) {
            tempName = ReplacementPrefix(target.Name) + RandomSuffix();
            if (::linkat(AT_FDCWD, procPath.c_str(), dir.Get(), tempName.c_str(),
                         AT_SYMLINK_FOLLOW) == 0)
                break;
            const int error = errno;
            tempName.clear();
            // Without /proc an unnamed file cannot be named: a named one from the start.
            if (error == ENOENT) return AtomicReplace(target, bytes, mode, status, false);
            if (error != EEXIST) {
                status = Status::Failure(ErrnoReason("cannot name the new file", error));
                return Outcome::Failed;
            }
        }
        if (tempName.empty()) {
            status = Status::Failure("cannot name the new file");
            return Outcome::Failed;
        }
    }
    if (::renameat(dir.Get(), tempName.c_str(), dir.Get(), target.Name.c_str()) != 0) {
        const int error = errno;
        if (IsPermissionError(error)) return abandon(Outcome::InPlace, {}); // a sticky folder
        return abandon(Outcome::Failed, ErrnoReason("cannot replace the file", error));
    }
    // Make the rename itself durable; a failure here leaves a complete file either way.
    if (const Descriptor listed(::openat(dir.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        listed.Valid())
        ::fsync(listed.Get());
    fd.Reset(); // the lock ends here
    SweepStaleReplacements(dir.Get(), target.Name);
    return Outcome::Replaced;
}

} // namespace

std::string ReplacementPrefix(std::string_view fileName) {
    std::string prefix = ".";
    return prefix.append(fileName).append(".");
}

RegularFileContent ReadRegularFile(const std::string& path, std::size_t limit) {
    RegularFileContent content;
    // Non-blocking, so a named pipe in the file's place cannot hang the caller.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.Valid()) {
        content.Missing = errno == ENOENT;
        content.Outcome = Status::Failure(content.Missing ? std::string("no such file")
                                                          : ErrnoReason("cannot be read"));
        return content;
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) {
        content.Outcome = Status::Failure(ErrnoReason("cannot be read"));
    } else if (S_ISDIR(st.st_mode)) {
        content.Outcome = Status::Failure("is a folder, not a file");
    } else if (!S_ISREG(st.st_mode)) {
        content.Outcome = Status::Failure("is not a regular file (a named pipe or a device)");
    } else if (!ReadAll(fd.Get(), limit, content.Bytes, content.Truncated)) {
        content.Outcome = Status::Failure(ErrnoReason("cannot be read"));
        content.Bytes.clear();
    }
    return content;
}

Status ReplaceFileContent(const std::string& path, std::string_view bytes) {
    if (path.empty()) return Status::Failure("no file name");
    Target target;
    target.Path = path;
    struct stat linkStat {};
    if (::lstat(path.c_str(), &linkStat) == 0 && S_ISLNK(linkStat.st_mode)) {
        char resolved[PATH_MAX];
        if (!::realpath(path.c_str(), resolved))
            return Status::Failure(ErrnoReason("cannot follow the link"));
        target.Path = resolved;
    }
    target.Exists = ::stat(target.Path.c_str(), &target.Stat) == 0;
    if (!target.Exists && errno != ENOENT)
        return Status::Failure(ErrnoReason("cannot examine the file"));
    if (target.Exists && !S_ISREG(target.Stat.st_mode))
        return Status::Failure("is not a regular file");
    // A rename could replace a read-only file; it stays read-only for us as for any editor.
    if (target.Exists && ::faccessat(AT_FDCWD, target.Path.c_str(), W_OK, AT_EACCESS) != 0)
        return Status::Failure(
            ErrnoReason("is not writable") +
            "; make the file writable (or ask whoever manages it) and save again");
    const auto slash = target.Path.rfind('/');
    target.Folder = slash == std::string::npos ? "." : target.Path.substr(0, slash + 1);
    target.Name = slash == std::string::npos ? target.Path : target.Path.substr(slash + 1);
    const mode_t mode = target.Exists ? (target.Stat.st_mode & 07777) : (0666 & ~CurrentUmask());

    Status status;
    switch (AtomicReplace(target, bytes, mode, status)) {
    case Outcome::Replaced: return {};
    case Outcome::Failed: return status;
    case Outcome::InPlace: break;
    }
    return RewriteInPlace(target, bytes);
}

} // namespace imagesaver
