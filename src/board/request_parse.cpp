/*
 * Turns raw request text into values by exact match, giving 0, false or an empty string for
 * whatever does not fit, so a caller needs one comparison to refuse it.
 */
#include "board/request_parse.h"

#include "board/limits.h"

namespace {

constexpr std::size_t ID_DIGITS = 16;
constexpr std::size_t TOKEN_DIGITS = 64;

bool lower_hex(const std::string& text, std::size_t from, std::size_t digits)
{
    // The exact length is settled first, so the loop checks precisely `digits` characters and
    // nothing may trail them.
    if (text.size() != from + digits)
        return false;
    for (std::size_t i = from; i < text.size(); ++i) {
        char c = text[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

}  // namespace

int parse_span(const std::string& text)
{
    if (text == "3")
        return 3;
    if (text == "10")
        return 10;
    return 0;
}

long parse_page(const std::string& text)
{
    // Six digits at most keep the sum below at 999999 or less, so it cannot overflow; "0" and
    // "007" both give 0.
    if (text.empty() || text.size() > 6 || text[0] == '0')
        return 0;
    long page = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return 0;
        page = page * 10 + (c - '0');
    }
    return page <= MAX_PAGE ? page : 0;
}

bool valid_id(const std::string& text)
{
    return lower_hex(text, 0, ID_DIGITS);
}

std::string bearer_token(const std::string& header)
{
    const std::string scheme = "Bearer ";
    if (header.compare(0, scheme.size(), scheme) != 0 || !lower_hex(header, scheme.size(), TOKEN_DIGITS))
        return "";
    return header.substr(scheme.size());
}
