// The hall-of-fame reader on whole files of arbitrary bytes, checked against a plain model of the
// file's rules, and the writer's output checked against the table it was given.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/hall_of_fame.h"

namespace {

std::string rc_path;

struct Table {
    char names[NUM_HOF][4] = {"AAA", "BBB", "CCC", "DDD", "EEE"};
    int scores[NUM_HOF] = {53940, 49720, 47340, 44130, 37840};
};

bool is_c_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Decimal digits after blanks and a sign, held to the int range.
int clamped_number(const char* p)
{
    while (is_c_space(*p))
        ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        if (value <= static_cast<long long>(INT_MAX) + 1)
            value = value * 10 + (*p - '0');
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

void interpret(Table& t, const std::string& piece)
{
    // The reader sees the piece as a C string: it ends at the first NUL.
    std::string line = piece.substr(0, piece.find('\0'));
    bool is_name = line.compare(0, 4, "name") == 0;
    if ((!is_name && line.compare(0, 4, "high") != 0) || line.size() < 6)
        return;
    int rank = line[4] - '1';
    if (rank < 0 || rank >= NUM_HOF || line[5] != '=')
        return;
    if (!is_name) {
        t.scores[rank] = clamped_number(line.c_str() + 6);
    } else if (line.size() > 8) {
        std::memcpy(t.names[rank], line.data() + 6, 3);
        t.names[rank][3] = '\0';
    }
}

// fgets with an 80-byte buffer: pieces of at most 79 bytes that end at a line feed; a read that
// runs into the end of the file ends the reading and its piece is dropped.
Table model(const std::uint8_t* data, size_t size)
{
    Table t;
    if (size > HOF_STORED_LIMIT)
        return t;
    size_t pos = 0;
    while (pos < size) {
        size_t n = 0;
        bool hit_end = false;
        while (n < 79) {
            if (pos + n == size) {
                hit_end = true;
                break;
            }
            if (data[pos + n++] == '\n')
                break;
        }
        if (hit_end)
            break;
        interpret(t, std::string(reinterpret_cast<const char*>(data + pos), n));
        pos += n;
    }
    return t;
}

std::string written(const Table& t)
{
    std::string text;
    char line[64];
    for (int r = 0; r < NUM_HOF; ++r) {
        std::snprintf(line, sizeof line, "name%d=%s\nhigh%d=%d\n", r + 1, t.names[r], r + 1, t.scores[r]);
        text += line;
    }
    return text;
}

std::string slurp(const std::string& path)
{
    std::string text;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return "<missing>";
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
    std::fclose(f);
    return text;
}

void fail(const char* what)
{
    std::fprintf(stderr, "hof_fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A tmpfs home keeps the writer's fsync cheap.
    std::string base = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    if (FILE* probe = std::fopen("/dev/shm/.wobbleboom-probe", "w")) {
        std::fclose(probe);
        std::remove("/dev/shm/.wobbleboom-probe");
        base = "/dev/shm";
    }
    std::string home = base + "/wobbleboom-hof-fuzz-XXXXXX";
    if (!mkdtemp(home.data()))
        fail("no scratch home");
    setenv("HOME", home.c_str(), 1);
    rc_path = home + "/.wobbleboomrc";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    std::FILE* f = std::fopen(rc_path.c_str(), "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0)
        fail("cannot write the input file");

    hof_set_defaults();
    hof_read();
    Table want = model(data, size);
    for (int r = 0; r < NUM_HOF; ++r) {
        if (std::memcmp(hof_names[r], want.names[r], 4) != 0)
            fail("initials differ from the model");
        if (hof_scores[r] != want.scores[r])
            fail("score differs from the model");
    }

    hof_write();
    if (slurp(rc_path) != written(want))
        fail("the written file is not the table");
    return 0;
}
