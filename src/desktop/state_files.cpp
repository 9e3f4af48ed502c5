/*
 * Stores and loads whole files in one folder, reached through a directory descriptor. The
 * constructor makes the folder, opens it and checks its owner; read and write then name files
 * relative to that descriptor, so a later change to the path does not redirect them. A write fills
 * a temporary file and renames it over the old one. When the folder cannot be opened the
 * descriptor stays -1, and both calls return false.
 */
#include "desktop/state_files.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder that holds the game's folder, made as `mkdir -p` would: the player's own setting
// or home, whatever links they hold.
int open_base()
{
    const char* home = std::getenv("HOME");
    const char* state = std::getenv("XDG_STATE_HOME");
    if (!home)
        return -1;
    char path[PATH_MAX];
    int n = state && state[0] == '/' ? std::snprintf(path, sizeof path, "%s", state)
                                     : std::snprintf(path, sizeof path, "%s/.local/state", home);
    // snprintf returns the length it needed, so PATH_MAX or more means the path was cut short.
    if (n <= 0 || n >= static_cast<int>(sizeof path))
        return -1;
    // Cuts the path at each slash in turn: /h/x/.local/state makes /h, /h/x, /h/x/.local and then
    // the whole.
    for (char* slash = path + 1;; ++slash) {
        bool last = *slash == '\0';
        if (*slash == '/' || last) {
            *slash = '\0';
            if (mkdir(path, 0700) != 0 && errno != EEXIST)
                return -1;
            if (last)
                break;
            *slash = '/';
        }
    }
    return open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool is_ours(const struct stat& st) { return st.st_uid == geteuid(); }

bool write_all(int fd, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        // A write may take fewer bytes than asked; the loop goes on from where it stopped.
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Room is taken before the first byte, so a full disk fails here; a size limit is asked first,
// as a write past it would end the game.
bool take_room(int fd, std::size_t size)
{
    rlimit limit;
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur < static_cast<rlim_t>(size))
        return false;
    // posix_fallocate returns its error number instead of setting errno. A file system without
    // support is let through, and write_all then finds out.
    int taken = posix_fallocate(fd, 0, static_cast<off_t>(size));
    return taken == 0 || taken == EOPNOTSUPP;
}

}  // namespace

StateFolder::StateFolder()
{
    int base = open_base();
    if (base < 0)
        return;
    if (mkdirat(base, "wobbleboom", 0700) != 0 && errno != EEXIST) {
        close(base);
        return;
    }
    // mkdirat's EEXIST also covers a link or a plain file of that name; these flags make the open
    // fail on either.
    int fd = openat(base, "wobbleboom", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(base);
    struct stat st;
    if (fd >= 0 && fstat(fd, &st) == 0 && is_ours(st))
        fd_ = fd;
    else if (fd >= 0)
        close(fd);
}

StateFolder::~StateFolder()
{
    if (fd_ >= 0)
        close(fd_);
}

bool StateFolder::write(const char* name, const std::vector<std::uint8_t>& bytes)
{
    struct stat st;
    if (fd_ < 0 || (fstatat(fd_, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && !(S_ISREG(st.st_mode) && is_ours(st))))
        return false;
    char temp[64];
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        std::snprintf(temp, sizeof temp, ".%s.%ld.%d", name, static_cast<long>(getpid()), attempt);
        // O_EXCL refuses a name already there, such as a leftover, and the loop tries the next
        // number.
        fd = openat(fd_, temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    // Synced before the rename, so that after a crash the name does not lead to data that never
    // reached the disk.
    bool written = take_room(fd, bytes.size()) && write_all(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
    if (close(fd) != 0)
        written = false;
    if (written && renameat(fd_, temp, fd_, name) == 0) {
        fsync(fd_);
        return true;
    }
    unlinkat(fd_, temp, 0);
    return false;
}

bool StateFolder::read(const char* name, std::size_t limit, std::vector<std::uint8_t>& bytes)
{
    if (fd_ < 0)
        return false;
    // O_NONBLOCK keeps the open from waiting on a FIFO; the type is checked only afterwards.
    int fd = openat(fd_, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st;
    bool plain = fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && is_ours(st) &&
                 static_cast<std::size_t>(st.st_size) <= limit;
    bytes.clear();
    bytes.resize(plain ? static_cast<std::size_t>(st.st_size) : 0);
    std::size_t got = 0;
    while (plain && got < bytes.size()) {
        ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the file ended before its reported size, which counts as failure.
        plain = n > 0;
        got += plain ? static_cast<std::size_t>(n) : 0;
    }
    if (fd >= 0)
        close(fd);
    return plain;
}
