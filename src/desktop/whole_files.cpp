#include "desktop/whole_files.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool is_ours(const struct stat& st) { return st.st_uid == geteuid(); }

bool write_all(int fd, const std::vector<std::uint8_t>& bytes)
{
    const std::uint8_t* data = bytes.data();
    std::size_t size = bytes.size();
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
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
    int taken = posix_fallocate(fd, 0, static_cast<off_t>(size));
    return taken == 0 || taken == EOPNOTSUPP;
}

mode_t new_file_mode()
{
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

enum class Replaced { YES, WRITE_IN_PLACE, FAILED };

// Writes a temporary file beside `name` and renames it over `name`. The new file takes the owner,
// group and mode of `old` (nullptr: a new file); where it cannot, or the folder refuses a new
// file or the rename outright (a file mounted in place), the old file is to be written in place.
Replaced replace(int folder, const char* name, const struct stat* old, const std::vector<std::uint8_t>& bytes)
{
    char temp[NAME_MAX + 32];
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        int n = std::snprintf(temp, sizeof temp, ".%s.%ld.%d", name, static_cast<long>(getpid()), attempt);
        if (n < 0 || n >= static_cast<int>(sizeof temp))
            return Replaced::FAILED;
        fd = openat(folder, temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return errno == EACCES || errno == EPERM ? Replaced::WRITE_IN_PLACE : Replaced::FAILED;
    }
    if (fd < 0)
        return Replaced::FAILED;
    if (old && fchown(fd, old->st_uid, old->st_gid) != 0) {
        close(fd);
        unlinkat(folder, temp, 0);
        return Replaced::WRITE_IN_PLACE;
    }
    bool written = fchmod(fd, old ? old->st_mode & 07777 : new_file_mode()) == 0 && take_room(fd, bytes.size()) &&
                   write_all(fd, bytes) && fsync(fd) == 0;
    if (close(fd) != 0)
        written = false;
    if (written && renameat(folder, temp, folder, name) == 0) {
        fsync(folder);
        return Replaced::YES;
    }
    int why = errno;
    unlinkat(folder, temp, 0);
    return written && (why == EBUSY || why == EXDEV || why == EPERM || why == EACCES) ? Replaced::WRITE_IN_PLACE
                                                                                      : Replaced::FAILED;
}

// Overwrites the file where it is, its room taken before the first byte is written, so that a
// full disk or a size limit leaves the old content whole.
bool write_in_place(int fd, const std::vector<std::uint8_t>& bytes)
{
    return take_room(fd, bytes.size()) && write_all(fd, bytes) &&
           ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && fsync(fd) == 0;
}

}  // namespace

bool write_whole(int folder, const char* name, const std::vector<std::uint8_t>& bytes, Reach reach)
{
    struct stat st;
    if (reach == Reach::OURS_ONLY) {
        bool found = fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
        if (found ? !(S_ISREG(st.st_mode) && is_ours(st)) : errno != ENOENT)
            return false;
        return replace(folder, name, nullptr, bytes) == Replaced::YES;
    }
    // Without O_TRUNC: the old content stays until the new is complete. O_NONBLOCK: a FIFO that
    // nobody reads fails to open (ENXIO) instead of holding the game.
    int fd = openat(folder, name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT && replace(folder, name, nullptr, bytes) == Replaced::YES;
    bool done = false;
    if (fstat(fd, &st) == 0) {
        // A device, FIFO or socket is written into, never replaced. A file with other names is
        // written in place, so that every name still shows the same file.
        Replaced replaced = !S_ISREG(st.st_mode) || st.st_nlink != 1 ? Replaced::WRITE_IN_PLACE
                                                                     : replace(folder, name, &st, bytes);
        done = replaced == Replaced::YES || (replaced == Replaced::WRITE_IN_PLACE &&
                                             (S_ISREG(st.st_mode) ? write_in_place(fd, bytes) : write_all(fd, bytes)));
    }
    close(fd);
    return done;
}

bool read_bounded(int folder, const char* name, std::size_t limit, Reach reach, std::vector<std::uint8_t>& bytes,
                  std::string* why)
{
    bytes.clear();
    int fd = openat(folder, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (reach == Reach::OURS_ONLY ? O_NOFOLLOW : 0));
    std::string said = fd < 0 ? std::strerror(errno) : "";
    struct stat st;
    bool plain = fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (reach != Reach::OURS_ONLY || is_ours(st));
    bool fits = plain && static_cast<std::size_t>(st.st_size) <= limit;
    if (fd >= 0)
        said = !plain ? "not a plain file" : !fits ? "too large: over " + std::to_string(limit) + " bytes" : "";
    bytes.resize(fits ? static_cast<std::size_t>(st.st_size) : 0);
    std::size_t got = 0;
    while (fits && got < bytes.size()) {
        ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            said = n < 0 ? std::strerror(errno) : "it changed while read";
            fits = false;
        }
        got += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    if (fd >= 0)
        close(fd);
    if (!fits)
        bytes.clear();
    if (why)
        *why = said;
    return fits;
}
