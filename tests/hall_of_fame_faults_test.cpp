// The hall-of-fame file when its home misbehaves: the real game runs, quits on SIGTERM, says
// nothing and keeps the stored table, whatever happens to its write at exit.
#include <gtest/gtest.h>
#include <sys/mount.h>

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

class HallOfFameFaults : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directory(home()); }

    std::string home() const { return scratch_.file("home"); }
    std::string rc() const { return home() + "/.wobbleboomrc"; }

    // The game from the project root (its sprites), quit by SIGTERM once the title screens run.
    ProcessResult run(long file_size_limit = -1) const
    {
        ProcessOptions o;
        o.cwd = WOBBLEBOOM_SOURCE_DIR;
        o.env = {{"HOME", home()}, {"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
        o.term_after_seconds = 2;
        o.timeout_seconds = 30;
        o.file_size_limit = file_size_limit;
        return run_game(o);
    }

    // Names in the home folder: a failed write must leave no temporary file behind.
    std::vector<std::string> home_entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(home()))
            names.push_back(entry.path().filename().string());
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
    std::vector<std::string> entries = home_entries();
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{".wobbleboomrc", "filler"}));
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

    ProcessResult r = run();
    expect_quiet_clean_exit(r);
    ASSERT_TRUE(fs::is_symlink(rc()));
    EXPECT_EQ(fs::read_symlink(rc()), "../elsewhere/table");
    EXPECT_EQ(read_file(scratch_.file("elsewhere/table")), rewritten_table);
    EXPECT_EQ(home_entries(), std::vector<std::string>{".wobbleboomrc"});
}

}  // namespace
