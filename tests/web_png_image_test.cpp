// The browser build reads its sprites with its own PNG reader (src/web/png_image.cpp), since
// SDL_image is not built there. Here, natively, both readers load the same files and must give
// the same surfaces: size, pixel format, colour key, palette and every pixel.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "web/png_image.h"

namespace {

namespace fs = std::filesystem;

// The colour type decides which fields matter: palette and alpha for palette pictures, key for
// grey and RGB ones. Fields that don't apply stay empty and write_png leaves their chunks out.
struct Png {
    int width, height, bit_depth, colour_type;
    std::vector<png_color> palette;
    std::vector<png_byte> alpha;   // tRNS of a palette picture
    png_color_16 key;              // tRNS of a grey or RGB picture
    // Needed beside key because an all-zero key is a valid one, black, and can't stand for no key.
    bool has_key;
    std::vector<png_byte> rows;    // packed rows as libpng takes them
};

// Writes a PNG of any kind libpng can write, so each branch of the reader can be reached.
std::string write_png(const Png& p, const fs::path& path)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    // The header, palette and transparency are only gathered in info here; png_write_info puts
    // them in the file, so all of them must be set before it.
    png_set_IHDR(png, info, p.width, p.height, p.bit_depth, p.colour_type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!p.palette.empty())
        png_set_PLTE(png, info, p.palette.data(), static_cast<int>(p.palette.size()));
    if (!p.alpha.empty())
        png_set_tRNS(png, info, p.alpha.data(), static_cast<int>(p.alpha.size()), nullptr);
    if (p.has_key) {
        png_color_16 key = p.key;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    // The row length comes from the data, so rows must hold exactly height rows of equal length:
    // 63 bytes over 3 rows give 21, which is 7 RGB pixels of 8 bits.
    size_t stride = p.rows.size() / static_cast<size_t>(p.height);
    for (int y = 0; y < p.height; ++y)
        png_write_row(png, p.rows.data() + stride * static_cast<size_t>(y));
    png_write_end(png, info);
    // The write must be ended before the structures go, and the file closed before the path is
    // returned, so that buffered bytes are on disk when a reader opens it.
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return path.string();
}

// Bytes that climb by step and wrap at 256: with step 37 they run 0, 37, 74, and the eighth is 259
// - 256 = 3. Neighbouring bytes differ, so swapped channels or shifted rows show up.
std::vector<png_byte> ramp(size_t count, int step)
{
    std::vector<png_byte> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<png_byte>(i * static_cast<size_t>(step));
    return bytes;
}

// Red and green wrap for larger counts, but blue, at 7 a step, stays below 256 for the 16 colours
// used at most, so no two entries are alike and a wrong index is noticed.
std::vector<png_color> colours(int count)
{
    std::vector<png_color> palette;
    for (int i = 0; i < count; ++i)
        palette.push_back({static_cast<png_byte>(i * 40), static_cast<png_byte>(255 - i * 30), static_cast<png_byte>(i * 7)});
    return palette;
}

// A fatal assertion leaves only this function, so the caller still gets to free both surfaces. The
// checks that later steps depend on are fatal: pointers, size, depth and palette length come
// before the loops that index both surfaces.
void expect_same_surface(SDL_Surface* expected, SDL_Surface* actual, const std::string& what)
{
    ASSERT_NE(expected, nullptr) << what << ": SDL_image: " << SDL_GetError();
    ASSERT_NE(actual, nullptr) << what << ": " << SDL_GetError();
    ASSERT_EQ(expected->w, actual->w) << what;
    ASSERT_EQ(expected->h, actual->h) << what;
    const SDL_PixelFormat* e = expected->format;
    const SDL_PixelFormat* a = actual->format;
    ASSERT_EQ(e->BitsPerPixel, a->BitsPerPixel) << what;
    EXPECT_EQ(e->Rmask, a->Rmask) << what;
    EXPECT_EQ(e->Gmask, a->Gmask) << what;
    EXPECT_EQ(e->Bmask, a->Bmask) << what;
    EXPECT_EQ(e->Amask, a->Amask) << what;
    // Only the colour key flag is compared; other flags may differ between the two readers.
    EXPECT_EQ(expected->flags & SDL_SRCCOLORKEY, actual->flags & SDL_SRCCOLORKEY) << what;
    // The key value has a meaning only while the flag is set.
    if (expected->flags & SDL_SRCCOLORKEY) {
        EXPECT_EQ(e->colorkey, a->colorkey) << what;
    }
    // Once both have a palette or neither has, testing one side is enough below.
    ASSERT_EQ(e->palette != nullptr, a->palette != nullptr) << what;
    if (e->palette) {
        ASSERT_EQ(e->palette->ncolors, a->palette->ncolors) << what;
        for (int i = 0; i < e->palette->ncolors; ++i) {
            const SDL_Color& x = e->palette->colors[i];
            const SDL_Color& y = a->palette->colors[i];
            EXPECT_TRUE(x.r == y.r && x.g == y.g && x.b == y.b) << what << ": palette entry " << i;
        }
    }
    // Counts the pixel bytes only. SDL may pad rows, so 7 pixels of 3 bytes are 21 bytes in a
    // longer pitch, and the padding has no defined content to compare.
    size_t row = static_cast<size_t>(expected->w) * e->BytesPerPixel;
    for (int y = 0; y < expected->h; ++y) {
        // Each surface steps by its own pitch, as the two readers may lay out their rows
        // differently.
        const auto* ep = static_cast<const Uint8*>(expected->pixels) + y * expected->pitch;
        const auto* ap = static_cast<const Uint8*>(actual->pixels) + y * actual->pitch;
        ASSERT_EQ(0, std::memcmp(ep, ap, row)) << what << ": row " << y;
    }
}

void expect_same_as_sdl_image(const std::string& path)
{
    SDL_Surface* expected = IMG_Load(path.c_str());
    SDL_RWops* source = SDL_RWFromFile(path.c_str(), "rb");
    SDL_Surface* actual = png_image_load(source);
    // png_image_load leaves the source open, so it is closed here. Doing so before the comparison
    // also means the surface can't rely on it.
    SDL_RWclose(source);
    expect_same_surface(expected, actual, path);
    // Either pointer may be null after a failed load, which SDL_FreeSurface accepts.
    SDL_FreeSurface(expected);
    SDL_FreeSurface(actual);
}

class WebPngImageTest : public ::testing::Test {
protected:
    fs::path scratch;
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char dir[] = "/tmp/wobbleboom-png-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        scratch = dir;
    }
    void TearDown() override { fs::remove_all(scratch); }
};

