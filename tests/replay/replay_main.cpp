// The scripted game in virtual time: replay [--bits 16|32] [--dump SHOW,SHOW,... FOLDER]
// [--keep FILE | --play FILE]. Without --bits the screen is the one the game's own setup opens.
// --keep writes the scripted game as a replay file; --play plays a replay file instead of the
// script (its game alone) and exits 0 when it ended as recorded.
// Prints a hash of the screen after everything shown and marks of what happened; exits 0 when
// the game went through everything the script is meant to cover.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "replay/replay.h"
#include "replay/script.h"

namespace {

int usage()
{
    std::fprintf(stderr, "usage: replay [--bits 16|32] [--dump SHOW,SHOW,... FOLDER] [--keep FILE | --play FILE]\n");
    return 2;
}

}  // namespace

bool read_replay(const char* path, Replay& kept)
{
    std::vector<std::uint8_t> bytes;
    if (std::FILE* f = std::fopen(path, "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF && bytes.size() <= MAX_REPLAY_BYTES)
            bytes.push_back(static_cast<std::uint8_t>(c));
        std::fclose(f);
    }
    std::string why;
    if (decode_replay(bytes.data(), bytes.size(), kept, why))
        return true;
    std::fprintf(stderr, "replay: %s: %s\n", path, why.c_str());
    return false;
}

int main(int argc, char** argv)
{
    ReplayOptions options;
    Replay kept;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--bits") == 0 && i + 1 < argc) {
            options.bits = std::atoi(argv[++i]);
            if (options.bits != 16 && options.bits != 32)
                return usage();
        } else if (std::strcmp(argv[i], "--dump") == 0 && i + 2 < argc) {
            // The pictures of the listed shows, as show-<n>.ppm in the folder.
            const char* p = argv[++i];
            for (;;) {
                char* end;
                long show = std::strtol(p, &end, 10);
                if (end == p || show < 1)
                    return usage();
                options.dump_shows.insert(static_cast<int>(show));
                if (*end == '\0')
                    break;
                if (*end != ',')
                    return usage();
                p = end + 1;
            }
            options.dump_dir = argv[++i];
        } else if (std::strcmp(argv[i], "--keep") == 0 && i + 1 < argc) {
            options.keep_path = argv[++i];
        } else if (std::strcmp(argv[i], "--play") == 0 && i + 1 < argc) {
            if (!read_replay(argv[++i], kept))
                return 1;
            options.play = &kept;
        } else {
            return usage();
        }
    }
    int next = 0;
    InputSource input = [&next](int frame, Mode, std::vector<SDL_Event>& events) {
        for (; next < game_script_length && game_script[next].frame <= frame; ++next)
            events.push_back(script_event(game_script[next]));
    };
    return run_replay(options, input);
}
