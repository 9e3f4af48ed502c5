#pragma once
#include <SDL.h>

#include <string>

// The viewer's keys, the one table that the help line, the manual page and README show.
enum class ViewerAction { PAUSE, FASTER, SLOWER, SEEK, STEP, START, TENTHS, LEAVE };

struct ViewerKey {
    SDLKey key;      // TENTHS: SDLK_0, standing for 0 to 9
    bool shift;      // held with Shift
    ViewerAction action;
    int seconds;     // SEEK: how far, back below 0
    const char* name;  // as the player reads it
    const char* pad;   // the controller's equivalent, or ""
    const char* does;
};

extern const ViewerKey VIEWER_KEYS[];
extern const int VIEWER_KEY_COUNT;

// The row that a key press means, or nullptr.
const ViewerKey* viewer_key(SDLKey key, bool shift);

// The whole table on one line, "SPACE pause or go on, RIGHT ...", as the program's usage gives it.
std::string viewer_keys_line();
