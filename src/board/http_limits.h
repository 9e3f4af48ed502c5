#pragma once
#include <httplib.h>

#include <string>

// The limits of a request checked as soon as its headers are in, before any body is read: the
// headers' number and size, and a sending's framing (a Content-Length within the body limit, no
// chunks, no compression). False, with the refusal in `res`, when one is passed; the connection
// then closes, as the body is left unread.
bool request_within_limits(const httplib::Request& req, httplib::Response& res);
// A Content-Length header's value in plain digits, or -1.
long long content_length(const std::string& text);
