/*
 * Decodes a PNG from an SDL stream into a new surface through libpng. png_image_load checks the
 * signature, sets up libpng's structures in a Reader and passes it to read_png, which picks the
 * conversions, creates a surface to match and has the rows decoded straight into its pixels.
 * Errors inside libpng go through stop_reading and jump back to read_png's setjmp, so whatever
 * must be released afterwards is kept in the Reader, in the caller's frame. After a failed decode
 * the surface is freed and the stream put back where it started.
 */
#include "png_image.h"

#include <png.h>

#include <csetjmp>
#include <vector>

namespace {

void read_from(png_structp png, png_bytep data, png_size_t length)
{
    auto* source = static_cast<SDL_RWops*>(png_get_io_ptr(png));
    // A short read must end the decode: png_error does not return but jumps out through
    // stop_reading.
    if (SDL_RWread(source, data, 1, static_cast<int>(length)) != static_cast<int>(length))
        png_error(png, "Read error");
}

// libpng's own reports stay off standard error, where only the game's messages belong.
[[noreturn]] void stop_reading(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void ignore_warning(png_structp, png_const_charp) {}

// One palette entry with alpha 0 and every other one opaque is a colour key; anything else
// needs an alpha channel.
int palette_colour_key(const png_bytep alpha, int count)
{
    // Alphas 255, 0, 255 give 1; all 255 gives -1, no key; 0, 0 gives -2, since only the first
    // zero can become the key.
    int key = -1;
    for (int i = 0; i < count; ++i) {
        if (alpha[i] == 0 && key < 0)
            key = i;
        else if (alpha[i] != 255)
            return -2;
    }
    return key;
}

struct Reader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    SDL_Surface* surface = nullptr;
    std::vector<png_bytep> rows;
    // Frees libpng's structures on each way out of png_image_load. The surface is left alone, as
    // on success it belongs to the caller.
    ~Reader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// libpng reports errors with longjmp, so nothing with a destructor lives in this frame.
bool read_png(Reader& r, SDL_RWops* source)
{
    // Has to be set before the first libpng call that can fail. The second return, non-zero, comes
    // from stop_reading.
    if (setjmp(png_jmpbuf(r.png))) {
        SDL_SetError("Error reading the PNG file.");
        return false;
    }
    png_set_read_fn(r.png, source, read_from);
    png_read_info(r.png, r.info);
    png_uint_32 width = 0, height = 0;
    int bit_depth = 0, colour_type = 0;
    png_get_IHDR(r.png, r.info, &width, &height, &bit_depth, &colour_type, nullptr, nullptr, nullptr);
    png_set_strip_16(r.png);
    png_set_packing(r.png);
    // Stretches grey of fewer than 8 bits to the full 0 to 255, the range the grey palette below
    // is made for.
    if (colour_type == PNG_COLOR_TYPE_GRAY)
        png_set_expand(r.png);

    int key = -1;
    png_color_16p key_colour = nullptr;
    if (png_get_valid(r.png, r.info, PNG_INFO_tRNS)) {
        png_bytep alpha = nullptr;
        int count = 0;
        png_get_tRNS(r.png, r.info, &alpha, &count, &key_colour);
        if (colour_type == PNG_COLOR_TYPE_PALETTE) {
            key = palette_colour_key(alpha, count);
            if (key == -2) {
                key = -1;
                png_set_expand(r.png);
            }
        } else {
            // Only marks that there is a key: its pixel value is mapped from key_colour once the
            // surface's format exists.
            key = 0;
        }
    }
    if (colour_type == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(r.png);
    // Must follow the png_set calls. The header is then read again because they can change it: an
    // expanded palette picture is no longer a palette one from here on.
    png_read_update_info(r.png, r.info);
    png_get_IHDR(r.png, r.info, &width, &height, &bit_depth, &colour_type, nullptr, nullptr, nullptr);

    int channels = png_get_channels(r.png, r.info);
    Uint32 rmask = 0, gmask = 0, bmask = 0, amask = 0;
    if (colour_type != PNG_COLOR_TYPE_PALETTE) {
        // The file's first byte, red, is the lowest byte of a little-endian pixel.
        rmask = 0x000000FF;
        gmask = 0x0000FF00;
        bmask = 0x00FF0000;
        amask = channels == 4 ? 0xFF000000 : 0;
    }
    r.surface = SDL_CreateRGBSurface(SDL_SWSURFACE, static_cast<int>(width), static_cast<int>(height),
                                     bit_depth * channels, rmask, gmask, bmask, amask);
    if (!r.surface)
        return false;
    if (key >= 0) {
        Uint32 pixel = static_cast<Uint32>(key);
        if (colour_type != PNG_COLOR_TYPE_PALETTE)
            pixel = SDL_MapRGB(r.surface->format, static_cast<Uint8>(key_colour->red),
                               static_cast<Uint8>(key_colour->green), static_cast<Uint8>(key_colour->blue));
        SDL_SetColorKey(r.surface, SDL_SRCCOLORKEY, pixel);
    }
    r.rows.resize(height);
    // Stepping by pitch respects any padding at the end of the surface's rows.
    for (png_uint_32 y = 0; y < height; ++y)
        r.rows[y] = static_cast<png_bytep>(r.surface->pixels) + y * r.surface->pitch;
    png_read_image(r.png, r.rows.data());

    SDL_Palette* palette = r.surface->format->palette;
    if (!palette)
        return true;
    if (colour_type == PNG_COLOR_TYPE_GRAY) {
        palette->ncolors = 256;
        for (int i = 0; i < 256; ++i)
            palette->colors[i] = {static_cast<Uint8>(i), static_cast<Uint8>(i), static_cast<Uint8>(i), 0};
        return true;
    }
    png_colorp entries = nullptr;
    int count = 0;
    if (png_get_PLTE(r.png, r.info, &entries, &count)) {
        palette->ncolors = count;
        for (int i = 0; i < count; ++i)
            palette->colors[i] = {entries[i].red, entries[i].green, entries[i].blue, 0};
    }
    return true;
}

}  // namespace

SDL_Surface* png_image_load(SDL_RWops* source)
{
    if (!source)
        return nullptr;
    png_byte signature[8];
    int start = SDL_RWtell(source);
    bool is_png = SDL_RWread(source, signature, 1, 8) == 8 && png_sig_cmp(signature, 0, 8) == 0;
    // libpng reads the signature again itself, so the eight bytes must be given back.
    SDL_RWseek(source, start, RW_SEEK_SET);
    if (!is_png) {
        SDL_SetError("Unsupported image format");
        return nullptr;
    }
    Reader r;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, stop_reading, ignore_warning);
    if (r.png)
        r.info = png_create_info_struct(r.png);
    if (!r.info) {
        SDL_SetError("Couldn't allocate memory for PNG file");
        return nullptr;
    }
    if (read_png(r, source))
        return r.surface;
    // Still null if the error came before the surface was created, which SDL_FreeSurface accepts.
    SDL_FreeSurface(r.surface);
    SDL_RWseek(source, start, RW_SEEK_SET);
    return nullptr;
}
