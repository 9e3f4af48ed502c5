/*
 * Turns the page's key and mouse reports into SDL events and keeps them in a ring until
 * web_input_pop takes them, oldest first. For a key, the page writes its code name into the buffer
 * web_key_code returns, then calls web_push_key, which looks the name up there.
 */
#include "web/web_input.h"

#include <cstring>

#include "base/screen.h"
#include "web_seam.h"

namespace {

constexpr int QUEUE_SIZE = 256;
SDL_Event queue[QUEUE_SIZE];
int head = 0;
int count = 0;
char key_code[seam::KEY_CODE_BYTES];

SDLKey key_for(const char* code)
{
    for (const seam::KeyName& key : seam::KEYS)
        if (std::strcmp(key.code, code) == 0)
            return key.sym;
    // The check for the terminator admits "KeyA" but not a longer name that starts the same way.
    if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == '\0')
        return static_cast<SDLKey>(SDLK_a + (code[3] - 'A'));
    if (std::strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9' && code[6] == '\0')
        return static_cast<SDLKey>(SDLK_0 + (code[5] - '0'));
    return SDLK_UNKNOWN;
}

// Clamping comes before the cast, which would turn -1 into 65535.
Uint16 clamp_coordinate(int v, int limit) { return static_cast<Uint16>(v < 0 ? 0 : v >= limit ? limit - 1 : v); }

}  // namespace

void web_input_push(const SDL_Event& event)
{
    // A full queue drops the new event and keeps those already waiting.
    if (count == QUEUE_SIZE)
        return;
    // The free slot follows from head and count: head 250 with 10 waiting gives slot 4.
    queue[(head + count) % QUEUE_SIZE] = event;
    ++count;
}

bool web_input_pop(SDL_Event* event)
{
    if (count == 0)
        return false;
    *event = queue[head];
    head = (head + 1) % QUEUE_SIZE;
    --count;
    return true;
}

extern "C" {

char* web_key_code() { return key_code; }

void web_push_key(int down, int mods)
{
    // Ends the name whatever the page wrote, so that key_for's string calls stop inside the
    // buffer.
    key_code[sizeof key_code - 1] = '\0';
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key_for(key_code);
    // Bit 0 of mods is Alt and bit 1 is Shift, so 3 sets both.
    event.key.keysym.mod = static_cast<SDLMod>(((mods & 1) ? KMOD_LALT : 0) | ((mods & 2) ? KMOD_LSHIFT : 0));
    if (event.key.keysym.sym != SDLK_UNKNOWN)
        web_input_push(event);
}

void web_push_mouse_motion(int x, int y)
{
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = SDL_MOUSEMOTION;
    event.motion.x = clamp_coordinate(x, SCREEN_W);
    event.motion.y = clamp_coordinate(y, SCREEN_H);
    web_input_push(event);
}

void web_push_mouse_button(int x, int y, int down)
{
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = clamp_coordinate(x, SCREEN_W);
    event.button.y = clamp_coordinate(y, SCREEN_H);
    web_input_push(event);
}
}
