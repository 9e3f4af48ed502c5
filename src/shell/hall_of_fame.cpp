/*
 * Holds the high score table in hof_names and hof_scores and carries it to and from a text file in
 * the home folder. hof_read lays the lines it understands over the current table, so
 * hof_set_defaults has to come before it. hof_write fills a temporary file and renames it over the
 * real one, so a failed write leaves the old file as it was.
 */
#include "shell/hall_of_fame.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

char hof_names[NUM_HOF][4];
int hof_scores[NUM_HOF];

namespace {

// Set with the defaults and reset by hof_clear. It keeps hof_write from saving an empty table when
// startup fails before the defaults are in.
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
    // "high3=" gives rank 2. If the line ends after the keyword, rank is negative and line[5] is
    // not read.
    int rank = line[4] - '1';
    if (rank < 0 || rank >= NUM_HOF || line[5] != '=')
        return;
    if (!is_name) {
        hof_scores[rank] = score_from(line + 6);
    } else if (std::strlen(line) > 8) {
        // A length above 8 means at least three bytes follow the equals sign; with fewer, the old
        // name stays.
        std::memcpy(hof_names[rank], line + 6, 3);
        hof_names[rank][3] = '\0';
    }
}

bool write_table(std::FILE* f)
{
    for (int r = 0; r < NUM_HOF; ++r) {
        if (std::fprintf(f, "name%d=%s\n", r + 1, hof_names[r]) < 0 ||
            std::fprintf(f, "high%d=%d\n", r + 1, hof_scores[r]) < 0)
            return false;
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    return std::fflush(f) == 0 && fsync(fileno(f)) == 0;
}

// mkstemp creates its file for the owner alone, so the old file's mode is carried over. A new file
// gets the usual one: a umask of 022 gives 0644.
mode_t new_file_mode(const char* target)
{
    struct stat st;
    if (stat(target, &st) == 0)
        return st.st_mode & 07777;
    // The mask can be read only by setting it, so it is put back at once.
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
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
    std::FILE* f = std::fopen(path, "r");
    if (!f)
        return;
    char line[80];
    // A last line without its line feed meets the end of the file in its own read and is dropped.
    while (std::fgets(line, sizeof line, f) && !std::feof(f))
        interpret(line);
    std::fclose(f);
}

void hof_write()
{
    char path[1024];
    if (!filled || !hof_path(path))
        return;
    // Replace the real file behind a symlink, not the link itself.
    char resolved[PATH_MAX];
    // realpath fails while no file exists yet, and the plain path then serves.
    const char* target = realpath(path, resolved) ? resolved : path;
    char temp[PATH_MAX + 16];
    // The temporary file lies beside the target because rename cannot cross file systems.
    int n = std::snprintf(temp, sizeof temp, "%s.XXXXXX", target);
    if (n < 0 || n >= static_cast<int>(sizeof temp))
        return;
    int fd = mkstemp(temp);
    if (fd < 0)
        return;
    fchmod(fd, new_file_mode(target));
    std::FILE* f = fdopen(fd, "w");
    if (!f) {
        close(fd);
        unlink(temp);
        return;
    }
    bool written = write_table(f);
    // fclose comes first so that it runs in every case; the rename is reached only after a
    // complete write and a clean close.
    if (std::fclose(f) != 0 || !written || std::rename(temp, target) != 0)
        unlink(temp);
}
