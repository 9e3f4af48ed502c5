#pragma once
#include <httplib.h>

#include <string>
#include <vector>

// What every answer of the board carries, and its JSON answers.

// nosniff and no referrer on every answer; on the API's, Vary: Origin and, for an allowed
// origin, Access-Control-Allow-Origin.
void common_headers(const httplib::Request& req, httplib::Response& res, const std::vector<std::string>& origins);
void json_answer(httplib::Response& res, int status, const std::string& body, int retry_after = 0);
void refuse(httplib::Response& res, int status, const std::string& line, int retry_after = 0);
