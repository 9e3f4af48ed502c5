/*
 * Command-line tool that draws the game's images and writes them as PNG files below a given
 * directory. A table pairs file paths with drawing functions, and main walks it in order, drawing
 * and saving one image at a time. It stops at the first failure, so files written before that stay
 * on disk. The exit code is 0 on success, 1 when drawing or writing fails and 2 for wrong
 * arguments.
 */
#include "font_sheet.h"
#include "icons.h"
#include "png_writer.h"
#include "sprites.h"
#include "title.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Output {
    // Must not start with a slash, since joining an absolute path would replace OUTDIR.
    std::string path;  // relative to OUTDIR
    // Functions without parameters are stored directly; those that need arguments are wrapped in a
    // lambda. Nothing is drawn until main calls it.
    std::function<Canvas()> draw;
};

std::vector<Output> outputs() {
    return {
        {"images/title.png", makeTitle},
        {"images/cannon.png", makeCannon},
        {"images/bullet.png", makeBullet},
        {"images/wheel1.png", [] { return makeWheel(0); }},
        {"images/wheel2.png", [] { return makeWheel(1); }},
        {"images/wheel3.png", [] { return makeWheel(2); }},
        {"images/baddie1.png", makeBaddie},
        {"images/panel.png", makePanel},
        {"images/axis.png", makeAxis},
        {"images/tnt.png", makeTnt},
        {"images/fuse.png", makeFuse},
        {"images/detonator.png", makeDetonator},
        {"images/plunger.png", makePlunger},
        {"images/letters.png", [] { return fontSheet("ABCDEFGHIJKLMNOPQRSTUVWXYZ", plainFont()); }},
        {"images/letters-yellow.png", [] { return fontSheet("ABCDEFGHIJKLMNOPQRSTUVWXYZ", yellowFont()); }},
        {"images/numbers.png", [] { return fontSheet("0123456789", plainFont()); }},
        {"images/numbers-yellow.png", [] { return fontSheet("0123456789", yellowFont()); }},
        {"icons/48x48/wobbleboom.png", [] { return makeIcon(48); }},
        {"icons/128x128/wobbleboom.png", [] { return makeIcon(128); }},
        // The browser version's home-screen icons.
        {"icons/192x192/wobbleboom.png", [] { return makeIcon(192); }},
        {"icons/512x512/wobbleboom.png", [] { return makeIcon(512); }},
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sprites OUTDIR\n");
        return 2;
    }
    try {
        const fs::path outDir = argv[1];
        for (const Output& out : outputs()) {
            const fs::path file = outDir / out.path;
            // The file stream does not create directories, so they must exist before writePng;
            // ones already there are no error.
            fs::create_directories(file.parent_path());
            // writePng has printed its own message by the time it returns false.
            if (!writePng(file.string(), out.draw())) return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_sprites: %s\n", e.what());
        return 1;
    }
    return 0;
}
