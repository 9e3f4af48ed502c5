// The hall-of-fame file when its home misbehaves: the real game runs, quits on SIGTERM, says
// nothing and keeps the stored table, whatever happens to its write at exit. Whatever the file
// is, the game's write at exit does what opening the path for writing would do, and replaces
// the file atomically only where that changes nothing else.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "harness/process.h"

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

// A mount undone when the test ends, also when it fails.
class Mount {
public:
    Mount() = default;
    ~Mount()
    {
        if (!target_.empty())
            umount2(target_.c_str(), MNT_DETACH);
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
        target_ = dir;
        return "";
    }
    std::string target_;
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

class HallOfFameFaults : public ::testing::Test {
public:
    void SetUp() override { fs::create_directory(home()); }

    std::string home() const { return scratch_.file("home"); }
    std::string rc() const { return home() + "/.wobbleboomrc"; }
    std::string elsewhere(const std::string& name) const { return scratch_.file("elsewhere/" + name); }

    // The game from the project root (its sprites), quit by SIGTERM once the title screens run;
    // as `player` when that is given.
    ProcessResult run(long file_size_limit = -1, const Player* player = nullptr) const
    {
        ProcessOptions o;
        o.cwd = WOBBLEBOOM_SOURCE_DIR;
        o.env = {{"HOME", home()}, {"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
        o.term_after_seconds = 2;
        o.timeout_seconds = 30;
        o.file_size_limit = file_size_limit;
        if (player) {
            o.uid = player->uid;
            o.gid = player->gid;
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
        EXPECT_EQ(r.exit_status, 0) << r.err;
        EXPECT_EQ(r.err, "");
    }

    ScratchDir scratch_;
    Mount mount_;  // declared after scratch_: unmounted before the folder is removed
};

TEST_F(HallOfFameFaults, ReadOnlyHomeKeepsTheFileAsItWas)
{
    write_file(rc(), stored_table);
    std::string why = mount_.read_only(home());
    if (!why.empty())
        GTEST_SKIP() << "cannot make the home read-only with a bind mount: " << why;

    ProcessResult r = run();
    expect_quiet_clean_exit(r);
    EXPECT_EQ(read_file(rc()), stored_table);
    EXPECT_EQ(home_entries(), std::vector<std::string>{".wobbleboomrc"});
}

TEST_F(HallOfFameFaults, FullDiskKeepsTheStoredTable)
{
    std::string why = mount_.tmpfs(home(), "64k");
    if (!why.empty())
        GTEST_SKIP() << "cannot mount a small tmpfs as the home: " << why;
    write_file(rc(), stored_table);
    // Fill every block that is left.
    std::FILE* filler = std::fopen((home() + "/filler").c_str(), "wb");
    ASSERT_NE(filler, nullptr);
    std::string block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
    }
    std::fclose(filler);
    ASSERT_EQ(fs::space(home()).available, 0u);

    ProcessResult r = run();
    expect_quiet_clean_exit(r);
    EXPECT_EQ(read_file(rc()), stored_table);
    EXPECT_EQ(home_entries(), (std::vector<std::string>{".wobbleboomrc", "filler"}));
}

TEST_F(HallOfFameFaults, FileSizeLimitKeepsTheStoredTable)
{
    write_file(rc(), stored_table);
    ProcessResult r = run(0);
    expect_quiet_clean_exit(r);
    EXPECT_EQ(read_file(rc()), stored_table);
    EXPECT_EQ(home_entries(), std::vector<std::string>{".wobbleboomrc"});
}

TEST_F(HallOfFameFaults, DirectoryInPlaceOfTheFileStaysADirectory)
{
    fs::create_directory(rc());
    write_file(rc() + "/kept", stored_table);

    ProcessResult r = run();
    expect_quiet_clean_exit(r);
    EXPECT_TRUE(fs::is_directory(rc()));
    EXPECT_EQ(read_file(rc() + "/kept"), stored_table);
    EXPECT_EQ(home_entries(), std::vector<std::string>{".wobbleboomrc"});
}

TEST_F(HallOfFameFaults, SymlinkedFileIsReadAndRewrittenThroughTheLink)
{
    fs::create_directory(scratch_.file("elsewhere"));
    write_file(scratch_.file("elsewhere/table"), stored_table);
    fs::create_symlink("../elsewhere/table", rc());
    ino_t stored = lstat_of(elsewhere("table")).st_ino;

    ProcessResult r = run();
    expect_quiet_clean_exit(r);
    ASSERT_TRUE(fs::is_symlink(rc()));
    EXPECT_EQ(fs::read_symlink(rc()), "../elsewhere/table");
    EXPECT_EQ(read_file(scratch_.file("elsewhere/table")), rewritten_table);
    EXPECT_NE(lstat_of(elsewhere("table")).st_ino, stored) << "replaced, not written in place";
    EXPECT_EQ(home_entries(), std::vector<std::string>{".wobbleboomrc"});
}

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
        if (reader >= 0)
            close(reader);
    }

