// The burst copies its 6 by 6 blocks and fills its specks itself; these must be exactly the pixels
// SDL_BlitSurface and SDL_FillRect would have put there, clipping included, on 16- and 32-bit
// screens.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/screen.h"
#include "harness/sdl_fixture.h"
#include "play/blast_blend.h"
#include "play/block_copy.h"
#include "play/detonation.h"
#include "play/random.h"

namespace {

// Hashes the visible bytes of each row and leaves out the padding up to `pitch`, whose content
// means nothing: a row of 640 pixels at 2 bytes counts 1280. The multiplication after each byte
// makes the order matter, so the same pixels in other places change the hash.
std::uint64_t hash_pixels(const SDL_Surface* s)
{
    std::uint64_t h = 1469598103934665603ull;
    int row_bytes = s->w * s->format->BytesPerPixel;
    for (int y = 0; y < s->h; ++y) {
        const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int i = 0; i < row_bytes; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
    }
    return h;
}

// The screen filled with every kind of pixel: random values, spare bits included.
void noise(std::uint32_t seed)
{
    // The same seed gives the same screen at a given depth; the unsigned arithmetic wraps at 32
    // bits by rule.
    std::uint32_t state = seed;
    for (int y = 0; y < screen->h; ++y) {
        Uint8* row = static_cast<Uint8*>(screen->pixels) + y * screen->pitch;
        for (int x = 0; x < screen->w; ++x) {
            state = state * 1664525u + 1013904223u;
            if (screen->format->BytesPerPixel == 2)
                reinterpret_cast<Uint16*>(row)[x] = static_cast<Uint16>(state >> 16);
            else
                reinterpret_cast<Uint32*>(row)[x] = state;
        }
    }
}

// The parameter is the screen's depth in bits, handed to SdlFixture.
class BurstBlocks : public SdlFixture, public ::testing::WithParamInterface<int> {
protected:
    BurstBlocks() : SdlFixture(GetParam()) {}
    void TearDown() override
    {
        // The switches outlive the fixture, so they are put back after each test. The clipping
        // tests never set them and need direct copying to be on.
        use_sdl_blits_for_blocks(false);
        use_sdl_blit_for_blast(false);
        SdlFixture::TearDown();
    }

