#include "base/storage.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "base/hall_of_fame.h"
#include "desktop/state_folder.h"
#include "desktop/whole_files.h"

namespace {

// The hall of fame is $HOME/.wobbleboomrc, the player's own file to link or mount where they
// like, so it is read and written as opening it would; false when HOME is unset or the path
// would not fit. Everything else is kept in the game's state folder.
bool hof_path(char (&path)[1024])
{
    const char* home = std::getenv("HOME");
    if (!home)
        return false;
    int n = std::snprintf(path, sizeof path, "%s/.wobbleboomrc", home);
    return n >= 0 && n < static_cast<int>(sizeof path);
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

// Writes `bytes` at `path`, behind any links, as opening it would.
bool write_as_opened(const char* path, const std::vector<std::uint8_t>& bytes)
{
    char name[PATH_MAX];
    // A symlink loop, like a file the player may not write, is left as the failed open leaves it.
    if (!follow_links(path, name))
        return false;
    const char* slash = std::strrchr(name, '/');
    if (!slash)
        return write_whole(AT_FDCWD, name, bytes, Reach::AS_OPENING_WOULD);
    std::string folder_path(name, slash == name ? 1 : static_cast<std::size_t>(slash - name));
    int folder = open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder the player may enter but not list.
    if (folder < 0)
        folder = open(folder_path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;
    bool done = write_whole(folder, slash + 1, bytes, Reach::AS_OPENING_WOULD);
    close(folder);
    return done;
}

class DesktopStorage : public Storage {
public:
    bool read(const char* name, std::size_t limit, std::vector<std::uint8_t>& bytes) override
    {
        char path[1024];
        if (std::strcmp(name, HOF_STORED) == 0)
            return hof_path(path) && read_bounded(AT_FDCWD, path, limit, Reach::AS_OPENING_WOULD, bytes);
        StateFolder folder;
        return folder.fd() >= 0 && read_bounded(folder.fd(), name, limit, Reach::OURS_ONLY, bytes);
    }
    bool write(const char* name, const std::vector<std::uint8_t>& bytes) override
    {
        char path[1024];
        if (std::strcmp(name, HOF_STORED) == 0)
            return hof_path(path) && write_as_opened(path, bytes);
        StateFolder folder;
        return folder.fd() >= 0 && write_whole(folder.fd(), name, bytes, Reach::OURS_ONLY);
    }
    bool ends_without_exit() const override { return false; }
};

}  // namespace

Storage& system_storage()
{
    static DesktopStorage desktop;
    return desktop;
}

bool read_named_file(const char* path, std::size_t limit, std::vector<std::uint8_t>& bytes, std::string& why)
{
    return read_bounded(AT_FDCWD, path, limit, Reach::AS_OPENING_WOULD, bytes, &why);
}
