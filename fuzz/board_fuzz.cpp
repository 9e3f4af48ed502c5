// The board's reading of what a stranger sends, on arbitrary bytes: the query parameters (span,
// page, initials), an entry's id, a take-down token, a Content-Length, a sender's address, and
// the JSON that carries any of them back. Each accepts exactly what its rule says and no more.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/http_limits.h"
#include "board/json.h"
#include "board/limits.h"
#include "board/rate_budget.h"
#include "board/request_parse.h"

namespace {

[[noreturn]] void fault(const char* what, const std::string& text)
{
    std::fprintf(stderr, "%s: '%s'\n", what, text.c_str());
    std::abort();
}

// True for an empty stretch, so the callers check the length as well.
bool all_of(const std::string& text, std::size_t from, bool (*ok)(char))
{
    for (std::size_t i = from; i < text.size(); ++i)
        if (!ok(text[i]))
            return false;
    return true;
}

bool lower_hex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

bool initial(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Needs at least one digit. "007" becomes "7"; "000" has no other digit, so its last zero is kept
// and gives "0".
std::string without_leading_zeros(const std::string& digits)
{
    std::size_t first = digits.find_first_not_of('0');
    return digits.substr(first == std::string::npos ? digits.size() - 1 : first);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Built with its length, so NUL bytes stay in the text the parsers get.
    std::string text(reinterpret_cast<const char*>(data), size);

    // Zero passes with any text; any other span must print back as the very text it came from,
    // which catches "07" or "+7".
    int span = parse_span(text);
    if (span != 0 && std::to_string(span) != text)
        fault("a span read from other text", text);

    long page = parse_page(text);
    if (page < 0 || page > MAX_PAGE || (page != 0 && std::to_string(page) != text))
        fault("a page read from other text", text);

    // Compared both ways: refusing good initials is a fault as much as accepting bad ones.
    if (valid_initials(text) != (text.size() == 3 && all_of(text, 0, initial)))
        fault("initials judged against their rule", text);

    if (valid_id(text) != (text.size() == 16 && all_of(text, 0, lower_hex)))
        fault("an id judged against its rule", text);

    std::string token = bearer_token(text);
    if (!token.empty() && (token.size() != 64 || !all_of(token, 0, lower_hex) || text != "Bearer " + token))
        fault("a token read from other text", text);

    // -1 passes as a refusal. Leading zeros are allowed here, so "007" may give 7, but "+7" may
    // not.
    long long length = content_length(text);
    if (length < -1 || (length >= 0 && std::to_string(length) != without_leading_zeros(text)))
        fault("a length read from other text", text);

    sender_of(text);

    std::string json = json_string(text);
    if (json.size() < 2 || json.front() != '"' || json.back() != '"')
        fault("a JSON string not in quotes", text);
    for (std::size_t i = 1; i + 1 < json.size(); ++i) {
        // Unsigned, or bytes from 0x80 up could be negative and count as control characters.
        unsigned char c = static_cast<unsigned char>(json[i]);
        if (c < 0x20 || c == 0x7f)
            fault("a control character left in JSON", text);
        // The character after a backslash is skipped with it, so an escaped quote does not count
        // as the end of the string.
        if (c == '\\') {
            ++i;
            continue;
        }
        if (c == '"')
            fault("a quote left open in JSON", text);
    }
    return 0;
}
