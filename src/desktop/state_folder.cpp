/*
 * Opens the game's folder once and keeps only its descriptor, closed with the object. The base
 * folder is reached through the player's own links, while the last step refuses a link and checks
 * the owner; a failure on the way leaves `fd_` at -1.
 */
#include "desktop/state_folder.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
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
    if (n <= 0 || n >= static_cast<int>(sizeof path))
        return -1;
    // Cuts the path at each slash in turn, so /home/a/.local/state makes /home, then /home/a and
    // so on; starting past the first slash avoids an empty name.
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

}  // namespace

StateFolder::StateFolder()
{
    int base = open_base();
    if (base < 0)
        return;
    // EEXIST may also mean a file or a link; the openat below refuses both.
    if (mkdirat(base, "wobbleboom", 0700) != 0 && errno != EEXIST) {
        close(base);
        return;
    }
    int fd = openat(base, "wobbleboom", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(base);
    struct stat st;
    // The owner is asked of the open descriptor, so it is that of the very folder kept.
    if (fd >= 0 && fstat(fd, &st) == 0 && st.st_uid == geteuid())
        fd_ = fd;
    else if (fd >= 0)
        close(fd);
}

StateFolder::~StateFolder()
{
    if (fd_ >= 0)
        close(fd_);
}
