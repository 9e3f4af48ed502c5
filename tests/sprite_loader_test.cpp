// One sprite loaded and checked on its own, from a file or from memory, as the fuzz target does.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "base/sprites.h"
#include "harness/process.h"
#include "harness/sdl_fixture.h"

namespace {

const std::string one_pixel_png = std::string(WOBBLEBOOM_SOURCE_DIR) + "/tests/data/one-pixel.png";

class SpriteLoaderTest : public SdlFixture {
protected:
    // Takes sprite id out of the table, so the loader fills it anew.
    void drop(ImageId id)
    {
        // SDL_FreeSurface ignores a null pointer, so dropping a slot that is already empty is
        // harmless.
        SDL_FreeSurface(images[id]);
        // The pointer must go with the surface: left in place it would dangle, and the check that
        // a refused picture leaves the slot null could not hold.
        images[id] = nullptr;
    }
    // The bytes are not copied, so they must outlive the load. The caller's temporary from
    // read_file does, since it lives to the end of the full expression. Here path only labels the
    // error message.
    bool from_memory(ImageId id, const std::string& bytes, const char* path)
    {
        return load_sprite_rw(id, SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), path);
    }
};

struct Case {
    // Becomes the test's name suffix, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    ImageId id;
    const char* file;  // under the project root
    bool from_file;
    const char* message;  // empty when the sprite loads; "*" stands for SDL_image's reason
};

// Several cases put a file into the slot of another sprite to reach that slot's size rule:
// bullet.png loaded as IMG_WHEEL3 is measured against the other wheel frames, which stay in the
// table.
const Case cases[] = {
    {"bullet_from_file", IMG_BULLET, "data/images/bullet.png", true, ""},
    {"bullet_from_memory", IMG_BULLET, "data/images/bullet.png", false, ""},
    {"one_pixel_weight_from_file", IMG_BADDIE1, "tests/data/one-pixel.png", true,
     "Error: Couldn't load image P:\nThe weight sprite must be at least 2 by 2 pixels\n"},
    {"one_pixel_weight_from_memory", IMG_BADDIE1, "tests/data/one-pixel.png", false,
     "Error: Couldn't load image P:\nThe weight sprite must be at least 2 by 2 pixels\n"},
    {"wheel_of_another_size", IMG_WHEEL3, "data/images/bullet.png", false,
     "Error: Couldn't load image P:\nAll three wheel frames must have the same size\n"},
    {"narrow_letter_sheet", IMG_LETTERS, "data/images/bullet.png", false,
     "Error: Couldn't load image P:\nThe letter sheet must be at least 26 pixels wide\n"},
    {"text_is_no_picture", IMG_AXIS, "HACKING.md", false, "*"},
    {"missing_file", IMG_AXIS, "data/images/missing.png", true, "*"},
    // Found by fuzzing: classic SDL reads it as a 1-bit picture without a palette, and converting
    // that crashed.
    {"bmp_without_palette", IMG_NUMBERS, "tests/data/no-palette.bmp", false, "*"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SpriteLoaderCases : public SpriteLoaderTest, public ::testing::WithParamInterface<Case> {};

TEST_P(SpriteLoaderCases, LoadsOrSaysWhyWithThePath)
{
    const Case& c = GetParam();
    drop(c.id);
    std::string path = std::string(c.file);
    ::testing::internal::CaptureStderr();
    bool loaded = c.from_file ? load_sprite(c.id, path.c_str()) : from_memory(c.id, read_file(path), "P");
    std::string err = ::testing::internal::GetCapturedStderr();
    std::string message = c.message;
    if (message.empty()) {
        EXPECT_TRUE(loaded);
        EXPECT_EQ(err, "");
        ASSERT_NE(images[c.id], nullptr);
        EXPECT_EQ(images[c.id]->format->BytesPerPixel, 4);
        EXPECT_NE(images[c.id]->format->Amask, 0u);
        return;
    }
    EXPECT_FALSE(loaded);
    std::string shown = c.from_file ? path : "P";
    if (message == "*") {
        // rfind with position 0 is a starts-with test; the reason after the heading is left open
        // because its wording belongs to the library.
        EXPECT_EQ(err.rfind("Error: Couldn't load image " + shown + ":\n", 0), 0u) << err;
        EXPECT_EQ(images[c.id], nullptr);
    } else {
        // The first capital P in each expected message is the placeholder for the path. A message
        // without one would make replace throw.
        message.replace(message.find('P'), 1, shown);
        EXPECT_EQ(err, message);
        EXPECT_NE(images[c.id], nullptr) << "kept for shutdown to free";
    }
}

INSTANTIATE_TEST_SUITE_P(Sprites, SpriteLoaderCases, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

}  // namespace

namespace {

// A game played without pictures measures by the shipped sizes: they must be the artwork's.
TEST_F(SpriteLoaderTest, TheShippedSizesAreTheArtworksSizes)
{
    for (int i = 0; i < NUM_IMAGES; ++i) {
        SCOPED_TRACE(image_files[i]);
        ASSERT_NE(images[i], nullptr);
        EXPECT_EQ(images[i]->w, shipped_sprite_sizes[i].w);
        EXPECT_EQ(images[i]->h, shipped_sprite_sizes[i].h);
    }
}

}  // namespace
