#pragma once
#include <SDL.h>

// The page's input, queued as SDL events until the running loop reads them. game.js calls the
// web_* functions (exported to JavaScript) with what the page sends; positions are already in
// game pixels. A key is named by the browser's KeyboardEvent.code, written into web_key_code()
// before web_push_key, with Alt and Shift held in `mods` (1 Alt, 2 Shift).
bool web_input_pop(SDL_Event* event);
// Queues an event as if the page had sent it; a full queue drops it.
void web_input_push(const SDL_Event& event);

extern "C" {
char* web_key_code();
void web_push_key(int down, int mods);
void web_push_mouse_motion(int x, int y);
void web_push_mouse_button(int x, int y, int down);
}
