/*
 * Checks a sender's initials and a game's length against the board's limits, and holds the refusal
 * lines for the player.
 */
#include "board/limits.h"

const char* const TOO_LARGE = "the game is larger than 64 KiB, the most a board takes";
const char* const TOO_LONG = "the game is longer than 2 hours of play, the most a board takes";
const char* const BAD_INITIALS = "initials are three letters A to Z or digits 0 to 9";

bool valid_initials(const std::string& initials)
{
    if (initials.size() != INITIALS_LENGTH)
        return false;
    // Lower case is refused, not converted: "AB7" passes, "ab7" fails.
    for (char c : initials)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

bool within_play_limit(int frames)
{
    return frames <= MAX_PLAY_FRAMES;
}
