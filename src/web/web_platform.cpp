#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <type_traits>

#include "base/platform.h"
#include "base/rect_merge.h"
#include "base/replay_size.h"
#include "base/screen.h"
#include "web/web_frame_log.h"
#include "web/web_input.h"
#include "web/web_warm_up.h"
#include "web_seam.h"

namespace {

static_assert(SCREEN_W == seam::SCREEN_W && SCREEN_H == seam::SCREEN_H, "contract.js's screen is the game's");
static_assert(MAX_REPLAY_BYTES == seam::MAX_REPLAY_BYTES, "contract.js's maxReplayBytes is the game's");

// presentRects reads SDL_Rect's fields where contract.js says they are.
template <typename Field>
constexpr bool rect_field_is(std::size_t at, seam::RectField field)
{
    return at == static_cast<std::size_t>(field.at) && sizeof(Field) == 2 && std::is_signed<Field>::value == field.is_signed;
}
static_assert(sizeof(SDL_Rect) == seam::RECT_BYTES, "SDL_Rect's size is contract.js's rect.bytes");
static_assert(rect_field_is<decltype(SDL_Rect::x)>(offsetof(SDL_Rect, x), seam::RECT_X) &&
                  rect_field_is<decltype(SDL_Rect::y)>(offsetof(SDL_Rect, y), seam::RECT_Y) &&
                  rect_field_is<decltype(SDL_Rect::w)>(offsetof(SDL_Rect, w), seam::RECT_W) &&
                  rect_field_is<decltype(SDL_Rect::h)>(offsetof(SDL_Rect, h), seam::RECT_H),
              "SDL_Rect's fields are where contract.js's rect says, 16-bit and signed as it says");

// Shows the rectangles of the picture, RGBA bytes, in the canvas (game.js draws them).
EM_JS(void, present_rects, (const void* picture, const SDL_Rect* rects, int count), {
    Module.presentRects(picture, rects, count);
});

// The screen's rectangles as the canvas takes them: the 32-bit screen's XRGB words in RGBA
// byte order, converted here rather than pixel by pixel in JavaScript.
Uint32 picture[SCREEN_W * SCREEN_H];

void present(SDL_Surface* surface, const SDL_Rect* rects, int count)
{
    for (int i = 0; i < count; ++i) {
        const SDL_Rect& r = rects[i];
        for (int y = r.y; y < r.y + r.h; ++y) {
            const Uint32* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                                 y * surface->pitch) + r.x;
            Uint32* to = picture + y * SCREEN_W + r.x;
            for (int x = 0; x < r.w; ++x) {
                Uint32 p = from[x];
                to[x] = 0xff000000u | ((p & 0xffu) << 16) | (p & 0xff00u) | ((p >> 16) & 0xffu);
            }
        }
    }
    present_rects(picture, rects, count);
}

// Whether the page is out of sight, and a wait until it is shown again: the promise resolves on
// the page's message, so the wait costs no timer (game.js).
EM_JS(int, page_hidden, (), { return Module.pageHidden() ? 1 : 0; });
EM_ASYNC_JS(void, until_page_shown, (), { await Module.untilPageShown(); });

// The browser paints and delivers input only while the game sleeps; a frame that overruns its
// 16 ms never sleeps, so after this long without a sleep the game gives way anyway.
constexpr double LONGEST_WITHOUT_SLEEP_MS = 100.0;

class WebPlatform final : public Platform {
public:
    WebPlatform() { warm_up_screen_sized_blits(); }
    Uint32 ticks() override { return static_cast<Uint32>(emscripten_get_now() - start_); }
    void delay(Uint32 ms) override
    {
        double now = emscripten_get_now();
        frame_log_add({now - last_sleep_, now, flips_, updates_});
        flips_ = updates_ = 0;
        // The browser's timer fires late when its thread is busy (painting, other tasks, a slow
        // phone): this sleep is that much shorter, and the whole milliseconds the timer takes
        // carry the rest to the next, so the frames keep the game's pace. A lateness longer than
        // the sleep is not carried further, lest frames then come in a rush.
        double wanted = std::max(0.0, ms - late_ms_);
        double due = now + wanted;
        emscripten_sleep(static_cast<Uint32>(wanted + 0.5));
        last_sleep_ = emscripten_get_now();
        late_ms_ = last_sleep_ - due;
        if (page_hidden()) {
            until_page_shown();
            // The time out of sight is no lateness to make up.
            last_sleep_ = emscripten_get_now();
            late_ms_ = 0.0;
        }
    }
    int poll_event(SDL_Event* event) override
    {
        if (emscripten_get_now() - last_sleep_ > LONGEST_WITHOUT_SLEEP_MS)
            delay(0);
        return web_input_pop(event) ? 1 : 0;
    }
    void update_rects(SDL_Surface* surface, int count, SDL_Rect* rects) override
    {
        SDL_UpdateRects(surface, count, rects);
        ++updates_;
        // An element's erased and drawn rectangles mostly overlap: the canvas takes those
        // pixels once, as one box.
        RectList shown = merged_.of(rects, count);
        present(surface, shown.rects, shown.count);
    }
    void flip(SDL_Surface* surface) override
    {
        SDL_Flip(surface);
        ++flips_;
        SDL_Rect whole = {0, 0, static_cast<Uint16>(surface->w), static_cast<Uint16>(surface->h)};
        present(surface, &whole, 1);
    }

private:
    double start_ = emscripten_get_now();
    double last_sleep_ = start_;
    double late_ms_ = 0.0;
    Sint32 flips_ = 0;
    Sint32 updates_ = 0;
    MergedRects merged_;
};

}  // namespace

Platform& system_platform()
{
    static WebPlatform web_platform;
    return web_platform;
}

int init_video() { return SDL_Init(SDL_INIT_VIDEO); }
