/*
 * Builds the API's JSON by joining strings, without a JSON library. Text values pass through
 * json_string for quoting and escaping, and numbers through number. Tables are made of
 * entry_json's objects, while a sending's answer has its own shape, with a score and rank nested
 * under each span.
 */
#include "board/json.h"

#include <cstdio>

namespace {

// The same 16 ms that pace_frame gives a frame; slower frames took longer in real time than the
// length shown.
constexpr int FRAME_MILLISECONDS = 16;

std::string number(long long n)
{
    return std::to_string(n);
}

}  // namespace

std::string json_string(const std::string& text)
{
    std::string out = "\"";
    // Read as unsigned, so bytes from 0x80 up are not taken for negative control characters; they
    // are copied through unchanged.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string error_json(const std::string& line)
{
    return "{\"error\":" + json_string(line) + "}";
}

std::string play_length(int frames)
{
    // Widened before multiplying, so a large frame count cannot overflow int; the 500 rounds to
    // the nearest second. 9875 frames are 158000 ms, so 158 seconds, shown as 2:38; 94 frames are
    // 1504 ms, shown as 0:02.
    long long seconds = (static_cast<long long>(frames) * FRAME_MILLISECONDS + 500) / 1000;
    char text[32];
    // The hour is tested after rounding, so a game just short of it can show as 1:00:00.
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
    return text;
}

std::string entry_json(const Entry& e)
{
    return "{\"rank\":" + number(e.rank) + ",\"id\":" + json_string(e.id) + ",\"initials\":" + json_string(e.initials) +
           ",\"three_minutes\":" + number(e.three_minutes.score) + ",\"ten_minutes\":" + number(e.ten_minutes.score) +
           ",\"frames\":" + number(e.frames) + ",\"length\":" + json_string(play_length(e.frames)) +
           ",\"sent\":" + json_string(e.sent) + "}";
}

// The ranks come from the ranks argument, one for each span; e.rank is not used here.
std::string sent_json(const Entry& e, const Ranks& ranks, const std::string& token)
{
    std::string out = "{\"id\":" + json_string(e.id) + ",\"initials\":" + json_string(e.initials) +
                      ",\"sent\":" + json_string(e.sent) + ",\"frames\":" + number(e.frames) +
                      ",\"length\":" + json_string(play_length(e.frames)) +
                      ",\"three_minutes\":{\"score\":" + number(e.three_minutes.score) +
                      ",\"rank\":" + number(ranks.three_minutes) + "},\"ten_minutes\":{\"score\":" +
                      number(e.ten_minutes.score) + ",\"rank\":" + number(ranks.ten_minutes) + "}";
    // With an empty token the field is left out altogether, not sent as an empty string.
    if (!token.empty())
        out += ",\"token\":" + json_string(token);
    return out + "}";
}

std::string table_json(int span, long page, const TablePage& table)
{
    std::string out = "{\"span\":" + number(span) + ",\"page\":" + number(page) + ",\"pages\":" + number(table.pages) +
                      ",\"entries\":[";
    // The comma goes before each entry but the first, so an empty table gives "entries":[].
    for (std::size_t i = 0; i < table.entries.size(); ++i)
        out += (i ? "," : "") + entry_json(table.entries[i]);
    return out + "]}";
}