TEST_F(WebPngImageTest, EverySpriteReadsAsSdlImageReadsIt)
{
    int count = 0;
    for (const auto& entry : fs::directory_iterator(std::string(WOBBLEBOOM_SOURCE_DIR) + "/data/images")) {
        expect_same_as_sdl_image(entry.path().string());
        ++count;
    }
    // Keeps the loop from passing on an empty folder. The number has to change when a sprite is
    // added or removed.
    EXPECT_EQ(count, 17);
}

TEST_F(WebPngImageTest, EveryKindOfPngReadsAsSdlImageReadsIt)
{
    // An odd width leaves unused bits at the end of packed rows: 7 pixels of 1 bit leave one over,
    // and 7 of 4 bits take 28 bits in 4 bytes.
    const int w = 7, h = 3;
    // Rounds each row up to whole bytes before multiplying by the height: grey at 2 bits gives (14
    // + 7) / 8 = 2 bytes a row and 6 in all.
    auto pixels = [&](int channels, int bits) { return ramp(static_cast<size_t>((w * channels * bits + 7) / 8 * h), 37); };
    std::vector<png_byte> opaque(5, 255);
    // A colour key can name a single palette index, so one fully clear entry fits in a key, while
    // two clear entries or a half-clear one do not. The opaque table has transparency data but
    // nothing transparent.
    std::vector<png_byte> one_clear = {255, 0, 255, 255, 255};
    std::vector<png_byte> two_clear = {0, 255, 0, 255, 255};
    std::vector<png_byte> half_clear = {255, 128, 255, 255, 255};
    std::vector<png_byte> palette_rows(static_cast<size_t>(w * h));
    // Keeps every index inside the five-colour palettes.
    for (size_t i = 0; i < palette_rows.size(); ++i)
        palette_rows[i] = static_cast<png_byte>(i % 5);
    const struct {
        const char* name;
        Png png;
    } cases[] = {
        {"palette", {w, h, 8, PNG_COLOR_TYPE_PALETTE, colours(5), {}, {}, false, palette_rows}},
        {"palette_one_clear", {w, h, 8, PNG_COLOR_TYPE_PALETTE, colours(5), one_clear, {}, false, palette_rows}},
        {"palette_all_opaque_trns", {w, h, 8, PNG_COLOR_TYPE_PALETTE, colours(5), opaque, {}, false, palette_rows}},
        {"palette_two_clear", {w, h, 8, PNG_COLOR_TYPE_PALETTE, colours(5), two_clear, {}, false, palette_rows}},
        {"palette_translucent", {w, h, 8, PNG_COLOR_TYPE_PALETTE, colours(5), half_clear, {}, false, palette_rows}},
        {"palette_4_bit", {w, h, 4, PNG_COLOR_TYPE_PALETTE, colours(16), {}, {}, false, ramp(4 * h, 0x31)}},
        {"palette_1_bit", {w, h, 1, PNG_COLOR_TYPE_PALETTE, colours(2), {}, {}, false, ramp(h, 0x5b)}},
        {"grey", {w, h, 8, PNG_COLOR_TYPE_GRAY, {}, {}, {}, false, pixels(1, 8)}},
        {"grey_2_bit", {w, h, 2, PNG_COLOR_TYPE_GRAY, {}, {}, {}, false, pixels(1, 2)}},
        {"grey_keyed", {w, h, 8, PNG_COLOR_TYPE_GRAY, {}, {}, {0, 0, 0, 0, 74}, true, pixels(1, 8)}},
        {"grey_alpha", {w, h, 8, PNG_COLOR_TYPE_GRAY_ALPHA, {}, {}, {}, false, pixels(2, 8)}},
        {"rgb", {w, h, 8, PNG_COLOR_TYPE_RGB, {}, {}, {}, false, pixels(3, 8)}},
        {"rgb_keyed", {w, h, 8, PNG_COLOR_TYPE_RGB, {}, {}, {0, 37, 74, 111, 0}, true, pixels(3, 8)}},
        {"rgb_16_bit", {w, h, 16, PNG_COLOR_TYPE_RGB, {}, {}, {}, false, pixels(3, 16)}},
        {"rgba", {w, h, 8, PNG_COLOR_TYPE_RGB_ALPHA, {}, {}, {}, false, pixels(4, 8)}},
    };
    for (const auto& c : cases) {
        // Names the case in any failure reported from the helper functions.
        SCOPED_TRACE(c.name);
        expect_same_as_sdl_image(write_png(c.png, scratch / (std::string(c.name) + ".png")));
    }
}

