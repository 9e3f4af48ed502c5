/*
 * Turns bytes into text, three bytes to four digits, with a shorter last group instead of padding.
 */
#include "replay/base64url.h"

std::string base64url(const std::vector<std::uint8_t>& bytes)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string text;
    text.reserve((bytes.size() * 4 + 2) / 3);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        std::uint32_t v = static_cast<std::uint32_t>(bytes[i]) << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6)
            text += digits[(v >> shift) & 63u];
    }
    std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One byte left gives two digits, two bytes give three. The low bits not filled stay zero:
        // the single byte 0xff becomes "_w".
        std::uint32_t v = static_cast<std::uint32_t>(bytes[i]) << 16 | (rest == 2 ? bytes[i + 1] << 8 : 0);
        text += digits[(v >> 18) & 63u];
        text += digits[(v >> 12) & 63u];
        if (rest == 2)
            text += digits[(v >> 6) & 63u];
    }
    return text;
}
