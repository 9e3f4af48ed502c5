/*
 * Compares the origin byte for byte with each allowed one; an empty origin never matches.
 */
#include "board/cors.h"

bool origin_allowed(const std::vector<std::string>& allowed, const std::string& origin)
{
    if (origin.empty())
        return false;
    for (const std::string& a : allowed)
        if (a == origin)
            return true;
    return false;
}