    // The home and its file belong to the player; the scratch folder lets the player in.
    void give_home_to_player(bool home_too = true) const
    {
        ASSERT_EQ(chmod(scratch_.path().c_str(), 0755), 0);
        if (home_too) {
            ASSERT_EQ(chown(home().c_str(), player.uid, player.gid), 0);
        }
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
    static std::string null_device(const std::string& path)
    {
        if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            return std::string("cannot make a null device node (root and a folder without nodev are needed): ") +
                   std::strerror(errno);
        return "";
    }
    static void expect_null_device(const std::string& path)
    {
        struct stat st = lstat_of(path);
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << path << " is no longer a device";
        EXPECT_EQ(st.st_rdev, makedev(1, 3));
    }
    // The stored file still there, the same inode with the same owner and mode, holding `table`.
    void expect_same_file(const std::string& path, const char* table) const
    {
        struct stat st = lstat_of(path);
        EXPECT_EQ(st.st_ino, stored.st_ino) << "replaced";
        EXPECT_EQ(st.st_uid, stored.st_uid);
        EXPECT_EQ(st.st_mode, stored.st_mode);
        EXPECT_EQ(read_file(path), table);
    }
    void expect_untouched(const std::string& path) const { expect_same_file(path, stored_table); }
    void expect_written_in_place(const std::string& path) const { expect_same_file(path, rewritten_table); }

    Player player;
    struct stat stored = {};
    int reader = -1;
};

class FileKinds : public FileScene, public ::testing::WithParamInterface<FileKind> {};

const std::vector<std::string> only_rc = {".wobbleboomrc"};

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
    {"DeviceIsWrittenIntoNotReplaced", -1, [](FileScene& t) { return FileScene::null_device(t.rc()); },
     [](FileScene& t) {
         FileScene::expect_null_device(t.rc());
         EXPECT_EQ(t.home_entries(), only_rc);
     }},
    {"SymlinkToADeviceKeepsBoth", -1,
     [](FileScene& t) {
         fs::create_symlink("../elsewhere/null", t.rc());
         return FileScene::null_device(t.elsewhere("null"));
     },
     [](FileScene& t) {
         EXPECT_EQ(fs::read_symlink(t.rc()), "../elsewhere/null");
         FileScene::expect_null_device(t.elsewhere("null"));
         EXPECT_EQ(t.home_entries(t.elsewhere("")), std::vector<std::string>{"null"});
     }},
    {"HardLinkedFileIsWrittenInPlace", -1,
     FileScene::hard_linked,
     [](FileScene& t) {
         t.expect_written_in_place(t.rc());
         t.expect_written_in_place(t.elsewhere("other-name"));
         EXPECT_EQ(lstat_of(t.rc()).st_nlink, 2u);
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
    if (!why.empty())
        GTEST_SKIP() << why;
    ASSERT_FALSE(HasFatalFailure());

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
    if (!player.why_not.empty())
        GTEST_SKIP() << player.why_not;
    ASSERT_NO_FATAL_FAILURE(give_home_to_player(file.home_is_players));
    ASSERT_NO_FATAL_FAILURE(stored_file(rc(), file.mode, file.file_is_players));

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
