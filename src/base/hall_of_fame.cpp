#include "base/hall_of_fame.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/storage.h"

char hof_names[NUM_HOF][4];
int hof_scores[NUM_HOF];

namespace {

bool filled = false;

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
bool format_table(std::vector<std::uint8_t>& text)
{
    char line[64];
    for (int r = 0; r < NUM_HOF; ++r) {
        int n = std::snprintf(line, sizeof line, "name%d=%s\nhigh%d=%d\n", r + 1, hof_names[r], r + 1, hof_scores[r]);
        if (n < 0 || n >= static_cast<int>(sizeof line))
            return false;
        text.insert(text.end(), line, line + n);
    }
    return true;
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
    std::vector<std::uint8_t> file;
    if (!storage().read(HOF_STORED, HOF_STORED_LIMIT, file))
        return;
    // Read as fgets into 80 bytes reads it: pieces of at most 79 bytes, each to its line feed; a
    // last piece that runs into the end of the file is dropped.
    char line[80];
    for (std::size_t at = 0; at < file.size();) {
        std::size_t n = 0;
        bool at_end = false;
        while (n < sizeof line - 1 && !at_end) {
            at_end = at + n == file.size();
            if (!at_end && file[at + n++] == '\n')
                break;
        }
        if (at_end)
            return;
        std::memcpy(line, file.data() + at, n);
        line[n] = '\0';
        interpret(line);
        at += n;
    }
}

void hof_write()
{
    std::vector<std::uint8_t> text;
    if (filled && format_table(text))
        storage().write(HOF_STORED, text);
}
