// Says what a screenshot of the game shows, as the X suite recognises it: reads lines of a PNG
// screenshot's path, optionally followed by the rectangle x y w h of the file where the game is
// shown, and answers each with one line of JSON. The game may be shown at any size of at least
// 640x480. `hash` is the picture's as web_screen_hash gives the game's screen, read at the middle
// of each game pixel: equal where the page shows the screen at a whole multiple of its size.
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

#include "screen_reader.h"
#include "picture.h"

namespace {

std::string quoted(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

const char* screen(const Picture& shot)
{
    if (look::credits_shown(shot))
        return "credits";
    if (look::instructions_shown(shot))
        return "instructions";
    if (look::hall_of_fame_shown(shot))
        return "hall_of_fame";
    if (look::play_field_shown(shot))
        return "play";
    return "unknown";
}

// FNV-1a over each pixel's red, green and blue, row by row, as web_screen_hash.
std::uint32_t hash(const Picture& shot)
{
    std::uint32_t h = 2166136261u;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            Rgb c = shot.at(x, y);
            for (int byte : {c.r, c.g, c.b})
                h = (h ^ static_cast<std::uint32_t>(byte)) * 16777619u;
        }
    return h;
}

std::string describe(const Picture& shot)
{
    std::ostringstream out;
    out << "{\"screen\":" << quoted(screen(shot)) << ",\"hash\":" << hash(shot);
    Rgb bg = look::background(shot);
    out << ",\"status\":" << quoted(look::read_status(shot, bg));
    // The replay viewer's label, on the floor between the fuse and the right detonator.
    out << ",\"label\":" << quoted(look::read_text(shot, 372, 462, 9, true, look::BLACK));
    // The title of the card at a replay's end, in the middle of the picture.
    out << ",\"card\":" << quoted(look::read_centred(shot, 220, true, look::BLACK));
    look::Found cannon = look::find_cannon(shot, bg);
    if (cannon)
        out << ",\"cannon\":{\"x\":" << cannon.x << ",\"y\":" << cannon.y << "}";
    else
        out << ",\"cannon\":null";
    out << ",\"burst\":" << (look::burst_shown(shot, bg) ? "true" : "false")
        << ",\"plank_level\":" << (look::plank_level(shot, bg) ? "true" : "false")
        << ",\"first_tile_y\":" << look::plank_tile_y(shot, 0, bg)
        << ",\"last_tile_y\":" << look::plank_tile_y(shot, look::PLANK_TILES - 1, bg)
        << ",\"hooks\":[";
    for (int i = 0; i < 18; ++i)
        out << (i ? "," : "") << (look::weight_on_hook(shot, i, bg) ? "true" : "false");
    out << "],\"hook_x\":[";
    for (int i = 0; i < 18; ++i)
        out << (i ? "," : "") << look::hook_x(i);
    out << "]"
        << ",\"pivot\":" << look::pivot_match(shot, bg) << "}";
    return out.str();
}

}  // namespace

int main()
{
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string path;
        double x = 0, y = 0, w = 0, h = 0;
        words >> path >> x >> y >> w >> h;
        Picture shot;
        if (shot.load_png(path, 640, 480, x, y, w, h))
            std::cout << describe(shot) << std::endl;
        else
            std::cout << "{\"error\":" << quoted("cannot read a picture of at least 640x480 from " + path) << "}"
                      << std::endl;
    }
    return 0;
}
