// The viewer's one table of keys, and the manual page and README that show it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "replay/viewer_keys.h"

namespace {

// Rebuilds the key section of the manual page and of the README from VIEWER_KEYS and compares each
// with the text cut out of the real file, so a changed row must be changed in both documents too.
// A file that cannot be opened reads as empty, and between() then finds no mark and returns an
// empty string, which fails the comparison. The last test looks keys up through viewer_key().
std::string read_text(const std::string& name)
{
    std::ifstream in(std::string(WOBBLEBOOM_SOURCE_DIR) + "/" + name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The text between the first `from` and the next `to` after it.
std::string between(const std::string& text, const std::string& from, const std::string& to)
{
    std::size_t start = text.find(from);
    if (start == std::string::npos)
        return "";
    // Moves past the opening mark, so neither mark is in the result: "a[b]c" cut from "[" to "]"
    // gives "b".
    start += from.size();
    std::size_t end = text.find(to, start);
    return end == std::string::npos ? "" : text.substr(start, end - start);
}

// Writes each hyphen as a backslash and a hyphen, as the page source does to get a plain minus
// sign.
std::string roff(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

std::string capital(std::string text)
{
    // The cast matters because toupper is undefined for a negative char other than EOF.
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

TEST(ViewerKeys, TheManualPageShowsTheTable)
{
    // The cut starts right after the heading's words, so the line end of the heading comes first.
    std::string want = "\n";
    for (int i = 0; i < VIEWER_KEY_COUNT; ++i) {
        const ViewerKey& row = VIEWER_KEYS[i];
        want += ".TP\n.B " + roff(row.name) + "\n" + roff(capital(row.does)) + ".";
        if (*row.pad)
            want += " On a controller: " + roff(row.pad) + ".";
        want += "\n";
    }
    EXPECT_EQ(between(read_text("packaging/wobbleboom-replay.6"), ".SH CONTROLS", ".PP"), want);
}

TEST(ViewerKeys, TheReadmeShowsTheTable)
{
    std::string want = "\n|---|---|---|\n";
    for (int i = 0; i < VIEWER_KEY_COUNT; ++i) {
        const ViewerKey& row = VIEWER_KEYS[i];
        want += std::string("| ") + row.name + " | " + row.pad + " | " + row.does + " |\n";
    }
    // The cut stops before the blank line and so loses the last row's own line end, which is added
    // back here.
    EXPECT_EQ(between(read_text("README.md"), "| Key | Controller | Does |", "\n\n") + "\n", want);
}

TEST(ViewerKeys, EachPressFindsItsRow)
{
    const struct {
        SDLKey key;
        bool shift;
        ViewerAction action;
        int seconds;
    } cases[] = {
        {SDLK_UP, false, ViewerAction::SEEK, 5},     {SDLK_UP, true, ViewerAction::SEEK, 30},
        {SDLK_DOWN, false, ViewerAction::SEEK, -5},  {SDLK_DOWN, true, ViewerAction::SEEK, -30},
        {SDLK_SPACE, true, ViewerAction::PAUSE, 0},  {SDLK_0, false, ViewerAction::TENTHS, 0},
        {SDLK_9, true, ViewerAction::TENTHS, 0},     {SDLK_RETURN, false, ViewerAction::STEP, 0},
        {SDLK_HOME, false, ViewerAction::START, 0},  {SDLK_ESCAPE, false, ViewerAction::LEAVE, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("key " + std::to_string(c.key) + (c.shift ? " with Shift" : ""));
        const ViewerKey* row = viewer_key(c.key, c.shift);
        // Stops the test here, as the next lines read through the pointer.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->action, c.action);
        EXPECT_EQ(row->seconds, c.seconds);
    }
    EXPECT_EQ(viewer_key(SDLK_a, false), nullptr);
    // The keypad's 0 is a different key from SDLK_0 and has no row.
    EXPECT_EQ(viewer_key(SDLK_KP0, false), nullptr);
}

}  // namespace
