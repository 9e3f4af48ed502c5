/*
 * Decides from the headers alone whether a request's body may be read. The checks run in order,
 * from header size through framing to body length, and the first that fails writes its refusal and
 * ends the work. A request that declares no body passes once its headers fit.
 */
#include "board/http_limits.h"

#include "board/http_answers.h"
#include "board/limits.h"

long long content_length(const std::string& text)
{
    // At most 12 digits keeps n under 10^12, far from overflowing; leading zeros count towards the
    // 12.
    if (text.empty() || text.size() > 12)
        return -1;
    long long n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

namespace {

// Returns false every time, so that a check can refuse and leave in one statement.
bool refused(httplib::Response& res, int status, const char* line)
{
    res.set_header("Connection", "close");
    refuse(res, status, line);
    return false;
}

}  // namespace

bool request_within_limits(const httplib::Request& req, httplib::Response& res)
{
    std::size_t bytes = 0;
    std::size_t count = 0;
    for (const auto& h : req.headers) {
        // httplib adds the connection's addresses as headers of its own (more of them in newer
        // releases); only what the client sent counts.
        if (h.first == "REMOTE_ADDR" || h.first == "REMOTE_PORT" || h.first == "LOCAL_ADDR" || h.first == "LOCAL_PORT")
            continue;
        ++count;
        // The 4 stands for the colon, space and line end around each header: "Host" with "abc"
        // counts 4 + 3 + 4 = 11 bytes.
        bytes += h.first.size() + h.second.size() + 4;
    }
    if (count > MAX_HEADERS || bytes > MAX_HEADER_BYTES)
        return refused(res, 431, "the request's headers are larger than the board takes");
    bool has_body = req.has_header("Content-Length") || req.has_header("Transfer-Encoding");
    if (!has_body)
        return true;
    // Refused even when a Content-Length comes with it, so the length is the only framing
    // accepted.
    if (req.has_header("Transfer-Encoding"))
        return refused(res, 411, "send the game with its length (Content-Length), not in chunks");
    std::string encoding = req.get_header_value("Content-Encoding");
    if (!encoding.empty() && encoding != "identity")
        return refused(res, 415, "send the game's bytes as they are, not compressed");
    long long length = content_length(req.get_header_value("Content-Length"));
    // A repeated Content-Length is refused even if the values agree, as only one of them was
    // parsed here.
    if (length < 0 || req.get_header_value_count("Content-Length") != 1)
        return refused(res, 400, "the request's Content-Length is not a length");
    // A length of 0 passes for any method.
    if (req.method != "POST" && length > 0)
        return refused(res, 400, "this request takes no body");
    // The length is not negative by now, so the cast keeps its value; a body of exactly the limit
    // passes.
    if (static_cast<unsigned long long>(length) > MAX_BODY_BYTES)
        return refused(res, 413, TOO_LARGE);
    return true;
}
