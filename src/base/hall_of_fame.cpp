#include "base/hall_of_fame.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

char hof_names[NUM_HOF][4];
int hof_scores[NUM_HOF];

namespace {

bool filled = false;

// The file's path, or false when HOME is unset or the path would not fit.
bool hof_path(char (&path)[1024])
{
    const char* home = std::getenv("HOME");
    if (!home)
        return false;
    int n = std::snprintf(path, sizeof path, "%s/.wobbleboomrc", home);
    return n >= 0 && n < static_cast<int>(sizeof path);
}

// atoi's reading of a number, but clamped where atoi's result would be undefined.
int score_from(const char* text)
{
    long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

void interpret(const char* line)
{
    bool is_name = std::strncmp(line, "name", 4) == 0;
    if (!is_name && std::strncmp(line, "high", 4) != 0)
        return;
    int rank = line[4] - '1';
    if (rank < 0 || rank >= NUM_HOF || line[5] != '=')
        return;
    if (!is_name) {
        hof_scores[rank] = score_from(line + 6);
    } else if (std::strlen(line) > 8) {
        std::memcpy(hof_names[rank], line + 6, 3);
        hof_names[rank][3] = '\0';
    }
}

// The table as the file holds it: ten lines, at most 140 characters.
int format_table(char (&text)[256])
{
    int length = 0;
    for (int r = 0; r < NUM_HOF; ++r) {
        int n = std::snprintf(text + length, sizeof text - length, "name%d=%s\nhigh%d=%d\n", r + 1, hof_names[r],
                              r + 1, hof_scores[r]);
        if (n < 0 || n >= static_cast<int>(sizeof text) - length)
            return -1;
        length += n;
    }
    return length;
}

bool write_all(int fd, const char* text, int length)
{
    while (length > 0) {
        ssize_t n = write(fd, text, static_cast<size_t>(length));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        text += n;
        length -= static_cast<int>(n);
    }
    return true;
}

// Follows the symlinks at the end of `path`, as opening it would, to the name that is opened or
// created. False for a loop or a name that cannot be looked up.
bool follow_links(const char* path, char (&name)[PATH_MAX])
{
    int n = std::snprintf(name, sizeof name, "%s", path);
    if (n < 0 || n >= static_cast<int>(sizeof name))
        return false;
    for (int hops = 0;; ++hops) {
        struct stat st;
        if (lstat(name, &st) != 0)
            return errno == ENOENT;
        if (!S_ISLNK(st.st_mode))
            return true;
        char link[PATH_MAX];
        ssize_t length = readlink(name, link, sizeof link - 1);
        // The kernel's own limit on links followed in one lookup.
        if (length < 0 || hops == 40)
            return false;
        link[length] = '\0';
        // A relative link is read from the folder that holds it.
        int folder = link[0] == '/' ? 0 : static_cast<int>(std::strrchr(name, '/') - name) + 1;
        n = std::snprintf(name + folder, sizeof name - folder, "%s", link);
        if (n < 0 || n >= static_cast<int>(sizeof name) - folder)
            return false;
    }
}

mode_t new_file_mode()
{
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

enum class Replaced { YES, WRITE_IN_PLACE, FAILED };

// Writes the table to a temporary file beside `name` and renames it over `name`, so that a
// failure on the way leaves the stored table. The new file takes the owner, group and mode of
// `old` (nullptr: there is no file yet); where it cannot, the old file is to be written in place.
Replaced replace(const char* name, const struct stat* old, const char* text, int length)
{
    char temp[PATH_MAX + 16];
    int n = std::snprintf(temp, sizeof temp, "%s.XXXXXX", name);
    if (n < 0 || n >= static_cast<int>(sizeof temp))
        return Replaced::FAILED;
    int fd = mkostemp(temp, O_CLOEXEC);
    if (fd < 0)
        return errno == EACCES || errno == EPERM ? Replaced::WRITE_IN_PLACE : Replaced::FAILED;
    if (old && fchown(fd, old->st_uid, old->st_gid) != 0) {
        close(fd);
        unlink(temp);
        return Replaced::WRITE_IN_PLACE;
    }
    bool written = fchmod(fd, old ? old->st_mode & 07777 : new_file_mode()) == 0 && write_all(fd, text, length) &&
                   fsync(fd) == 0;
    if (close(fd) != 0)
        written = false;
    if (written && std::rename(temp, name) == 0)
        return Replaced::YES;
    int why = errno;
    unlink(temp);
    // Only a rename refused outright (a file mounted in place) leaves room to write in place.
    return written && (why == EBUSY || why == EXDEV || why == EPERM || why == EACCES) ? Replaced::WRITE_IN_PLACE
                                                                                      : Replaced::FAILED;
}

// Overwrites the file where it is. The room for the new table is taken before the first byte is
// written, so a full disk or a size limit leaves the stored table whole.
void write_in_place(int fd, const char* text, int length)
{
    rlimit size_limit;
    if (getrlimit(RLIMIT_FSIZE, &size_limit) == 0 && size_limit.rlim_cur < static_cast<rlim_t>(length))
        return;
    int reserved = posix_fallocate(fd, 0, length);
    if (reserved != 0 && reserved != EOPNOTSUPP)
        return;
    if (write_all(fd, text, length) && ftruncate(fd, length) == 0)
        fsync(fd);
}

}  // namespace

void hof_set_defaults()
{
    static const char* const names[NUM_HOF] = {"AAA", "BBB", "CCC", "DDD", "EEE"};
    static const int scores[NUM_HOF] = {53940, 49720, 47340, 44130, 37840};
    for (int r = 0; r < NUM_HOF; ++r) {
        std::memcpy(hof_names[r], names[r], 4);
        hof_scores[r] = scores[r];
    }
    filled = true;
}

void hof_clear()
{
    std::memset(hof_names, 0, sizeof hof_names);
    std::memset(hof_scores, 0, sizeof hof_scores);
    filled = false;
}

void hof_read()
{
    char path[1024];
    if (!hof_path(path))
        return;
    // Only a regular file is read: a FIFO or a device could hold start-up forever.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st;
    std::FILE* f = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? fdopen(fd, "r") : nullptr;
    if (!f) {
        close(fd);
        return;
    }
    char line[80];
    // A last line without its line feed meets the end of the file in its own read and is dropped.
    while (std::fgets(line, sizeof line, f) && !std::feof(f))
        interpret(line);
    std::fclose(f);
}

void hof_write()
{
    char path[1024];
    char text[256];
    char name[PATH_MAX];
    int length = filled && hof_path(path) ? format_table(text) : -1;
    // A symlink loop, like a file the player may not write, is left as the failed open leaves it.
    if (length < 0 || !follow_links(path, name))
        return;
    // Without O_TRUNC: the stored table stays until the new one is complete. O_NONBLOCK: a FIFO
    // that nobody reads fails to open (ENXIO) instead of holding the exit.
    int fd = open(name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            replace(name, nullptr, text, length);
        return;
    }
    struct stat st;
    if (fstat(fd, &st) == 0) {
        // A device, FIFO or socket is written into, never replaced. A file with other names is
        // written in place, so that every name still shows the same file.
        if (!S_ISREG(st.st_mode))
            write_all(fd, text, length);
        else if (st.st_nlink != 1 || replace(name, &st, text, length) == Replaced::WRITE_IN_PLACE)
            write_in_place(fd, text, length);
    }
    close(fd);
}
