/*
 * Sets the headers and JSON bodies of the board's answers. A refusal is a JSON answer whose body
 * wraps one line of text, so both take the same path.
 */
#include "board/http_answers.h"

#include "board/cors.h"
#include "board/json.h"

void common_headers(const httplib::Request& req, httplib::Response& res, const std::vector<std::string>& origins)
{
    // The error handler comes after the route's own: each header once.
    if (res.has_header("X-Content-Type-Options"))
        return;
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Referrer-Policy", "no-referrer");
    // A search from position 0 matches only at the start, so "/x/api/" does not count as the API.
    if (req.path.rfind("/api/", 0) != 0)
        return;
    // Set even when the origin is not allowed: the answer differs by origin, and a cache must not
    // hand one origin's copy to another.
    res.set_header("Vary", "Origin");
    std::string origin = req.get_header_value("Origin");
    if (origin_allowed(origins, origin))
        res.set_header("Access-Control-Allow-Origin", origin);
}

void json_answer(httplib::Response& res, int status, const std::string& body, int retry_after)
{
    res.status = status;
    res.set_header("Cache-Control", "no-cache");
    // Zero, the default, leaves the header out.
    if (retry_after > 0)
        res.set_header("Retry-After", std::to_string(retry_after));
    res.set_content(body, "application/json");
}

void refuse(httplib::Response& res, int status, const std::string& line, int retry_after)
{
    json_answer(res, status, error_json(line), retry_after);
}