    // Hashes of the blast surface and of the screen after each frame of a seeded burst.
    std::vector<std::uint64_t> burst(bool by_sdl, int frames)
    {
        // The noise and the random seed are set anew on each call, so two runs differ in `by_sdl`
        // alone.
        noise(4321);
        random_seed(2024);
        use_sdl_blits_for_blocks(by_sdl);
        use_sdl_blit_for_blast(by_sdl);
        SDL_Surface* blast = make_blast_surface();
        EXPECT_NE(blast, nullptr);
        std::vector<std::uint64_t> hashes;
        // Without a surface the loop is skipped and the list stays empty, which the caller's size
        // check catches; SDL_FreeSurface() accepts null.
        for (int i = 0; blast && i < frames; ++i) {
            burst_frame(blast, i);
            hashes.push_back(hash_pixels(blast));
            hashes.push_back(hash_pixels(screen));
        }
        SDL_FreeSurface(blast);
        return hashes;
    }
};

TEST_P(BurstBlocks, EveryFrameOfASeededBurstMatchesSdlBlits)
{
    // SDL's run comes first, so the checks below on direct copying speak of the second run.
    // Without them, a fallback to SDL would compare SDL with itself and pass.
    std::vector<std::uint64_t> by_sdl = burst(true, 32);
    std::vector<std::uint64_t> copied = burst(false, 32);
    ASSERT_TRUE(copying_blocks_directly()) << "SDL's conversion was not learnt for this screen";
    // Classic SDL blends a 32-bit screen as the game's own loop does; sdl12-compat rounds its own way.
    if (GetParam() == 32 && SDL_Linked_Version()->patch < 50) {
        EXPECT_TRUE(blast_laid_directly()) << "SDL's blend was not learnt for a 32-bit screen";
    }
    if (GetParam() == 16) {
        EXPECT_FALSE(blast_laid_directly()) << "a 16-bit screen's blend is SDL's alone";
    }
    // 32 frames with two hashes each.
    ASSERT_EQ(by_sdl.size(), 64u);
    ASSERT_EQ(copied.size(), by_sdl.size());
    // Even places hold the blast surface and odd ones the screen: place 37 is the screen after
    // frame 18. The first difference ends the test.
    for (size_t i = 0; i < by_sdl.size(); ++i)
        ASSERT_EQ(copied[i], by_sdl[i]) << "frame " << i / 2 << (i % 2 ? ": the screen" : ": the blast surface")
                                        << " differs from SDL_BlitSurface's";
}

TEST_P(BurstBlocks, ClippedBlocksMatchSdlBlitsAtEveryEdge)
{
    noise(99);
    SDL_Surface* ours = make_blast_surface();
    SDL_Surface* sdls = make_blast_surface();
    ASSERT_NE(ours, nullptr);
    ASSERT_NE(sdls, nullptr);
    // Comes before any copy_block(), and the check after it makes sure that the direct path is the
    // one being tested.
    begin_block_copies(ours, {0, 0, SCREEN_W, SCREEN_H});
    ASSERT_TRUE(copying_blocks_directly());
    struct Copy {
        int sx, sy, dx, dy;
    };
    // On a 640 by 480 screen, a block put at x 637 keeps 3 of its 6 columns, and one at -6 keeps
    // none. A source starting at -2 loses 2 columns and SDL moves the target along, so 4 columns
    // land at x 32 and not 30.
    const Copy copies[] = {
        {100, 100, 10, 10},   {100, 100, -3, 20},  {100, 100, 20, -5},   {100, 100, -5, -5},
        {100, 100, 637, 50},  {100, 100, 50, 477}, {100, 100, 636, 476}, {100, 100, -6, 0},
        {100, 100, 640, 0},   {100, 100, 0, 480},  {100, 100, -200, 90}, {-2, 100, 30, 30},
        {100, -4, 40, 40},    {636, 100, 50, 50},  {100, 477, 60, 60},   {0, 480, 70, 70},
        {-2, -3, -1, -1},     {638, 478, 638, 478}, {64, 474, -96, -134}, {574, 102, 732, 480},
    };
    for (const Copy& c : copies) {
        // Both surfaces are cleared for each case, so pixels left by the last one cannot hide a
        // block that was not drawn or one that spilled over.
        SDL_FillRect(ours, nullptr, 0);
        SDL_FillRect(sdls, nullptr, 0);
        SDL_Rect from = {static_cast<Sint16>(c.sx), static_cast<Sint16>(c.sy), 6, 6};
        // The size is 0 because SDL takes it from the source rectangle. SDL_BlitSurface() writes
        // the clipped result back into `to`, so our copy must come before it.
        SDL_Rect to = {static_cast<Sint16>(c.dx), static_cast<Sint16>(c.dy), 0, 0};
        copy_block(ours, from, to);
        SDL_BlitSurface(screen, &from, sdls, &to);
        EXPECT_EQ(hash_pixels(ours), hash_pixels(sdls))
            << "block from (" << c.sx << ", " << c.sy << ") to (" << c.dx << ", " << c.dy << ")";
    }
    SDL_FreeSurface(ours);
    SDL_FreeSurface(sdls);
}

TEST_P(BurstBlocks, SpecksClippedAtEveryEdgeMatchSdlFills)
{
    SDL_Surface* ours = make_blast_surface();
    SDL_Surface* sdls = make_blast_surface();
    ASSERT_NE(ours, nullptr);
    ASSERT_NE(sdls, nullptr);
    begin_block_copies(ours, {0, 0, SCREEN_W, SCREEN_H});
    ASSERT_TRUE(copying_blocks_directly());
    // The speck at y 479 keeps one row of a 480-line screen, the one at (-1, -1) keeps a single
    // pixel, and those at y 480 and x -2 vanish. The one at (638, 478) just fits.
    const SDL_Rect specks[] = {{300, 400, 2, 2}, {384, 479, 2, 2}, {257, 480, 2, 2}, {-1, -1, 2, 2},
                               {639, 200, 2, 2}, {-2, 10, 2, 2},  {0, 0, 2, 2},     {638, 478, 2, 2}};
    Uint32 colour = SDL_MapRGBA(ours->format, 200, 100, 50, 128);
    for (const SDL_Rect& at : specks) {
        SDL_FillRect(ours, nullptr, 0);
        SDL_FillRect(sdls, nullptr, 0);
        fill_speck(ours, at, colour);
        // SDL_FillRect() may write the clipped rectangle back, so it gets a copy and `at` stays
        // right for the message.
        SDL_Rect r = at;
        SDL_FillRect(sdls, &r, colour);
        EXPECT_EQ(hash_pixels(ours), hash_pixels(sdls)) << "speck at (" << at.x << ", " << at.y << ")";
    }
    SDL_FreeSurface(ours);
    SDL_FreeSurface(sdls);
}

// Runs every test above at both depths. The lambda names them 16_bits and 32_bits in place of bare
// index numbers.
INSTANTIATE_TEST_SUITE_P(Depths, BurstBlocks, ::testing::Values(16, 32),
                         [](const ::testing::TestParamInfo<int>& p) { return std::to_string(p.param) + "_bits"; });

}  // namespace
