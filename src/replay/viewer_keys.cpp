#include "replay/viewer_keys.h"

// UP and DOWN sit beside the speed keys, the arrows for time as for speed: forward is up. RETURN
// is the controller's Start, so one frame comes from a button the pad already has. Rows with
// Shift come before the same key without it.
const ViewerKey VIEWER_KEYS[] = {
    {SDLK_SPACE, false, ViewerAction::PAUSE, 0, "SPACE", "first button", "pause or go on"},
    {SDLK_RIGHT, false, ViewerAction::FASTER, 0, "RIGHT", "d-pad right", "twice as fast, up to 16x"},
    {SDLK_LEFT, false, ViewerAction::SLOWER, 0, "LEFT", "d-pad left", "half as fast, down to 1x"},
    {SDLK_UP, true, ViewerAction::SEEK, 30, "Shift+UP", "", "30 s forward"},
    {SDLK_DOWN, true, ViewerAction::SEEK, -30, "Shift+DOWN", "", "30 s back"},
    {SDLK_UP, false, ViewerAction::SEEK, 5, "UP", "d-pad up", "5 s forward"},
    {SDLK_DOWN, false, ViewerAction::SEEK, -5, "DOWN", "d-pad down", "5 s back"},
    {SDLK_RETURN, false, ViewerAction::STEP, 0, "RETURN", "Start", "one frame forward while paused"},
    {SDLK_HOME, false, ViewerAction::START, 0, "HOME", "", "back to the start"},
    {SDLK_0, false, ViewerAction::TENTHS, 0, "0-9", "", "0 to 90 % of the game"},
    {SDLK_ESCAPE, false, ViewerAction::LEAVE, 0, "ESC", "Back", "leave, as closing the window or Alt+F4 does"},
};
const int VIEWER_KEY_COUNT = static_cast<int>(sizeof VIEWER_KEYS / sizeof VIEWER_KEYS[0]);

const ViewerKey* viewer_key(SDLKey key, bool shift)
{
    for (const ViewerKey& row : VIEWER_KEYS) {
        bool digit = row.action == ViewerAction::TENTHS && key >= SDLK_0 && key <= SDLK_9;
        if ((row.key == key || digit) && (row.shift == shift || !row.shift))
            return &row;
    }
    return nullptr;
}

std::string viewer_keys_line()
{
    std::string line;
    for (const ViewerKey& row : VIEWER_KEYS) {
        line += line.empty() ? "" : ", ";
        line += std::string(row.name) + " " + row.does;
    }
    return line;
}
