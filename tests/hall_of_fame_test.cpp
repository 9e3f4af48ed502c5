/*
 * Checks how the high-score table is read from and written to `.wobbleboomrc` in the home
 * directory. The fixture points HOME at a fresh scratch directory and fills the table with its
 * defaults; a test then puts file content in place, calls hof_read or hof_write, and compares
 * hof_names and hof_scores, or the file itself, with what it expects. HOME and the table are
 * shared by the whole process, so tear-down restores the one and clears the other.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/hall_of_fame.h"
#include "harness/process.h"

namespace {

// What hof_write must produce for the defaults, byte for byte. Ranks count from 1 here and from 0
// in the arrays: name3 is hof_names[2].
const char* const default_file =
    "name1=AAA\nhigh1=53940\nname2=BBB\nhigh2=49720\nname3=CCC\nhigh3=47340\n"
    "name4=DDD\nhigh4=44130\nname5=EEE\nhigh5=37840\n";

class HallOfFameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* home = std::getenv("HOME");
        // Copied, because a later setenv may invalidate the pointer getenv returned.
        saved_home_ = home ? home : "";
        // Tells an unset HOME from an empty one, which saved_home_ alone cannot.
        had_home_ = home != nullptr;
        setenv("HOME", dir_.path().c_str(), 1);
        hof_clear();
        hof_set_defaults();
    }
    void TearDown() override
    {
        if (had_home_)
            setenv("HOME", saved_home_.c_str(), 1);
        else
            unsetenv("HOME");
        hof_clear();
    }
    std::string rc() const { return dir_.file(".wobbleboomrc"); }

    ScratchDir dir_;
    std::string saved_home_;
    bool had_home_ = false;
};

struct ReadCase {
    // Becomes part of the test's name, so it takes letters, digits and underscores, and no two
    // cases may share one.
    const char* name;
    // A std::string, so that the content can hold a NUL byte.
    std::string content;
    int rank;  // 0-based rank to check
    const char* initials;
    int score;
};

class HallOfFameReadTest : public HallOfFameTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(HallOfFameReadTest, FileOverridesTheDefaults)
{
    const ReadCase& c = GetParam();
    write_file(rc(), c.content);
    hof_read();
    EXPECT_STREQ(hof_names[c.rank], c.initials);
    EXPECT_EQ(hof_scores[c.rank], c.score);
}

// SetUp has loaded the defaults, so a case whose line is ignored expects the default value. The
// NUL case passes its length, 11, because a plain literal would end at the NUL. The limit cases
// count bytes: the "high1=7" line is 8 with its line feed, so HOF_STORED_LIMIT - 8 more reach the
// limit exactly and HOF_STORED_LIMIT - 7 pass it by one.
INSTANTIATE_TEST_SUITE_P(
    Lines, HallOfFameReadTest,
    ::testing::Values(
        ReadCase{"empty_file", "", 0, "AAA", 53940},
        ReadCase{"one_score", "high3=100\n", 2, "CCC", 100},
        ReadCase{"one_score_others_stay", "high3=100\n", 4, "EEE", 37840},
        ReadCase{"long_initials_cut", "name1=ABCDEF\n", 0, "ABC", 53940},
        ReadCase{"two_initials_take_the_line_feed", "name1=AB\n", 0, "AB\n", 53940},
        ReadCase{"one_initial_ignored", "name1=A\n", 0, "AAA", 53940},
        ReadCase{"rank_six_ignored", "name6=XYZ\n", 4, "EEE", 37840},
        ReadCase{"rank_zero_ignored", "name0=XYZ\nhigh0=5\n", 0, "AAA", 53940},
        ReadCase{"capital_key_ignored", "Name1=XYZ\n", 0, "AAA", 53940},
        ReadCase{"leading_space_ignored", " name1=XYZ\n", 0, "AAA", 53940},
        ReadCase{"space_before_equals_ignored", "name1 =XYZ\nhigh1 =5\n", 0, "AAA", 53940},
        ReadCase{"empty_score_is_zero", "high2=\n", 1, "BBB", 0},
        ReadCase{"space_before_number", "high2= 42\n", 1, "BBB", 42},
        ReadCase{"negative_score", "high2=-5\n", 1, "BBB", -5},
        ReadCase{"junk_after_digits", "high2=12abc\n", 1, "BBB", 12},
        ReadCase{"last_line_without_line_feed_dropped", "high4=1\nhigh5=99999", 4, "EEE", 37840},
        ReadCase{"line_before_unterminated_one_read", "high4=1\nhigh5=99999", 3, "DDD", 1},
        ReadCase{"later_line_wins", "name2=XXX\nname2=YYY\n", 1, "YYY", 49720},
        ReadCase{"huge_score_clamped", "high1=99999999999999999999\n", 0, "AAA", 2147483647},
        ReadCase{"huge_negative_clamped", "high1=-99999999999999999999\n", 0, "AAA", -2147483647 - 1},
        // A line longer than 79 characters arrives in pieces; the second piece is its own line.
        ReadCase{"long_line_in_pieces", std::string(79, 'x') + "high1=7\n", 0, "AAA", 7},
        ReadCase{"nul_inside_line", std::string("name1=A\0BC\n", 11), 0, "AAA", 53940},
        // A file larger than any table is not the game's: none of it is read.
        ReadCase{"file_at_the_limit_read", "high1=7\n" + std::string(HOF_STORED_LIMIT - 8, '\n'), 0, "AAA", 7},
        ReadCase{"file_over_the_limit_unread", "high1=7\n" + std::string(HOF_STORED_LIMIT - 7, '\n'), 0, "AAA", 53940}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(HallOfFameTest, WriterPutsTenLinesInRankOrder)
{
    hof_write();
    EXPECT_EQ(read_file(rc()), default_file);
}

TEST_F(HallOfFameTest, WrittenFileReadsBackToTheSameTable)
{
    // The two initials of name4 are stored with their line feed as the third character, so the
    // round trip covers that too.
    write_file(rc(), "name1=ZZ9\nhigh1=-12\nname3=Q Q\nhigh5=2147483647\nname4=AB\n");
    hof_read();
    // Room for three initials and the terminating NUL. The copies are needed because the calls
    // below overwrite the globals.
    char names[NUM_HOF][4];
    int scores[NUM_HOF];
    std::memcpy(names, hof_names, sizeof names);
    std::memcpy(scores, hof_scores, sizeof scores);
    hof_write();
    // Without this reset, a hof_read that read nothing would still pass.
    hof_set_defaults();
    hof_read();
    for (int r = 0; r < NUM_HOF; ++r) {
        EXPECT_STREQ(hof_names[r], names[r]) << r;
        EXPECT_EQ(hof_scores[r], scores[r]) << r;
    }
}

TEST_F(HallOfFameTest, NothingIsWrittenBeforeTheTableIsFilled)
{
    write_file(rc(), "name1=OLD\n");
    // Undoes the defaults from SetUp; the old content then shows whether hof_write touched the
    // file.
    hof_clear();
    hof_write();
    EXPECT_EQ(read_file(rc()), "name1=OLD\n");
}

TEST_F(HallOfFameTest, NoHomeNoFile)
{
    unsetenv("HOME");
    hof_write();
    hof_read();
    // rc() is built from dir_, not from HOME, so it still names the scratch file.
    EXPECT_FALSE(std::filesystem::exists(rc()));
    EXPECT_STREQ(hof_names[0], "AAA");
}

TEST_F(HallOfFameTest, HomeTooLongForThePathIsNotShortened)
{
    // A HOME of 1010 characters leaves no room for "/.wobbleboomrc" in 1024 bytes; the cut
    // path would be a file inside HOME's parent.
    std::string home = dir_.path() + "/" + std::string(1010 - dir_.path().size() - 1, 'h');
    // "/.wobbleboomrc" is 14 characters: 1010 + 14 = 1024, and the terminating NUL makes 1025, one
    // byte too many.
    ASSERT_EQ(home.size(), 1010u);
    setenv("HOME", home.c_str(), 1);
    hof_write();
    EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

TEST_F(HallOfFameTest, SymlinkedFileIsReplacedBehindTheLink)
{
    std::string real = dir_.file("real-rc");
    write_file(real, "name1=OLD\n");
    ASSERT_EQ(symlink(real.c_str(), rc().c_str()), 0);
    hof_write();
    // A writer that renamed its new file onto the link itself would leave a regular file here and
    // the old content in real-rc.
    EXPECT_TRUE(std::filesystem::is_symlink(rc()));
    EXPECT_EQ(read_file(real), default_file);
}

TEST_F(HallOfFameTest, DirectoryInPlaceOfTheFileStaysAndNoTempIsLeft)
{
    std::filesystem::create_directory(rc());
    hof_write();
    EXPECT_TRUE(std::filesystem::is_directory(rc()));
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_.path()))
        ++entries;
    // The one entry is the directory itself; a temporary file left beside it would make two.
    EXPECT_EQ(entries, 1);
}

TEST_F(HallOfFameTest, RewriteKeepsTheFileMode)
{
    write_file(rc(), "name1=OLD\n");
    // With the usual umask of 022 a newly created file would get 0644, so 0640 afterwards shows
    // that the mode was carried over.
    ASSERT_EQ(chmod(rc().c_str(), 0640), 0);
    hof_write();
    struct stat st;
    ASSERT_EQ(stat(rc().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(read_file(rc()), default_file);
}

}  // namespace
