// The hall-of-fame file when its home misbehaves: the real game runs, quits on SIGTERM, says
// nothing and keeps the stored table, whatever happens to its write at exit. Whatever the file
// is, the game's write at exit does what opening the path for writing would do, and replaces
// the file atomically only where that changes nothing else.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "harness/process.h"
#include "harness/skip.h"

namespace fs = std::filesystem;

namespace {

// Out of the game's order, so a rewrite shows that the game read it.
const char* const stored_table =
    "high5=7\nname3=Q7Z\nname1=ZED\nhigh1=123456\nhigh2=-40\nname5=ABC\nname2=MOM\n"
    "high3=0\nname4=DDD\nhigh4=44130\n";
const char* const rewritten_table =
    "name1=ZED\nhigh1=123456\nname2=MOM\nhigh2=-40\nname3=Q7Z\nhigh3=0\nname4=DDD\nhigh4=44130\n"
    "name5=ABC\nhigh5=7\n";
// What the game writes when it read nothing.
const char* const default_table =
    "name1=AAA\nhigh1=53940\nname2=BBB\nhigh2=49720\nname3=CCC\nhigh3=47340\nname4=DDD\nhigh4=44130\n"
    "name5=EEE\nhigh5=37840\n";

// Mounts undone when the test ends, also when it fails, the last first.
class Mount {
public:
    Mount() = default;
    ~Mount()
    {
        for (auto target = targets_.rbegin(); target != targets_.rend(); ++target)
            umount2(target->c_str(), MNT_DETACH);
    }
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;

