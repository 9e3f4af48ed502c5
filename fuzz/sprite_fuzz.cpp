// The sprite loader on arbitrary bytes: the first byte picks the sprite (low bits) and whether the
// picture comes from a file or from memory (high bit); the rest is the picture file. Every
// outcome must be a loaded sprite that passes the size rules, or exactly one message.
#include <SDL.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/sprites.h"

// A picture that declares giant sizes fails to load as it would on a machine without that much
// memory, instead of tripping the fuzzer's memory limit.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1:max_allocation_size_mb=64";
}

namespace {

SDL_Surface* reference_wheel = nullptr;
std::string file_path;

void fail(const char* what)
{
    std::fprintf(stderr, "sprite_fuzz: %s\n", what);
    std::abort();
}

size_t count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

bool meets_size_rules(ImageId id, const SDL_Surface* s)
{
    switch (id) {
    case IMG_BADDIE1:
        return s->w >= 2 && s->h >= 2;
    case IMG_WHEEL2:
    case IMG_WHEEL3:
        return s->w == reference_wheel->w && s->h == reference_wheel->h;
    case IMG_LETTERS:
        return s->w >= 26;
    default:
        return true;
    }
}

// libpng prints warnings and errors of its own on standard error; they may come before ours.
void check(ImageId id, bool loaded, const std::string& path, const std::string& message)
{
    const std::string load = "Error: Couldn't load image " + path + ":\n";
    const std::string convert = "Error: Couldn't convert image " + path + ":\n";
    size_t loads = count(message, load), converts = count(message, convert);
    if (loaded) {
        if (loads + converts != 0)
            fail("a loaded sprite printed our message");
        if (!images[id] || !meets_size_rules(id, images[id]))
            fail("a loaded sprite breaks the size rules");
        if (images[id]->format->BytesPerPixel != 4 || images[id]->format->Amask == 0)
            fail("a loaded sprite is not in the display format with alpha");
        return;
    }
    if (loads + converts != 1 || message.back() != '\n')
        fail("a failed load did not print one message");
    // A converted sprite is kept in the table only when its size was refused.
    if (images[id] && (loads != 1 || meets_size_rules(id, images[id])))
        fail("a refused sprite was kept for another reason than its size");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) < 0 || !SDL_SetVideoMode(640, 480, 16, SDL_ANYFORMAT))
        fail("no dummy display");
    SDL_Surface* plain = SDL_CreateRGBSurface(SDL_SWSURFACE, 16, 16, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    if (!plain || !(reference_wheel = SDL_DisplayFormatAlpha(plain)))
        fail("no reference wheel");
    SDL_FreeSurface(plain);
    const char* tmp = std::getenv("TMPDIR");
    file_path = std::string(tmp ? tmp : "/tmp") + "/wobbleboom-sprite-fuzz-" + std::to_string(getpid()) + ".png";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size < 1 || size - 1 > 1 << 20)
        return 0;
    ImageId id = static_cast<ImageId>((data[0] & 0x7F) % NUM_IMAGES);
    bool from_file = (data[0] & 0x80) != 0;
    clear_sprites();
    images[IMG_WHEEL1] = reference_wheel;
    images[id] = nullptr;

    char* buffer = nullptr;
    size_t length = 0;
    std::FILE* captured = open_memstream(&buffer, &length);
    std::FILE* real_stderr = stderr;
    stderr = captured;
    bool loaded;
    std::string path;
    if (from_file) {
        std::FILE* f = std::fopen(file_path.c_str(), "wb");
        if (!f || std::fwrite(data + 1, 1, size - 1, f) != size - 1 || std::fclose(f) != 0)
            fail("cannot write the picture file");
        path = file_path;
        loaded = load_sprite(id, path.c_str());
    } else {
        path = "memory.png";
        loaded = load_sprite_rw(id, SDL_RWFromConstMem(data + 1, static_cast<int>(size - 1)), path.c_str());
    }
    stderr = real_stderr;
    std::fclose(captured);
    std::string message(buffer, length);
    std::free(buffer);

    check(id, loaded, path, message);
    if (images[id] && images[id] != reference_wheel)
        SDL_FreeSurface(images[id]);
    clear_sprites();
    return 0;
}