TEST_F(WebPngImageTest, RefusesWhatIsNotAWholePng)
{
    std::string sprite = std::string(WOBBLEBOOM_SOURCE_DIR) + "/data/images/bullet.png";
    SDL_RWops* whole = SDL_RWFromFile(sprite.c_str(), "rb");
    // SDL_RWseek returns the new position, which at the end is the file size; the source must then
    // be rewound before reading.
    int size = SDL_RWseek(whole, 0, RW_SEEK_END);
    std::vector<char> bytes(static_cast<size_t>(size));
    SDL_RWseek(whole, 0, RW_SEEK_SET);
    SDL_RWread(whole, bytes.data(), 1, size);
    SDL_RWclose(whole);

    const struct {
        const char* name;
        // How many leading bytes of the sprite the reader gets to see. The closing IEND chunk
        // takes 12 bytes, so leaving off 20 also cuts into the chunk before it.
        int length;
        const char* message;
    } cases[] = {
        {"half_a_signature", 4, "Unsupported image format"},
        {"signature_only", 8, "Error reading the PNG file."},
        {"cut_in_the_pixels", size - 20, "Error reading the PNG file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reads straight from bytes without a copy, so the vector must outlive the source.
        SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), c.length);
        ASSERT_NE(source, nullptr) << SDL_GetError();
        EXPECT_EQ(png_image_load(source), nullptr);
        // The text tells the stage apart: a bad or short signature is an unsupported format, while
        // a failure after a good signature is a reading error.
        EXPECT_STREQ(SDL_GetError(), c.message);
        EXPECT_EQ(SDL_RWtell(source), 0) << "a refused picture leaves the source where it was";
        SDL_RWclose(source);
    }
    const char bmp[] = "BM this is no PNG";
    // With its closing zero the array is 18 bytes, longer than the 8-byte signature, so it is
    // refused for its content and not for its length.
    SDL_RWops* source = SDL_RWFromConstMem(bmp, sizeof bmp);
    EXPECT_EQ(png_image_load(source), nullptr);
    EXPECT_STREQ(SDL_GetError(), "Unsupported image format");
    SDL_RWclose(source);
}

}  // namespace