    // An empty string on success, else why not.
    std::string tmpfs(const std::string& dir, const std::string& size)
    {
        return done(mount("tmpfs", dir.c_str(), "tmpfs", 0, ("size=" + size).c_str()), dir);
    }
    // `from` mounted over `to`, as a dotfile manager may mount a file into the home.
    std::string bind(const std::string& from, const std::string& to)
    {
        return done(mount(from.c_str(), to.c_str(), nullptr, MS_BIND, nullptr), to);
    }
    // The folder made read-only in place; root's writes are refused too.
    std::string read_only(const std::string& dir)
    {
        std::string why = done(mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr), dir);
        if (why.empty() && mount(nullptr, dir.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            why = std::strerror(errno);
        return why;
    }

private:
    std::string done(int rc, const std::string& dir)
    {
        if (rc != 0)
            return std::strerror(errno);
        targets_.push_back(dir);
        return "";
    }
    std::vector<std::string> targets_;
};

// The user the game runs as where file modes must apply (root's writes ignore them).
struct Player {
    int uid = -1;
    int gid = -1;
    std::string why_not;  // empty when the game can run as this user
};

Player unprivileged_player()
{
    if (geteuid() != 0)
        return {-1, -1, "the test must run as root to start the game as an unprivileged user"};
    const passwd* pw = getpwnam("nobody");
    if (!pw)
        return {-1, -1, "there is no user named nobody"};
    return {static_cast<int>(pw->pw_uid), static_cast<int>(pw->pw_gid), ""};
}

struct stat lstat_of(const std::string& path)
{
    struct stat st = {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st;
}

// Which of `paths` the player cannot reach as `mode` says (access(2) as that user), with the
// reason; empty when all can be reached.
std::string unreachable_for(const Player& player, const std::vector<std::pair<std::string, int>>& paths)
{
    int report[2];
    if (pipe(report) != 0)
        return std::string("pipe: ") + std::strerror(errno);
    pid_t pid = fork();
    if (pid == 0) {
        close(report[0]);
        if (setgroups(0, nullptr) != 0 || setresgid(player.gid, player.gid, player.gid) != 0 ||
            setresuid(player.uid, player.uid, player.uid) != 0)
            _exit(1);
        for (const auto& [path, mode] : paths) {
            if (access(path.c_str(), mode) != 0) {
                std::string why = path + ": " + std::strerror(errno);
                (void)!write(report[1], why.data(), why.size());
                _exit(1);
            }
        }
        _exit(0);
    }
    close(report[1]);
    std::string why;
    char buf[512];
    for (ssize_t n; (n = read(report[0], buf, sizeof buf)) > 0;)
        why.append(buf, static_cast<size_t>(n));
    close(report[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return "";
    return why.empty() ? "cannot become the player" : why;
}

class HallOfFameFaults : public ::testing::Test {
public:
    void SetUp() override { fs::create_directory(home()); }

    std::string home() const { return scratch_.file("home"); }
    std::string rc() const { return home() + "/.wobbleboomrc"; }
    std::string elsewhere(const std::string& name) const { return scratch_.file("elsewhere/" + name); }

    // The game from the project root (its sprites), quit as soon as it catches SIGTERM; as
    // `player` when that is given, from the copy give_game_to_player made.
    ProcessResult run(long file_size_limit = -1, const Player* player = nullptr) const
    {
        ProcessOptions o;
        o.cwd = WOBBLEBOOM_SOURCE_DIR;
        o.env = {{"HOME", home()}, {"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
        o.quit = true;
        o.timeout_seconds = 60;
        o.file_size_limit = file_size_limit;
        o.fallocate_error = fallocate_error;
        o.fsync_error = fsync_error;
        if (player) {
            o.uid = player->uid;
            o.gid = player->gid;
            o.binary = game() + "/wobbleboom";
            o.cwd = game();
            if (!leak_suppressions_.empty())
                o.env.push_back({"LSAN_OPTIONS", leak_suppressions_});
        }
        return run_game(o);
    }

    // Names in a folder (the home unless given): a failed write must leave no temporary file behind.
    std::vector<std::string> home_entries(const std::string& dir = "") const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.empty() ? home() : dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    static void expect_quiet_clean_exit(const ProcessResult& r)
    {
        EXPECT_EQ(r.exit_status, 0) << r.killed << "; stderr: " << r.err;
        EXPECT_EQ(r.err, "");
    }

    // When set, the game's fallocate(2) fails with it, whatever room the disk has.
    int fallocate_error = 0;
    // When set, the game's fsync(2) fails with it: the disk did not take the file.
    int fsync_error = 0;

    // Where the copy of the game for an unprivileged player lies.
    std::string game() const { return scratch_.file("game"); }
    // LSAN_OPTIONS naming the copy of the leak checker's suppressions, or empty.
    std::string leak_suppressions_;

    ScratchDir scratch_;
    Mount mount_;  // declared after scratch_: unmounted before the folder is removed
};

// What ~/.wobbleboomrc is when the game quits, and what must hold after it.
class FileScene;
struct FileKind {
    const char* name;
    long file_size_limit;  // -1: none
    // Builds the home as the case wants it; returns why that is impossible here, or "".
    std::string (*make)(FileScene&);
    void (*check)(FileScene&);
};

void PrintTo(const FileKind& kind, std::ostream* os) { *os << kind.name; }

// A home holding one kind of file, and what the checks compare with.
class FileScene : public HallOfFameFaults {
public:
    void SetUp() override
    {
        HallOfFameFaults::SetUp();
        fs::create_directory(elsewhere(""));
    }
    void TearDown() override
    {
        for (int fd : {reader, terminal, terminal_far_end})
            if (fd >= 0)
                close(fd);
    }

    // The home and its file belong to the player; the scratch folder lets the player in. The
    // modes are set here, whatever the umask made them.
    void give_home_to_player(bool home_too) const
    {
        ASSERT_EQ(chmod(scratch_.path().c_str(), 0755), 0);
        ASSERT_EQ(chmod(home().c_str(), 0755), 0);
        if (home_too) {
            ASSERT_EQ(chown(home().c_str(), player.uid, player.gid), 0);
        }
    }
    // The game, its sprites and the leak checker's suppressions copied where the player can reach
    // them: the checkout may lie in a folder only its owner may enter.
    void give_game_to_player()
    {
        copy_sprites(game());
        fs::copy_file(WOBBLEBOOM_BINARY, game() + "/wobbleboom");
        std::vector<std::pair<std::string, int>> needed = {{game() + "/wobbleboom", X_OK}, {game(), X_OK},
                                                           {home(), X_OK}};
        const char* lsan = std::getenv("LSAN_OPTIONS");
        std::string options = lsan ? lsan : "";
        size_t at = options.find("suppressions=");
        if (at != std::string::npos) {
            size_t from = at + std::strlen("suppressions="), end = options.find(':', from);
            fs::copy_file(options.substr(from, end - from), game() + "/lsan.supp");
            leak_suppressions_ = options.replace(from, end == std::string::npos ? end : end - from, game() + "/lsan.supp");
            needed.push_back({game() + "/lsan.supp", R_OK});
        }
        for (const auto& entry : fs::recursive_directory_iterator(game())) {
            bool folder = entry.is_directory();
            fs::permissions(entry.path(), folder || entry.path().filename() == "wobbleboom" ? fs::perms(0755) : fs::perms(0644));
            needed.push_back({entry.path().string(), folder ? R_OK | X_OK : R_OK});
        }
        fs::permissions(game(), fs::perms(0755));
        std::string why = unreachable_for(player, needed);
        ASSERT_EQ(why, "") << "the player (uid " << player.uid << ") cannot reach what the game needs";
    }
    void stored_file(const std::string& path, mode_t mode, bool players)
    {
        write_file(path, stored_table);
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        if (players) {
            ASSERT_EQ(chown(path.c_str(), player.uid, player.gid), 0);
        }
        stored = lstat_of(path);
    }
    std::string fifo_with_reader(const std::string& path)
    {
        if (mkfifo(path.c_str(), 0644) != 0)
            return std::string("mkfifo: ") + std::strerror(errno);
        reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
        return reader < 0 ? std::string("cannot open the FIFO: ") + std::strerror(errno) : "";
    }
    // What the game wrote into the FIFO.
    std::string fifo_content() const
    {
        char buf[4096];
        ssize_t n = read(reader, buf, sizeof buf);
        return n > 0 ? std::string(buf, static_cast<size_t>(n)) : "";
    }
    static std::string hard_linked(FileScene& t)
    {
        t.stored_file(t.rc(), 0640, false);
        fs::create_hard_link(t.rc(), t.elsewhere("other-name"));
        return "";
    }
    // A small filesystem mounted as the home, so that the case can fill it.
    static std::string small_home(FileScene& t)
    {
        std::string why = t.mount_.tmpfs(t.home(), "64k");
        return why.empty() ? "" : "cannot mount a small tmpfs as the home: " + why;
    }
    // Takes every block that is left in the home.
    static std::string fill_home(FileScene& t)
    {
        std::FILE* filler = std::fopen((t.home() + "/filler").c_str(), "wb");
        EXPECT_NE(filler, nullptr) << std::strerror(errno);
        if (!filler)
            return "";
        std::string block(4096, 'x');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
        }
        std::fclose(filler);
        EXPECT_EQ(fs::space(t.home()).available, 0u) << "the home did not fill up";
        return "";
    }
    // A pseudo-terminal in raw mode, its far end mounted over `path`: what the game writes into
    // the device arrives at the test's end byte for byte. (A node made with mknod for a
    // pseudo-terminal does not open; a null device would keep no trace of what was written.)
    std::string terminal_at(const std::string& path)
    {
        terminal = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0)
            return std::string("no pseudo-terminal: ") + std::strerror(errno);
        std::string far_end = ptsname(terminal);
        terminal_far_end = open(far_end.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios raw = {};
        if (terminal_far_end < 0 || tcgetattr(terminal_far_end, &raw) != 0)
            return far_end + ": " + std::strerror(errno);
        cfmakeraw(&raw);
        if (tcsetattr(terminal_far_end, TCSANOW, &raw) != 0)
            return std::string("raw mode: ") + std::strerror(errno);
        write_file(path, "");
        std::string why = mount_.bind(far_end, path);
        if (!why.empty())
            return "cannot mount a pseudo-terminal over " + path + " (root is needed): " + why;
        int probe = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (probe < 0)
            return "the device cannot be opened where the game looks: " + std::string(std::strerror(errno));
        close(probe);
        return "";
    }
    // What reached the test's end of the pseudo-terminal: the terminal hands on what was written
    // a moment later, so this waits, with a generous limit, for as many bytes as `expected` has.
    std::string terminal_content(const std::string& expected) const
    {
        std::string got;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (got.size() < expected.size() && std::chrono::steady_clock::now() < deadline) {
            pollfd ready = {terminal, POLLIN, 0};
            char buf[4096];
            ssize_t n = poll(&ready, 1, 100) > 0 ? read(terminal, buf, sizeof buf) : 0;
            if (n > 0)
                got.append(buf, static_cast<size_t>(n));
        }
        return got;
    }
    void expect_terminal(const std::string& path) const
    {
        EXPECT_TRUE(S_ISCHR(lstat_of(path).st_mode)) << path << " is no longer a device";
        EXPECT_EQ(terminal_content(default_table), default_table);
    }
    // The stored file still there, the same inode with the same owner and mode, holding `table`.
    void expect_same_file(const std::string& path, const std::string& table) const
    {
        struct stat st = lstat_of(path);
        EXPECT_EQ(st.st_ino, stored.st_ino) << "replaced";
        EXPECT_EQ(st.st_uid, stored.st_uid);
        EXPECT_EQ(st.st_mode, stored.st_mode);
        EXPECT_EQ(without_nul_runs(read_file(path)), without_nul_runs(table));
    }
    // A run of NUL bytes (a hole) shown by its length, so that a failure stays readable.
    static std::string without_nul_runs(const std::string& text)
    {
        std::string shown;
        for (size_t i = 0; i < text.size();) {
            size_t end = text.find_first_not_of('\0', i);
            end = end == std::string::npos ? text.size() : end;
            if (end > i) {
                shown += "<" + std::to_string(end - i) + " NUL bytes>";
                i = end;
            } else {
                shown += text[i++];
            }
        }
        return shown;
    }
    void expect_untouched(const std::string& path) const { expect_same_file(path, stored_table); }
    void expect_written_in_place(const std::string& path) const { expect_same_file(path, rewritten_table); }

    Player player;
    struct stat stored = {};
    int reader = -1;
    int terminal = -1;
    int terminal_far_end = -1;
};

class FileKinds : public FileScene, public ::testing::WithParamInterface<FileKind> {};

const std::vector<std::string> only_rc = {".wobbleboomrc"};

// The stored table behind a hole of one page: written in place, the new table at the start of
// the file needs a block of its own.
const std::string table_past_a_hole = std::string(4096, '\0') + "\n" + stored_table;

const FileKind file_kinds[] = {
    {"RegularFileIsReplaced", -1,
     [](FileScene& t) {
         t.stored_file(t.rc(), 0640, false);
         return std::string();
     },
     [](FileScene& t) {
         struct stat st = lstat_of(t.rc());
         EXPECT_NE(st.st_ino, t.stored.st_ino) << "written in place instead of replaced";
         EXPECT_EQ(st.st_mode, t.stored.st_mode);
         EXPECT_EQ(read_file(t.rc()), rewritten_table);
         EXPECT_EQ(t.home_entries(), only_rc);
     }},
    {"SymlinkedFileIsReadAndRewrittenThroughTheLink", -1,
     [](FileScene& t) {
         t.stored_file(t.elsewhere("table"), 0640, false);
         fs::create_symlink("../elsewhere/table", t.rc());
         return std::string();
     },
     [](FileScene& t) {
         ASSERT_TRUE(fs::is_symlink(t.rc()));
         EXPECT_EQ(fs::read_symlink(t.rc()), "../elsewhere/table");
         EXPECT_EQ(read_file(t.elsewhere("table")), rewritten_table);
         EXPECT_NE(lstat_of(t.elsewhere("table")).st_ino, t.stored.st_ino) << "written in place, not replaced";
         EXPECT_EQ(t.home_entries(), only_rc);
         EXPECT_EQ(t.home_entries(t.elsewhere("")), std::vector<std::string>{"table"});
     }},
    {"DanglingSymlinkGetsItsTarget", -1,
     [](FileScene& t) {
         fs::create_symlink("../elsewhere/table", t.rc());
         return std::string();
     },
     [](FileScene& t) {
         ASSERT_TRUE(fs::is_symlink(t.rc()));
         EXPECT_EQ(fs::read_symlink(t.rc()), "../elsewhere/table");
         EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(t.elsewhere("table"))));
         EXPECT_EQ(read_file(t.elsewhere("table")), default_table);
         EXPECT_EQ(t.home_entries(), only_rc);
         EXPECT_EQ(t.home_entries(t.elsewhere("")), std::vector<std::string>{"table"});
     }},
    {"DirectoryInPlaceOfTheFileStaysADirectory", -1,
     [](FileScene& t) {
         fs::create_directory(t.rc());
         write_file(t.rc() + "/kept", stored_table);
         return std::string();
     },
     [](FileScene& t) {
         EXPECT_TRUE(fs::is_directory(t.rc()));
         EXPECT_EQ(read_file(t.rc() + "/kept"), stored_table);
         EXPECT_EQ(t.home_entries(), only_rc);
     }},
    {"FifoWithAReaderIsWrittenInto", -1, [](FileScene& t) { return t.fifo_with_reader(t.rc()); },
     [](FileScene& t) {
         EXPECT_TRUE(fs::is_fifo(fs::symlink_status(t.rc())));
         EXPECT_EQ(t.fifo_content(), default_table);
         EXPECT_EQ(t.home_entries(), only_rc);
     }},
    {"FifoWithoutAReaderIsSkipped", -1,
     [](FileScene& t) { return mkfifo(t.rc().c_str(), 0644) == 0 ? "" : std::string("mkfifo: ") + std::strerror(errno); },
     [](FileScene& t) {
         EXPECT_TRUE(fs::is_fifo(fs::symlink_status(t.rc())));
         EXPECT_EQ(t.home_entries(), only_rc);
     }},
    {"SymlinkToAFifoIsWrittenThrough", -1,
     [](FileScene& t) {
         fs::create_symlink("../elsewhere/pipe", t.rc());
         return t.fifo_with_reader(t.elsewhere("pipe"));
     },
     [](FileScene& t) {
         EXPECT_EQ(fs::read_symlink(t.rc()), "../elsewhere/pipe");
         EXPECT_TRUE(fs::is_fifo(fs::symlink_status(t.elsewhere("pipe"))));
         EXPECT_EQ(t.fifo_content(), default_table);
         EXPECT_EQ(t.home_entries(t.elsewhere("")), std::vector<std::string>{"pipe"});
     }},
    {"SocketStaysASocket", -1,
     [](FileScene& t) {
         sockaddr_un address = {};
         address.sun_family = AF_UNIX;
         if (t.rc().size() >= sizeof address.sun_path)
             return std::string("the scratch path is too long for a socket");
         std::strcpy(address.sun_path, t.rc().c_str());
         int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         int bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
         close(fd);
         return bound == 0 ? std::string() : std::string("bind: ") + std::strerror(errno);
     },
     [](FileScene& t) {
         EXPECT_TRUE(fs::is_socket(fs::symlink_status(t.rc())));
         EXPECT_EQ(t.home_entries(), only_rc);
     }},
    {"DeviceIsWrittenIntoNotReplaced", -1, [](FileScene& t) { return t.terminal_at(t.rc()); },
     [](FileScene& t) {
         t.expect_terminal(t.rc());
         EXPECT_EQ(t.home_entries(), only_rc);
     }},
    {"SymlinkToADeviceKeepsBoth", -1,
     [](FileScene& t) {
         fs::create_symlink("../elsewhere/tty", t.rc());
         return t.terminal_at(t.elsewhere("tty"));
     },
     [](FileScene& t) {
         EXPECT_EQ(fs::read_symlink(t.rc()), "../elsewhere/tty");
         t.expect_terminal(t.elsewhere("tty"));
         EXPECT_EQ(t.home_entries(), only_rc);
         EXPECT_EQ(t.home_entries(t.elsewhere("")), std::vector<std::string>{"tty"});
     }},
    {"HardLinkedFileIsWrittenInPlace", -1,
     FileScene::hard_linked,
     [](FileScene& t) {
         t.expect_written_in_place(t.rc());
         t.expect_written_in_place(t.elsewhere("other-name"));
         EXPECT_EQ(lstat_of(t.rc()).st_nlink, 2u);
         EXPECT_EQ(t.home_entries(), only_rc);
     }},
    {"FileSizeLimitKeepsTheStoredTable", 0,
     [](FileScene& t) {
         t.stored_file(t.rc(), 0640, false);
         return std::string();
     },
     [](FileScene& t) {
         t.expect_untouched(t.rc());
         EXPECT_EQ(t.home_entries(), only_rc);
     }},
    // The stored table is longer than the limit: a write that starts and then fails would leave
    // the new table's head on the old one's tail.
    {"HardLinkedFileOverTheSizeLimitIsKept", 50,
     FileScene::hard_linked,
     [](FileScene& t) {
         t.expect_untouched(t.rc());
         EXPECT_EQ(t.home_entries(), only_rc);
     }},
    {"FullDiskKeepsTheStoredTable", -1,
     [](FileScene& t) {
         std::string why = FileScene::small_home(t);
         if (!why.empty())
             return why;
         t.stored_file(t.rc(), 0640, false);
         return FileScene::fill_home(t);
     },
     [](FileScene& t) {
         t.expect_untouched(t.rc());
         EXPECT_EQ(t.home_entries(), (std::vector<std::string>{".wobbleboomrc", "filler"}));
     }},
    {"HardLinkedFileOnAFullDiskIsKept", -1,
     [](FileScene& t) {
         std::string why = FileScene::small_home(t);
         if (!why.empty())
             return why;
         int fd = open(t.rc().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0640);
         std::string rest = table_past_a_hole.substr(4096);
         bool written = fd >= 0 && pwrite(fd, rest.data(), rest.size(), 4096) == static_cast<ssize_t>(rest.size());
         if (fd >= 0)
             close(fd);
         if (!written)
             return std::string("cannot write the table past a hole: ") + std::strerror(errno);
         t.stored = lstat_of(t.rc());
         fs::create_hard_link(t.rc(), t.home() + "/other-name");
         return FileScene::fill_home(t);
     },
     [](FileScene& t) {
         t.expect_same_file(t.rc(), table_past_a_hole);
         EXPECT_EQ(lstat_of(t.rc()).st_nlink, 2u);
         EXPECT_EQ(t.home_entries(), (std::vector<std::string>{".wobbleboomrc", "filler", "other-name"}));
     }},
    // The room for the table refused while the disk has room: only the refusal keeps the write
    // in place from starting (on a really full disk the write would fail anyway).
    {"HardLinkedFileWhoseRoomIsRefusedIsKept", -1,
     [](FileScene& t) {
         t.fallocate_error = ENOSPC;
         return FileScene::hard_linked(t);
     },
     [](FileScene& t) {
         t.expect_untouched(t.rc());
         t.expect_untouched(t.elsewhere("other-name"));
         EXPECT_EQ(t.home_entries(), only_rc);
     }},
    // A replacement that could not be written back is not renamed over the table.
    {"RefusedSyncKeepsTheStoredTable", -1,
     [](FileScene& t) {
         t.fsync_error = EIO;
         t.stored_file(t.rc(), 0640, false);
         return std::string();
     },
     [](FileScene& t) {
         t.expect_untouched(t.rc());
         EXPECT_EQ(t.home_entries(), only_rc);
     }},
    {"ReadOnlyHomeKeepsTheFileAsItWas", -1,
     [](FileScene& t) {
         t.stored_file(t.rc(), 0640, false);
         std::string why = t.mount_.read_only(t.home());
         return why.empty() ? "" : "cannot make the home read-only with a bind mount: " + why;
     },
     [](FileScene& t) {
         t.expect_untouched(t.rc());
         EXPECT_EQ(t.home_entries(), only_rc);
     }},
    // A rename over a mount point fails (EBUSY); the plain open succeeds.
    {"FileMountedInPlaceIsWrittenInPlace", -1,
     [](FileScene& t) {
         write_file(t.elsewhere("table"), stored_table);
         write_file(t.rc(), "");
         std::string why = t.mount_.bind(t.elsewhere("table"), t.rc());
         if (!why.empty())
             return "cannot mount a file over the table: " + why;
         t.stored = lstat_of(t.rc());
         return std::string();
     },
     [](FileScene& t) {
         t.expect_written_in_place(t.rc());
         EXPECT_EQ(read_file(t.elsewhere("table")), rewritten_table);
         EXPECT_EQ(t.home_entries(), only_rc);
     }},
    {"SymlinkLoopIsLeftAlone", -1,
     [](FileScene& t) {
         fs::create_symlink("loop", t.rc());
         fs::create_symlink(".wobbleboomrc", t.home() + "/loop");
         return std::string();
     },
     [](FileScene& t) {
         EXPECT_EQ(fs::read_symlink(t.rc()), "loop");
         EXPECT_EQ(fs::read_symlink(t.home() + "/loop"), ".wobbleboomrc");
         EXPECT_EQ(t.home_entries(), (std::vector<std::string>{".wobbleboomrc", "loop"}));
     }},
};

TEST_P(FileKinds, TheWriteAtExitDoesWhatOpeningThePathWould)
{
    const FileKind& kind = GetParam();
    std::string why = kind.make(*this);
    ASSERT_FALSE(HasFailure()) << "the scene could not be built";
    if (!why.empty()) {
        SKIP_OR_FAIL(why);
    }

    ProcessResult r = run(kind.file_size_limit);
    expect_quiet_clean_exit(r);
    kind.check(*this);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FileKinds, ::testing::ValuesIn(file_kinds),
                         [](const ::testing::TestParamInfo<FileKind>& p) { return p.param.name; });

// The file as an unprivileged player finds it: whose the home and the file are, and its mode.
struct PlayerFile {
    const char* name;
    bool home_is_players;
    bool file_is_players;
    mode_t mode;
    bool written_in_place;  // else left exactly as it was
};

void PrintTo(const PlayerFile& file, std::ostream* os) { *os << file.name; }

class PlayerFiles : public FileScene, public ::testing::WithParamInterface<PlayerFile> {};

TEST_P(PlayerFiles, TheWriteAtExitDoesWhatThePlayersOpenWould)
{
    const PlayerFile& file = GetParam();
    player = unprivileged_player();
    if (!player.why_not.empty()) {
        SKIP_OR_FAIL(player.why_not);
    }
    ASSERT_NO_FATAL_FAILURE(give_home_to_player(file.home_is_players));
    ASSERT_NO_FATAL_FAILURE(stored_file(rc(), file.mode, file.file_is_players));
    ASSERT_NO_FATAL_FAILURE(give_game_to_player());

    ProcessResult r = run(-1, &player);
    expect_quiet_clean_exit(r);
    if (file.written_in_place)
        expect_written_in_place(rc());
    else
        expect_untouched(rc());
    EXPECT_EQ(home_entries(), only_rc);
}

const PlayerFile player_files[] = {
    {"ReadOnlyFileIsLeftAlone", true, true, 0444, false},
    {"AnotherOwnersFileIsLeftAlone", true, false, 0644, false},
    // A replacement would belong to the player; the file keeps its owner.
    {"AnotherOwnersWritableFileIsWrittenInPlace", true, false, 0666, true},
    {"WritableFileInAFolderThePlayerMayNotWriteIsWrittenInPlace", false, true, 0644, true},
};

INSTANTIATE_TEST_SUITE_P(Permissions, PlayerFiles, ::testing::ValuesIn(player_files),
                         [](const ::testing::TestParamInfo<PlayerFile>& p) { return p.param.name; });

}  // namespace
